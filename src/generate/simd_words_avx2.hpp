// The generator's vector operations (see simd_words_sse2.hpp) on the 256-bit
// registers of AVX2. Included only by the AVX2 kernel files, after they
// switch the compiler's target to AVX2: nothing here may run before the CPU
// has reported AVX2. Those files include simd_words_sse2.hpp before the
// switch, so the SSE2 operations used here stay compiled for the baseline.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "simd_words_sse2.hpp"

namespace qz::simd {

struct Avx2 {
  using V = __m256i;
  using Count = __m128i;  // a shift count held in a register
  static constexpr std::size_t kWords = 8;     // 32-bit lanes per register
  static constexpr std::size_t kHeights = 16;  // 16-bit lanes per register

  static V load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
  static void store(void* p, V v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static V words(std::uint32_t w) { return _mm256_set1_epi32(static_cast<int>(w)); }
  static V heights(std::int16_t h) { return _mm256_set1_epi16(h); }

  static V bitAnd(V a, V b) { return _mm256_and_si256(a, b); }
  static V bitOr(V a, V b) { return _mm256_or_si256(a, b); }
  static V bitXor(V a, V b) { return _mm256_xor_si256(a, b); }
  // a where the mask's bits are set, b elsewhere; the masks here are whole
  // lanes of ones or zeros, so a byte blend takes them.
  static V select(V mask, V a, V b) { return _mm256_blendv_epi8(b, a, mask); }

  template <int n> static V shiftLeftWords(V v) { return _mm256_slli_epi32(v, n); }
  template <int n> static V shiftRightWords(V v) { return _mm256_srli_epi32(v, n); }
  template <int n> static V shiftRightSignedWords(V v) { return _mm256_srai_epi32(v, n); }
  static Count count(int n) { return _mm_cvtsi32_si128(n); }
  static V shiftRightSignedWordsBy(V v, Count n) { return _mm256_sra_epi32(v, n); }

  // Records of three words, one a lane, as Sse2::splitThirds: word k of
  // kind j sits at position (3k + j) mod 8 of register (3k + j) / 8; the
  // blends take each position from the register holding that kind there,
  // the permutation puts the eight into record order.
  struct Thirds {
    V first, second, third;
  };
  static Thirds splitThirds(const std::uint32_t* words) {
    const V a = load(words), b = load(words + 8), c = load(words + 16);
    return {kindOf<0x92, 0x24>(a, b, c, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)),
            kindOf<0x24, 0x49>(a, b, c, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6)),
            kindOf<0x49, 0x92>(a, b, c, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7))};
  }

  static V addHeights(V a, V b) { return _mm256_add_epi16(a, b); }
  static V addSaturatedHeights(V a, V b) { return _mm256_adds_epi16(a, b); }
  static V equalHeights(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  static V mulHighHeights(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  template <int n> static V shiftRightSignedHeights(V v) { return _mm256_srai_epi16(v, n); }

  // As Sse2::packHeights; packs works within 128-bit halves, the
  // permutation puts the lanes in order.
  static V packHeights(V low, V high) {
    return _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), _MM_SHUFFLE(3, 1, 2, 0));
  }

  // p[0], p[step], ..., p[15 * step] as the sixteen 16-bit lanes: two SSE2
  // gathers, measured faster than vpgatherdd with its 32-bit lanes (AMD Zen 3).
  static V gatherHeights(const std::int16_t* p, std::size_t step) {
    const __m128i low = Sse2::gatherHeights(p, step);
    const __m128i high = Sse2::gatherHeights(p + Sse2::kHeights * step, step);
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }

  // The lanes one further on: lanes 1 .. 15 of v, then next.
  static V shiftInHeight(V v, std::int16_t next) {
    const V last = _mm256_castsi128_si256(_mm_cvtsi32_si128(std::uint16_t(next)));
    return _mm256_alignr_epi8(_mm256_permute2x128_si256(v, last, 0x21), v, 2);
  }

 private:
  template <int kFromB, int kFromC>
  static V kindOf(V a, V b, V c, V order) {
    const V blended = _mm256_blend_epi32(_mm256_blend_epi32(a, b, kFromB), c, kFromC);
    return _mm256_permutevar8x32_epi32(blended, order);
  }
};

}  // namespace qz::simd
