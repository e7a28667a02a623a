// The generator's vector operations (see simd_words_sse2.hpp) on the 256-bit
// registers of AVX2. Included only by the AVX2 kernel files, after they
// switch the compiler's target to AVX2: nothing here may run before the CPU
// has reported AVX2.
#pragma once

#include <immintrin.h>

#include <cstddef>
#include <cstdint>

namespace qz::simd {

struct Avx2 {
  using V = __m256i;
  static constexpr std::size_t kWords = 8;  // 32-bit lanes per register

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

  static V addHeights(V a, V b) { return _mm256_add_epi16(a, b); }
  static V addSaturatedHeights(V a, V b) { return _mm256_adds_epi16(a, b); }
  static V equalHeights(V a, V b) { return _mm256_cmpeq_epi16(a, b); }
  static V mulHighHeights(V a, V b) { return _mm256_mulhi_epi16(a, b); }
  template <int n> static V shiftRightSignedHeights(V v) { return _mm256_srai_epi16(v, n); }
};

}  // namespace qz::simd
