#include "map/map_edits.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace qz::tool {
namespace {

// A map of the given levels, one row.
MapData withLevels(const std::vector<std::uint8_t>& levels) {
  MapData map = MapData::sized(1, std::int32_t(levels.size()), 256, 128);
  map.levels = levels;
  return map;
}

// The lowest sea level that leaves at most the share land: a share that
// the cells above some level make exactly is met by that level.
TEST(SeaLevelForLand, ExactSharesAndOneCellShort) {
  // Five cells at level 100, five at 200.
  const MapData halves = withLevels({100, 100, 100, 100, 100, 200, 200, 200, 200, 200});
  // Three at 0, one at 1, six at 255: land above level 0 is 70 %, above 1 60 %.
  const MapData edges = withLevels({0, 0, 0, 1, 255, 255, 255, 255, 255, 255});
  struct Case { const MapData* map; double percent; std::uint32_t sea; };
  const Case cases[] = {
      {&halves, 100.0, 0},    // every cell lies above level 0
      {&halves, 50.0, 100},   // exactly half lies above 100
      {&halves, 0.0, 200},    // nothing lies above 200
      {&halves, 40.0, 200},   // one cell short of the half: no level leaves 4 cells
      {&halves, 90.0, 100},   // one cell short of all
      {&halves, 60.0, 100},
      {&edges, 100.0, 0},
      {&edges, 70.0, 0},      // exactly the cells above 0
      {&edges, 69.0, 1},      // one share short: the six at 255 are 60 %
      {&edges, 60.0, 1},
      {&edges, 59.0, 255},    // below the six of level 255: only sea level 255 leaves none
      {&edges, 0.0, 255},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(seaLevelForLand(*c.map, c.percent), c.sea)
        << (c.map == &halves ? "halves" : "edges") << " at " << c.percent << " %";
  }
}

}  // namespace
}  // namespace qz::tool
