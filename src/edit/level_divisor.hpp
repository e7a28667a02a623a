// Division of 16-bit heights by a fixed heightScale, truncated toward zero,
// eight heights at a time: the inversion's level rule without a divide
// instruction. Signed division by a constant as in Hacker's Delight
// (Warren, 2nd ed., 10-3 and Figure 10-1), for 16-bit dividends; the edit
// tests compare it with invertedLevel for every dividend.
#pragma once

#include <cstdint>
#include <cstdlib>

#include <emmintrin.h>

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
