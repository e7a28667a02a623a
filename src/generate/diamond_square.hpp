// Diamond-square subdivision of a height grid.
//
// The grid is row-major, (rows+1) x (cols+1) samples, and must already hold
// its starting heights. Each new sample is the floored average of already
// computed neighbours plus a displacement drawn from a source of 32-bit
// words; the source is a template parameter so tests can pass constant ones.
#pragma once

#include <cstdint>
#include <span>

#include "boundary/map_model.hpp"

namespace qz {

// Displacement for the word u at step s: floor((u/2^32 - 0.5) * s), exact.
constexpr std::int64_t displacement(std::uint32_t u, std::int32_t step) {
  const std::int64_t centred = std::int64_t{u} - (std::int64_t{1} << 31);
  return (centred * step) >> 32;  // arithmetic shift: rounds toward -inf
}

// Rows and columns the subdivision may address without leaving the grid.
constexpr bool withinGeneratorLimits(std::int32_t rows, std::int32_t cols,
                                     std::int32_t heightRange) {
  if (rows < 1 || cols < 1) return false;
  return heightRange < 2 || (cols == rows && heightRange <= rows);
}

// The floored mean of k heights summed with 16-bit wrap-around.
template <class... Heights>
constexpr std::int64_t wrappedMean(Heights... heights) {
  constexpr std::int32_t k = sizeof...(Heights);
  const std::int32_t sum = wrapToHeight((std::int32_t{heights} + ...));
  if constexpr (k == 3) return floorDiv(sum, 3);
  else return sum >> (k / 2);  // k is 2 or 4: the shift is the floor
}

template <class WordSource>
class DiamondSquare {
 public:
  DiamondSquare(std::span<std::int16_t> grid, std::int32_t cols,
                WordSource& nextWord)
      : grid_(grid), stride_(std::size_t(cols) + 1), nextWord_(nextWord) {}

  // Runs every pass for a square of side heightRange; the caller has checked
  // withinGeneratorLimits. The draws follow the visiting order exactly.
  void run(std::int32_t rows, std::int32_t heightRange) {
    const std::size_t lastColumn = stride_ - 1;
    const std::size_t lastRow = std::size_t(rows) * stride_;
    std::int32_t n = 1;
    for (std::int32_t s = heightRange; s > 1; n *= 2) {
      const std::int32_t h = s / 2;  // s > 1, so this is the floor
      for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t f = s * j - h;
        const std::size_t above = std::size_t(f - h) * stride_;
        const std::size_t centre = std::size_t(f) * stride_;
        const std::size_t below = std::size_t(f + h) * stride_;
        auto& g = grid_;
        g[centre + lastColumn] = settle(s, g[above + lastColumn], g[below + lastColumn]);
        g[lastRow + f] = settle(s, g[lastRow + f - h], g[lastRow + f + h]);
        for (std::int32_t i = 1; i <= n; ++i) {
          const std::size_t t = std::size_t(s * i - h);
          g[centre + t] = settle(s, g[above + t - h], g[above + t + h], g[below + t - h],
                                 g[below + t + h]);
          g[above + t] = settle(s, g[above + t - h], g[above + t + h], g[centre + t]);
          g[centre + t - h] = settle(s, g[above + t - h], g[below + t - h], g[centre + t]);
        }
      }
      s = h;
    }
  }

 private:
  // A new sample: the mean of its neighbours plus one random displacement,
  // stored as a real result.
  template <class... Heights>
  std::int16_t settle(std::int32_t step, Heights... neighbours) {
    return saturateToHeight(wrappedMean(neighbours...) + displacement(nextWord_(), step));
  }

  std::span<std::int16_t> grid_;
  std::size_t stride_;
  WordSource& nextWord_;
};

template <class WordSource>
void subdivide(std::span<std::int16_t> grid, std::int32_t rows,
               std::int32_t cols, std::int32_t heightRange,
               WordSource& nextWord) {
  DiamondSquare<WordSource>(grid, cols, nextWord).run(rows, heightRange);
}

}  // namespace qz
