// QZProcessAfterLoadBMP the straightforward way: the import of
// process_after_load.hpp plus one land mark per cell, then the grid and the
// mask copied out in that order.
#pragma once

#include <cstdint>

#include "map_buffers.hpp"
#include "process_after_load.hpp"

namespace qz::baseline {

inline void processAfterLoadBmp(std::int16_t* heightGrid, const std::uint8_t* levelMap,
                                std::uint8_t* landMask, std::int32_t rows, std::int32_t cols,
                                std::int32_t heightRange, std::uint32_t seaLevel) {
  const auto sizes = gridSizes(rows, cols);
  // A 0 x 5 map has six samples but no cells, so its level map and mask may be null while its
  // height grid may not.
  if (!sizes || !usable(heightGrid, sizes->samples) || !usable(levelMap, sizes->cells) ||
      !usable(landMask, sizes->cells))
    return;
  const std::int32_t scale = heightScaleOf(heightRange);
  const std::int16_t border = midHeightOf(heightRange);
  auto mask = workingCopy<std::uint8_t>(sizes->cells);
  // The levels are copied before any host write, so levelMap and landMask may be one buffer: the
  // marks still come from the original levels.
  const auto levels = workingCopyOf(levelMap, sizes->cells);
  auto grid = workingCopy<std::int16_t>(sizes->samples);
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      grid[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)] =
          importedSample(levels, r, c, rows, cols, scale, border);
      if (r < rows && c < cols) {
        const std::size_t cell = std::size_t(r) * std::size_t(cols) + std::size_t(c);
        // The mark compares the level itself, not the scaled height. Both sides are 32-bit
        // unsigned, so a seaLevel of 255 or more leaves the mask all 0.
        mask[cell] = landMarkOf(levels[cell], seaLevel);
      }
    }
  }
  copyOut(grid, heightGrid);
  copyOut(mask, landMask);
}

}  // namespace qz::baseline
