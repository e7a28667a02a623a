// Division of 16-bit heights by a fixed heightScale, truncated toward zero,
// eight heights at a time: the inversion's level rule without a divide
// instruction. Signed division by a constant as in Hacker's Delight
// (Warren, 2nd ed., 10-3 and Figure 10-1), for 16-bit dividends; the edit
// tests compare it with invertedLevel for every dividend.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <emmintrin.h>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

#include "height_inversion.hpp"

namespace qz {

class InversionLevelDivisor {
 public:
  // scale != 0.
  explicit InversionLevelDivisor(std::int32_t scale) : scale_(scale) {
    const std::uint32_t magnitude = scale < 0 ? 0u - static_cast<std::uint32_t>(scale)
                                              : static_cast<std::uint32_t>(scale);
    if (magnitude == 0x8000) {
      // Only -32768 reaches a quotient (of -1 or 1); every other height gives 0.
      kind_ = Kind::kHalfRange;
      halfRangeQuotient_ = scale > 0 ? -1 : 1;
    } else if (magnitude > 0x8000) {
      kind_ = Kind::kMagic;  // all lanes 0: no multiplier, no adjustment
    } else if (magnitude == 1) {
      kind_ = Kind::kMagic;
      addDividend_ = scale > 0;
      subtractDividend_ = scale < 0;
    } else {
      kind_ = Kind::kMagic;
      setMagic(scale, magnitude);
      roundTowardZero_ = true;
    }
  }

  std::uint8_t level(std::int16_t inverted) const { return invertedLevel(inverted, scale_); }

  // Quotients of eight heights in 16-bit lanes; their low bytes are levels.
  __m128i quotients(__m128i n) const {
    if (kind_ == Kind::kHalfRange)
      return _mm_and_si128(_mm_cmpeq_epi16(n, _mm_set1_epi16(INT16_MIN)),
                           _mm_set1_epi16(halfRangeQuotient_));
    __m128i q = _mm_mulhi_epi16(n, _mm_set1_epi16(multiplier_));
    if (addDividend_) q = _mm_add_epi16(q, n);
    if (subtractDividend_) q = _mm_sub_epi16(q, n);
    q = _mm_sra_epi16(q, _mm_cvtsi32_si128(shift_));
    if (roundTowardZero_) q = _mm_add_epi16(q, _mm_srli_epi16(q, 15));  // +1 below zero
    return q;
  }

  // body(quotients) with a quotients function whose choices are made here,
  // once: a loop over blocks in body carries no test of them, and its
  // constants are the function's own, which no store of the loop can alias.
  // The same quotients as quotients(); returns what body returns.
  template <class Body>
  std::size_t withQuotients(Body&& body) const {
    if (kind_ == Kind::kHalfRange) {
      const __m128i lowest = _mm_set1_epi16(INT16_MIN), quotient = _mm_set1_epi16(halfRangeQuotient_);
      return body([=](__m128i n) { return _mm_and_si128(_mm_cmpeq_epi16(n, lowest), quotient); });
    }
#if defined(__wasm_simd128__)
    if (roundTowardZero_) return withWideMagic(body);  // 2 <= |d| <= 32767
#endif
    if (addDividend_) return withMagic<true, false>(body);
    if (subtractDividend_) return withMagic<false, true>(body);
    return withMagic<false, false>(body);
  }

 private:
  enum class Kind { kMagic, kHalfRange };

  template <bool kAdd, bool kSubtract, class Body>
  std::size_t withMagic(Body& body) const {
    return roundTowardZero_ ? withMagicRounded<kAdd, kSubtract, true>(body)
                            : withMagicRounded<kAdd, kSubtract, false>(body);
  }

