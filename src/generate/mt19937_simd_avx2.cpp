// MT19937 block operations eight words at a time with AVX2. Only entered
// after the CPU reported AVX2; everything below the pragma is compiled for
// it, the headers above it for the build's baseline.
#include <immintrin.h>

#include "mt19937_kernels.hpp"

// GCC takes the target for the rest of the file; clang needs it pushed onto
// every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

namespace qz::mt {
namespace {

constexpr std::size_t kLanes = 8;

__m256i load(const std::uint32_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
void store(std::uint32_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }
__m256i splat(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }

// mixWords on eight lanes: the low bit of y selects the matrix through a
// sign-extended mask instead of a branch.
__m256i mix(__m256i upper, __m256i lower, __m256i shifted) {
  const __m256i y = _mm256_or_si256(_mm256_and_si256(upper, splat(kUpperMask)),
                                 _mm256_and_si256(lower, splat(kLowerMask)));
  const __m256i odd = _mm256_srai_epi32(_mm256_slli_epi32(y, 31), 31);
  return _mm256_xor_si256(_mm256_xor_si256(shifted, _mm256_srli_epi32(y, 1)),
                       _mm256_and_si256(odd, splat(kMatrixA)));
}

void mixAt(std::uint32_t* state, std::size_t i, std::size_t from) {
  store(state + i, mix(load(state + i), load(state + i + 1), load(state + from)));
}

__m256i temperLanes(__m256i y) {
  y = _mm256_xor_si256(y, _mm256_srli_epi32(y, 11));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 7), splat(kTemperB)));
  y = _mm256_xor_si256(y, _mm256_and_si256(_mm256_slli_epi32(y, 15), splat(kTemperC)));
  return _mm256_xor_si256(y, _mm256_srli_epi32(y, 18));
}

}  // namespace

// The words 0..226 read only old words (i+1, i+397); from 227 on, the
// shifted word i-227 is one already twisted, at least eight words back, so
// eight lanes at a time keep the scalar order's results.
void twistAvx2(std::uint32_t* state) {
  std::size_t i = 0;
  for (; i + kLanes <= kWords - kShift; i += kLanes) mixAt(state, i, i + kShift);
  twistScalarRange(state, i, kWords - kShift);
  for (i = kWords - kShift; i + kLanes <= kWords - 1; i += kLanes)
    mixAt(state, i, i + kShift - kWords);
  twistScalarRange(state, i, kWords);
}

void temperAvx2(const std::uint32_t* words, std::uint32_t* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) store(out + i, temperLanes(load(words + i)));
  for (; i < count; ++i) out[i] = temper(words[i]);
}

}  // namespace qz::mt

#if defined(__clang__)
#pragma clang attribute pop
#endif
