/*
 * Gathers the facts of hand-made maps and checks both renderings of them, JSON and text.
 * gatherMapFacts tallies the map, and the tally then goes together with the map to mapFactsJson or
 * mapFactsText. The first two tests use the same small map, so both forms must give the same
 * numbers; the last varies only the share of land.
 */
#include "commands/info_command.hpp"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace qz::tool {
namespace {

// Levels 0, 17, 200, 255 (two of them land at sea level 20); heights that
// leave 0 .. 511 on both sides, two of whose cells wrap when inverted.
MapData smallMap() {
  MapData map = MapData::sized(2, 2, 512, 20);
  // -1, -40 and -2 lie below 0, and 512, 513, 600 and 1000 at or above the range, hence the counts
  // 3 and 4; 0 and 511 are the outermost heights still inside.
  map.grid = {-1, 512, 513, 0, 600, -40, -2, 511, 1000};
  map.levels = {0, 17, 200, 255};
  map.landMask = {0, 0, 255, 255};
  return map;
}

TEST(MapFactsJson, OneObjectWithTheFactsOfTheText) {
  const MapData map = smallMap();
  const MapFacts facts = gatherMapFacts(map);
  const auto doc = nlohmann::json::parse(mapFactsJson("maps/m", map, facts));
  ASSERT_TRUE(doc.is_object());
  EXPECT_EQ(doc["map"], "maps/m");
  EXPECT_EQ(doc["rows"], 2);
  EXPECT_EQ(doc["sampleCols"], 3);
  EXPECT_EQ(doc["heightRange"], 512);
  EXPECT_EQ(doc["heightScale"], 2);
  EXPECT_EQ(doc["seaLevel"], 20);
  EXPECT_EQ(doc["cells"], 4);
  EXPECT_EQ(doc["landCells"], 2);
  EXPECT_EQ(doc["landPercent"], 50.0);
  EXPECT_EQ(doc["lowestHeight"], -40);
  EXPECT_EQ(doc["highestHeight"], 1000);
  EXPECT_EQ(doc["samplesBelowZero"], 3);
  EXPECT_EQ(doc["samplesAtOrAboveHeightRange"], 4);
  EXPECT_EQ(doc["cellsWrappedByInversion"], 2);
  EXPECT_EQ(doc["levelsPerBin"], 16);
  // A bin is level / 16: 0 falls in bin 0, 17 in 1, 200 in 12 and 255 in 15.
  const std::vector<int> bins{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 1};
  EXPECT_EQ(doc["levelHistogram"].get<std::vector<int>>(), bins);
}

TEST(MapFactsText, TheFactsOfTheJsonOneALineAndAHistogramBar) {
  MapData map = smallMap();
  // smallMap leaves the seed unset; with it the text has its seed line, one of the ten facts
  // counted below.
  map.seed = 77;
  const std::string text = mapFactsText("maps/m", map, gatherMapFacts(map));
  for (const char* line : {"map           maps/m\n",
                           "size          2 x 2 cells, 3 x 3 height samples\n",
                           "height range  512 (2 height units per level)\n",
                           "sea level     20\n", "seed          77\n",
                           "land          50.0% (2 of 4 cells)\n", "heights       -40 .. 1000\n",
                           "out of range  3 samples below 0, 4 at or above 512\n",
                           "inverting     would wrap the levels of 2 cells\n",
                           "levels        histogram, 16 levels a bin\n",
                           "    0-15          1 ########################################\n",
                           "  192-207         1 ####", "  240-255         1 ####"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin:\n" << text;
  }
  // One line a bin, 16 bins, after the ten facts.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10 + 16);
}

// A share rounds to 100.0% only when every cell is land, and to 0.0% only
// when none is; between, to the nearest tenth, halves up.
TEST(MapFactsText, LandShareIsAllOrNothingOnlyWhenItIs) {
  struct Case { std::int32_t cells, land; const char* shown; };
  // 65535 of 65536 is 99.998% and 1999 of 2000 is 99.95%: plain rounding would show 100.0% for
  // both. 999 and 1001 of 2000 are exact halves, 49.95% and 50.05%, and go up.
  const Case cases[] = {{65536, 65535, "99.9%"}, {65536, 1, "0.1%"},   {65536, 65536, "100.0%"},
                        {65536, 0, "0.0%"},      {2000, 1999, "99.9%"}, {2000, 1, "0.1%"},
                        {8, 1, "12.5%"},         {3, 1, "33.3%"},       {3, 2, "66.7%"},
                        {2000, 999, "50.0%"},    {2000, 1001, "50.1%"}, {1, 1, "100.0%"}};
  for (const Case& c : cases) {
    MapData map = MapData::sized(1, c.cells, 256, 0);
    std::fill_n(map.landMask.begin(), c.land, std::uint8_t{255});
    const std::string text = mapFactsText("m", map, gatherMapFacts(map));
    const std::string line = "land          " + std::string(c.shown) + " (" + std::to_string(c.land) +
                             " of " + std::to_string(c.cells) + " cells)\n";
    EXPECT_NE(text.find(line), std::string::npos) << line << "in:\n" << text;
  }
}

}  // namespace
}  // namespace qz::tool