  template <bool kAdd, bool kSubtract, bool kRound, class Body>
  std::size_t withMagicRounded(Body& body) const {
    const __m128i multiplier = _mm_set1_epi16(multiplier_);
    const __m128i shift = _mm_cvtsi32_si128(shift_);
    return body([=](__m128i n) {
      __m128i q = _mm_mulhi_epi16(n, multiplier);
      if constexpr (kAdd) q = _mm_add_epi16(q, n);
      if constexpr (kSubtract) q = _mm_sub_epi16(q, n);
      q = _mm_sra_epi16(q, shift);
      if constexpr (kRound) q = _mm_add_epi16(q, _mm_srli_epi16(q, 15));  // +1 below zero
      return q;
    });
  }

#if defined(__wasm_simd128__)
  // SIMD128 has no 16-bit high multiply: emulated, it costs two widening
  // multiplies and a shuffle, and the shift by s as much again. In 32-bit
  // lanes the whole step is one multiply and one shift:
  //   (mulhs(M, n) [+-n]) >> s == (n * (M [+-2^16])) >> (16 + s),
  // exact since |M +- 2^16| < 2^17 and |n| <= 2^15 keep the product within
  // int32. The quotients of 2 <= |d| <= 32767 fit 16 bits, so the
  // saturating narrow keeps them whole. Proven against the rule for every
  // height by tests/wasm/level_divisor_check.cpp.
  template <class Body>
  std::size_t withWideMagic(Body& body) const {
    const std::int32_t wide = std::int32_t{multiplier_} + (addDividend_ ? 0x10000 : 0) -
                              (subtractDividend_ ? 0x10000 : 0);
    const v128_t factor = wasm_i32x4_splat(wide);
    const std::uint32_t shift = 16 + static_cast<std::uint32_t>(shift_);
    return body([=](__m128i n) {
      // opaque (simd128_fixes.h, included by the wasm build) keeps the count
      // a scalar at the shift, which then is one instruction.
      const v128_t low = wasm_i32x4_shr(
          wasm_i32x4_mul(wasm_i32x4_extend_low_i16x8((v128_t)n), factor), wasm::opaque(shift));
      const v128_t high = wasm_i32x4_shr(
          wasm_i32x4_mul(wasm_i32x4_extend_high_i16x8((v128_t)n), factor), wasm::opaque(shift));
      const v128_t q = wasm_i16x8_narrow_i32x4(low, high);
      return (__m128i)wasm_i16x8_add(q, wasm_u16x8_shr(q, 15));  // +1 below zero
    });
  }
#endif

  // The multiplier M and shift s with q = (mulhs(M, n) [+-n]) >> s, then +1
  // when negative, for 2 <= |d| <= 32767.
  void setMagic(std::int32_t d, std::uint32_t ad) {
    const std::uint32_t two15 = 0x8000;
    const std::uint32_t t = two15 + (d < 0 ? 1u : 0u);
    const std::uint32_t anc = t - 1 - t % ad;  // |nc|
    std::int32_t p = 15;
    std::uint32_t q1 = two15 / anc, r1 = two15 - q1 * anc;
    std::uint32_t q2 = two15 / ad, r2 = two15 - q2 * ad;
    std::uint32_t delta = 0;
    do {
      ++p;
      q1 = (2 * q1) & 0xFFFF, r1 = 2 * r1;  // 16-bit words, as in the 16-bit algorithm
      if (r1 >= anc) q1 = (q1 + 1) & 0xFFFF, r1 -= anc;
      q2 = (2 * q2) & 0xFFFF, r2 = 2 * r2;
      if (r2 >= ad) q2 = (q2 + 1) & 0xFFFF, r2 -= ad;
      delta = ad - r2;
    } while (q1 < delta || (q1 == delta && r1 == 0));
    std::uint32_t m = (q2 + 1) & 0xFFFF;
    if (d < 0) m = (0x10000 - m) & 0xFFFF;
    multiplier_ = static_cast<std::int16_t>(static_cast<std::uint16_t>(m));
    shift_ = p - 16;
    addDividend_ = d > 0 && multiplier_ < 0;
    subtractDividend_ = d < 0 && multiplier_ > 0;
  }

  std::int32_t scale_;
  Kind kind_ = Kind::kMagic;
  std::int16_t multiplier_ = 0;
  std::int32_t shift_ = 0;
  bool addDividend_ = false, subtractDividend_ = false, roundTowardZero_ = false;
  std::int16_t halfRangeQuotient_ = 0;
};

}  // namespace qz
