#include "map/height_census.hpp"

#include <gtest/gtest.h>

#include <sstream>


namespace qz::tool {
namespace {

// One interior sample of a 1 x 1 map, its three border samples 0.
MapData oneCell(std::int32_t heightRange, std::int16_t height) {
  MapData map = MapData::sized(1, 1, heightRange, 128);
  map.grid[0] = height;
  return map;
}

// The inverted height (heightRange - 1 - h in 16 bits) over heightScale,
// truncated: a quotient outside 0..255 wraps.
TEST(CellsWrappedByInversion, QuotientsOutsideTheLevels) {
  struct Case { std::int32_t heightRange; std::int16_t height; bool wraps; };
  const Case cases[] = {
      {512, 0, false},     // 511 / 2 = 255
      {512, 511, false},   // 0
      {512, 512, false},   // -1 / 2 = 0, truncated
      {512, 513, true},    // -2 / 2 = -1: level 255
      {512, -1, true},     // 512 / 2 = 256: level 0
      {512, -2, true},
      {600, 300, false},   // 299 / 2 = 149
      {600, 100, false},   // 499 / 2 = 249
      {600, 88, false},    // 511 / 2 = 255
      {600, 87, true},     // 512 / 2 = 256
      {600, 0, true},      // 599 / 2 = 299: level 43
      {256, 255, false},   // 0
      {256, 256, true},    // -1
      {32768, -1, true},   // 32768 wraps to -32768 in 16 bits: -256
      {32768, 0, false},   // 32767 / 128 = 255
      {32768, 32767, false},
      {32768, -32768, false},  // 65535 wraps to -1, and -1 / 128 = 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cellsWrappedByInversion(oneCell(c.heightRange, c.height)), c.wraps ? 1u : 0u)
        << "height " << c.height << " in range " << c.heightRange;
  }
}

TEST(HeightCensus, CountsEverySampleButWrapsOnlyCells) {
  MapData map = MapData::sized(2, 2, 512, 128);
  // Border samples (the last row and column) count as heights, not cells.
  map.grid = {-1, 512, 513,  //
              0, 600, -40,   //
              -2, 511, 1000};
  const HeightCensus census = takeHeightCensus(map);
  EXPECT_EQ(census.lowest, -40);
  EXPECT_EQ(census.highest, 1000);
  EXPECT_EQ(census.samplesBelowZero, 3u);
  EXPECT_EQ(census.samplesAtOrAboveRange, 4u);  // 512, 513, 600, 1000
  EXPECT_EQ(census.cellsWrappedByInversion, 2u);  // -1 and 600; 512 inverts to level 0
}

TEST(WrappedLevelsWarning, OnlyWhenCellsWrapped) {
  std::ostringstream none, some;
  warnOfWrappedLevels(0, 100, none);
  EXPECT_EQ(none.str(), "");
  warnOfWrappedLevels(7, 100, some);
  EXPECT_NE(some.str().find("warning: the levels of 7 of 100 cells wrapped"), std::string::npos)
      << some.str();
  EXPECT_EQ(some.str().back(), '\n');
}

}  // namespace
}  // namespace qz::tool
