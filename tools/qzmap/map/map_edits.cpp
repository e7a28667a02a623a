/*
 * Builds map edits as data: the pictures an edit reads, those it changes, and a function that
 * works on a map in memory. The library export is looked up while the edit is built, and the
 * function keeps only its address. A function resizes the pictures it makes without reading, since
 * a caller may have left them unloaded. inTurn folds several edits into one with the same shape,
 * so a chain is applied like a single edit.
 */
#include "map/map_edits.hpp"

#include <algorithm>
#include <array>
#include <string>

#include "map/height_census.hpp"
#include "qz/map_rules.h"
#include "tool_error.hpp"

namespace qz::tool {

void checkSeaTarget(const SeaTarget& target) {
  if (target.landPercent) {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(*target.landPercent >= 0.0 && *target.landPercent <= 100.0)) {
      throw UsageError("--land", "must be a share from 0 to 100");
    }
  } else if (target.level) {
    checkSeaLevel(*target.level, "--level");
  } else {
    throw UsageError("sea", "needs --level or --land");
  }
}

// Walks the levels upwards, taking each level's cells off the land. Four cells at 10, 20, 30 and
// 40 with percent 50 leave 3 above level 10 (75%) and 2 above level 20 (50%), so 20 is returned.
// At 255 no land is left, so a percent of 0 or more always ends the loop.
std::uint32_t seaLevelForLand(const MapData& map, double percent) {
  std::array<std::size_t, 256> counts{};
  for (const std::uint8_t level : map.levels) ++counts[level];
  std::size_t land = map.levels.size();  // cells above level - 1
  for (std::uint32_t level = 0; level < 256; ++level) {
    land -= counts[level];
    if (100.0 * double(land) <= percent * double(map.levels.size())) return level;
  }
  return kMaxSeaLevel;
}

// The edit holds wraps by reference, so that vector must outlive it.
MapEdit invertEdit(const QzLibrary& lib, std::vector<InversionWraps>& wraps) {
  const auto invert = lib.need(lib.QZInvertHeightMap);
  // The levels and land mask are made from the inverted heights.
  return {{.heights = true}, MapParts::all(), [invert, &wraps](MapData& map) {
    const std::size_t cells = std::size_t(map.rows) * std::size_t(map.cols);
    map.levels.resize(cells);
    map.landMask.resize(cells);
    // Must come before invert, which overwrites the grid in place.
    wraps.push_back(inversionWraps(map));
    invert(map.grid.data(), map.landMask.data(), map.levels.data(), map.rows, map.cols,
           map.heightRange, map.seaLevel);
  }};
}

MapEdit seaEdit(const QzLibrary& lib, const SeaTarget& target) {
  const auto moveSeaLevel = lib.need(lib.QZMoveSeaLevel);
  // The land mask is made from the levels alone.
  return {{.levels = true}, {.landMask = true}, [moveSeaLevel, target](MapData& map) {
    map.landMask.resize(map.levels.size());
    // A land share wins over a level, in the same order as checkSeaTarget checks them.
    map.seaLevel = target.landPercent ? seaLevelForLand(map, *target.landPercent)
                                      : std::uint32_t(*target.level);
    moveSeaLevel(map.landMask.data(), map.levels.data(), map.rows, map.cols, map.seaLevel);
  }};
}

MapEdit flipEdit(const QzLibrary& lib) {
  const auto swapRows = lib.need(lib.QZSwapRows);
  return {MapParts::all(), MapParts::all(), [swapRows](MapData& map) {
    swapRows(map.levels.data(), map.rows, map.cols);
    swapRows(map.landMask.data(), map.rows, map.cols);
    // The grid's first `rows` rows, one per row of cells, are byte rows of
    // 2 * (cols+1) bytes: flipping them keeps each cell with its own sample
    // and leaves the border row last, where it belongs.
    swapRows(reinterpret_cast<std::uint8_t*>(map.grid.data()), map.rows, 2 * (map.cols + 1));
  }};
}

MapEdit inTurn(const std::vector<MapEdit>& edits) {
  // Copies the edits, so the caller's vector may go.
  MapEdit all{{}, {}, [edits](MapData& map) {
                for (const MapEdit& edit : edits) edit.apply(map);
              }};
  for (const MapEdit& edit : edits) {
    // Reads are worked out before this edit's own changes are added. Inversion then sea reads only
    // heights, because the inversion makes the levels; sea then inversion reads levels and
    // heights.
    all.reads = all.reads | edit.reads.without(all.changes);
    all.changes = all.changes | edit.changes;
  }
  return all;
}

MapEdit levelsOfHeightsEdit(const QzLibrary& lib) {
  const auto invert = lib.need(lib.QZInvertHeightMap);
  return {{.heights = true}, {.levels = true, .landMask = true}, [invert](MapData& map) {
    const std::size_t cells = std::size_t(map.rows) * std::size_t(map.cols);
    map.levels.resize(cells);
    map.landMask.resize(cells);
    // With scale 2 the top is 511: a height of 700 is held to 511, level 255. With scale 128 it is
    // 32767, which still fits 16 bits.
    const std::int32_t top = 256 * qzHeightScale(map.heightRange) - 1;
    std::vector<std::int16_t> held(map.grid.size());
    std::transform(map.grid.begin(), map.grid.end(), held.begin(), [top](std::int16_t h) {
      return std::int16_t(std::clamp<std::int32_t>(h, 0, top));
    });
    for (int pass = 0; pass < 2; ++pass) {
      invert(held.data(), map.landMask.data(), map.levels.data(), map.rows, map.cols,
             map.heightRange, map.seaLevel);
    }
  }};
}

void warnOfWraps(const std::vector<InversionWraps>& wraps, std::ostream& warnings) {
  for (const InversionWraps& w : wraps) warnOfWrappedLevels(w, warnings);
}

}  // namespace qz::tool
