/*
 * Works out a block of strip rows in SSE2, four samples or eight quads at a time. fillColumnRows
 * turns one column's samples into levels and, where the factor allows, y, through lane functors
 * that withLanes picks from the two rules. fillQuadColours needs the levels of both columns filled
 * first and leaves the indices that blockColour looks up. fillSampleTile lays neighbouring columns
 * out so that fillColumnRows can read them at stride 1. Nothing is kept between calls: results go
 * into the caller's arrays, whose spare slots take the vectors that run past the last row.
 */
#include "strip_kernels.hpp"

#include <emmintrin.h>

namespace qz {
namespace {

// Samples (0 .. 3) x stride of a column, sign-extended to 32-bit lanes.
__m128i gatherFourSamples(const std::int16_t* column, std::size_t stride) {
  __m128i v = _mm_cvtsi32_si128(static_cast<std::uint16_t>(column[0]));
  v = _mm_insert_epi16(v, column[stride], 1);
  v = _mm_insert_epi16(v, column[2 * stride], 2);
  v = _mm_insert_epi16(v, column[3 * stride], 3);
  // Each sample sits in both halves of its lane, so the arithmetic shift leaves it sign-extended:
  // -2 is 0xFFFE, then 0xFFFEFFFE, then 0xFFFFFFFE.
  return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}

// Four samples next to each other.
__m128i loadFourSamples(const std::int16_t* column) {
  const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(column));
  return _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
}

// The same for `rows` (below 4) samples, zero samples for the rest.
__m128i gatherSamples(const std::int16_t* column, std::size_t stride, std::int32_t rows) {
  // The copy reads only the rows asked for; a full gather could run past the end of the grid.
  std::int16_t samples[4] = {};
  for (std::int32_t k = 0; k < rows; ++k) samples[k] = column[static_cast<std::size_t>(k) * stride];
  return gatherFourSamples(samples, 1);
}

// The products of the four 32-bit lanes of a and b's low lane, each shifted
// right by `shift`, back in four 32-bit lanes: every shifted product must
// fit 32 bits.
__m128i shiftedProducts(__m128i a, __m128i b, __m128i shift) {
  const __m128i even = _mm_srl_epi64(_mm_mul_epu32(a, b), shift);
  // _mm_mul_epu32 multiplies lanes 0 and 2 only, so lanes 1 and 3 are moved down first. b stays
  // put because callers pass the same value in all its lanes.
  const __m128i odd = _mm_srl_epi64(_mm_mul_epu32(_mm_srli_epi64(a, 32), b), shift);
  return _mm_or_si128(even, _mm_slli_epi64(odd, 32));
}

// For scale 6 the divisor is 12, the lift 5462 and the offset 65550. Sample 15 (2.5 levels) gives
// t = 65580 and q = 5465 exactly, a tie; the level 3 is odd and drops to 2. The lift keeps t from
// going negative, as the multiplication is unsigned.
struct LevelLanes {
  explicit LevelLanes(const PreviewLevelDivisor& rule)
      : reciprocal(_mm_set1_epi32(static_cast<std::int32_t>(rule.reciprocal))),
        divisor(_mm_set1_epi32(static_cast<std::int32_t>(rule.divisor))),
        offset(_mm_set1_epi32(rule.offset)),
        lift(_mm_set1_epi32(rule.lift)),
        negate(_mm_set1_epi32(rule.negate)),
        shift(_mm_cvtsi32_si128(static_cast<std::int32_t>(rule.shift))) {}

  // divisorLevel in each lane.
  __m128i operator()(__m128i samples) const {
    const __m128i n = _mm_sub_epi32(_mm_xor_si128(samples, negate), negate);
    const __m128i t = _mm_add_epi32(_mm_add_epi32(n, n), offset);
    // For |scale| of 65536 or more the reciprocal is 0, so q and the level are 0 whatever t holds.
    const __m128i q = shiftedProducts(t, reciprocal, shift);
    const __m128i tie = _mm_cmpeq_epi32(shiftedProducts(q, divisor, _mm_setzero_si128()), t);
    const __m128i level = _mm_sub_epi32(q, lift);
    return _mm_sub_epi32(level, _mm_and_si128(tie, _mm_and_si128(level, _mm_set1_epi32(1))));
  }

  __m128i reciprocal, divisor, offset, lift, negate, shift;
};

// divisorLevel where |scale| = 2^j: n rounded half to even by a shift,
// (n + 2^(j-1) - 1 + bit j of n) >> j, or n itself for j = 0.
struct PowerOfTwoLevelLanes {
  explicit PowerOfTwoLevelLanes(const PreviewLevelDivisor& rule)
      : bias(_mm_set1_epi32(rule.powerShift > 0 ? (1 << (rule.powerShift - 1)) - 1 : 0)),
        oddBit(_mm_set1_epi32(rule.powerShift > 0 ? 1 : 0)),
        negate(_mm_set1_epi32(rule.negate)),
        shift(_mm_cvtsi32_si128(rule.powerShift)) {}

