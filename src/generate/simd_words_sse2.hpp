// The vector operations the generator's kernels are written over, on the
// 128-bit registers of SSE2, the baseline of both builds. The kernels are
// templates over such a set (band_square_rule.hpp, mt19937_blocks.hpp), so
// each rule is written once and instantiated per width.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>

namespace qz::simd {

struct Sse2 {
  using V = __m128i;
  static constexpr std::size_t kWords = 4;  // 32-bit lanes per register

  static V load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
  static void store(void* p, V v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static V words(std::uint32_t w) { return _mm_set1_epi32(static_cast<int>(w)); }
  static V heights(std::int16_t h) { return _mm_set1_epi16(h); }

  static V bitAnd(V a, V b) { return _mm_and_si128(a, b); }
  static V bitOr(V a, V b) { return _mm_or_si128(a, b); }
  static V bitXor(V a, V b) { return _mm_xor_si128(a, b); }
  // a where the mask's bits are set, b elsewhere.
  static V select(V mask, V a, V b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }

  // 32-bit lanes.
  template <int n> static V shiftLeftWords(V v) { return _mm_slli_epi32(v, n); }
  template <int n> static V shiftRightWords(V v) { return _mm_srli_epi32(v, n); }
  template <int n> static V shiftRightSignedWords(V v) { return _mm_srai_epi32(v, n); }

  // 16-bit lanes.
  static V addHeights(V a, V b) { return _mm_add_epi16(a, b); }
  static V addSaturatedHeights(V a, V b) { return _mm_adds_epi16(a, b); }
  static V equalHeights(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V mulHighHeights(V a, V b) { return _mm_mulhi_epi16(a, b); }
  template <int n> static V shiftRightSignedHeights(V v) { return _mm_srai_epi16(v, n); }
};

}  // namespace qz::simd
