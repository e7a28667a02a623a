// The even steps of the subdivision with SSE2. Steps 2 and 4, three-quarters
// and a fifth of all samples of a power-of-two map, handle heights as 16-bit
// lanes in place in the grid rows: a square's samples sit at a fixed lane
// of a 32-bit (step 2) or 64-bit (step 4) group, and the other lanes carry
// values that are computed alongside and thrown away. The wide steps gather
// one square per lane instead (square_rule_lanes.hpp).
#include <emmintrin.h>

#include "square_row_kernels.hpp"
#include "square_rule_lanes.hpp"
#include "simd_words_sse2.hpp"

namespace qz::squares {
namespace {

using W = simd::Sse2;

__m128i load(const void* p) { return W::load(p); }
void store(void* p, __m128i v) { W::store(p, v); }

// The displacements of four squares, one square per 32-bit lane.
using Draws = SquareLanes<W>;

// Four squares of step 2 from square q: one 32-bit group per square, the
// centre's corners at lane 0 of groups q and q+1.
void fourSquaresStep2(const RowOfSquares& row, std::size_t q, const std::uint32_t* words) {
  const Draws d = displacedSquares<W, 31>(wordsOfSquares<W>(words));
  const __m128i x = load(row.above + 2 * q), xNext = load(row.above + 2 * q + 2);
  const __m128i y = load(row.below + 2 * q), yNext = load(row.below + 2 * q + 2);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, d);
  const __m128i low = _mm_set1_epi32(0xFFFF);
  store(row.above + 2 * q, _mm_or_si128(_mm_and_si128(x, low), _mm_slli_epi32(top, 16)));
  store(row.centre + 2 * q, _mm_or_si128(_mm_and_si128(left, low), _mm_slli_epi32(centre, 16)));
}

// Two squares of step 4 from square q: one 64-bit group per square, its
// lane 0 at the corner column, lane 2 at the centre column; lanes 1 and 3
// belong to later passes and are written back unchanged.
void twoSquaresStep4(const RowOfSquares& row, std::size_t q, __m128i dCentre, __m128i dTop,
                     __m128i dLeft) {
  const __m128i x = load(row.above + 4 * q), xNext = load(row.above + 4 * q + 4);
  const __m128i y = load(row.below + 4 * q), yNext = load(row.below + 4 * q + 4);
  const __m128i z = load(row.centre + 4 * q);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, {dCentre, dTop, dLeft});
  const __m128i lane0 = _mm_set_epi32(0, 0xFFFF, 0, 0xFFFF);
  const __m128i lane2 = _mm_slli_epi64(lane0, 32);
  const __m128i centreLane = _mm_and_si128(_mm_slli_epi64(centre, 32), lane2);
  store(row.above + 4 * q,
        _mm_or_si128(_mm_andnot_si128(lane2, x), _mm_and_si128(_mm_slli_epi64(top, 32), lane2)));
  store(row.centre + 4 * q,
        _mm_or_si128(_mm_andnot_si128(_mm_or_si128(lane0, lane2), z),
                     _mm_or_si128(_mm_and_si128(left, lane0), centreLane)));
}

void fourSquaresStep4(const RowOfSquares& row, std::size_t q, const std::uint32_t* words) {
  const Draws d = displacedSquares<W, 30>(wordsOfSquares<W>(words));
  // Each square's displacement into lane 0 of its 64-bit group.
  twoSquaresStep4(row, q, _mm_unpacklo_epi32(d.centre, d.centre),
                  _mm_unpacklo_epi32(d.top, d.top), _mm_unpacklo_epi32(d.left, d.left));
  twoSquaresStep4(row, q + 2, _mm_unpackhi_epi32(d.centre, d.centre),
                  _mm_unpackhi_epi32(d.top, d.top), _mm_unpackhi_epi32(d.left, d.left));
}

}  // namespace

void settleStep2Sse2(const RowOfSquares& row, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleSmallSquares<2, 4, fourSquaresStep2>(row, first, count, words);
}

void settleStep4Sse2(const RowOfSquares& row, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleSmallSquares<4, 4, fourSquaresStep4>(row, first, count, words);
}

void settleWideStepSse2(const RowOfSquares& row, std::int32_t step, std::size_t first,
                        std::size_t count, const std::uint32_t* words) {
  settleWideSquares<W, settleSquaresScalar>(row, step, first, count, words);
}

}  // namespace qz::squares
