/*
 * Flips byte maps top to bottom and checks the result by hand-written maps, by flipping twice and
 * by comparing the two forms of the flip. The copying flip is pinned to literal answers first and
 * then serves as the reference for the in-place one.
 */
#include "vertical_flip.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map_model.hpp"
#include "sea_level.hpp"
#include "random_map.hpp"

namespace qz {
namespace {

std::vector<std::uint8_t> flip(const std::vector<std::uint8_t>& map, std::int32_t rows,
                               std::int32_t cols) {
  std::vector<std::uint8_t> out(map.size(), 0x5A);
  flipRows(map, rows, cols, out);
  return out;
}

TEST(VerticalFlip, ReversesTheRowsAndKeepsEachRowInOrder) {
  struct Case {
    std::int32_t rows, cols;
    std::vector<std::uint8_t> map, flipped;
  };
  // Odd row counts keep their middle row where it was, as 3, 4 in the first case. A single row
  // comes back unchanged, and maps without cells give an empty result.
  for (const Case& c : {Case{3, 2, {1, 2, 3, 4, 5, 6}, {5, 6, 3, 4, 1, 2}},
                        {4, 1, {1, 2, 3, 4}, {4, 3, 2, 1}},
                        {5, 1, {1, 2, 3, 4, 5}, {5, 4, 3, 2, 1}},
                        {2, 3, {1, 2, 3, 4, 5, 6}, {4, 5, 6, 1, 2, 3}},
                        {1, 4, {1, 2, 3, 4}, {1, 2, 3, 4}},
                        {0, 3, {}, {}},
                        {3, 0, {}, {}}}) {
    EXPECT_EQ(flip(c.map, c.rows, c.cols), c.flipped) << c.rows << "x" << c.cols;
  }
}

TEST(VerticalFlipProperty, FlippingTwiceRestoresTheMap) {
  test::RandomMaps random(11);
  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t rows = random.side(), cols = random.side();
    const auto map = random.levels(mapSizes(rows, cols)->cells);
    // This alone would also hold for a flip that did nothing, so it relies on the literal cases
    // above.
    EXPECT_EQ(flip(flip(map, rows, cols), rows, cols), map) << rows << "x" << cols;
  }
}

// Rows wide enough for whole 64-byte blocks with every kind of remainder,
// and maps tall and short against the rows the swap prefetches ahead.
TEST(VerticalFlipProperty, InPlaceFlipOfWideRowsEqualsTheFlipIntoAnotherBuffer) {
  struct Shape {
    std::int32_t rows, cols;
  };
  test::RandomMaps random(13);
  // Widths 64, 65, 127 and 143 leave 0, 1, 63 and 15 bytes after whole blocks.
  for (const Shape s : {Shape{2, 64}, {3, 65}, {2, 127}, {5, 128}, {4, 143}, {7, 1000},
                        {8, 4096}, {9, 4096}, {33, 1024}, {600, 65}, {301, 130}}) {
    auto map = random.levels(mapSizes(s.rows, s.cols)->cells);
    // The reference must be taken before the next call overwrites map.
    const auto flipped = flip(map, s.rows, s.cols);
    flipRowsInPlace(map, s.rows, s.cols);
    EXPECT_EQ(map, flipped) << s.rows << "x" << s.cols;
  }
}

}  // namespace
}  // namespace qz
