// The even steps of the subdivision with SSE2. Steps 2 and 4, three-quarters
// and a fifth of all samples of a power-of-two map, handle heights as 16-bit
// lanes in place in the grid rows: a square's samples sit at a fixed lane
// of a 32-bit (step 2) or 64-bit (step 4) group, and the other lanes carry
// values that are computed alongside and thrown away. The wide steps gather
// one square per lane instead.
#include <emmintrin.h>

#include <bit>
#include <utility>

#include "band_kernels.hpp"
#include "band_square_rule.hpp"
#include "simd_words_sse2.hpp"

namespace qz::band {
namespace {

using W = simd::Sse2;

__m128i load(const void* p) { return W::load(p); }
void store(void* p, __m128i v) { W::store(p, v); }
__m128i load32(const std::uint32_t* p) { return load(p); }

// The words of four squares, one square per 32-bit lane.
using Draws = SquareLanes<W>;

__m128 asFloats(__m128i v) { return _mm_castsi128_ps(v); }
__m128i asInts(__m128 v) { return _mm_castps_si128(v); }

// Twelve words w0..w11, three per square, to [w0 w3 w6 w9], [w1 w4 w7 w10],
// [w2 w5 w8 w11]; shufps only moves bits.
Draws wordsOfFourSquares(const std::uint32_t* words) {
  const __m128 w0 = asFloats(load32(words)), w1 = asFloats(load32(words + 4)),
               w2 = asFloats(load32(words + 8));
  const __m128 w6w9 = _mm_shuffle_ps(w1, w2, _MM_SHUFFLE(1, 1, 2, 2));
  const __m128 w1w4 = _mm_shuffle_ps(w0, w1, _MM_SHUFFLE(0, 0, 1, 1));
  const __m128 w7w10 = _mm_shuffle_ps(w1, w2, _MM_SHUFFLE(2, 2, 3, 3));
  const __m128 w2w5 = _mm_shuffle_ps(w0, w1, _MM_SHUFFLE(1, 1, 2, 2));
  return {asInts(_mm_shuffle_ps(w0, w6w9, _MM_SHUFFLE(2, 0, 3, 0))),
          asInts(_mm_shuffle_ps(w1w4, w7w10, _MM_SHUFFLE(2, 0, 2, 0))),
          asInts(_mm_shuffle_ps(w2w5, w2, _MM_SHUFFLE(3, 0, 2, 0)))};
}

template <int kShift>
Draws drawsOfFourSquares(const std::uint32_t* words) {
  const Draws w = wordsOfFourSquares(words);
  return {displacedLanes<W, kShift>(w.centre), displacedLanes<W, kShift>(w.top),
          displacedLanes<W, kShift>(w.left)};
}

// Four squares of step 2 from square q: one 32-bit group per square, the
// centre's corners at lane 0 of groups q and q+1.
void fourSquaresStep2(const BandRows& rows, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfFourSquares<31>(words);
  const __m128i x = load(rows.above + 2 * q), xNext = load(rows.above + 2 * q + 2);
  const __m128i y = load(rows.below + 2 * q), yNext = load(rows.below + 2 * q + 2);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, d);
  const __m128i low = _mm_set1_epi32(0xFFFF);
  store(rows.above + 2 * q, _mm_or_si128(_mm_and_si128(x, low), _mm_slli_epi32(top, 16)));
  store(rows.centre + 2 * q, _mm_or_si128(_mm_and_si128(left, low), _mm_slli_epi32(centre, 16)));
}

// Two squares of step 4 from square q: one 64-bit group per square, its
// lane 0 at the corner column, lane 2 at the centre column; lanes 1 and 3
// belong to later passes and are written back unchanged.
void twoSquaresStep4(const BandRows& rows, std::size_t q, __m128i dCentre, __m128i dTop,
                     __m128i dLeft) {
  const __m128i x = load(rows.above + 4 * q), xNext = load(rows.above + 4 * q + 4);
  const __m128i y = load(rows.below + 4 * q), yNext = load(rows.below + 4 * q + 4);
  const __m128i z = load(rows.centre + 4 * q);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, {dCentre, dTop, dLeft});
  const __m128i lane0 = _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF);
  const __m128i lane2 = _mm_slli_epi64(lane0, 32);
  const __m128i centreLane = _mm_and_si128(_mm_slli_epi64(centre, 32), lane2);
  store(rows.above + 4 * q,
        _mm_or_si128(_mm_andnot_si128(lane2, x), _mm_and_si128(_mm_slli_epi64(top, 32), lane2)));
  store(rows.centre + 4 * q,
        _mm_or_si128(_mm_andnot_si128(_mm_or_si128(lane0, lane2), z),
                     _mm_or_si128(_mm_and_si128(left, lane0), centreLane)));
}

