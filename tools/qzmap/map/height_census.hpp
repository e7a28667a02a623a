// How a map's heights sit against its height range and its 256 levels.
// QZInvertHeightMap's level of a cell is its inverted height
// (heightRange - 1 - h, kept to 16 bits) divided by heightScale, truncated,
// of which only the low 8 bits remain: only inverted heights
// -(heightScale - 1) .. 256 heightScale - 1 have a level of their own, and
// any other wraps (256 becomes 0: false sea; -1 becomes 255: false land).
// Two things put cells there: a height range that is not a multiple of 256
// (its levels end short of it, so low ground inverts above level 255),
// and heights outside 0 .. heightRange - 1, which generated maps hold (a
// 512 map can span -30 .. 541). `info` reports the census; `invert` warns
// with it once the map is written, `import` before it writes a map whose
// height range alone would make an inversion wrap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "map/map_data.hpp"

namespace qz::tool {

// The cells an inversion of the map would wrap, and why.
struct InversionWraps {
  std::size_t cells = 0;    // the map's cells
  std::size_t toSea = 0;    // quotients above 255: they wrap to low levels
  std::size_t toLand = 0;   // quotients below 0: they wrap to high levels
  std::size_t withinRange = 0;  // of both, cells whose height lies in 0 .. heightRange - 1
  std::uint8_t toSeaLowest = 255, toSeaHighest = 0;    // the levels they wrap to
  std::uint8_t toLandLowest = 255, toLandHighest = 0;
  std::int32_t heightRange = 0;
  std::int32_t heightScale = 0;

  std::size_t wrapped() const { return toSea + toLand; }
};

// The census of an inversion of the map as it is now; no cell wraps for a
// heightScale of 0 or below (no map of the tool has one).
InversionWraps inversionWraps(const MapData& map);

// The cells whose level, were the map inverted now, would wrap.
std::size_t cellsWrappedByInversion(const MapData& map);

// Which cells wrap, why, and what avoids it, as one sentence to follow
// "the levels of N of M cells wrapped: "; empty when none wraps.
std::string wrapsExplained(const InversionWraps& wraps);

struct HeightCensus {
  std::int16_t lowest = 0;
  std::int16_t highest = 0;
  std::size_t samplesBelowZero = 0;
  std::size_t samplesAtOrAboveRange = 0;  // heightRange or more
  std::size_t cellsWrappedByInversion = 0;
};

HeightCensus takeHeightCensus(const MapData& map);

// invert's one-line warning, once the inverted map is written:
// "qzmap: warning: the levels of N of M cells wrapped: ..."; nothing
// when none wrapped.
void warnOfWrappedLevels(const InversionWraps& wraps, std::ostream& warnings);

}  // namespace qz::tool
