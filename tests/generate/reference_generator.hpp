// A straightforward generator written from the algorithm's description in
// real arithmetic, with libstdc++'s std::mt19937 as the random source: an
// independent oracle for the integer implementation, and its benchmark
// baseline.
#pragma once

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

namespace qz::reference {

// The grid has (side + 1) * (side + 1) samples, one row and one column more than the cells of mask
// and levels, so every square has four corners.
struct Map {
  int rows, cols;
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
};

// Builds the text that libstdc++'s operator>> reads: 624 state words, then the position. Position
// 624 marks the block as used up, so the first draw twists.
inline std::mt19937 seededEngine(std::uint32_t seed) {
  std::stringstream state;
  std::uint32_t word = seed;
  for (int i = 0; i < 624; ++i, word = word * 1664525u + 1013904223u) state << word << ' ';
  state << 624;
  std::mt19937 engine;
  state >> engine;
  return engine;
}

// Overflow in either direction gives -32768: 40000 does not clamp to 32767.
inline std::int16_t storeReal(double v) {
  const double r = std::nearbyint(v);
  return (r < -32768.0 || r > 32767.0) ? std::int16_t(-32768) : std::int16_t(r);
}

// Square side = heightRange = rows = cols.
inline Map generate(int side, std::uint32_t seaLevel, std::uint32_t seed) {
  Map m{side, side, std::vector<std::int16_t>((side + 1) * (side + 1)),
        std::vector<std::uint8_t>(side * side), std::vector<std::uint8_t>(side * side)};
  const int scale = static_cast<int>(std::floor(side / 256.0));
  std::fill(m.grid.begin(), m.grid.end(), storeReal(side / 2.0));
  std::mt19937 engine = seededEngine(seed);
  auto at = [&](int r, int c) -> std::int16_t& { return m.grid[r * (side + 1) + c]; };
  int s = side;
  auto compute = [&](int r, int c, std::initializer_list<int> neighbours) {
    // The sum wraps to 16 bits at each addition: 20000 + 20000 becomes -25536, and the mean
    // -12768.
    std::int16_t sum = 0;
    for (int n : neighbours) sum = static_cast<std::int16_t>(sum + n);
    const double mean = std::floor(double(sum) / double(neighbours.size()));
    // With s = 256 the displacement runs from -128 for word 0 to 127 for word 0xFFFFFFFF.
    const double draw = engine() / 4294967296.0;
    at(r, c) = storeReal(mean + std::floor((draw - 0.5) * s));
  };
  for (int n = 1; s > 1; n *= 2) {
    const int h = s / 2;
    for (int j = 1; j <= n; ++j) {
      const int f = s * j - h;
      compute(f, side, {at(f - h, side), at(f + h, side)});
      compute(side, f, {at(side, f - h), at(side, f + h)});
      for (int i = 1; i <= n; ++i) {
        const int t = s * i - h;
        // The centre comes first because the next two samples read it. The order also decides
        // which engine word each sample gets.
        compute(f, t, {at(f - h, t - h), at(f - h, t + h), at(f + h, t - h), at(f + h, t + h)});
        compute(f - h, t, {at(f - h, t - h), at(f - h, t + h), at(f, t)});
        compute(f, t - h, {at(f - h, t - h), at(f + h, t - h), at(f, t)});
      }
    }
    s = h;
  }
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      // At scale 3, height -1 floors to -1 and gives level 0, while height 1000 gives 333 and is
      // capped at 255.
      const double q = std::floor(double(at(r, c)) / scale);
      const std::uint8_t level = q < 0 ? 0 : q > 255 ? 255 : static_cast<std::uint8_t>(q);
      m.levels[r * side + c] = level;
      m.mask[r * side + c] = level > seaLevel ? 255 : 0;
    }
  }
  return m;
}

}  // namespace qz::reference
