// Diamond-square subdivision of a height grid.
//
// The grid is row-major, (rows+1) x (cols+1) samples, and must already hold
// its starting heights. Each new sample is the floored average of already
// computed neighbours plus a displacement drawn from a source of 32-bit
// words; the source is a template parameter so tests can pass constant ones.
//
// The draws are consumed strictly in the visiting order, so a row of squares'
// words are drawn into a small buffer first (whole blocks when the source has
// fill()), then its samples are computed from the buffer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "map_model.hpp"
#include "square_row_kernels.hpp"
#include "sample_rule.hpp"

namespace qz {

// Rows and columns the subdivision may address without leaving the grid.
constexpr bool withinGeneratorLimits(std::int32_t rows, std::int32_t cols,
                                     std::int32_t heightRange) {
  if (rows < 1 || cols < 1) return false;
  return heightRange < 2 || (cols == rows && heightRange <= rows);
}

// Writes the source's next out.size() words into out.
template <class WordSource>
void drawWords(WordSource& source, std::span<std::uint32_t> out) {
  if constexpr (requires { source.fill(out); }) {
    source.fill(out);
  } else {
    for (std::uint32_t& word : out) word = source();
  }
}

// One pass's geometry and the grid; computes from already drawn words.
class SubdivisionPass {
 public:
  SubdivisionPass(std::span<std::int16_t> grid, std::int32_t rows, std::int32_t cols,
                  std::int32_t step, const squares::Kernels& kernels);

  // Squares per row of this pass at most fit one buffer of this many.
  static constexpr std::size_t kSquaresPerChunk = 256;

  // The right-border and bottom-border samples of row of squares j (from 1).
  void settleBorders(std::int32_t j, const std::uint32_t* words) const;
  // Squares first .. first+count-1 of row of squares j, three words each.
  void settleSquares(std::int32_t j, std::size_t first, std::size_t count,
                     const std::uint32_t* words) const;

 private:
  squares::RowOfSquares rowOfSquares(std::int32_t j) const;

  std::int16_t* grid_;
  std::size_t stride_;
  std::int32_t rows_;
  std::int32_t step_;
  std::int32_t half_;
  squares::SquaresFn smallStep_;      // a SIMD kernel for this step, or null
  squares::WideSquaresFn wideStep_;   // the wide kernel or the scalar rule
};

// A run of squares of the last pass (step 2) of a whole-grid subdivision,
// just settled: its columns of the top edge row and centre row are
// final, since later squares write only columns to their right or rows
// below.
struct FinishedRun {
  std::int32_t topRow;  // f - 1; the centre row is f
  std::size_t firstColumn;
  std::size_t columns;
};

struct IgnoreRuns {
  void operator()(const FinishedRun&) const {}
};

// Hands each run of squares of the last pass (step 2) to afterStep2Run, in
// order; the runs are final when the subdivision covers the whole grid.
template <class WordSource, class AfterRun = IgnoreRuns>
void subdivide(std::span<std::int16_t> grid, std::int32_t rows, std::int32_t cols,
               std::int32_t heightRange, WordSource& source,
               Isa isa = bestIsa(), AfterRun afterStep2Run = {}) {
  const squares::Kernels kernels = squares::kernelsFor(isa);
  std::array<std::uint32_t, 2 + 3 * SubdivisionPass::kSquaresPerChunk> words;
  std::int32_t n = 1;
  for (std::int32_t s = heightRange; s > 1; s /= 2, n *= 2) {
    const SubdivisionPass pass(grid, rows, cols, s, kernels);
    for (std::int32_t j = 1; j <= n; ++j) {
      auto settle = [&](std::size_t first, std::size_t count, const std::uint32_t* from) {
        pass.settleSquares(j, first, count, from);
        if (s == 2) afterStep2Run(FinishedRun{2 * j - 2, 2 * first, 2 * count});
      };
      // The borders' two words lead the row's first chunk.
      std::size_t count = std::min<std::size_t>(std::size_t(n), SubdivisionPass::kSquaresPerChunk);
      drawWords(source, std::span(words).first(2 + 3 * count));
      pass.settleBorders(j, words.data());
      settle(0, count, words.data() + 2);
      for (std::size_t first = count; first < std::size_t(n); first += count) {
        count = std::min(std::size_t(n) - first, SubdivisionPass::kSquaresPerChunk);
        drawWords(source, std::span(words).first(3 * count));
        settle(first, count, words.data());
      }
    }
  }
}

}  // namespace qz