  __m128i operator()(__m128i samples) const {
    const __m128i n = _mm_sub_epi32(_mm_xor_si128(samples, negate), negate);
    // With j = 2 the bias is 1: n = 6 has bit 2 set and gives 8 >> 2 = 2, while n = 10 has it
    // clear and gives 11 >> 2 = 2. The arithmetic shift makes this hold for negative n too, so no
    // lift is needed.
    const __m128i odd = _mm_and_si128(_mm_sra_epi32(n, shift), oddBit);
    return _mm_sra_epi32(_mm_add_epi32(_mm_add_epi32(n, bias), odd), shift);
  }

  __m128i bias, oddBit, negate, shift;
};

struct YLanes {
  // withLanes builds this even when rule.lanes is false; the default shift of 1 keeps shift - 1
  // from going negative.
  explicit YLanes(const YScaling& rule)
      : magnitude(_mm_set1_epi32(static_cast<std::int32_t>(rule.magnitude))),
        bias(_mm_set1_epi64x((std::int64_t{1} << (rule.shift - 1)) - 1)),
        negate(_mm_set1_epi32(rule.negate)),
        shift(_mm_cvtsi32_si128(static_cast<std::int32_t>(rule.shift))) {}

  // round(|p| / 2^shift) half to even in a 64-bit lane.
  __m128i rounded(__m128i p) const {
    // With shift 1, p = 5 stays 5 and gives 2, while p = 7 has an odd quotient, becomes 8 and
    // gives 4.
    const __m128i odd = _mm_and_si128(_mm_srl_epi64(p, shift), _mm_set1_epi64x(1));
    return _mm_srl_epi64(_mm_add_epi64(_mm_add_epi64(p, bias), odd), shift);
  }

  // lanesY in each lane.
  __m128i operator()(__m128i levels) const {
    const __m128i sign = _mm_srai_epi32(levels, 31);
    const __m128i size = _mm_sub_epi32(_mm_xor_si128(levels, sign), sign);
    const __m128i even = rounded(_mm_mul_epu32(size, magnitude));
    const __m128i odd = rounded(_mm_mul_epu32(_mm_srli_epi64(size, 32), magnitude));
    // The halves merge without a mask because yScaling sets lanes only when each rounded magnitude
    // is below 2^31.
    const __m128i y = _mm_or_si128(even, _mm_slli_epi64(odd, 32));
    // The result is negated when exactly one of level and factor is negative.
    const __m128i flip = _mm_xor_si128(sign, negate);
    return _mm_sub_epi32(_mm_xor_si128(y, flip), flip);
  }

  __m128i magnitude, bias, negate, shift;
};

// lanesY where the rule is narrow: |level| <= 2^15 and magnitude < 2^16,
// so the product, formed from 16-bit halves, and its rounding fit 32 bits.
struct NarrowYLanes {
  explicit NarrowYLanes(const YScaling& rule)
      : magnitude(_mm_set1_epi32(static_cast<std::int32_t>(rule.magnitude))),
        bias(_mm_set1_epi32(static_cast<std::int32_t>((std::uint32_t{1} << (rule.shift - 1)) - 1))),
        negate(_mm_set1_epi32(rule.negate)),
        shift(_mm_cvtsi32_si128(static_cast<std::int32_t>(rule.shift))) {}

  __m128i operator()(__m128i levels) const {
    const __m128i sign = _mm_srai_epi32(levels, 31);
    const __m128i size = _mm_sub_epi32(_mm_xor_si128(levels, sign), sign);
    // SSE2 has no 32-bit low multiply. The high half must be the unsigned one, since a size of
    // 32768 would read as negative: 300 x 500 is 2 x 65536 + 18928.
    const __m128i p = _mm_or_si128(_mm_mullo_epi16(size, magnitude),
                                   _mm_slli_epi32(_mm_mulhi_epu16(size, magnitude), 16));
    const __m128i odd = _mm_and_si128(_mm_srl_epi32(p, shift), _mm_set1_epi32(1));
    const __m128i y = _mm_srl_epi32(_mm_add_epi32(_mm_add_epi32(p, bias), odd), shift);
    const __m128i flip = _mm_xor_si128(sign, negate);
    return _mm_sub_epi32(_mm_xor_si128(y, flip), flip);
  }

  __m128i magnitude, bias, negate, shift;
};

// Calls body with the level and y lanes that the rules allow, chosen once.
template <class Body>
void withLanes(const PreviewLevelDivisor& level, const YScaling& y, Body body) {
  const auto withY = [&](const auto& levelOf) {
    if (y.narrow) body(levelOf, NarrowYLanes(y));
    else body(levelOf, YLanes(y));
  };
  // Choosing out here gives each pairing its own loop, with no test of the rules per sample.
  if (level.powerShift >= 0) withY(PowerOfTwoLevelLanes(level));
  else withY(LevelLanes(level));
}

void storeLanes(std::int32_t* to, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v); }
__m128i loadLanes(const std::int32_t* from) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
}

}  // namespace

