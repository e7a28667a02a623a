/*
 * Seeds a height grid before subdivision and turns finished heights into level bytes and land
 * marks. Both the whole-map pass and the run-by-run path in generateMap go through deriveLevelRun,
 * which chooses scalar or SIMD code for each run. The grid has one more row and column than the
 * byte maps, so heights are addressed with sampleIndex and cells with cellIndex.
 */
#include "generate_map.hpp"

#include <algorithm>
#include <bit>

#include "levels_and_mask.hpp"
#include "mt19937.hpp"

namespace qz {
namespace {

void deriveRowScalar(std::span<const std::int16_t> heights, std::span<std::uint8_t> levels,
                     std::span<std::uint8_t> marks, std::int32_t scale, std::uint32_t seaLevel) {
  for (std::size_t c = 0; c < heights.size(); ++c) {
    levels[c] = generatedLevel(heights[c], scale);
    // The mark comes from the clamped level just stored, not from the raw height.
    marks[c] = landMark(levels[c], seaLevel);
  }
}

}  // namespace

bool coversWholeGrid(std::int32_t rows, std::int32_t cols, std::int32_t heightRange) {
  // Zero has no set bit, so an empty map fails the test.
  return rows == cols && rows == heightRange && std::has_single_bit(std::uint32_t(rows));
}

void setStartingHeights(std::span<std::int16_t> grid, std::int32_t rows, std::int32_t cols,
                        std::int32_t heightRange) {
  const std::int16_t start = midHeight(heightRange);
  if (!coversWholeGrid(rows, cols, heightRange)) {
    std::fill(grid.begin(), grid.end(), start);
    return;
  }
  // Every other sample keeps what the buffer held until subdivision overwrites it.
  for (std::int32_t r : {0, rows})
    for (std::int32_t c : {0, cols}) grid[sampleIndex(r, c, cols)] = start;
}

void deriveLevelRun(const std::int16_t* heights, std::int32_t r, std::size_t firstColumn,
                    std::size_t count, std::int32_t cols, std::int32_t heightRange,
                    std::uint32_t seaLevel, std::span<std::uint8_t> landMask,
                    std::span<std::uint8_t> levelMap, Isa isa) {
  const std::int32_t scale = heightScale(heightRange);
  // The sign test is needed: INT32_MIN cast to unsigned also has a single bit set.
  const bool shiftable = scale > 0 && std::has_single_bit(std::uint32_t(scale));
  // Only the output spans are offset by firstColumn; heights already points at the run's first
  // sample.
  const std::size_t cell = cellIndex(r, 0, cols) + firstColumn;
  const auto levels = levelMap.subspan(cell, count);
  const auto marks = landMask.subspan(cell, count);
  // Scale 4 gives shift 2, so height 1023 becomes level 255. For scale 0 this is 32, which goes
  // unused.
  const int shift = std::countr_zero(std::uint32_t(scale));
  if (!shiftable || isa == Isa::scalar) {
    deriveRowScalar(std::span(heights, count), levels, marks, scale, seaLevel);
#if QZ_HAS_AVX2_KERNELS
  } else if (isa == Isa::avx2) {
    levels::deriveRowAvx2(heights, levels.data(), marks.data(), count, shift, seaLevel);
#endif
  } else {
    levels::deriveRowSse2(heights, levels.data(), marks.data(), count, shift, seaLevel);
  }
}

void deriveLevelsAndMask(std::span<const std::int16_t> grid, std::int32_t rows,
                         std::int32_t cols, std::int32_t heightRange,
                         std::uint32_t seaLevel, std::span<std::uint8_t> landMask,
                         std::span<std::uint8_t> levelMap, Isa isa) {
  // Grid row rows and column cols have no cell, so neither is read.
  for (std::int32_t r = 0; r < rows; ++r)
    deriveLevelRun(grid.data() + sampleIndex(r, 0, cols), r, 0, std::size_t(cols), cols,
                   heightRange, seaLevel, landMask, levelMap, isa);
}

void generateSeeded(const GeneratedMap& map, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::uint32_t seaLevel, std::uint32_t seed, Isa isa) {
  Mt19937 random(seed, isa);
  generateMap(map, rows, cols, heightRange, seaLevel, random, isa);
}

}  // namespace qz
