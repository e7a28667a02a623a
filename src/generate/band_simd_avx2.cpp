// The even steps of the subdivision with AVX2, in the shape of the SSE2
// kernels (see there): eight squares of step 2, four of step 4 or sixteen
// of a wide step at a time.
// Only entered after the CPU reported AVX2.
#include <immintrin.h>

#include <bit>
#include <utility>

#include "band_kernels.hpp"

// GCC takes the target for the rest of the file; clang needs it pushed onto
// every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#include "band_square_rule.hpp"
#include "simd_words_avx2.hpp"

namespace qz::band {
namespace {

using W = simd::Avx2;

__m256i load(const void* p) { return W::load(p); }
void store(void* p, __m256i v) { W::store(p, v); }

using Draws = SquareLanes<W>;

// One kind of word out of 24 (w0..w23, three per square): the blend takes
// position p from the register holding a word of that kind there, the
// permutation puts the eight into square order.
template <int kFromB, int kFromC>
__m256i gatherKind(__m256i a, __m256i b, __m256i c, __m256i order) {
  const __m256i blended = _mm256_blend_epi32(_mm256_blend_epi32(a, b, kFromB), c, kFromC);
  return _mm256_permutevar8x32_epi32(blended, order);
}

Draws wordsOfEightSquares(const std::uint32_t* words) {
  const __m256i a = load(words), b = load(words + 8), c = load(words + 16);
  // centre words w0 w3 w6 | w9 w12 w15 | w18 w21 sit at positions 0 3 6 of a,
  // 1 4 7 of b, 2 5 of c; the other kinds are shifted by one position.
  return {gatherKind<0x92, 0x24>(a, b, c, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5)),
          gatherKind<0x24, 0x49>(a, b, c, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6)),
          gatherKind<0x49, 0x92>(a, b, c, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7))};
}

template <int kShift>
Draws drawsOfEightSquares(const std::uint32_t* words) {
  const Draws w = wordsOfEightSquares(words);
  return {displacedLanes<W, kShift>(w.centre), displacedLanes<W, kShift>(w.top),
          displacedLanes<W, kShift>(w.left)};
}

void eightSquaresStep2(const BandRows& rows, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfEightSquares<31>(words);
  const __m256i x = load(rows.above + 2 * q), xNext = load(rows.above + 2 * q + 2);
  const __m256i y = load(rows.below + 2 * q), yNext = load(rows.below + 2 * q + 2);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, d);
  // Lane 1 of each 32-bit group (odd columns) from the new values.
  store(rows.above + 2 * q, _mm256_blend_epi16(x, _mm256_slli_epi32(top, 16), 0xAA));
  store(rows.centre + 2 * q, _mm256_blend_epi16(left, _mm256_slli_epi32(centre, 16), 0xAA));
}

__m256i widen(__m128 kind) { return _mm256_cvtepu32_epi64(_mm_castps_si128(kind)); }

// Three 128-bit loads of four squares' words, deinterleaved with shufps as
// in the SSE2 kernel, each square's word widened into its 64-bit group.
Draws drawsOfFourSquaresStep4(const std::uint32_t* words) {
  const __m128 w0 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
  const __m128 w1 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 4)));
  const __m128 w2 = _mm_castsi128_ps(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words + 8)));
  const __m128 w6w9 = _mm_shuffle_ps(w1, w2, _MM_SHUFFLE(1, 1, 2, 2));
  const __m128 w1w4 = _mm_shuffle_ps(w0, w1, _MM_SHUFFLE(0, 0, 1, 1));
  const __m128 w7w10 = _mm_shuffle_ps(w1, w2, _MM_SHUFFLE(2, 2, 3, 3));
  const __m128 w2w5 = _mm_shuffle_ps(w0, w1, _MM_SHUFFLE(1, 1, 2, 2));
  return {displacedLanes<W, 30>(widen(_mm_shuffle_ps(w0, w6w9, _MM_SHUFFLE(2, 0, 3, 0)))),
          displacedLanes<W, 30>(widen(_mm_shuffle_ps(w1w4, w7w10, _MM_SHUFFLE(2, 0, 2, 0)))),
          displacedLanes<W, 30>(widen(_mm_shuffle_ps(w2w5, w2, _MM_SHUFFLE(3, 0, 2, 0))))};
}

void fourSquaresStep4(const BandRows& rows, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfFourSquaresStep4(words);
  const __m256i x = load(rows.above + 4 * q), xNext = load(rows.above + 4 * q + 4);
  const __m256i y = load(rows.below + 4 * q), yNext = load(rows.below + 4 * q + 4);
  const __m256i z = load(rows.centre + 4 * q);
  const auto [centre, top, left] = settleSquareLanes<W, false>(x, xNext, y, yNext, d);
  // Lane 0 of each 64-bit group is the corner column, lane 2 the centre's.
  store(rows.above + 4 * q, _mm256_blend_epi16(x, _mm256_slli_epi64(top, 32), 0x44));
  const __m256i withLeft = _mm256_blend_epi16(z, left, 0x11);
  store(rows.centre + 4 * q, _mm256_blend_epi16(withLeft, _mm256_slli_epi64(centre, 32), 0x44));
}

