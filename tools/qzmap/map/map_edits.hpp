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

// An inversion's wrapped levels (cellsWrappedByInversion before it) of
// its cells, for a warning once the edit has been written.
struct InversionWraps {
  std::size_t wrapped = 0;
  std::size_t cells = 0;
};

// Each inversion it makes adds its wraps to `wraps`.
MapEdit invertEdit(const QzLibrary& lib, std::vector<InversionWraps>& wraps);
MapEdit seaEdit(const QzLibrary& lib, const SeaTarget& target);  // target checked
MapEdit flipEdit(const QzLibrary& lib);

// warnOfWrappedLevels for each inversion in turn.
void warnOfWraps(const std::vector<InversionWraps>& wraps, std::ostream& warnings);

}  // namespace qz::tool