void fillColumnRows(const std::int16_t* column, std::size_t stride, std::int32_t count,
                    const PreviewLevelDivisor& level, const YScaling& y, std::int32_t* levels,
                    std::int32_t* ys) {
  withLanes(level, y, [&](const auto& levelOf, const auto& yOf) {
    // Whole vectors are stored even at the end: 129 rows fill 132 slots of levels.
    for (std::int32_t k = 0; k < count; k += 4, column += 4 * stride) {
      const __m128i samples = count - k < 4 ? gatherSamples(column, stride, count - k)
                              : stride == 1   ? loadFourSamples(column)
                                              : gatherFourSamples(column, stride);
      const __m128i lanes = levelOf(samples);
      storeLanes(levels + k, lanes);
      // Without lanes ys is left untouched, and StripDrawer fills it from the levels through
      // ScaledY.
      if (y.lanes) storeLanes(ys + k, yOf(lanes));
    }
  });
}

void fillSampleTile(const std::int16_t* first, std::size_t stride, std::int32_t rows,
                    std::int32_t columns, SampleTile& tile) {
  // Walking the grid row by row takes all the columns of a row from neighbouring memory, and each
  // then lies contiguous in the tile.
  for (std::int32_t r = 0; r < rows; ++r, first += stride)
    for (std::int32_t j = 0; j < columns; ++j) tile.samples[j][r] = first[j];
}

void fillQuadColours(std::int32_t count, std::int32_t seaLevel, StripBlock& block) {
  const __m128i one = _mm_set1_epi32(1), sea = _mm_set1_epi32(seaLevel);
  const __m128i cap = _mm_set1_epi16(kSlopeCap), floorCap = _mm_set1_epi16(-kSlopeCap);
  const __m128i lastSquare = _mm_set1_epi16(static_cast<std::int16_t>(kSlopeTableSize - 1));
  const __m128i rowWidth = _mm_set1_epi16(kSteepestSlope + 1);
  const auto capped = [&](__m128i v) { return _mm_min_epi16(_mm_max_epi16(v, floorCap), cap); };
  // The last step may work on rows past count; the quads it makes there are never sent. For 128
  // quads it reads up to row 128.
  for (std::int32_t k = 0; k < count; k += 8) {
    __m128i steps[2], alongRows[2], alongCols[2];
    for (std::int32_t h = 0; h < 2; ++h) {
      const std::int32_t at = k + 4 * h;
      const __m128i a = loadLanes(block.levelsRight + at), b = loadLanes(block.levelsLeft + at);
      const __m128i c = loadLanes(block.levelsRight + at + 1);
      const __m128i d = loadLanes(block.levelsLeft + at + 1);
      const __m128i sum = _mm_add_epi32(_mm_add_epi32(a, b), _mm_add_epi32(c, d));
      // Mean of the four corners, rounded half to even: a sum of 6 gives 8 >> 2 = 2, and a sum of
      // 10 gives 11 >> 2 = 2.
      const __m128i odd = _mm_and_si128(_mm_srai_epi32(sum, 2), one);
      const __m128i quadLevel = _mm_srai_epi32(_mm_add_epi32(_mm_add_epi32(sum, one), odd), 2);
      steps[h] = _mm_sub_epi32(quadLevel, sea);
      alongRows[h] = _mm_sub_epi32(c, a);
      alongCols[h] = _mm_sub_epi32(b, a);
    }
    // Saturating to 16 bits keeps every comparison with the thresholds.
    const __m128i step = _mm_packs_epi32(steps[0], steps[1]);
    // A true comparison is -1, so subtracting it counts one threshold reached. SSE2 compares for
    // greater only, hence threshold - 1 for "at or above".
    __m128i band = _mm_setzero_si128();
    for (std::int32_t threshold : kBandThresholds)
      band = _mm_sub_epi16(band, _mm_cmpgt_epi16(step, _mm_set1_epi16(static_cast<std::int16_t>(threshold - 1))));
    // Saturation cannot change the capped value, as it acts far beyond the cap. Differences of 200
    // and 3 become 58 and 3, whose squares sum to 3373, which the minimum below brings down to the
    // last table entry.
    const __m128i rows = capped(_mm_packs_epi32(alongRows[0], alongRows[1]));
    const __m128i cols = capped(_mm_packs_epi32(alongCols[0], alongCols[1]));
    const __m128i square = _mm_add_epi16(_mm_mullo_epi16(rows, rows), _mm_mullo_epi16(cols, cols));
    // Storing the band times 90 lets blockColour just add the angle: band 2 at 45 degrees is entry
    // 225.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block.bandStarts + k), _mm_mullo_epi16(band, rowWidth));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(block.slopeSquares + k), _mm_min_epi16(square, lastSquare));
  }
}

}  // namespace qz
