// QZProcessAfterLoad the straightforward way: working copies, one helper
// call per sample.
#pragma once

#include <cstdint>

#include "map_buffers.hpp"

namespace qz::baseline {

// Sample (r, c): level x heightScale (low 16 bits) inside, midHeight on the border.
inline std::int16_t importedSample(const std::vector<std::uint8_t>& levels, std::int32_t r,
                                   std::int32_t c, std::int32_t rows, std::int32_t cols,
                                   std::int32_t scale, std::int16_t border) {
  // The grid has one more row and column than the level map, so this test must come before the
  // lookup: at r == rows the index would run past the last level.
  if (r == rows || c == cols) return border;
  const std::uint32_t level = levels[std::size_t(r) * std::size_t(cols) + std::size_t(c)];
  // Unsigned multiplication wraps modulo 2^32 where a signed product could overflow. Level 200 at
  // scale 256 gives 51200, whose low 16 bits store as -14336.
  return storeInteger(std::int64_t(std::int32_t(level * std::uint32_t(scale))));
}

inline void processAfterLoad(std::int16_t* heightGrid, const std::uint8_t* levelMap,
                             std::int32_t rows, std::int32_t cols, std::int32_t heightRange) {
  const auto sizes = gridSizes(rows, cols);
  if (!sizes || !usable(heightGrid, sizes->samples) || !usable(levelMap, sizes->cells)) return;
  // Nothing divides by the scale here, so 0 is accepted: heightRange 255 gives scale 0, inside
  // samples of 0 and a border of 128 (127.5, tie to even).
  const std::int32_t scale = heightScaleOf(heightRange);
  const std::int16_t border = midHeightOf(heightRange);
  const auto levels = workingCopyOf(levelMap, sizes->cells);
  auto grid = workingCopy<std::int16_t>(sizes->samples);
  for (std::int32_t r = 0; r <= rows; ++r)
    for (std::int32_t c = 0; c <= cols; ++c)
      grid[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)] =
          importedSample(levels, r, c, rows, cols, scale, border);
  copyOut(grid, heightGrid);
}

}  // namespace qz::baseline
