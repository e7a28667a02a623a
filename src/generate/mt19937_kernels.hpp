// The two block operations of MT19937, one implementation per instruction
// set: the twist of all 624 state words, and the tempering of a run of words
// into an output buffer. Mt19937 picks them by Isa.
#pragma once

#include <cstddef>
#include <cstdint>

#include "isa.hpp"

namespace qz::mt {

// Constants of the published MT19937 (Matsumoto and Nishimura, 1998).
inline constexpr std::size_t kWords = 624;
inline constexpr std::size_t kShift = 397;
inline constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
inline constexpr std::uint32_t kUpperMask = 0x80000000u;
inline constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
inline constexpr std::uint32_t kTemperB = 0x9D2C5680u;
inline constexpr std::uint32_t kTemperC = 0xEFC60000u;

constexpr std::uint32_t mixWords(std::uint32_t upper, std::uint32_t lower,
                                 std::uint32_t shifted) {
  const std::uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return shifted ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

constexpr std::uint32_t temper(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & kTemperB;
  y ^= (y << 15) & kTemperC;
  y ^= y >> 18;
  return y;
}

// Regenerates state[0..623] in place.
using TwistFn = void (*)(std::uint32_t* state);
// out[i] = temper(words[i]) for i < count.
using TemperFn = void (*)(const std::uint32_t* words, std::uint32_t* out,
                          std::size_t count);

struct Kernels {
  TwistFn twist;
  TemperFn temper;
};

void twistScalar(std::uint32_t* state);
// Twists words first..last-1 in order, as the scalar twist would: the tails
// that a SIMD twist leaves.
void twistScalarRange(std::uint32_t* state, std::size_t first, std::size_t last);
void temperScalar(const std::uint32_t* words, std::uint32_t* out, std::size_t count);
void twistSse2(std::uint32_t* state);
void temperSse2(const std::uint32_t* words, std::uint32_t* out, std::size_t count);
void twistAvx2(std::uint32_t* state);
void temperAvx2(const std::uint32_t* words, std::uint32_t* out, std::size_t count);

// The kernels of an instruction set; the caller has checked isaSupported.
Kernels kernelsFor(Isa isa);

}  // namespace qz::mt
