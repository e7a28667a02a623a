/*
 * Checks the window title and the lookup behind its cursor part. A scene point is turned into the
 * nearest height sample and its cell's level, or into nothing off the map; the title then joins
 * map facts, notes and frame time in a fixed order.
 */
#include "render/view/view_title.hpp"

#include <gtest/gtest.h>

namespace qz::tool {
namespace {

// Grid and levels hold values that grow with the index, so a wrong row stride shows: the grid has
// 5 samples a row, the levels 4 cells.
MapData fourByFour() {
  MapData map = MapData::sized(4, 4, 1024, 100);
  for (std::size_t i = 0; i < map.grid.size(); ++i) map.grid[i] = std::int16_t(10 * i);
  for (std::size_t i = 0; i < map.levels.size(); ++i) map.levels[i] = std::uint8_t(i);
  return map;
}

TEST(SampleAt, FindsTheNearestSampleAndItsCell) {
  const MapData map = fourByFour();
  // Row r at x = 2 - r, column c at z = c - 2.
  const auto middle = sampleAt(map, {0.2, 99.0, -0.3});
  // Row 2 - 0.2 = 1.8 and column -0.3 + 2 = 1.7 both round to 2; the y of 99 plays no part.
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->row, 2);
  EXPECT_EQ(middle->col, 2);
  EXPECT_EQ(middle->height, 10 * (2 * 5 + 2));
  EXPECT_EQ(middle->level, 2 * 4 + 2);
  // The border sample's level is its last cell's.
  const auto corner = sampleAt(map, {-2.0, 0.0, 2.0});
  ASSERT_TRUE(corner);
  EXPECT_EQ(corner->row, 4);
  EXPECT_EQ(corner->col, 4);
  EXPECT_EQ(corner->height, 240);
  EXPECT_EQ(corner->level, 15);
  // Row 2 - 2.6 = -0.6 rounds to -1, off the map.
  EXPECT_FALSE(sampleAt(map, {2.6, 0.0, 0.0}));
  EXPECT_FALSE(sampleAt(map, {0.0, 0.0, 2.6}));
}

TEST(ViewTitle, NamesTheMapItsFactsTheFrameAndTheCursor) {
  MapData map = fourByFour();
  map.seed = 77;
  TitleFacts facts{"hills", false, std::nullopt, std::nullopt, {}, {}};
  EXPECT_EQ(viewTitle(map, facts), "qzmap view hills - 4 x 4, seed 77, sea level 100 - drawing");
  facts.unsaved = true;
  facts.frameMilliseconds = 12.345;
  // The title prints these values as given; the map itself holds height 70 and level 6 there.
  facts.cursor = CursorSample{1, 2, -5, 200};
  map.seed.reset();
  EXPECT_EQ(viewTitle(map, facts), "qzmap view hills (unsaved) - 4 x 4, seed none, sea level 100 - "
                                   "12.3 ms - row 1, column 2: height -5, level 200");
  facts.note = "inverted";
  facts.cursor.reset();
  EXPECT_EQ(viewTitle(map, facts), "qzmap view hills (unsaved) - 4 x 4, seed none, sea level 100 - "
                                   "inverted - 12.3 ms");
  facts.problem = "not drawn: GL is out of memory";
  EXPECT_EQ(viewTitle(map, facts), "qzmap view hills (unsaved) - 4 x 4, seed none, sea level 100 - "
                                   "inverted - not drawn: GL is out of memory - 12.3 ms");
}

}  // namespace
}  // namespace qz::tool
