/*
 * Settles squares one at a time, writing each centre, top edge and left edge into the grid rows,
 * and picks the kernels for an instruction set. Each square uses three words, in that order. The
 * SIMD kernels hand their leftover squares to this loop, so its results must match theirs.
 */
#include "square_row_kernels.hpp"
#include "sample_rule.hpp"

namespace qz::squares {

void settleSquaresScalar(const RowOfSquares& row, std::int32_t step, std::size_t first,
                         std::size_t count, const std::uint32_t* words) {
  const std::size_t h = std::size_t(step / 2);
  std::int16_t* a = row.above;
  std::int16_t* c = row.centre;
  const std::int16_t* b = row.below;
  for (std::size_t q = first; q < first + count; ++q, words += 3) {
    // The centre's column: step 4 and q = 2 give h = 2 and t = 10, between corners 8 and 12.
    const std::size_t t = std::size_t(step) * (q + 1) - h;
    // The centre must come first, since both edges below read c[t].
    c[t] = settleSample(step, words[0], a[t - h], a[t + h], b[t - h], b[t + h]);
    a[t] = settleSample(step, words[1], a[t - h], a[t + h], c[t]);
    c[t - h] = settleSample(step, words[2], a[t - h], b[t - h], c[t]);
  }
}

void settleStep2Scalar(const RowOfSquares& row, std::size_t first, std::size_t count,
                       const std::uint32_t* words) {
  settleSquaresScalar(row, 2, first, count, words);
}

void settleStep4Scalar(const RowOfSquares& row, std::size_t first, std::size_t count,
                       const std::uint32_t* words) {
  settleSquaresScalar(row, 4, first, count, words);
}

Kernels kernelsFor(Isa isa) {
  switch (isa) {
#if QZ_HAS_AVX2_KERNELS
    case Isa::avx2: return {settleStep2Avx2, settleStep4Avx2, settleWideStepAvx2};
#else
    // Without AVX2 kernels this label falls through to the SSE2 set.
    case Isa::avx2:
#endif
    case Isa::sse2: return {settleStep2Sse2, settleStep4Sse2, settleWideStepSse2};
    case Isa::scalar: break;
  }
  return {settleStep2Scalar, settleStep4Scalar, settleSquaresScalar};
}

}  // namespace qz::squares