// Two registers of eight 32-bit lanes, each in 16-bit range, as sixteen
// 16-bit lanes in order (packs works within 128-bit halves).
__m256i packInOrder(__m256i low, __m256i high) {
  return _mm256_permute4x64_epi64(_mm256_packs_epi32(low, high), _MM_SHUFFLE(3, 1, 2, 0));
}

// The displacements of sixteen squares of a wide step as 16-bit lanes: the
// shift is 32 - log2(step) and the results fit.
Draws drawsOfSixteenSquaresWide(const std::uint32_t* words, __m128i shift) {
  const Draws low = wordsOfEightSquares(words), high = wordsOfEightSquares(words + 24);
  const __m256i flip = _mm256_set1_epi32(INT32_MIN);
  auto displaced = [&](__m256i lo, __m256i hi) {
    return packInOrder(_mm256_sra_epi32(_mm256_xor_si256(lo, flip), shift),
                       _mm256_sra_epi32(_mm256_xor_si256(hi, flip), shift));
  };
  return {displaced(low.centre, high.centre), displaced(low.top, high.top),
          displaced(low.left, high.left)};
}

// p[0], p[step], ..., p[15 * step] as sixteen 16-bit lanes, inserted one by
// one: measured faster than vpgatherdd with its 32-bit lanes (AMD Zen 3).
template <std::size_t... k>
__m128i gatherEight(const std::int16_t* p, std::size_t step, std::index_sequence<k...>) {
  __m128i v = _mm_setzero_si128();
  ((v = _mm_insert_epi16(v, p[k * step], int(k))), ...);
  return v;
}

__m256i cornersOfSixteen(const std::int16_t* p, std::size_t step) {
  const __m128i low = gatherEight(p, step, std::make_index_sequence<8>());
  const __m128i high = gatherEight(p + 8 * step, step, std::make_index_sequence<8>());
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// The lanes one further on: p[step] .. p[16 * step].
__m256i nextCorners(__m256i corners, const std::int16_t* p, std::size_t step) {
  const __m256i last = _mm256_castsi128_si256(_mm_cvtsi32_si128(std::uint16_t(p[16 * step])));
  return _mm256_alignr_epi8(_mm256_permute2x128_si256(corners, last, 0x21), corners, 2);
}

struct WideStep {
  std::size_t step;
  __m128i shift;
};

// Sixteen squares of a wide step from square q, one per lane (the SSE2
// kernel does eight the same way).
template <bool kMayOverflow>
void sixteenSquaresWide(const BandRows& rows, const WideStep& w, std::size_t q,
                        const std::uint32_t* words) {
  const Draws d = drawsOfSixteenSquaresWide(words, w.shift);
  const std::size_t step = w.step;
  std::int16_t* a = rows.above + step * q;
  std::int16_t* c = rows.centre + step * q;
  const std::int16_t* b = rows.below + step * q;
  const __m256i x = cornersOfSixteen(a, step), xNext = nextCorners(x, a, step);
  const __m256i y = cornersOfSixteen(b, step), yNext = nextCorners(y, b, step);
  const auto [centre, top, left] = settleSquareLanes<W, kMayOverflow>(x, xNext, y, yNext, d);
  std::int16_t centres[16], tops[16], lefts[16];
  store(centres, centre);
  store(tops, top);
  store(lefts, left);
  const std::size_t h = step / 2;
  for (std::size_t k = 0; k < 16; ++k) {
    c[step * k + h] = centres[k];
    a[step * k + h] = tops[k];
    c[step * k] = lefts[k];
  }
}

template <int kStep, int kSquares,
          void (*kRun)(const BandRows&, std::size_t, const std::uint32_t*)>
void settleRun(const BandRows& rows, std::size_t first, std::size_t count,
               const std::uint32_t* words) {
  std::size_t q = first;
  const std::size_t end = first + count;
  // The last group loaded ends at column step*(q+kSquares) + step-1.
  for (; q + kSquares <= end && kStep * (q + kSquares + 1) - 1 <= rows.lastColumn; q += kSquares)
    kRun(rows, q, words + 3 * (q - first));
  settleSquaresScalar(rows, kStep, q, end - q, words + 3 * (q - first));
}

}  // namespace

void settleStep2Avx2(const BandRows& rows, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleRun<2, 8, eightSquaresStep2>(rows, first, count, words);
}

void settleStep4Avx2(const BandRows& rows, std::size_t first, std::size_t count,
                     const std::uint32_t* words) {
  settleRun<4, 4, fourSquaresStep4>(rows, first, count, words);
}

void settleWideStepAvx2(const BandRows& rows, std::int32_t step, std::size_t first,
                        std::size_t count, const std::uint32_t* words) {
  const WideStep w{std::size_t(step),
                   _mm_cvtsi32_si128(32 - std::countr_zero(std::uint32_t(step)))};
  std::size_t q = first;
  const std::size_t end = first + count;
  // The last corner read is at column step*(q+16).
  const auto sixteen =
      squareMayOverflow(step) ? sixteenSquaresWide<true> : sixteenSquaresWide<false>;
  for (; q + 16 <= end && w.step * (q + 16) <= rows.lastColumn; q += 16)
    sixteen(rows, w, q, words + 3 * (q - first));
  settleWideStepSse2(rows, step, q, end - q, words + 3 * (q - first));
}

}  // namespace qz::band

#if defined(__clang__)
#pragma clang attribute pop
#endif
