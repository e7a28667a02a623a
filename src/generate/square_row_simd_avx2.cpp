// The even steps of the subdivision with AVX2, in the shape of the SSE2
// kernels (see there): eight squares of step 2, four of step 4 or sixteen
// of a wide step at a time.
// Only entered after the CPU reported AVX2; everything below the pragma is
// compiled for it, the headers above it for the build's baseline.
#include <immintrin.h>

#include "simd_words_sse2.hpp"
#include "square_row_kernels.hpp"

// GCC takes the target for the rest of the file; clang needs it pushed onto
// every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#include "simd_words_avx2.hpp"
#include "square_rule_lanes.hpp"

namespace qz::squares {
namespace {

using W = simd::Avx2;

__m256i load(const void* p) { return W::load(p); }
void store(void* p, __m256i v) { W::store(p, v); }

using Draws = SquareLanes<W>;

void eightSquaresStep2(const RowOfSquares& row, std::size_t q, const std::uint32_t* words) {
  const Draws d = displacedSquares<W, 31>(wordsOfSquares<W>(words));
  const __m256i x = load(row.above + 2 * q), xNext = load(row.above + 2 * q + 2);
  const __m256i y = load(row.below + 2 * q), yNext = load(row.below + 2 * q + 2);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, d);
  // Lane 1 of each 32-bit group (odd columns) from the new values.
  store(row.above + 2 * q, _mm256_blend_epi16(x, _mm256_slli_epi32(top, 16), 0xAA));
  store(row.centre + 2 * q, _mm256_blend_epi16(left, _mm256_slli_epi32(centre, 16), 0xAA));
}

__m256i widen(__m128i kind) { return _mm256_cvtepu32_epi64(kind); }

// The words of four squares split as in the SSE2 kernel, each square's word
// widened into its 64-bit group.
Draws drawsOfFourSquaresStep4(const std::uint32_t* words) {
  const auto [centre, top, left] = simd::Sse2::splitThirds(words);
  return displacedSquares<W, 30>({widen(centre), widen(top), widen(left)});
}

void fourSquaresStep4(const RowOfSquares& row, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfFourSquaresStep4(words);
  const __m256i x = load(row.above + 4 * q), xNext = load(row.above + 4 * q + 4);
  const __m256i y = load(row.below + 4 * q), yNext = load(row.below + 4 * q + 4);
  const __m256i z = load(row.centre + 4 * q);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, d);
  // Lane 0 of each 64-bit group is the corner column, lane 2 the centre's.
  store(row.above + 4 * q, _mm256_blend_epi16(x, _mm256_slli_epi64(top, 32), 0x44));
  const __m256i withLeft = _mm256_blend_epi16(z, left, 0x11);
  store(row.centre + 4 * q, _mm256_blend_epi16(withLeft, _mm256_slli_epi64(centre, 32), 0x44));
}

}  // namespace

void settleStep2Avx2(const RowOfSquares& row, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleSmallSquares<2, 8, eightSquaresStep2>(row, first, count, words);
}

void settleStep4Avx2(const RowOfSquares& row, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleSmallSquares<4, 4, fourSquaresStep4>(row, first, count, words);
}

void settleWideStepAvx2(const RowOfSquares& row, std::int32_t step, std::size_t first,
                        std::size_t count, const std::uint32_t* words) {
  settleWideSquares<W, settleWideStepSse2>(row, step, first, count, words);
}

}  // namespace qz::squares

#if defined(__clang__)
#pragma clang attribute pop
#endif
