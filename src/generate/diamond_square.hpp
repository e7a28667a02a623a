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

template <class WordSource>
class DiamondSquare {
 public:
  DiamondSquare(std::span<std::int16_t> grid, std::int32_t cols,
                WordSource& nextWord)
      : grid_(grid), cols_(cols), nextWord_(nextWord) {}

  // Runs every pass for a square of side heightRange; the caller has checked
  // withinGeneratorLimits.
  void run(std::int32_t rows, std::int32_t heightRange) {
    std::int32_t n = 1;
    for (std::int32_t s = heightRange; s > 1; n *= 2) {
      const std::int32_t h = s / 2;  // s > 1, so this is the floor
      for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t f = s * j - h;
        settle(f, cols_, s, at(f - h, cols_), at(f + h, cols_));
        settle(rows, f, s, at(rows, f - h), at(rows, f + h));
        for (std::int32_t i = 1; i <= n; ++i) {
          const std::int32_t t = s * i - h;
          settle(f, t, s, at(f - h, t - h), at(f - h, t + h), at(f + h, t - h),
                 at(f + h, t + h));
          settle(f - h, t, s, at(f - h, t - h), at(f - h, t + h), at(f, t));
          settle(f, t - h, s, at(f - h, t - h), at(f + h, t - h), at(f, t));
        }
      }
      s = h;
    }
  }

 private:
  std::int16_t& at(std::int32_t r, std::int32_t c) {
    return grid_[sampleIndex(r, c, cols_)];
  }

  // Sample (r, c) becomes the floored mean of the neighbours, summed with
  // 16-bit wrap-around, plus one random displacement.
  template <class... Heights>
  void settle(std::int32_t r, std::int32_t c, std::int32_t step,
              Heights... neighbours) {
    constexpr std::int64_t k = sizeof...(Heights);
    const std::int16_t sum = wrapToHeight((std::int64_t{neighbours} + ...));
    const std::int64_t mean = floorDiv(sum, k);
    at(r, c) = saturateToHeight(mean + displacement(nextWord_(), step));
  }

  std::span<std::int16_t> grid_;
  std::int32_t cols_;
  WordSource& nextWord_;
};

template <class WordSource>
void subdivide(std::span<std::int16_t> grid, std::int32_t rows,
               std::int32_t cols, std::int32_t heightRange,
               WordSource& nextWord) {
  DiamondSquare<WordSource>(grid, cols, nextWord).run(rows, heightRange);
}

}  // namespace qz
