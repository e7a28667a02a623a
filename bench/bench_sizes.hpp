// What one call at a given size must do, counted from the layouts and the
// algorithms rather than measured: the limits are built from these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz::bench {

inline constexpr std::int32_t kSizes[] = {256, 1024, 4096};
inline constexpr std::int32_t kGeneratorSizes[] = {256, 1024, 4096, 8192};
inline constexpr std::uint32_t kSeaLevel = 128;
inline constexpr std::uint32_t kSeed = 1700000000u;

inline std::size_t gridBytes(std::int32_t side) {
  return 2 * (std::size_t(side) + 1) * (std::size_t(side) + 1);
}
inline std::size_t mapBytes(std::int32_t side) { return std::size_t(side) * std::size_t(side); }

// Random words a generation of a square of side 2^p draws: one per sample
// but the four corners, 2(2^p - 1) + (4^p - 1).
inline std::size_t generatorWords(std::int32_t side) {
  return 2 * (std::size_t(side) - 1) + (std::size_t(side) * std::size_t(side) - 1);
}

// Sink calls of one preview: per strip glBegin, rows colours, 2 rows + 2
// vertices and glEnd; one strip per column.
inline std::size_t previewCalls(std::int32_t rows, std::int32_t cols) {
  return std::size_t(cols) * (3 * std::size_t(rows) + 4);
}

}  // namespace qz::bench
