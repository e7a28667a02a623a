// QZInvertHeightMap the straightforward way: a working copy of the grid,
// each sample inverted, then its level and land mark, then the grid, the
// mask and the level map copied out in that order.
#pragma once

#include <cstdint>

#include "map_buffers.hpp"

namespace qz::baseline {

// Level of an inverted height: integer quotient truncated toward zero, its
// low 8 bits.
inline std::uint8_t invertedLevel(std::int16_t inverted, std::int32_t scale) {
  return static_cast<std::uint8_t>(std::int32_t(inverted) / scale & 0xFF);
}

// Refuses (buffers untouched) when heightScale is 0 and the map has cells,
// as the export does.
inline void invertHeightMap(std::int16_t* heightGrid, std::uint8_t* landMask, std::uint8_t* levelMap,
                            std::int32_t rows, std::int32_t cols, std::int32_t heightRange,
                            std::uint32_t seaLevel) {
  const auto sizes = gridSizes(rows, cols);
  if (!sizes || !usable(heightGrid, sizes->samples) || !usable(landMask, sizes->cells) ||
      !usable(levelMap, sizes->cells))
    return;
  const std::int32_t scale = heightScaleOf(heightRange);
  if (scale == 0 && sizes->cells != 0) return;
  auto mask = workingCopy<std::uint8_t>(sizes->cells);
  auto levels = workingCopy<std::uint8_t>(sizes->cells);
  auto grid = workingCopyOf(heightGrid, sizes->samples);
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      std::int16_t& sample = grid[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)];
      sample = storeInteger(std::int64_t(heightRange) - 1 - sample);
      if (r < rows && c < cols) {
        const std::size_t cell = std::size_t(r) * std::size_t(cols) + std::size_t(c);
        levels[cell] = invertedLevel(sample, scale);
        mask[cell] = landMarkOf(levels[cell], seaLevel);
      }
    }
  }
  copyOut(grid, heightGrid);
  copyOut(mask, landMask);
  copyOut(levels, levelMap);
}

}  // namespace qz::baseline
