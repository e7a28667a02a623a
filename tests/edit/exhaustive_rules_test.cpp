// The row loops of the editing cores against the rules they stand for,
// element by element, over every value of the small input domains: all 256
// levels, all 65536 heights, every heightScale that can change a result.
// The maps are wide enough for the vector loops and have tails after them.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "map_model.hpp"
#include "height_inversion.hpp"
#include "divisors_worth_trying.hpp"
#include "level_divisor.hpp"
#include "level_import.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"

namespace qz {
namespace {

// Every level, row after row, in a map whose rows end in a scalar tail.
constexpr std::int32_t kRows = 2, kCols = 256 + 7;

std::vector<std::uint8_t> everyLevel() {
  std::vector<std::uint8_t> levels(kRows * kCols);
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return levels;  // 7 is odd: each run of 256 cells holds every level
}

TEST(ExhaustiveRules, ImportGivesLevelTimesScaleForEveryLevelAndEveryScaleResidue) {
  // The low 16 bits of a product depend on the low 16 bits of the scale, so
  // these scales cover every heightRange; the low byte varies midHeight.
  const auto levels = everyLevel();
  std::vector<std::int16_t> grid(mapSizes(kRows, kCols)->samples);
  for (std::int32_t scale = -32768; scale < 32768; ++scale) {
    const std::int32_t heightRange = scale * 256 + (scale & 0xFF);
    std::fill(grid.begin(), grid.end(), std::int16_t{0x5A5A});
    importLevelMap(levels, kRows, kCols, heightRange, grid);
    for (std::int32_t r = 0; r <= kRows; ++r) {
      for (std::int32_t c = 0; c <= kCols; ++c) {
        const std::int16_t expected = r < kRows && c < kCols
                                          ? wrapToHeight(std::int64_t{levels[cellIndex(r, c, kCols)]} * scale)
                                          : midHeight(heightRange);
        if (grid[sampleIndex(r, c, kCols)] != expected)
          FAIL() << "heightRange " << heightRange << " sample " << r << "," << c;
      }
    }
  }
}

TEST(ExhaustiveRules, MaskMarksEveryLevelForEverySeaLevelThatMatters) {
  const auto levels = everyLevel();
  std::vector<std::uint8_t> mask(levels.size());
  std::vector<std::uint32_t> seaLevels;
  for (std::uint32_t s = 0; s <= 300; ++s) seaLevels.push_back(s);
  for (std::uint32_t s : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFF00u, UINT32_MAX}) seaLevels.push_back(s);
  for (std::uint32_t seaLevel : seaLevels) {
    std::fill(mask.begin(), mask.end(), std::uint8_t{0x5A});
    maskLevelMap(levels, seaLevel, mask);
    for (std::size_t i = 0; i < levels.size(); ++i)
      if (mask[i] != landMark(levels[i], seaLevel)) FAIL() << "sea " << seaLevel << " cell " << i;
    // In place: the buffer ends up holding the mask of its former levels.
    auto shared = levels;
    maskLevelMap(shared, seaLevel, shared);
    ASSERT_EQ(shared, mask) << "in place, sea " << seaLevel;
  }
}

#if defined(__SSE2__)
TEST(ExhaustiveRules, LevelDivisorTruncatesEveryHeight) {
  for (std::int32_t d : test::divisorsWorthTrying()) {
    const InversionLevelDivisor divisor(d);
    alignas(16) std::int16_t quotients[8];
    for (std::int32_t n = -32768; n < 32768; n += 8) {
      const __m128i heights = _mm_setr_epi16(
          static_cast<std::int16_t>(n), static_cast<std::int16_t>(n + 1), static_cast<std::int16_t>(n + 2),
          static_cast<std::int16_t>(n + 3), static_cast<std::int16_t>(n + 4), static_cast<std::int16_t>(n + 5),
          static_cast<std::int16_t>(n + 6), static_cast<std::int16_t>(n + 7));
      _mm_store_si128(reinterpret_cast<__m128i*>(quotients), divisor.quotients(heights));
      for (std::int32_t k = 0; k < 8; ++k) {
        const auto expected = static_cast<std::uint8_t>((n + k) / d);
        if (static_cast<std::uint8_t>(quotients[k]) != expected)
          FAIL() << (n + k) << " / " << d << " gave " << quotients[k];
      }
    }
  }
}
#endif

TEST(ExhaustiveRules, InversionFollowsTheRulesForEveryHeight) {
  // 256 x 256 cells hold every height once; the border holds a spread of them.
  constexpr std::int32_t rows = 256, cols = 256;
  const auto sizes = *mapSizes(rows, cols);
  std::vector<std::int16_t> grid(sizes.samples);
  for (std::size_t i = 0; i < grid.size(); ++i) {
    const std::size_t r = i / (cols + 1), c = i % (cols + 1);
    const std::size_t cell = r < rows && c < cols ? r * cols + c : i * 40503;
    grid[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(cell));
  }
  std::vector<std::int32_t> heightRanges;
  for (std::int32_t d : test::divisorsWorthTrying())
    if (d % 7 == 0 || (d > -300 && d < 300) || (d & (d - 1)) == 0 || d % 1000 == 1)
      // Divisors of 2^23 and beyond wrap to the ranges at the ends of int32.
      heightRanges.push_back(static_cast<std::int32_t>(static_cast<std::uint32_t>(d) * 256u +
                                                       std::uint32_t((d * 37) & 0xFF)));
  for (std::int32_t range : {INT32_MIN, INT32_MAX, 256, 257, 511, -256, -1}) heightRanges.push_back(range);
  std::vector<std::int16_t> inverted(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
  for (std::int32_t heightRange : heightRanges) {
    const std::int32_t scale = heightScale(heightRange);
    const std::uint32_t seaLevel = static_cast<std::uint32_t>(heightRange) % 300;
    invertHeightMap(grid, rows, cols, heightRange, seaLevel, {inverted, mask, levels});
    for (std::int32_t r = 0; r <= rows; ++r) {
      for (std::int32_t c = 0; c <= cols; ++c) {
        const std::size_t s = sampleIndex(r, c, cols);
        const std::int16_t h = wrapToHeight(std::int64_t{heightRange} - 1 - grid[s]);
        if (inverted[s] != h) FAIL() << "range " << heightRange << " sample " << s;
        if (r == rows || c == cols) continue;
        const auto level = static_cast<std::uint8_t>(std::int32_t{h} / scale);
        const std::size_t cell = cellIndex(r, c, cols);
        if (levels[cell] != level || mask[cell] != landMark(level, seaLevel))
          FAIL() << "range " << heightRange << " cell " << cell;
      }
    }
  }
}

TEST(ExhaustiveRules, InPlaceFlipEqualsTheFlipIntoAnotherBuffer) {
  std::mt19937 random(12);
  for (std::int32_t rows = 0; rows <= 9; ++rows) {
    for (std::int32_t cols : {0, 1, 5, 15, 16, 17, 33, 70}) {
      std::vector<std::uint8_t> map(static_cast<std::size_t>(rows * cols));
      for (auto& byte : map) byte = static_cast<std::uint8_t>(random());
      std::vector<std::uint8_t> flipped(map.size());
      flipRows(map, rows, cols, flipped);
      flipRowsInPlace(map, rows, cols);
      EXPECT_EQ(map, flipped) << rows << "x" << cols;
    }
  }
}

}  // namespace
}  // namespace qz
