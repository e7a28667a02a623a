/*
 * Checks invertHeightMap against worked numbers, wrap-around cases and random maps. A sample h
 * becomes heightRange - 1 - h, kept to 16 bits; for samples that belong to a cell, the new height
 * divided by heightScale gives the level and the level gives the mask. Tests reach the core
 * through invert, which supplies fresh outputs, except the one that lets input and output share a
 * grid. The random maps come from fixed seeds, so a failure repeats.
 */
#include "height_inversion.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "level_import.hpp"
#include "random_map.hpp"
#include "sea_levels.hpp"

namespace qz {
namespace {

struct Inverted {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
};

// Fills the outputs with patterns before the call, so elements the core fails to write stand out.
// The grid must hold (rows + 1) * (cols + 1) samples, and a map with cells needs a non-zero
// heightScale.
Inverted invert(const std::vector<std::int16_t>& grid, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::uint32_t seaLevel) {
  const auto sizes = *mapSizes(rows, cols);
  Inverted out{std::vector<std::int16_t>(sizes.samples, 0x5A5A),
               std::vector<std::uint8_t>(sizes.cells, 0x5A),
               std::vector<std::uint8_t>(sizes.cells, 0xA5)};
  invertHeightMap(grid, rows, cols, heightRange, seaLevel, {out.grid, out.mask, out.levels});
  return out;
}

TEST(HeightInversion, WorkedExampleAndItsReturn) {
  const std::vector<std::int16_t> grid{0, 510, 256, 200, 2, 256, 256, 256, 256};
  // heightScale is 512 / 256 = 2. The cell with height 200 becomes 311, level 155, which is above
  // 127 and so masked 255; inverted again it is 200, level 100, mask 0.
  const Inverted once = invert(grid, 2, 2, 512, 127);
  EXPECT_EQ(once.grid, (std::vector<std::int16_t>{511, 1, 255, 311, 509, 255, 255, 255, 255}));
  EXPECT_EQ(once.levels, (std::vector<std::uint8_t>{255, 0, 155, 254}));
  EXPECT_EQ(once.mask, (std::vector<std::uint8_t>{255, 0, 255, 255}));

  const Inverted twice = invert(once.grid, 2, 2, 512, 127);
  EXPECT_EQ(twice.grid, grid);
  EXPECT_EQ(twice.levels, (std::vector<std::uint8_t>{0, 255, 100, 1}));
  EXPECT_EQ(twice.mask, (std::vector<std::uint8_t>{0, 255, 0, 0}));
}

// One interior sample: its inverted height and level.
TEST(HeightInversion, OneSampleTable) {
  // Each row follows one height through subtraction, wrap, truncating division and the cut to 8
  // bits. For range 40000 and height -1, 40000 wraps to -25536, divided by 156 gives -163, and
  // -163 + 256 is level 93.
  struct Case {
    std::int32_t heightRange;
    std::int16_t height, inverted;
    std::uint8_t level;
  };
  for (const Case& c : {
           Case{600, 300, 299, 149}, {600, 100, 499, 249},
           {600, 0, 599, 43},               // quotient 299 keeps its low 8 bits
           {512, 512, -1, 0},               // -1 / 2 truncates to 0
           {512, 513, -2, 255},             // quotient -1 is level 255
           {512, -1, 512, 0},               // quotient 256 is level 0
           {512, -155, 666, 77},            // quotient 333 is level 77
           {1024, 1030, -7, 255},           // -7 / 4 truncates to -1, not -2
           {1024, 1025, -2, 0},             // -2 / 4 truncates to 0, not -1
           {1024, 1016, 7, 1},
           {40000, -1, -25536, 93},         // 40000 wraps; -25536 / 156 = -163
           {32768, -32768, -1, 0},          // 65535 wraps to -1
           {32768, 32767, 0, 0},
           {-512, 0, -513, 0},              // heightScale -2: quotient 256
           {-512, -600, 87, 213},           // 87 / -2 truncates to -43
           {INT32_MIN, 5, -6, 0},           // (INT32_MIN - 1) wraps in 32 bits
           {INT32_MAX, 0, -2, 0},           // low 16 bits of 0x7FFFFFFE
       }) {
    // A 1 x 1 map has four samples, but only the first belongs to a cell.
    const Inverted out = invert({c.height, 0, 0, 0}, 1, 1, c.heightRange, 0);
    EXPECT_EQ(out.grid[0], c.inverted) << c.heightRange << " h " << c.height;
    EXPECT_EQ(int(out.levels[0]), int(c.level)) << c.heightRange << " h " << c.height;
    EXPECT_EQ(out.mask[0], c.level > 0 ? 255 : 0) << c.heightRange << " h " << c.height;
  }
}

TEST(HeightInversion, BorderSamplesAreInvertedButGiveNoLevel) {
  // rows 1, cols 2: samples 2, 3, 4 and 5 are border samples.
  const Inverted out = invert({10, 20, 30, 40, 50, 60}, 1, 2, 1024, 0);
  EXPECT_EQ(out.grid, (std::vector<std::int16_t>{1013, 1003, 993, 983, 973, 963}));
  EXPECT_EQ(out.levels, (std::vector<std::uint8_t>{253, 250}));
}

TEST(HeightInversion, MapsWithoutCellsInvertOnlyTheirBorder) {
  // No cell means no division, so heightScale 0 is no obstacle.
  struct Case { std::int32_t rows, cols; };
  for (auto [rows, cols] : {Case{0, 3}, {2, 0}, {0, 0}}) {
    // The three shapes have 4, 3 and 1 samples, all on the border, and each 40 becomes 99 - 40 =
    // 59.
    const std::size_t samples = mapSizes(rows, cols)->samples;
    const Inverted out = invert(std::vector<std::int16_t>(samples, 40), rows, cols, 100, 0);
    EXPECT_EQ(out.grid, std::vector<std::int16_t>(samples, 59)) << rows << "x" << cols;
    EXPECT_TRUE(out.levels.empty());
  }
}

TEST(HeightInversion, InvertibleUnlessACellMeetsHeightScaleZero) {
  EXPECT_TRUE(invertible(256, 1));
  // heightScale rounds down, so -1 gives -1 and can be divided by, whereas truncation would give
  // 0.
  EXPECT_TRUE(invertible(-1, 1));
  EXPECT_TRUE(invertible(0, 0));
  EXPECT_TRUE(invertible(255, 0));
  EXPECT_FALSE(invertible(255, 1));
  EXPECT_FALSE(invertible(0, 4));
}

TEST(HeightInversion, TheMaskFollowsTheUnsignedRule) {
  // heightRange 512: inverted heights 2L give level L back, so the grid's
  // cells are the edge levels; the border samples are any heights.
  std::vector<std::int16_t> grid;
  for (int r = 0; r <= 3; ++r)
    for (int c = 0; c <= 4; ++c)
      grid.push_back(r < 3 && c < 4 ? std::int16_t(511 - 2 * test::kLevelEdges[r * 4 + c]) : 7);
  for (std::uint32_t seaLevel : test::kSeaLevelEdges) {
    const Inverted out = invert(grid, 3, 4, 512, seaLevel);
    EXPECT_EQ(out.levels, test::kLevelEdges);
    EXPECT_EQ(out.mask, test::ruleMask(test::kLevelEdges, seaLevel)) << seaLevel;
  }
}

TEST(HeightInversion, MayInvertAGridInPlace) {
  std::vector<std::int16_t> grid{0, 510, 256, 200, 2, 256, 256, 256, 256};
  std::vector<std::uint8_t> mask(4), levels(4);
  // Input and output grid are the same buffer. This works as long as each result depends on its
  // own sample alone.
  invertHeightMap(grid, 2, 2, 512, 127, {grid, mask, levels});
  EXPECT_EQ(grid, invert({0, 510, 256, 200, 2, 256, 256, 256, 256}, 2, 2, 512, 127).grid);
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{255, 0, 155, 254}));
}

