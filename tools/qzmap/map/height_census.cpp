#include "map/height_census.hpp"

#include <algorithm>
#include <ostream>

#include "qz/map_rules.h"

namespace qz::tool {

HeightCensus takeHeightCensus(const MapData& map) {
  HeightCensus census;
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  if (lowest != map.grid.end()) {
    census.lowest = *lowest;
    census.highest = *highest;
  }
  for (const std::int16_t h : map.grid) {
    census.samplesBelowZero += h < 0;
    census.samplesAtOrAboveRange += h >= map.heightRange;
  }
  census.cellsWrappedByInversion = cellsWrappedByInversion(map);
  return census;
}

std::size_t cellsWrappedByInversion(const MapData& map) {
  const std::int32_t scale = qzHeightScale(map.heightRange);
  if (scale <= 0) return 0;  // no map of the tool has such a range
  std::size_t wrapped = 0;
  for (std::int32_t r = 0; r < map.rows; ++r) {
    for (std::int32_t c = 0; c < map.cols; ++c) {
      const std::int16_t h = map.grid[qzSampleIndex(r, c, map.cols)];
      // The level before the inversion keeps its low 8 bits.
      const std::int32_t quotient = qzInvertedQuotient(qzInvertedHeight(h, map.heightRange), scale);
      wrapped += quotient < 0 || quotient > 255;
    }
  }
  return wrapped;
}

void warnOfWrappedLevels(std::size_t wrapped, std::size_t cells, std::ostream& warnings) {
  if (wrapped == 0) return;
  warnings << "qzmap: warning: the levels of " << wrapped << " of " << cells
           << " cells wrapped: their inverted heights lie outside the height range, and "
              "the level keeps only its low 8 bits (false land or pits)\n";
}

}  // namespace qz::tool
