/*
 * Computes the samples of one subdivision step from words drawn beforehand, writing straight into
 * the caller's grid, which must outlive the pass. The constructor picks the kernels once; borders
 * and squares then share the same centre-row arithmetic.
 */
#include "diamond_square.hpp"

namespace qz {

SubdivisionPass::SubdivisionPass(std::span<std::int16_t> grid, std::int32_t rows,
                                 std::int32_t cols, std::int32_t step,
                                 const squares::Kernels& kernels)
    : grid_(grid.data()), stride_(std::size_t(cols) + 1), rows_(rows), step_(step),
      half_(step / 2),
      smallStep_(step == 2 ? kernels.step2 : step == 4 ? kernels.step4 : nullptr),
      wideStep_(squares::hasWideKernel(step) ? kernels.wideStep : squares::settleSquaresScalar) {}

squares::RowOfSquares SubdivisionPass::rowOfSquares(std::int32_t j) const {
  // j counts from 1: step 4 and j = 1 give f = 2, so the rows are 0, 2 and 4; j = 0 would wrap
  // around as unsigned.
  const std::size_t f = std::size_t(step_) * std::size_t(j) - std::size_t(half_);
  return {grid_ + (f - half_) * stride_, grid_ + f * stride_, grid_ + (f + half_) * stride_,
          stride_ - 1};
}

void SubdivisionPass::settleBorders(std::int32_t j, const std::uint32_t* words) const {
  const std::size_t f = std::size_t(step_) * std::size_t(j) - std::size_t(half_);
  const std::size_t h = std::size_t(half_);
  std::int16_t* lastColumn = grid_ + (stride_ - 1);
  lastColumn[f * stride_] =
      settleSample(step_, words[0], lastColumn[(f - h) * stride_], lastColumn[(f + h) * stride_]);
  std::int16_t* lastRow = grid_ + std::size_t(rows_) * stride_;
  // f was a row above and is a column here, which relies on as many squares across as down.
  lastRow[f] = settleSample(step_, words[1], lastRow[f - h], lastRow[f + h]);
}

void SubdivisionPass::settleSquares(std::int32_t j, std::size_t first, std::size_t count,
                                    const std::uint32_t* words) const {
  if (smallStep_) {
    smallStep_(rowOfSquares(j), first, count, words);
  } else {
    wideStep_(rowOfSquares(j), step_, first, count, words);
  }
}

}  // namespace qz
