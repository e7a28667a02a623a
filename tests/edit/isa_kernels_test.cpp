// Every edit with every instruction set, the scalar one included, against
// its rules applied one element at a time: rows of every width around the
// vector blocks (16 bytes, 8 samples, the row swap's 64-byte blocks).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "height_inversion.hpp"
#include "level_import.hpp"
#include "map_model.hpp"
#include "random_map.hpp"
#include "sea_level.hpp"
#include "isa_test.hpp"
#include "vertical_flip.hpp"

namespace qz {
namespace {

// Each test in this suite runs once per instantiated instruction set, and GetParam() hands that
// set to the edit as its last argument.
class EditWithIsa : public PerIsa {};

struct Shape {
  std::int32_t rows, cols;
};

// Widths 1 to 70 pass every remainder of an 8, 16 or 64 element block, including rows too short
// for a single block. The longer rows add several whole blocks before the tail: 143 is two 64-byte
// blocks and 15 over. The last two shapes have no cells but still have border samples, 1 x 10 for
// 0x9 and 7 x 1 for 6x0.
std::vector<Shape> shapes() {
  std::vector<Shape> all;
  for (std::int32_t cols = 1; cols <= 70; ++cols) all.push_back({3, cols});
  for (std::int32_t cols : {127, 128, 129, 143, 200}) all.push_back({5, cols});
  all.push_back({0, 9});
  all.push_back({6, 0});
  return all;
}

TEST_P(EditWithIsa, ImportGivesEachLevelTimesTheScaleAndItsMark) {
  test::RandomMaps random(501);
  for (const Shape s : shapes()) {
    const MapSizes sizes = *mapSizes(s.rows, s.cols);
    const auto levels = random.levels(sizes.cells);
    const std::int32_t range = random.heightRange();
    const std::uint32_t sea = random.seaLevel();
    // The fills expose elements the import skips: 0x5A is neither 0 nor 255, so an unwritten mark
    // cannot pass as a valid one.
    std::vector<std::int16_t> grid(sizes.samples, 0x5A5A);
    std::vector<std::uint8_t> mask(sizes.cells, 0x5A);
    importLevelMapWithMask(levels, s.rows, s.cols, range, sea, grid, mask, GetParam());
    // Both bounds are inclusive because the grid has one more row and column than the map. Those
    // extra samples have no cell behind them, so levels may be indexed only when interior holds.
    for (std::int32_t r = 0; r <= s.rows; ++r)
      for (std::int32_t c = 0; c <= s.cols; ++c) {
        const bool interior = r < s.rows && c < s.cols;
        const std::int16_t want = interior ? importedHeight(levels[cellIndex(r, c, s.cols)], heightScale(range))
                                           : midHeight(range);
        ASSERT_EQ(grid[sampleIndex(r, c, s.cols)], want) << s.rows << "x" << s.cols << " at " << r << "," << c;
      }
    for (std::size_t i = 0; i < levels.size(); ++i)
      ASSERT_EQ(mask[i], landMark(levels[i], sea)) << s.rows << "x" << s.cols << " cell " << i;
  }
}

TEST_P(EditWithIsa, InversionGivesEachInvertedHeightItsLevelAndMark) {
  test::RandomMaps random(502);
  for (const Shape s : shapes()) {
    const MapSizes sizes = *mapSizes(s.rows, s.cols);
    const auto heights = random.heights(sizes.samples);
    const std::int32_t range = random.scaledHeightRange();
    const std::uint32_t sea = random.seaLevel();
    std::vector<std::int16_t> grid(sizes.samples, 0x5A5A);
    // Different fills keep a skipped mark and a skipped level apart in a failure message.
    std::vector<std::uint8_t> mask(sizes.cells, 0x5A), levels(sizes.cells, 0xA5);
    invertHeightMap(heights, s.rows, s.cols, range, sea, {grid, mask, levels}, GetParam());
    for (std::size_t i = 0; i < heights.size(); ++i)
      ASSERT_EQ(grid[i], invertedHeight(heights[i], range)) << s.rows << "x" << s.cols << " sample " << i;
    for (std::int32_t r = 0; r < s.rows; ++r)
      for (std::int32_t c = 0; c < s.cols; ++c) {
        // The expected level is derived from the output grid, which is sound only because the loop
        // above has already compared every sample with invertedHeight. The mark in turn follows
        // this new level and not the input height.
        const std::uint8_t level = invertedLevel(grid[sampleIndex(r, c, s.cols)], heightScale(range));
        ASSERT_EQ(levels[cellIndex(r, c, s.cols)], level) << s.rows << "x" << s.cols << " at " << r << "," << c;
        ASSERT_EQ(mask[cellIndex(r, c, s.cols)], landMark(level, sea));
      }
  }
}

TEST_P(EditWithIsa, ReMaskingMarksEveryLevelInPlaceOrApart) {
  test::RandomMaps random(503);
  for (const Shape s : shapes()) {
    const auto levels = random.levels(mapSizes(s.rows, s.cols)->cells);
    const std::uint32_t sea = random.seaLevel();
    // The copy is taken before either call, so levels stays the untouched reference for both
    // results.
    std::vector<std::uint8_t> apart(levels.size(), 0x5A), inPlace = levels;
    maskLevelMap(levels, sea, apart, GetParam());
    // Source and destination are the same buffer here, so a kernel must have loaded a block before
    // it stores the marks for it.
    maskLevelMap(inPlace, sea, inPlace, GetParam());
    for (std::size_t i = 0; i < levels.size(); ++i) {
      ASSERT_EQ(apart[i], landMark(levels[i], sea)) << s.rows << "x" << s.cols << " cell " << i;
      ASSERT_EQ(inPlace[i], apart[i]) << s.rows << "x" << s.cols << " cell " << i;
    }
  }
}

TEST_P(EditWithIsa, TheInPlaceFlipMovesRowRToRowsMinusOneMinusR) {
  test::RandomMaps random(504);
  std::vector<Shape> all = shapes();
  // These add an exact single block, long rows and a map of many rows, which the narrow shapes
  // above do not reach.
  for (const Shape s : {Shape{2, 64}, {7, 1000}, {33, 1024}, {600, 65}}) all.push_back(s);
  for (const Shape s : all) {
    const auto map = random.levels(mapSizes(s.rows, s.cols)->cells);
    // The flip overwrites its argument, so map is kept to look up where each byte came from. With
    // 3 rows, row 0 must appear at row 2 and row 1 must stay in place.
    auto flipped = map;
    flipRowsInPlace(flipped, s.rows, s.cols, GetParam());
    for (std::int32_t r = 0; r < s.rows; ++r)
      for (std::int32_t c = 0; c < s.cols; ++c)
        ASSERT_EQ(flipped[cellIndex(s.rows - 1 - r, c, s.cols)], map[cellIndex(r, c, s.cols)])
            << s.rows << "x" << s.cols << " at " << r << "," << c;
  }
}

QZ_INSTANTIATE_FOR_EVERY_ISA(EditWithIsa);

}  // namespace
}  // namespace qz
