// QZMoveSeaLevel the straightforward way: two working copies, one land mark
// per cell, the mask copied out.
#pragma once

#include <cstdint>

#include "map_buffers.hpp"

namespace qz::baseline {

inline void moveSeaLevel(std::uint8_t* landMask, const std::uint8_t* levelMap, std::int32_t rows,
                         std::int32_t cols, std::uint32_t seaLevel) {
  const auto cells = byteMapSize(rows, cols);
  if (!cells || !usable(landMask, *cells) || !usable(levelMap, *cells)) return;
  auto mask = workingCopy<std::uint8_t>(*cells);
  const auto levels = workingCopyOf(levelMap, *cells);
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < cols; ++c) {
      const std::size_t cell = std::size_t(r) * std::size_t(cols) + std::size_t(c);
      mask[cell] = 0;
      if (levels[cell] > seaLevel) mask[cell] = 255;
    }
  }
  copyOut(mask, landMask);
}

}  // namespace qz::baseline
