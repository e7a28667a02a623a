// The edits of a map in memory, one rule each, shared by the edit
// subcommands and the steps of `run`. An edit is made from the library
// first, so a library without the export fails before any map is read, and
// is then applied to as many maps as wanted.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <vector>

#include "map/height_census.hpp"
#include "map/map_data.hpp"
#include "platform/qz_library.hpp"

namespace qz::tool {

// The new sea level: given, or the land share to aim at.
struct SeaTarget {
  std::optional<std::int32_t> level;
  std::optional<double> landPercent;
};

// Throws UsageError for a target out of range or missing.
void checkSeaTarget(const SeaTarget& target);

// The lowest sea level that leaves at most `percent` of the cells land.
std::uint32_t seaLevelForLand(const MapData& map, double percent);

// Each inversion it makes adds its wraps (inversionWraps before it) to
// `wraps`, for a warning once the edit has been written.
MapEdit invertEdit(const QzLibrary& lib, std::vector<InversionWraps>& wraps);
MapEdit seaEdit(const QzLibrary& lib, const SeaTarget& target);  // target checked
MapEdit flipEdit(const QzLibrary& lib);

// The edits one after the other: a part an earlier one changes is not read
// for a later one.
MapEdit inTurn(const std::vector<MapEdit>& edits);

// The level map and land mask of the map's heights, as QZGenRandom's rule
// gives them (height / heightScale rounded down, clamped to 0..255), made
// by the library: no export derives them from given heights, but
// QZInvertHeightMap twice gives back the grid with each level its height /
// heightScale truncated and the land mask by the library's rule. On the
// heights held to the span of the 256 levels (0 .. 256 heightScale - 1)
// that truncation is the generator's level; the grid itself is kept.
MapEdit levelsOfHeightsEdit(const QzLibrary& lib);

// warnOfWrappedLevels for each inversion in turn.
void warnOfWraps(const std::vector<InversionWraps>& wraps, std::ostream& warnings);

}  // namespace qz::tool
