// The WebAssembly build's inversion kernels against the rules, run under
// Node by scripts/test-wasm.sh: that build divides by heightScale with
// SIMD128 kernels of its own, which the native suites never run. Every
// height through the divisor's block loop, for every heightScale worth
// trying, and every height through QZInvertHeightMap's row loops. Prints
// the first disagreement and exits non-zero.
#include <cstdint>
#include <cstdio>
#include <vector>

#include <emmintrin.h>

#include "divisors_worth_trying.hpp"
#include "height_inversion.hpp"
#include "level_divisor.hpp"
#include "map_model.hpp"

namespace qz {
namespace {

// Every height, in the blocks of eight that the inversion's loop hands on.
bool divisorTruncatesEveryHeight(std::int32_t d) {
  alignas(16) static std::int16_t heights[65536], quotients[65536];
  for (std::int32_t n = -32768; n < 32768; ++n) heights[n + 32768] = static_cast<std::int16_t>(n);
  InversionLevelDivisor(d).withQuotients([&](auto quotientsOf) {
    for (std::size_t i = 0; i < 65536; i += 8)
      _mm_store_si128(reinterpret_cast<__m128i*>(quotients + i),
                      quotientsOf(_mm_load_si128(reinterpret_cast<const __m128i*>(heights + i))));
    return std::size_t{0};
  });
  for (std::int32_t i = 0; i < 65536; ++i)
    if (static_cast<std::uint8_t>(quotients[i]) != invertedLevel(heights[i], d)) {
      std::printf("%d / %d gave %d\n", heights[i], d, quotients[i]);
      return false;
    }
  return true;
}

// 256 x 256 cells hold every height once, the border a spread of them.
bool inversionFollowsTheRules(std::int32_t heightRange) {
  constexpr std::int32_t rows = 256, cols = 256;
  const auto sizes = *mapSizes(rows, cols);
  std::vector<std::int16_t> grid(sizes.samples), inverted(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const std::size_t r = i / (cols + 1), c = i % (cols + 1);
    grid[i] = static_cast<std::int16_t>(r < rows && c < cols ? r * cols + c : i * 40503);
  }
  const std::uint32_t seaLevel = static_cast<std::uint32_t>(heightRange) % 300;
  invertHeightMap(grid, rows, cols, heightRange, seaLevel, {inverted, mask, levels});
  for (std::int32_t r = 0; r <= rows; ++r)
    for (std::int32_t c = 0; c <= cols; ++c) {
      const std::size_t s = sampleIndex(r, c, cols);
      const std::int16_t h = invertedHeight(grid[s], heightRange);
      bool same = inverted[s] == h;
      if (r < rows && c < cols) {
        const std::size_t cell = cellIndex(r, c, cols);
        const std::uint8_t level = invertedLevel(h, heightScale(heightRange));
        same = same && levels[cell] == level && mask[cell] == landMark(level, seaLevel);
      }
      if (!same) {
        std::printf("heightRange %d: sample %d,%d\n", heightRange, r, c);
        return false;
      }
    }
  return true;
}

}  // namespace
}  // namespace qz

int main() {
  std::size_t divisors = 0, ranges = 0;
  for (const std::int32_t d : qz::test::divisorsWorthTrying()) {
    if (!qz::divisorTruncatesEveryHeight(d)) return 1;
    ++divisors;
    // As heightRanges: the divisor, with a low byte that varies the border.
    const auto range = static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * 256u +
                                                 std::uint32_t((d * 37) & 0xFF));
    if (d % 7 == 0 || (d > -300 && d < 300) || (d & (d - 1)) == 0) {
      if (!qz::inversionFollowsTheRules(range)) return 1;
      ++ranges;
    }
  }
  for (const std::int32_t range : {INT32_MIN, INT32_MAX, 256, 257, 511, -256, -1}) {
    if (!qz::inversionFollowsTheRules(range)) return 1;
    ++ranges;
  }
  std::printf("wasm level divisor: every height for %zu divisors, every height inverted for %zu"
              " heightRanges: as the rules\n", divisors, ranges);
  return 0;
}
