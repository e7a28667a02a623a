// The vector operations the generator's kernels are written over, on the
// 128-bit registers of SSE2, the baseline of both builds. The kernels are
// templates over such a set (square_rule_lanes.hpp, mt19937_blocks.hpp), so
// each rule is written once and instantiated per width.
#pragma once

#include <emmintrin.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace qz::simd {

struct Sse2 {
  using V = __m128i;
  using Count = __m128i;  // a shift count held in a register
  static constexpr std::size_t kWords = 4;    // 32-bit lanes per register
  static constexpr std::size_t kHeights = 8;  // 16-bit lanes per register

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
  static Count count(int n) { return _mm_cvtsi32_si128(n); }
  static V shiftRightSignedWordsBy(V v, Count n) { return _mm_sra_epi32(v, n); }

  // Records of three words w0 w1 w2 | w3 w4 w5 | ..., one a lane: {w0 w3
  // w6 w9}, {w1 w4 w7 w10}, {w2 w5 w8 w11}; shufps only moves bits.
  struct Thirds {
    V first, second, third;
  };
  static Thirds splitThirds(const std::uint32_t* words) {
    const __m128 w0 = asFloats(load(words)), w1 = asFloats(load(words + 4)),
                 w2 = asFloats(load(words + 8));
    const __m128 w6w9 = _mm_shuffle_ps(w1, w2, _MM_SHUFFLE(1, 1, 2, 2));
    const __m128 w1w4 = _mm_shuffle_ps(w0, w1, _MM_SHUFFLE(0, 0, 1, 1));
    const __m128 w7w10 = _mm_shuffle_ps(w1, w2, _MM_SHUFFLE(2, 2, 3, 3));
    const __m128 w2w5 = _mm_shuffle_ps(w0, w1, _MM_SHUFFLE(1, 1, 2, 2));
    return {asInts(_mm_shuffle_ps(w0, w6w9, _MM_SHUFFLE(2, 0, 3, 0))),
            asInts(_mm_shuffle_ps(w1w4, w7w10, _MM_SHUFFLE(2, 0, 2, 0))),
            asInts(_mm_shuffle_ps(w2w5, w2, _MM_SHUFFLE(3, 0, 2, 0)))};
  }

  // 16-bit lanes.
  static V addHeights(V a, V b) { return _mm_add_epi16(a, b); }
  static V addSaturatedHeights(V a, V b) { return _mm_adds_epi16(a, b); }
  static V equalHeights(V a, V b) { return _mm_cmpeq_epi16(a, b); }
  static V mulHighHeights(V a, V b) { return _mm_mulhi_epi16(a, b); }
  template <int n> static V shiftRightSignedHeights(V v) { return _mm_srai_epi16(v, n); }

  // Two registers of 32-bit lanes, each within the 16-bit range, as 16-bit
  // lanes in order.
  static V packHeights(V low, V high) { return _mm_packs_epi32(low, high); }

  // p[0], p[step], ..., p[7 * step] as the eight 16-bit lanes, inserted one
  // by one.
  static V gatherHeights(const std::int16_t* p, std::size_t step) {
    return gatherHeights(p, step, std::make_index_sequence<kHeights>());
  }

  // The lanes one further on: lanes 1 .. 7 of v, then next.
  static V shiftInHeight(V v, std::int16_t next) {
    return _mm_insert_epi16(_mm_srli_si128(v, 2), next, 7);
  }

 private:
  static __m128 asFloats(V v) { return _mm_castsi128_ps(v); }
  static V asInts(__m128 v) { return _mm_castps_si128(v); }

  template <std::size_t... k>
  static V gatherHeights(const std::int16_t* p, std::size_t step, std::index_sequence<k...>) {
    V v = _mm_setzero_si128();
    ((v = _mm_insert_epi16(v, p[k * step], int(k))), ...);
    return v;
  }
};

}  // namespace qz::simd
