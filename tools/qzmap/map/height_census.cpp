/*
 * Counts the cells whose level would wrap if the map were inverted, and puts the result into
 * words. inversionWraps does the arithmetic cell by cell without changing the map, and its totals
 * feed the explanation, the warning and the census. Since it looks at the heights as they are, it
 * has to run before the inversion it describes.
 */
#include "map/height_census.hpp"

#include <algorithm>
#include <ostream>

#include "qz/map_rules.h"

namespace qz::tool {
namespace {

// Takes 64-bit ends because callers pass 256 times a height scale.
std::string range(std::int64_t lo, std::int64_t hi) {
  return std::to_string(lo) + " .. " + std::to_string(hi);
}

// One level reads "level 3", several read "levels 0 .. 3".
std::string levels(std::uint8_t lowest, std::uint8_t highest) {
  return lowest == highest ? "level " + std::to_string(lowest)
                           : "levels " + range(lowest, highest);
}

// "1 cell comes", "2 cells come": the subject and its verbs.
std::string cellsComeAndTake(std::size_t n, const char* where) {
  // Ends in a space because the levels follow directly: "1 cell comes out above them and takes
  // level 3".
  return std::to_string(n) + (n == 1 ? " cell comes out " : " cells come out ") + where +
         (n == 1 ? " them and takes " : " them and take ");
}

// The multiples of 256 next to a height range that is none.
std::string rangesOfWholeLevels(std::int32_t heightRange) {
  // Integer division rounds down: 600 gives 512 below and 768 above. The upper one is capped at
  // kMaxHeightRange, and the lower one is offered only if it reaches kMinHeightRange.
  const std::int32_t below = heightRange / 256 * 256, above = below + 256;
  const std::string up = std::to_string(std::min(above, kMaxHeightRange));
  return below >= kMinHeightRange ? std::to_string(below) + " or " + up : up;
}

}  // namespace

InversionWraps inversionWraps(const MapData& map) {
  InversionWraps wraps;
  wraps.cells = map.levels.size();
  wraps.heightRange = map.heightRange;
  wraps.heightScale = qzHeightScale(map.heightRange);
  // Guards the division below; the counts stay zero.
  if (wraps.heightScale <= 0) return wraps;
  for (std::int32_t r = 0; r < map.rows; ++r) {
    for (std::int32_t c = 0; c < map.cols; ++c) {
      const std::int16_t h = map.grid[qzSampleIndex(r, c, map.cols)];
      // With heightRange 600 and heightScale 2, height 80 inverts to 519 and the quotient is 259.
      // That is above 255, its low 8 bits are 3, and the cell counts as false sea.
      const std::int32_t quotient =
          qzInvertedQuotient(qzInvertedHeight(h, map.heightRange), wraps.heightScale);
      if (quotient >= 0 && quotient <= 255) continue;
      const auto level = std::uint8_t(std::uint32_t(quotient) & 0xFFu);  // what the library keeps
      if (quotient > 255) {
        ++wraps.toSea;
        // The lowest starts at 255 and the highest at 0, so the first wrapped cell sets both.
        wraps.toSeaLowest = std::min(wraps.toSeaLowest, level);
        wraps.toSeaHighest = std::max(wraps.toSeaHighest, level);
      } else {
        ++wraps.toLand;
        wraps.toLandLowest = std::min(wraps.toLandLowest, level);
        wraps.toLandHighest = std::max(wraps.toLandHighest, level);
      }
      // Tests the height before inversion, and adds one when true. The example's height 80 lies in
      // 0 .. 599, so there the height range is the cause, not a stray height.
      wraps.withinRange += h >= 0 && h < map.heightRange;
    }
  }
  return wraps;
}

std::size_t cellsWrappedByInversion(const MapData& map) { return inversionWraps(map).wrapped(); }

std::string wrapsExplained(const InversionWraps& w) {
  if (w.wrapped() == 0) return "";
  const std::int32_t s = w.heightScale;
  std::string text = "a level is the inverted height (" + std::to_string(w.heightRange - 1) +
                     " - height) / heightScale " + std::to_string(s) +
                     ", of which the library keeps the low 8 bits, so only inverted heights " +
                     range(-(s - 1), 256 * std::int64_t{s} - 1) + " have levels of their own";
  if (w.toSea) {
    text += "; " + cellsComeAndTake(w.toSea, "above") +
            levels(w.toSeaLowest, w.toSeaHighest) + " (false sea)";
  }
  if (w.toLand) {
    text += "; " + cellsComeAndTake(w.toLand, "below") +
            levels(w.toLandLowest, w.toLandHighest) + " (false land)";
  }
  text += ".";
  if (w.withinRange) {
    text += ' ';
    text += std::to_string(w.withinRange) + " of them lie within the height range " +
            range(0, w.heightRange - 1) + ": " + std::to_string(w.heightRange) +
            " is not a multiple of 256, so its 256 levels end at " +
            std::to_string(256 * std::int64_t{s} - 1) + "; import with --height-range " +
            rangesOfWholeLevels(w.heightRange) + " to avoid it.";
  }
  // The wrapped cells left over once those within the range are taken out. Both advices appear
  // when a map has both kinds.
  if (const std::size_t outside = w.wrapped() - w.withinRange) {
    text += ' ';
    text += std::to_string(outside) + " of them lie outside the height range " +
            range(0, w.heightRange - 1) +
            " (generated maps reach beyond it): their heights stay exact and inverting again "
            "restores them, but not these levels; export the heights and import them again "
            "for levels clamped to 0 .. 255 as generate makes them (qzmap help import).";
  }
  return text;
}

HeightCensus takeHeightCensus(const MapData& map) {
  HeightCensus census;
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  // An empty grid has no extremes to read through the iterators, so both stay 0.
  if (lowest != map.grid.end()) {
    census.lowest = *lowest;
    census.highest = *highest;
  }
  // Covers the whole grid, while the wraps look at one sample per cell, so the counts need not add
  // up.
  for (const std::int16_t h : map.grid) {
    census.samplesBelowZero += h < 0;
    // The highest height within the range is heightRange - 1, so heightRange itself counts as
    // above it.
    census.samplesAtOrAboveRange += h >= map.heightRange;
  }
  census.cellsWrappedByInversion = cellsWrappedByInversion(map);
  return census;
}

void warnOfWrappedLevels(const InversionWraps& wraps, std::ostream& warnings) {
  if (wraps.wrapped() == 0) return;
  // The explanation brings its own full stop, so only the line break is added.
  warnings << "qzmap: warning: the levels of " << wraps.wrapped() << " of " << wraps.cells
           << " cells wrapped: " << wrapsExplained(wraps) << "\n";
}

}  // namespace qz::tool
