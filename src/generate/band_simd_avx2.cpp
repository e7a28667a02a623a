// The steps 2 and 4 of the subdivision with AVX2, in the shape of the SSE2
// kernels (see there): eight squares of step 2 or four of step 4 at a time.
// Only entered after the CPU reported AVX2.
#include <immintrin.h>

#include "generate/band_kernels.hpp"

#pragma GCC target("avx2")

namespace qz::band {
namespace {

__m256i load(const void* p) { return _mm256_loadu_si256(static_cast<const __m256i*>(p)); }
void store(void* p, __m256i v) { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }

// floor(v / 3) on 16-bit lanes (the SSE2 kernels explain the identity).
__m256i floorThird(__m256i v) {
  const __m256i sign = _mm256_srai_epi16(v, 15);
  const __m256i q = _mm256_mulhi_epi16(_mm256_xor_si256(v, sign), _mm256_set1_epi16(21846));
  return _mm256_xor_si256(q, sign);
}

// mean + d, any sum outside the 16-bit range stored as -32768.
__m256i settle(__m256i mean, __m256i d) {
  const __m256i saturated = _mm256_adds_epi16(mean, d);
  const __m256i inRange = _mm256_cmpeq_epi16(saturated, _mm256_add_epi16(mean, d));
  return _mm256_blendv_epi8(_mm256_set1_epi16(-32768), saturated, inRange);
}

template <int kShift>
__m256i displace(__m256i words) {
  return _mm256_srai_epi32(_mm256_xor_si256(words, _mm256_set1_epi32(INT32_MIN)), kShift);
}

struct Draws {
  __m256i centre, top, left;
};

// One kind of word out of 24 (w0..w23, three per square): the blend takes
// position p from the register holding a word of that kind there, the
// permutation puts the eight into square order.
template <int kFromB, int kFromC>
__m256i gatherKind(__m256i a, __m256i b, __m256i c, __m256i order) {
  const __m256i blended = _mm256_blend_epi32(_mm256_blend_epi32(a, b, kFromB), c, kFromC);
  return _mm256_permutevar8x32_epi32(blended, order);
}

template <int kShift>
Draws drawsOfEightSquares(const std::uint32_t* words) {
  const __m256i a = load(words), b = load(words + 8), c = load(words + 16);
  // centre words w0 w3 w6 | w9 w12 w15 | w18 w21 sit at positions 0 3 6 of a,
  // 1 4 7 of b, 2 5 of c; the other kinds are shifted by one position.
  const __m256i centre = gatherKind<0x92, 0x24>(a, b, c, _mm256_setr_epi32(0, 3, 6, 1, 4, 7, 2, 5));
  const __m256i top = gatherKind<0x24, 0x49>(a, b, c, _mm256_setr_epi32(1, 4, 7, 2, 5, 0, 3, 6));
  const __m256i left = gatherKind<0x49, 0x92>(a, b, c, _mm256_setr_epi32(2, 5, 0, 3, 6, 1, 4, 7));
  return {displace<kShift>(centre), displace<kShift>(top), displace<kShift>(left)};
}

void eightSquaresStep2(const BandRows& rows, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfEightSquares<31>(words);
  const __m256i x = load(rows.above + 2 * q), xNext = load(rows.above + 2 * q + 2);
  const __m256i y = load(rows.below + 2 * q), yNext = load(rows.below + 2 * q + 2);
  const __m256i topEnds = _mm256_add_epi16(x, xNext);
  const __m256i corners = _mm256_add_epi16(topEnds, _mm256_add_epi16(y, yNext));
  const __m256i centre = settle(_mm256_srai_epi16(corners, 2), d.centre);
  const __m256i top = settle(floorThird(_mm256_add_epi16(topEnds, centre)), d.top);
  const __m256i left = settle(floorThird(_mm256_add_epi16(_mm256_add_epi16(x, y), centre)), d.left);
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
  return {displace<30>(widen(_mm_shuffle_ps(w0, w6w9, _MM_SHUFFLE(2, 0, 3, 0)))),
          displace<30>(widen(_mm_shuffle_ps(w1w4, w7w10, _MM_SHUFFLE(2, 0, 2, 0)))),
          displace<30>(widen(_mm_shuffle_ps(w2w5, w2, _MM_SHUFFLE(3, 0, 2, 0))))};
}

void fourSquaresStep4(const BandRows& rows, std::size_t q, const std::uint32_t* words) {
  const Draws d = drawsOfFourSquaresStep4(words);
  const __m256i x = load(rows.above + 4 * q), xNext = load(rows.above + 4 * q + 4);
  const __m256i y = load(rows.below + 4 * q), yNext = load(rows.below + 4 * q + 4);
  const __m256i z = load(rows.centre + 4 * q);
  const __m256i topEnds = _mm256_add_epi16(x, xNext);
  const __m256i corners = _mm256_add_epi16(topEnds, _mm256_add_epi16(y, yNext));
  const __m256i centre = settle(_mm256_srai_epi16(corners, 2), d.centre);
  const __m256i top = settle(floorThird(_mm256_add_epi16(topEnds, centre)), d.top);
  const __m256i left = settle(floorThird(_mm256_add_epi16(_mm256_add_epi16(x, y), centre)), d.left);
  // Lane 0 of each 64-bit group is the corner column, lane 2 the centre's.
  store(rows.above + 4 * q, _mm256_blend_epi16(x, _mm256_slli_epi64(top, 32), 0x44));
  const __m256i withLeft = _mm256_blend_epi16(z, left, 0x11);
  store(rows.centre + 4 * q, _mm256_blend_epi16(withLeft, _mm256_slli_epi64(centre, 32), 0x44));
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

}  // namespace qz::band
