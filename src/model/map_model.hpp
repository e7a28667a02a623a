// Map layouts and the numeric rules every export shares.
//
// Buffers are row-major with the column as the fast index. A height grid has
// (rows+1) x (cols+1) signed 16-bit samples; a level map and a land mask have
// rows x cols bytes. All arithmetic here is integer arithmetic, so results do
// not depend on the floating-point modes of the calling thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace qz {

// The two marks of a land mask.
inline constexpr std::uint8_t kLandMark = 255;
inline constexpr std::uint8_t kSeaMark = 0;

constexpr std::size_t sampleIndex(std::int32_t r, std::int32_t c,
                                  std::int32_t cols) {
  return static_cast<std::size_t>(r) * (static_cast<std::size_t>(cols) + 1) +
         static_cast<std::size_t>(c);
}

constexpr std::size_t cellIndex(std::int32_t r, std::int32_t c,
                                std::int32_t cols) {
  return static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) +
         static_cast<std::size_t>(c);
}

// Element counts of the three buffers of one map.
struct MapSizes {
  std::size_t samples;  // height grid: (rows+1) * (cols+1)
  std::size_t cells;    // level map and land mask: rows * cols
};

// The largest byte count of one buffer: no single object of 2^31 bytes or
// more can exist in a 32-bit process (the largest is below PTRDIFF_MAX, and
// the system's own DLLs split the address space below that), so a call with
// a larger buffer can only be a host's mistake. Every build keeps the same
// limit, so the native library refuses exactly what the DLL refuses.
inline constexpr std::uint64_t kMaxBufferBytes = INT32_MAX;

// The sizes of a rows x cols map, or nothing when a size is negative or a
// byte count (2 * samples, or cells) exceeds kMaxBufferBytes.
constexpr std::optional<MapSizes> mapSizes(std::int32_t rows,
                                           std::int32_t cols) {
  if (rows < 0 || cols < 0) return std::nullopt;
  const std::uint64_t samples = (std::uint64_t(rows) + 1) * (std::uint64_t(cols) + 1);
  const std::uint64_t cells = std::uint64_t(rows) * std::uint64_t(cols);
  // cells < samples, so the grid's bytes bound the byte maps' too.
  if (2 * samples > kMaxBufferBytes) return std::nullopt;
  return MapSizes{static_cast<std::size_t>(samples),
                  static_cast<std::size_t>(cells)};
}

// The cell count of a rows x cols byte map (a level map or land mask alone),
// or nothing when a size is negative or the byte count exceeds
// kMaxBufferBytes.
constexpr std::optional<std::size_t> byteMapCells(std::int32_t rows,
                                                  std::int32_t cols) {
  if (rows < 0 || cols < 0) return std::nullopt;
  const std::uint64_t cells = std::uint64_t(rows) * std::uint64_t(cols);
  if (cells > kMaxBufferBytes) return std::nullopt;
  return static_cast<std::size_t>(cells);
}

// Quotient rounded toward minus infinity; d != 0.
constexpr std::int64_t floorDiv(std::int64_t n, std::int64_t d) {
  const std::int64_t q = n / d;
  return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

// Quotient rounded to the nearest integer, ties to even; d != 0.
constexpr std::int64_t roundHalfEvenDiv(std::int64_t n, std::int64_t d) {
  if (d < 0) n = -n, d = -d;
  const std::int64_t q = floorDiv(n, d);
  const std::int64_t twiceRest = 2 * (n - q * d);  // 0 <= rest < d
  if (twiceRest > d || (twiceRest == d && (q & 1) != 0)) return q + 1;
  return q;
}

// v / 2^k rounded to the nearest integer, ties to even, for k >= 1: one
// arithmetic shift in the width of v, which must also hold v + 2^(k-1).
// The same for an unsigned v.
template <class Int>
constexpr Int roundHalfEvenShift(Int v, std::int32_t k) {
  return (v + ((Int{1} << (k - 1)) - 1) + ((v >> k) & 1)) >> k;
}

// An integer result stored into a height sample: its low 16 bits.
constexpr std::int16_t wrapToHeight(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v));
}

// A real result, already rounded to an integer, stored into a height
// sample: values outside the 16-bit range become -32768, whatever their sign.
constexpr std::int16_t saturateToHeight(std::int64_t rounded) {
  return (rounded < INT16_MIN || rounded > INT16_MAX)
             ? std::int16_t{INT16_MIN}
             : static_cast<std::int16_t>(rounded);
}

// Height units per level step: floor(heightRange / 256).
constexpr std::int32_t heightScale(std::int32_t heightRange) {
  return heightRange >> 8;  // arithmetic shift, defined since C++20
}

// heightRange / 2 rounded half to even, stored as a real result.
constexpr std::int16_t midHeight(std::int32_t heightRange) {
  return saturateToHeight(roundHalfEvenDiv(heightRange, 2));
}

// Land when the level is above the sea level, compared unsigned.
constexpr std::uint8_t landMark(std::uint8_t level, std::uint32_t seaLevel) {
  return std::uint32_t{level} > seaLevel ? kLandMark : kSeaMark;
}

}  // namespace qz
