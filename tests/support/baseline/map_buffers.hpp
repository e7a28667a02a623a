// What every baseline shares, written the plain way: the sizes a 32-bit host
// can describe, zero-filled working copies, and the roundings in real
// arithmetic. Independent of the library's own code on purpose: these are
// the straightforward versions the library is compared with.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace qz::baseline {

struct GridSizes {
  std::size_t samples;  // (rows+1) x (cols+1)
  std::size_t cells;    // rows x cols
};

// The sizes of a map with a height grid, or nothing when a size is negative
// or the grid's byte count is above 2^31 - 1 (the library refuses).
inline std::optional<GridSizes> gridSizes(std::int32_t rows, std::int32_t cols) {
  if (rows < 0 || cols < 0) return std::nullopt;
  const std::uint64_t samples = (std::uint64_t(rows) + 1) * (std::uint64_t(cols) + 1);
  if (2 * samples > 0x7FFFFFFFu) return std::nullopt;
  return GridSizes{std::size_t(samples), std::size_t(std::uint64_t(rows) * std::uint64_t(cols))};
}

// The cell count of a byte map alone, or nothing when it cannot be described.
inline std::optional<std::size_t> byteMapSize(std::int32_t rows, std::int32_t cols) {
  if (rows < 0 || cols < 0) return std::nullopt;
  const std::uint64_t cells = std::uint64_t(rows) * std::uint64_t(cols);
  if (cells > 0x7FFFFFFFu) return std::nullopt;
  return std::size_t(cells);
}

// A buffer the call must read or write: null only when it has no bytes.
template <class T>
bool usable(const T* buffer, std::size_t count) {
  return count == 0 || buffer != nullptr;
}

// A working copy: zero-filled, private to one call.
template <class T>
std::vector<T> workingCopy(std::size_t count) {
  return std::vector<T>(count);
}

template <class T>
std::vector<T> workingCopyOf(const T* host, std::size_t count) {
  std::vector<T> copy(count);
  for (std::size_t i = 0; i < count; ++i) copy[i] = host[i];
  return copy;
}

template <class T>
void copyOut(const std::vector<T>& copy, T* host) {
  for (std::size_t i = 0; i < copy.size(); ++i) host[i] = copy[i];
}

// heightRange / 256 rounded toward minus infinity.
inline std::int32_t heightScaleOf(std::int32_t heightRange) {
  return static_cast<std::int32_t>(std::floor(heightRange / 256.0));
}

// A real result stored into a height sample: rounded to nearest (the
// thread's default mode, ties to even), -32768 when out of range.
inline std::int16_t storeReal(double v) {
  const double r = std::nearbyint(v);
  return (r < -32768.0 || r > 32767.0) ? std::int16_t(-32768) : std::int16_t(r);
}

// An integer result stored into a height sample: its low 16 bits.
inline std::int16_t storeInteger(std::int64_t v) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF));
}

inline std::int16_t midHeightOf(std::int32_t heightRange) { return storeReal(heightRange / 2.0); }

inline std::uint8_t landMarkOf(std::uint32_t level, std::uint32_t seaLevel) {
  return level > seaLevel ? 255 : 0;
}

}  // namespace qz::baseline
