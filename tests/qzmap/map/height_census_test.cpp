#include "map/height_census.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>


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

// A 1 x n map of the given cell heights, its border samples 0.
MapData row(std::int32_t heightRange, const std::vector<std::int16_t>& heights) {
  MapData map = MapData::sized(1, std::int32_t(heights.size()), heightRange, 128);
  std::copy(heights.begin(), heights.end(), map.grid.begin());
  return map;
}

// Which way each cell wraps, the levels it wraps to, and whether its
// height lay within the height range (the range's fault, not the height's).
TEST(InversionWraps, SaysWhichWayAndWhy) {
  // Range 300, heightScale 1: low ground 0 .. 43 inverts to 299 .. 256,
  // above level 255, and wraps to levels 43 .. 0, all within the range.
  const InversionWraps ramp = inversionWraps(row(300, {0, 43, 44, 255, 299}));
  EXPECT_EQ(ramp.cells, 5u);
  EXPECT_EQ(ramp.toSea, 2u);
  EXPECT_EQ(ramp.toLand, 0u);
  EXPECT_EQ(ramp.withinRange, 2u);
  EXPECT_EQ(ramp.toSeaLowest, 0);
  EXPECT_EQ(ramp.toSeaHighest, 43);
  // Range 512, heightScale 2, a generated map's heights: -30 inverts to 541
  // (quotient 270, level 14), 600 to -89 (quotient -44, level 212).
  const InversionWraps generated = inversionWraps(row(512, {-30, 0, 511, 513, 600, -1}));
  EXPECT_EQ(generated.toSea, 2u);  // -30 and -1 (512 / 2 = 256: level 0)
  EXPECT_EQ(generated.toLand, 2u);  // 513 (-2 / 2 = -1: level 255) and 600
  EXPECT_EQ(generated.withinRange, 0u);
  EXPECT_EQ(generated.toSeaLowest, 0);
  EXPECT_EQ(generated.toSeaHighest, 14);
  EXPECT_EQ(generated.toLandLowest, 212);
  EXPECT_EQ(generated.toLandHighest, 255);
  EXPECT_EQ(generated.wrapped(), cellsWrappedByInversion(row(512, {-30, 0, 511, 513, 600, -1})));
}

TEST(InversionWraps, ExplainsTheLevelsSpanAndWhatToDo) {
  const std::string ramp = wrapsExplained(inversionWraps(row(300, {0, 43, 44, 255})));
  for (const char* part : {"inverted height (299 - height) / heightScale 1",
                           "keeps the low 8 bits", "only inverted heights 0 .. 255 have levels",
                           "2 cells come out above them and take levels 0 .. 43 (false sea)",
                           "2 of them lie within the height range 0 .. 299",
                           "300 is not a multiple of 256", "--height-range 256 or 512"}) {
    EXPECT_NE(ramp.find(part), std::string::npos) << part << " not in: " << ramp;
  }
  EXPECT_EQ(ramp.find("false land"), std::string::npos) << ramp;
  EXPECT_EQ(ramp.find("outside the height range"), std::string::npos) << ramp;

  const std::string generated = wrapsExplained(inversionWraps(row(512, {-30, 600, 7})));
  for (const char* part : {"only inverted heights -1 .. 511 have levels",
                           "1 cell comes out above them and takes level 14 (false sea)",
                           "1 cell comes out below them and takes level 212 (false land)",
                           "2 of them lie outside the height range 0 .. 511",
                           "export the heights and import them again"}) {
    EXPECT_NE(generated.find(part), std::string::npos) << part << " not in: " << generated;
  }
  EXPECT_EQ(generated.find("multiple of 256"), std::string::npos) << generated;
  EXPECT_EQ(wrapsExplained(inversionWraps(row(512, {0, 511, 512}))), "");
}

TEST(WrappedLevelsWarning, OnlyWhenCellsWrapped) {
  std::ostringstream none, some;
  warnOfWrappedLevels(inversionWraps(row(512, {0, 5})), none);
  EXPECT_EQ(none.str(), "");
  warnOfWrappedLevels(inversionWraps(row(512, {-30, 5, 600})), some);
  const std::string warning = some.str();
  EXPECT_EQ(warning.rfind("qzmap: warning: the levels of 2 of 3 cells wrapped: a level is", 0), 0u)
      << warning;
  EXPECT_EQ(std::count(warning.begin(), warning.end(), '\n'), 1);
  EXPECT_EQ(warning.back(), '\n');
}

}  // namespace
}  // namespace qz::tool