TEST(HeightInversionProperty, AnImportedMapInvertsToTheComplementLevels) {
  test::RandomMaps random(77);
  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t rows = random.side(), cols = random.side();
    // A level L is imported as k * L and inverts to k * (255 - L) + k - 1, whose remainder k - 1
    // the division drops: with k = 2, level 100 goes through 200 and 311 to 155. Beyond k = 128
    // the inverted height of level 0 would no longer fit in 16 bits.
    const std::int32_t k = static_cast<std::int32_t>(random.between(1, 128));
    const auto sizes = *mapSizes(rows, cols);
    const auto levels = random.levels(sizes.cells);
    std::vector<std::int16_t> grid(sizes.samples);
    importLevelMap(levels, rows, cols, 256 * k, grid);

    const Inverted out = invert(grid, rows, cols, 256 * k, 0);
    for (std::size_t i = 0; i < levels.size(); ++i) {
      ASSERT_EQ(out.levels[i], 255 - levels[i]) << "k " << k << " cell " << i;
    }
    // The import sets the border to 128 * k, and 256 * k - 1 - 128 * k leaves 128 * k - 1. This
    // loop takes the last column, the next one the last row.
    for (std::int32_t r = 0; r <= rows; ++r) {
      ASSERT_EQ(out.grid[sampleIndex(r, cols, cols)], 128 * k - 1) << "k " << k;
    }
    for (std::int32_t c = 0; c <= cols; ++c) {
      ASSERT_EQ(out.grid[sampleIndex(rows, c, cols)], 128 * k - 1) << "k " << k;
    }
  }
}

TEST(HeightInversionProperty, HeightsWithinTheRangeStayWithinIt) {
  test::RandomMaps random(5);
  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t rows = random.side(), cols = random.side();
    // 256 is the lowest range with a non-zero heightScale; 32768 is the highest whose top height,
    // 32767, fits a sample.
    const std::int32_t heightRange = static_cast<std::int32_t>(random.between(256, 32768));
    std::vector<std::int16_t> grid(mapSizes(rows, cols)->samples);
    for (auto& h : grid) h = static_cast<std::int16_t>(random.between(0, heightRange - 1));
    // Binding the loop to the grid member keeps the whole temporary result alive until the loop
    // ends.
    for (std::int16_t h : invert(grid, rows, cols, heightRange, 0).grid) {
      ASSERT_GE(h, 0) << heightRange;
      ASSERT_LT(h, heightRange);
    }
  }
}

}  // namespace
}  // namespace qz
