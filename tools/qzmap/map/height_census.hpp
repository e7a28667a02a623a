// How a map's heights sit against its height range. Generated heights may
// leave 0 .. heightRange - 1 (a 512 map can hold -30 .. 541); inverting
// such a map gives levels outside 0 .. 255, of which the library keeps the
// low 8 bits: false land in the sea, or pits on the peaks. `info` reports
// the census, and `invert` warns with the count of cells it wrapped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>

#include "map/map_data.hpp"

namespace qz::tool {

struct HeightCensus {
  std::int16_t lowest = 0;
  std::int16_t highest = 0;
  std::size_t samplesBelowZero = 0;
  std::size_t samplesAtOrAboveRange = 0;  // heightRange or more
  std::size_t cellsWrappedByInversion = 0;
};

HeightCensus takeHeightCensus(const MapData& map);

// The cells whose level, were the map inverted now, would leave 0 .. 255
// and keep only its low 8 bits: the inverted height
// (heightRange - 1 - h, stored in 16 bits) divided by heightScale,
// truncated toward zero, below 0 or above 255.
std::size_t cellsWrappedByInversion(const MapData& map);

// A one-line warning on warnings when wrapped is not 0; nothing otherwise.
void warnOfWrappedLevels(std::size_t wrapped, std::size_t cells, std::ostream& warnings);

}  // namespace qz::tool
