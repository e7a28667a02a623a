/*
 * Imports small level maps and compares the height grid and land mask with values worked out by
 * hand. The import helper sizes and prefills both outputs, runs the import and returns them, so a
 * test only states its input and expected result. Interior samples are level times scale cut to
 * sixteen bits, while the extra last row and column hold half the height range. The mask is
 * checked separately because it depends on the level and the sea level alone.
 */
#include "level_import.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "sea_levels.hpp"

namespace qz {
namespace {

struct Imported {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask;
};

// Rows and cols must be a pair mapSizes accepts, since its result is dereferenced unchecked, and
// levels must hold rows x cols bytes. The fills are values that a skipped write would leave
// visible.
Imported import(const std::vector<std::uint8_t>& levels, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::uint32_t seaLevel = 0) {
  const auto sizes = *mapSizes(rows, cols);
  Imported out{std::vector<std::int16_t>(sizes.samples, 0x5A5A),
               std::vector<std::uint8_t>(sizes.cells, 0x5A)};
  importLevelMapWithMask(levels, rows, cols, heightRange, seaLevel, out.grid, out.mask);
  return out;
}

// Range 512 gives scale 2, so level 255 becomes 510 and level 100 becomes 200. The border is 512 /
// 2 = 256. With sea level 99, level 100 is land and level 1 is sea.
TEST(LevelImport, WorkedExample) {
  const std::vector<std::uint8_t> levels{0, 255, 100, 1};
  const Imported out = import(levels, 2, 2, 512, 99);
  EXPECT_EQ(out.grid, (std::vector<std::int16_t>{0, 510, 256, 200, 2, 256, 256, 256, 256}));
  EXPECT_EQ(out.mask, (std::vector<std::uint8_t>{0, 255, 255, 0}));

  // The variant without a mask must produce the same grid, border included.
  std::vector<std::int16_t> gridOnly(9, 0x5A5A);
  importLevelMap(levels, 2, 2, 512, gridOnly);
  EXPECT_EQ(gridOnly, out.grid);
}

// The scale is the range divided by 256 and floored, so -257 gives -2 and level 3 becomes -6.
// Products beyond sixteen bits keep their low bits: 32895 - 65536 = -32641.
TEST(LevelImport, InteriorHeightIsTheLevelTimesTheScaleInSixteenBits) {
  struct Case { std::int32_t heightRange; std::uint8_t level; std::int16_t height; };
  for (const Case& c : {Case{1024, 100, 400}, {512, 255, 510}, {32768, 255, 32640},
                        {32767 + 256, 255, 32640},  // the largest range that fits: 255 x 128
                        {33024, 255, -32641},       // 255 x 129 = 32895 wraps
                        {65536, 255, -256},         // 65280 wraps
                        {65536, 128, -32768},       // exactly 32768
                        {255, 200, 0},              // heightScale 0
                        {-1, 200, -200},            // heightScale -1
                        {-257, 3, -6},              // heightScale -2
                        {INT32_MAX, 2, -2},         // 0x7FFFFF x 2 = 0xFFFFFE
                        {INT32_MIN, 255, 0}}) {     // -0x800000 x L: low 16 bits 0
    const Imported out = import({c.level}, 1, 1, c.heightRange);
    EXPECT_EQ(out.grid[0], c.height) << c.heightRange << " level " << int(c.level);
    EXPECT_EQ(importedHeight(c.level, heightScale(c.heightRange)), c.height);
  }
}

// Halves go to the even neighbour: 300.5 becomes 300 and 301.5 becomes 302. A half outside the
// sixteen-bit range gives -32768 instead of its low bits; INT32_MAX rounds to 0x40000000, whose
// low sixteen bits would be 0.
TEST(LevelImport, BorderSamplesHoldMidHeightRoundedHalfToEven) {
  struct Case { std::int32_t heightRange; std::int16_t border; };
  for (const Case& c : {Case{600, 300}, {601, 300}, {603, 302}, {255, 128}, {1, 0}, {-1, 0},
                        {-3, -2}, {65534, 32767}, {65535, -32768}, {65536, -32768},
                        {-65537, -32768}, {INT32_MAX, -32768}, {INT32_MIN, -32768}}) {
    const Imported out = import({7, 7, 7, 7, 7, 7}, 2, 3, c.heightRange);
    for (std::int32_t r = 0; r <= 2; ++r) {
      EXPECT_EQ(out.grid[sampleIndex(r, 3, 3)], c.border) << c.heightRange << " row " << r;
    }
    for (std::int32_t col = 0; col <= 3; ++col) {
      EXPECT_EQ(out.grid[sampleIndex(2, col, 3)], c.border) << c.heightRange << " col " << col;
    }
  }
}

TEST(LevelImport, SamplesFollowTheirOwnCellsInARectangularMap) {
  // rows 2, cols 3: cell (1, 2) is byte 5 and lands in sample 6.
  const Imported out = import({1, 2, 3, 4, 5, 6}, 2, 3, 1024, 3);
  // Each grid row has 4 samples for 3 cells, so the fourth sample of a row is border, 1024 / 2 =
  // 512, and the next row's cells start one sample later than their byte index.
  EXPECT_EQ(out.grid, (std::vector<std::int16_t>{4, 8, 12, 512, 16, 20, 24, 512, 512, 512, 512, 512}));
  EXPECT_EQ(out.mask, (std::vector<std::uint8_t>{0, 0, 0, 255, 255, 255}));
}

TEST(LevelImport, MapsWithoutCellsAreAllBorder) {
  struct Case { std::int32_t rows, cols; };
  for (auto [rows, cols] : {Case{0, 5}, {3, 0}, {0, 0}}) {
    const Imported out = import({}, rows, cols, 601);
    // A map of 0x5 still has 1 x 6 samples, and 0x0 has one.
    EXPECT_EQ(out.grid.size(), std::size_t(rows + 1) * std::size_t(cols + 1));
    EXPECT_TRUE(std::ranges::all_of(out.grid, [](std::int16_t h) { return h == 300; }))
        << rows << "x" << cols;
    EXPECT_TRUE(out.mask.empty());
  }
}

TEST(LevelImport, MaskComesFromTheLevelNotTheHeight) {
  // heightScale 0 makes every height 0, and heightScale 256 wraps level 255
  // to -256; the mask still follows the levels.
  for (std::int32_t heightRange : {0, 65536, -512}) {
    const Imported out = import({0, 1, 200, 255}, 2, 2, heightRange, 150);
    EXPECT_EQ(out.mask, (std::vector<std::uint8_t>{0, 0, 255, 255})) << heightRange;
  }
}

TEST(LevelImport, TheMaskFollowsTheUnsignedRule) {
  // kLevelEdges must hold exactly as many levels as the 3 by 4 map has cells, 12.
  for (std::uint32_t seaLevel : test::kSeaLevelEdges)
    EXPECT_EQ(import(test::kLevelEdges, 3, 4, 512, seaLevel).mask,
              test::ruleMask(test::kLevelEdges, seaLevel)) << seaLevel;
}

}  // namespace
}  // namespace qz
