#include "edit/vertical_flip.hpp"

#include <algorithm>

#include "boundary/map_model.hpp"

namespace qz {

void flipRows(std::span<const std::uint8_t> map, std::int32_t rows, std::int32_t cols,
              std::span<std::uint8_t> flipped) {
  if (map.empty()) return;  // cols 0 may still come with very many rows
  const std::size_t width = static_cast<std::size_t>(cols);
  for (std::int32_t r = 0; r < rows; ++r) {
    const auto row = map.subspan(cellIndex(r, 0, cols), width);
    std::ranges::copy(row, flipped.subspan(cellIndex(rows - 1 - r, 0, cols), width).begin());
  }
}

}  // namespace qz
