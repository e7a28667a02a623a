// Vertical flip of a byte map (a level map or a land mask).
#pragma once

#include <cstdint>
#include <span>

#include "isa.hpp"

namespace qz {

// Writes map, rows x cols bytes, into flipped with its rows in reverse
// order: row r lands in row rows-1-r, its bytes in their order. The two
// spans have the same size and do not overlap.
void flipRows(std::span<const std::uint8_t> map, std::int32_t rows, std::int32_t cols,
              std::span<std::uint8_t> flipped);

// The same flip within one buffer: rows i and rows-1-i change places, from
// the outside inward; a middle row stays where it is.
void flipRowsInPlace(std::span<std::uint8_t> map, std::int32_t rows, std::int32_t cols,
                     Isa isa = bestIsa());

}  // namespace qz
