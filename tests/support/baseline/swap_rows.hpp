// QZSwapRows the straightforward way: a working copy, rows exchanged in
// pairs from the outside inward byte by byte, the whole map copied back.
#pragma once

#include <cstdint>
#include <utility>

#include "map_buffers.hpp"

namespace qz::baseline {

inline void swapRows(std::uint8_t* map, std::int32_t rows, std::int32_t cols) {
  const auto cells = byteMapSize(rows, cols);
  if (!cells || !usable(map, *cells)) return;
  auto copy = workingCopyOf(map, *cells);
  for (std::int32_t i = 0; i < rows - 1 - i; ++i)
    for (std::int32_t c = 0; c < cols; ++c)
      std::swap(copy[std::size_t(i) * std::size_t(cols) + std::size_t(c)],
                copy[std::size_t(rows - 1 - i) * std::size_t(cols) + std::size_t(c)]);
  copyOut(copy, map);
}

}  // namespace qz::baseline
