// The generation written one sample at a time in the visiting order, with
// the general integer rules (floorDiv, a 64-bit displacement, a flat start
// over the whole grid, one cell's level at a time): the oracle for the walk
// by rows of squares, its SIMD kernels and its shortcuts, for every size
// and height range within the limits, square or not, power of two or not.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "map_model.hpp"
#include "generate_map.hpp"

namespace qz::sequential {

struct Map {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
};

template <class WordSource>
class Walk {
 public:
  Walk(std::vector<std::int16_t>& grid, std::int32_t cols, WordSource& next)
      : g_(grid), stride_(std::size_t(cols) + 1), next_(next) {}

  void run(std::int32_t rows, std::int32_t heightRange) {
    const std::size_t lastColumn = stride_ - 1;
    const std::size_t lastRow = std::size_t(rows) * stride_;
    std::int32_t n = 1;
    for (std::int32_t s = heightRange; s > 1; n *= 2) {
      const std::int32_t h = s / 2;
      for (std::int32_t j = 1; j <= n; ++j) {
        const std::int32_t f = s * j - h;
        const std::size_t above = std::size_t(f - h) * stride_;
        const std::size_t centre = std::size_t(f) * stride_;
        const std::size_t below = std::size_t(f + h) * stride_;
        g_[centre + lastColumn] = settle(s, {g_[above + lastColumn], g_[below + lastColumn]});
        g_[lastRow + f] = settle(s, {g_[lastRow + f - h], g_[lastRow + f + h]});
        for (std::int32_t i = 1; i <= n; ++i) {
          const std::size_t t = std::size_t(s * i - h);
          g_[centre + t] = settle(s, {g_[above + t - h], g_[above + t + h], g_[below + t - h],
                                      g_[below + t + h]});
          g_[above + t] = settle(s, {g_[above + t - h], g_[above + t + h], g_[centre + t]});
          g_[centre + t - h] = settle(s, {g_[above + t - h], g_[below + t - h], g_[centre + t]});
        }
      }
      s = h;
    }
  }

 private:
  std::int16_t settle(std::int32_t step, std::initializer_list<std::int16_t> neighbours) {
    std::int32_t sum = 0;
    for (std::int16_t v : neighbours) sum += v;
    const std::int64_t mean = floorDiv(wrapToHeight(sum), std::int64_t(neighbours.size()));
    const std::int64_t centred = std::int64_t{next_()} - (std::int64_t{1} << 31);
    return saturateToHeight(mean + ((centred * step) >> 32));
  }

  std::vector<std::int16_t>& g_;
  std::size_t stride_;
  WordSource& next_;
};

template <class WordSource>
Map generate(std::int32_t rows, std::int32_t cols, std::int32_t heightRange,
             std::uint32_t seaLevel, WordSource& next) {
  const MapSizes sizes = *mapSizes(rows, cols);
  Map m{std::vector<std::int16_t>(sizes.samples, midHeight(heightRange)),
        std::vector<std::uint8_t>(sizes.cells), std::vector<std::uint8_t>(sizes.cells)};
  Walk<WordSource>(m.grid, cols, next).run(rows, heightRange);
  const std::int32_t scale = heightScale(heightRange);
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < cols; ++c) {
      const std::uint8_t level = generatedLevel(m.grid[sampleIndex(r, c, cols)], scale);
      m.levels[cellIndex(r, c, cols)] = level;
      m.mask[cellIndex(r, c, cols)] = landMark(level, seaLevel);
    }
  }
  return m;
}

}  // namespace qz::sequential
