// MT19937 block operations four words at a time with SSE2, the baseline of
// both builds.
#include <emmintrin.h>

#include "mt19937_kernels.hpp"

namespace qz::mt {
namespace {

constexpr std::size_t kLanes = 4;

__m128i load(const std::uint32_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(std::uint32_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
__m128i splat(std::uint32_t w) { return _mm_set1_epi32(static_cast<int>(w)); }

// mixWords on four lanes: the low bit of y selects the matrix through a
// sign-extended mask instead of a branch.
__m128i mix(__m128i upper, __m128i lower, __m128i shifted) {
  const __m128i y = _mm_or_si128(_mm_and_si128(upper, splat(kUpperMask)),
                                 _mm_and_si128(lower, splat(kLowerMask)));
  const __m128i odd = _mm_srai_epi32(_mm_slli_epi32(y, 31), 31);
  return _mm_xor_si128(_mm_xor_si128(shifted, _mm_srli_epi32(y, 1)),
                       _mm_and_si128(odd, splat(kMatrixA)));
}

void mixAt(std::uint32_t* state, std::size_t i, std::size_t from) {
  store(state + i, mix(load(state + i), load(state + i + 1), load(state + from)));
}

__m128i temperLanes(__m128i y) {
  y = _mm_xor_si128(y, _mm_srli_epi32(y, 11));
  y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 7), splat(kTemperB)));
  y = _mm_xor_si128(y, _mm_and_si128(_mm_slli_epi32(y, 15), splat(kTemperC)));
  return _mm_xor_si128(y, _mm_srli_epi32(y, 18));
}

}  // namespace

// The words 0..226 read only old words (i+1, i+397); from 227 on, the
// shifted word i-227 is one already twisted, at least four words back, so
// four lanes at a time keep the scalar order's results.
void twistSse2(std::uint32_t* state) {
  std::size_t i = 0;
  for (; i + kLanes <= kWords - kShift; i += kLanes) mixAt(state, i, i + kShift);
  twistScalarRange(state, i, kWords - kShift);
  for (i = kWords - kShift; i + kLanes <= kWords - 1; i += kLanes)
    mixAt(state, i, i + kShift - kWords);
  twistScalarRange(state, i, kWords);
}

void temperSse2(const std::uint32_t* words, std::uint32_t* out, std::size_t count) {
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) store(out + i, temperLanes(load(words + i)));
  for (; i < count; ++i) out[i] = temper(words[i]);
}

}  // namespace qz::mt
