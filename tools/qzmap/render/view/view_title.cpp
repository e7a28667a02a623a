/*
 * Finds the height sample nearest a scene point, with its cell's level, and composes the title
 * line from the map and the caller's facts. Both functions only read the map; the caller carries
 * the sample between them in TitleFacts.
 */
#include "render/view/view_title.hpp"

#include <cmath>
#include <iomanip>
#include <sstream>

namespace qz::tool {

std::optional<CursorSample> sampleAt(const MapData& map, const Point3& scene) {
  // x = rows/2 - row, z = column - cols/2.
  const double row = std::floor(map.rows / 2.0 - scene[0] + 0.5);
  const double col = std::floor(scene[2] + map.cols / 2.0 + 0.5);
  // Negated so that NaN gives none too, and tested before the casts, which are undefined for
  // values int32 cannot hold.
  if (!(row >= 0 && row <= map.rows && col >= 0 && col <= map.cols)) return std::nullopt;
  CursorSample s{std::int32_t(row), std::int32_t(col), 0, 0};
  s.height = map.grid[std::size_t(s.row) * (std::size_t(map.cols) + 1) + std::size_t(s.col)];
  if (map.rows > 0 && map.cols > 0) {
    // Samples outnumber cells by one each way: with 4 rows, sample row 4 takes cell row 3.
    const std::size_t cellRow = std::size_t(std::min(s.row, map.rows - 1));
    const std::size_t cellCol = std::size_t(std::min(s.col, map.cols - 1));
    s.level = map.levels[cellRow * std::size_t(map.cols) + cellCol];
  }
  return s;
}

std::string viewTitle(const MapData& map, const TitleFacts& facts) {
  std::ostringstream t;
  t << "qzmap view " << facts.mapName << (facts.unsaved ? " (unsaved)" : "") << " - " << map.rows
    << " x " << map.cols << ", seed " << (map.seed ? std::to_string(*map.seed) : "none")
    << ", sea level " << map.seaLevel << " - ";
  if (!facts.note.empty()) t << facts.note << " - ";
  if (!facts.problem.empty()) t << facts.problem << " - ";
  if (facts.frameMilliseconds) {
    t << std::fixed << std::setprecision(1) << *facts.frameMilliseconds << " ms";
  } else {
    t << "drawing";
  }
  if (facts.cursor) {
    const CursorSample& s = *facts.cursor;
    // The level is a uint8_t, which a stream would print as a character without int().
    t << " - row " << s.row << ", column " << s.col << ": height " << s.height << ", level "
      << int(s.level);
  }
  return t.str();
}

}  // namespace qz::tool