void fourSquaresStep4(const BandRows& rows, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfFourSquares<30>(words);
  // Each square's displacement into lane 0 of its 64-bit group.
  twoSquaresStep4(rows, q, _mm_unpacklo_epi32(d.centre, d.centre),
                  _mm_unpacklo_epi32(d.top, d.top), _mm_unpacklo_epi32(d.left, d.left));
  twoSquaresStep4(rows, q + 2, _mm_unpackhi_epi32(d.centre, d.centre),
                  _mm_unpackhi_epi32(d.top, d.top), _mm_unpackhi_epi32(d.left, d.left));
}

// The displacements of eight squares of a wide step as 16-bit lanes, one
// square per lane: the shift is 32 - log2(step) and the results fit.
Draws drawsOfEightSquaresWide(const std::uint32_t* words, __m128i shift) {
  const Draws low = wordsOfFourSquares(words), high = wordsOfFourSquares(words + 12);
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  auto displaced = [&](__m128i lo, __m128i hi) {
    return _mm_packs_epi32(_mm_sra_epi32(_mm_xor_si128(lo, flip), shift),
                           _mm_sra_epi32(_mm_xor_si128(hi, flip), shift));
  };
  return {displaced(low.centre, high.centre), displaced(low.top, high.top),
          displaced(low.left, high.left)};
}

// p[0], p[step], ..., p[7 * step] as the eight lanes of a register.
template <std::size_t... k>
__m128i gatherEight(const std::int16_t* p, std::size_t step, std::index_sequence<k...>) {
  __m128i v = _mm_setzero_si128();
  ((v = _mm_insert_epi16(v, p[k * step], int(k))), ...);
  return v;
}

__m128i cornersOfEight(const std::int16_t* p, std::size_t step) {
  return gatherEight(p, step, std::make_index_sequence<8>());
}

// The lanes one further on: p[step] .. p[8 * step].
__m128i nextCorners(__m128i corners, const std::int16_t* p, std::size_t step) {
  return _mm_insert_epi16(_mm_srli_si128(corners, 2), p[8 * step], 7);
}

// Eight squares of a wide step from square q. Lane k holds square q+k: its
// corners at columns step*(q+k) and step*(q+k+1), its centre and top edge
// halfway between, its left edge at the first corner's column.
template <bool kMayOverflow>
void eightSquaresWide(const BandRows& rows, std::size_t step, __m128i shift, std::size_t q,
                      const std::uint32_t* words) {
  const Draws d = drawsOfEightSquaresWide(words, shift);
  std::int16_t* a = rows.above + step * q;
  std::int16_t* c = rows.centre + step * q;
  const std::int16_t* b = rows.below + step * q;
  const __m128i x = cornersOfEight(a, step), xNext = nextCorners(x, a, step);
  const __m128i y = cornersOfEight(b, step), yNext = nextCorners(y, b, step);
  const auto [centre, top, left] = settleSquareLanes<W, kMayOverflow>(x, xNext, y, yNext, d);
  std::int16_t centres[8], tops[8], lefts[8];
  store(centres, centre);
  store(tops, top);
  store(lefts, left);
  const std::size_t h = step / 2;
  for (std::size_t k = 0; k < 8; ++k) {
    c[step * k + h] = centres[k];
    a[step * k + h] = tops[k];
    c[step * k] = lefts[k];
  }
}

// Runs of four squares while their loads stay inside the row (the last
// group loaded ends at column step*(q+4) + step-1), then the scalar rule.
template <int kStep, void (*kFour)(const BandRows&, std::size_t, const std::uint32_t*)>
void settleRun(const BandRows& rows, std::size_t first, std::size_t count,
               const std::uint32_t* words) {
  std::size_t q = first;
  const std::size_t end = first + count;
  for (; q + 4 <= end && kStep * (q + 5) - 1 <= rows.lastColumn; q += 4)
    kFour(rows, q, words + 3 * (q - first));
  settleSquaresScalar(rows, kStep, q, end - q, words + 3 * (q - first));
}

}  // namespace

void settleStep2Sse2(const BandRows& rows, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleRun<2, fourSquaresStep2>(rows, first, count, words);
}

void settleStep4Sse2(const BandRows& rows, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleRun<4, fourSquaresStep4>(rows, first, count, words);
}

void settleWideStepSse2(const BandRows& rows, std::int32_t step, std::size_t first,
                        std::size_t count, const std::uint32_t* words) {
  const std::size_t s = std::size_t(step);
  const __m128i shift = _mm_cvtsi32_si128(32 - std::countr_zero(std::uint32_t(step)));
  const auto eight = squareMayOverflow(step) ? eightSquaresWide<true> : eightSquaresWide<false>;
  std::size_t q = first;
  const std::size_t end = first + count;
  // The last corner read is at column step*(q+8).
  for (; q + 8 <= end && s * (q + 8) <= rows.lastColumn; q += 8)
    eight(rows, s, shift, q, words + 3 * (q - first));
  settleSquaresScalar(rows, step, q, end - q, words + 3 * (q - first));
}

}  // namespace qz::band
