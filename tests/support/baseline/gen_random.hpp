// QZGenRandom the straightforward way: a plain MT19937 with the library's
// LCG seeding, one helper call per computed sample, the averages and
// displacements as the real-number formulas read. The seed is an argument
// (the export takes it from the clock).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "map_buffers.hpp"

namespace qz::baseline {

class PlainMt19937 {
 public:
  explicit PlainMt19937(std::uint32_t seed) {
    state_[0] = seed;
    for (int i = 1; i < 624; ++i) state_[i] = state_[i - 1] * 1664525u + 1013904223u;
  }

  std::uint32_t next() {
    if (index_ == 624) twist();
    std::uint32_t y = state_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }

 private:
  void twist() {
    for (int i = 0; i < 624; ++i) {
      const std::uint32_t y = (state_[i] & 0x80000000u) | (state_[(i + 1) % 624] & 0x7FFFFFFFu);
      state_[i] = state_[(i + 397) % 624] ^ (y >> 1) ^ ((y & 1u) ? 0x9908B0DFu : 0u);
    }
    index_ = 0;
  }

  std::array<std::uint32_t, 624> state_{};
  int index_ = 624;
};

namespace gen_detail {

struct Grid {
  std::vector<std::int16_t>& samples;
  std::int32_t cols;
  std::int16_t& at(std::int32_t r, std::int32_t c) {
    return samples[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)];
  }
};

// Sample (r, c) from the given neighbour positions, with the current step.
inline void computeSample(Grid& grid, std::int32_t r, std::int32_t c,
                          std::initializer_list<std::array<std::int32_t, 2>> from, std::int32_t step,
                          PlainMt19937& random) {
  std::int16_t sum = 0;  // 16-bit two's-complement sum
  for (const auto& p : from) sum = storeInteger(std::int32_t(sum) + grid.at(p[0], p[1]));
  const double mean = std::floor(double(sum) / double(from.size()));
  const double draw = random.next() / 4294967296.0;
  grid.at(r, c) = storeReal(mean + std::floor((draw - 0.5) * step));
}

inline std::uint8_t levelOf(std::int16_t height, std::int32_t scale) {
  const double q = std::floor(double(height) / double(scale));  // IEEE for scale 0
  if (q > 255) return 255;
  return q >= 0 ? static_cast<std::uint8_t>(q) : 0;  // NaN (0 / 0) gives 0
}

}  // namespace gen_detail

// Refuses (buffers untouched) outside the generator's limits or for sizes a
// 32-bit host cannot describe, as the export does.
inline void genRandom(std::int16_t* heightGrid, std::uint8_t* landMask, std::uint8_t* levelMap,
                      std::int32_t rows, std::int32_t cols, std::int32_t heightRange,
                      std::uint32_t seaLevel, std::uint32_t seed) {
  if (rows < 1 || cols < 1) return;
  if (heightRange >= 2 && (cols != rows || heightRange > rows)) return;
  const auto sizes = gridSizes(rows, cols);
  if (!sizes || !usable(heightGrid, sizes->samples) || !usable(landMask, sizes->cells) ||
      !usable(levelMap, sizes->cells))
    return;

  const std::int32_t scale = heightScaleOf(heightRange);
  auto mask = workingCopy<std::uint8_t>(sizes->cells);
  auto levels = workingCopy<std::uint8_t>(sizes->cells);
  auto samples = workingCopy<std::int16_t>(sizes->samples);
  for (auto& h : samples) h = midHeightOf(heightRange);

  PlainMt19937 random(seed);
  gen_detail::Grid g{samples, cols};
  std::int32_t s = heightRange;
  for (std::int32_t n = 1; s > 1; n *= 2) {
    const std::int32_t h = static_cast<std::int32_t>(std::floor(s / 2.0));
    for (std::int32_t j = 1; j <= n; ++j) {
      const std::int32_t f = s * j - h;
      gen_detail::computeSample(g, f, cols, {{f - h, cols}, {f + h, cols}}, s, random);
      gen_detail::computeSample(g, rows, f, {{rows, f - h}, {rows, f + h}}, s, random);
      for (std::int32_t i = 1; i <= n; ++i) {
        const std::int32_t t = s * i - h;
        gen_detail::computeSample(g, f, t, {{f - h, t - h}, {f - h, t + h}, {f + h, t - h}, {f + h, t + h}},
                                  s, random);
        gen_detail::computeSample(g, f - h, t, {{f - h, t - h}, {f - h, t + h}, {f, t}}, s, random);
        gen_detail::computeSample(g, f, t - h, {{f - h, t - h}, {f + h, t - h}, {f, t}}, s, random);
      }
    }
    s = h;
  }

  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < cols; ++c) {
      const std::size_t cell = std::size_t(r) * std::size_t(cols) + std::size_t(c);
      levels[cell] = gen_detail::levelOf(g.at(r, c), scale);
      mask[cell] = landMarkOf(levels[cell], seaLevel);
    }
  }
  copyOut(samples, heightGrid);
  copyOut(mask, landMask);
  copyOut(levels, levelMap);
}

}  // namespace qz::baseline
