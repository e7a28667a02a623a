// Map sizes and scalars drawn from the fuzz input. Sizes are mostly small
// (up to 64 a side), now and then larger, and now and then ones the library
// must refuse: negative, or with a buffer of more than 2^31 - 1 bytes. A refused size
// may come with a small buffer; any other size gets buffers of its layout,
// so a size is never both accepted and larger than kMaxMapBytes.
#pragma once

#include <array>
#include <cstdint>

#include "fuzz_input.hpp"
#include "host_arena.hpp"

namespace qz::fuzz {

// Which byte counts an export checks: those of a whole map (height grid and
// byte maps) or of a byte map alone.
enum class SizeRule { kWholeMap, kByteMap };

// Big enough for a 256 x 256 map, small enough for one input to run in
// milliseconds.
inline constexpr std::uint64_t kMaxMapBytes = 1u << 20;

struct MapShape {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  bool refused = false;        // negative, or a buffer above 2^31 - 1 bytes
  std::size_t samples = 0;     // (rows+1) x (cols+1), when not refused
  std::size_t cells = 0;       // rows x cols, when not refused
};

// Written out here rather than taken from the library, so the fuzzer checks
// the library's refusals instead of repeating them.
constexpr MapShape describe(std::int32_t rows, std::int32_t cols, SizeRule rule) {
  MapShape s{rows, cols, true, 0, 0};
  if (rows < 0 || cols < 0) return s;
  const std::uint64_t cells = std::uint64_t(rows) * std::uint64_t(cols);
  const std::uint64_t samples = (std::uint64_t(rows) + 1) * (std::uint64_t(cols) + 1);
  const std::uint64_t limit = 0x7FFFFFFFu;  // the largest buffer a 32-bit process can hold
  s.refused = rule == SizeRule::kByteMap ? cells > limit : 2 * samples > limit || cells > limit;
  if (!s.refused) s.samples = std::size_t(samples), s.cells = std::size_t(cells);
  return s;
}

constexpr std::uint64_t mapBytes(const MapShape& s, SizeRule rule) {
  return rule == SizeRule::kByteMap ? s.cells : 2 * std::uint64_t(s.samples) + 2 * s.cells;
}

inline std::int32_t smallSide(FuzzInput& in) { return std::int32_t(in.pick(65)); }

// square: cols = rows (the generator's maps), except in the refused kinds.
inline MapShape takeShape(FuzzInput& in, SizeRule rule, bool square = false) {
  std::int32_t rows = 0, cols = 0;
  switch (in.pick(32)) {
    case 0: {  // a negative size, sometimes both
      rows = -1 - std::int32_t(in.take<std::uint32_t>() & 0x7FFFFFFF);
      cols = in.flag() ? -1 - std::int32_t(in.pick(3)) : smallSide(in);
      if (in.flag()) std::swap(rows, cols);
      break;
    }
    case 1: {  // byte counts beyond the limit, or just below it
      rows = std::int32_t(in.take<std::uint32_t>() & 0x7FFFFFFF);
      cols = in.flag() ? std::int32_t(in.pick(4)) : std::int32_t(in.take<std::uint32_t>() & 0x7FFFFFFF);
      if (in.flag()) std::swap(rows, cols);
      break;
    }
    case 2:
    case 3: {  // larger maps: powers of two up to 256 and their neighbours
      const std::int32_t power = 1 << (6 + in.pick(3));  // read before the offset
      rows = power + std::int32_t(in.pick(3)) - 1;
      cols = square ? rows : std::int32_t(in.pick(257));
      break;
    }
    default:
      rows = smallSide(in);
      cols = square ? rows : smallSide(in);
  }
  MapShape shape = describe(rows, cols, rule);
  // An accepted size needs real buffers: keep those small.
  if (!shape.refused && mapBytes(shape, rule) > kMaxMapBytes) {
    shape = describe(rows % 65, square ? rows % 65 : cols % 65, rule);
  }
  return shape;
}

// Multiples of 256 (where the level rules agree), the range's ends, small
// ranges (heightScale 0), negative ones and anything at all.
inline std::int32_t takeHeightRange(FuzzInput& in) {
  static constexpr std::array<std::int32_t, 14> kEdges{
      INT32_MIN, INT32_MAX, 65535, 65536, 32768, 32767, 32896, -1, -256, -257, 255, 256, 0, 1};
  switch (in.pick(8)) {
    case 0:
    case 1: return 256 * (1 + std::int32_t(in.pick(128)));
    case 2: return std::int32_t(in.below(1024));
    case 3: return kEdges[in.pick(kEdges.size())];
    case 4: return -std::int32_t(in.below(70000));
    case 5: {
      const std::int32_t multiple = 256 * (1 + std::int32_t(in.pick(128)));  // read first
      return multiple + std::int32_t(in.pick(256)) - 128;
    }
    default: return in.take<std::int32_t>();
  }
}

// Levels 0..255 mostly, the values around 255, and any 32-bit value.
inline std::uint32_t takeSeaLevel(FuzzInput& in) {
  static constexpr std::array<std::uint32_t, 8> kEdges{0, 1, 254, 255, 256, 0x7FFFFFFF,
                                                       0x80000000, 0xFFFFFFFF};
  switch (in.pick(4)) {
    case 0: return kEdges[in.pick(kEdges.size())];
    case 1: return in.take<std::uint32_t>();
    default: return in.take<std::uint8_t>();
  }
}

// A map's buffers as the targets lay them out: their real sizes, or a few
// bytes when the call must refuse before touching any of them.
inline BufferSpec heightGridSpec(const MapShape& shape) {
  return {shape.refused ? 16 : 2 * shape.samples, 2};
}
inline BufferSpec byteMapSpec(const MapShape& shape) {
  return {shape.refused ? 8 : shape.cells, 1};
}

}  // namespace qz::fuzz
