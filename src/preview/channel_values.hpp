// The colour channels as OpenGL receives them: v / 255 for v = 0..255, each
// the single-precision value nearest to the exact quotient. The bits are
// built in integer arithmetic at compile time, so no division is ever done
// in the caller's floating-point modes.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "bit_cast.hpp"
#include "map_model.hpp"

namespace qz {
namespace channel_detail {

// Bits of the float nearest to v / 255, for 1 <= v <= 255: a normal number
// 1.f x 2^e with -8 <= e <= 0, its 24-bit significand rounded half to even.
constexpr std::uint32_t nearestBits(std::uint32_t v) {
  std::int32_t e = 0;
  while ((std::uint64_t{v} << -e) < 255) --e;  // 2^e <= v/255 < 2^(e+1)
  std::int64_t significand = roundHalfEvenDiv(std::int64_t{v} << (23 - e), 255);
  if (significand == (std::int64_t{1} << 24)) significand >>= 1, ++e;
  return static_cast<std::uint32_t>(e + 127) << 23 |
         (static_cast<std::uint32_t>(significand) & 0x7FFFFF);
}

constexpr std::array<float, 256> makeChannelValues() {
  std::array<float, 256> values{};  // values[0] = +0.0f
  for (std::uint32_t v = 1; v < 256; ++v) values[v] = qz::bitCast<float>(nearestBits(v));
  return values;
}

}  // namespace channel_detail

inline constexpr std::array<float, 256> kChannelValues = channel_detail::makeChannelValues();

}  // namespace qz
