// A whole generation: flat start, subdivision, levels and land mask.
#pragma once

#include <cstdint>
#include <span>

#include "diamond_square.hpp"

namespace qz {

// Level of a generated height: floor(h / heightScale) clamped to 0..255.
// heightScale 0 keeps the IEEE outcome: positive heights give 255, others 0.
constexpr std::uint8_t generatedLevel(std::int16_t height,
                                      std::int32_t scale) {
  if (scale == 0) return height > 0 ? 255 : 0;
  if (scale > 0) {
    // Every generation of a power-of-two map takes this branch; unsigned
    // 32-bit division is the same floor here and much cheaper.
    if (height < 0) return 0;
    const std::uint32_t q = std::uint32_t(height) / std::uint32_t(scale);
    return q > 255 ? 255 : static_cast<std::uint8_t>(q);
  }
  const std::int64_t q = floorDiv(height, scale);
  return q < 0 ? 0 : q > 255 ? 255 : static_cast<std::uint8_t>(q);
}

// Fills cells firstColumn .. firstColumn+count-1 of row r of the level map
// and land mask from those heights.
void deriveLevelRun(const std::int16_t* heights, std::int32_t r, std::size_t firstColumn,
                    std::size_t count, std::int32_t cols, std::int32_t heightRange,
                    std::uint32_t seaLevel, std::span<std::uint8_t> landMask,
                    std::span<std::uint8_t> levelMap, Isa isa);

// Whether the subdivision computes every sample but the corners: a square
// of side heightRange, a power of two.
bool coversWholeGrid(std::int32_t rows, std::int32_t cols, std::int32_t heightRange);

// Fills the level map and land mask of rows x cols cells from the grid.
void deriveLevelsAndMask(std::span<const std::int16_t> grid, std::int32_t rows,
                         std::int32_t cols, std::int32_t heightRange,
                         std::uint32_t seaLevel, std::span<std::uint8_t> landMask,
                         std::span<std::uint8_t> levelMap,
                         Isa isa = bestIsa());

struct GeneratedMap {
  std::span<std::int16_t> heightGrid;  // (rows+1) x (cols+1)
  std::span<std::uint8_t> landMask;    // rows x cols
  std::span<std::uint8_t> levelMap;    // rows x cols
};

// Sets every sample to midHeight, or only where the subdivision will not
// write: when it covers the whole grid (a power-of-two square of side
// heightRange) it computes every sample but the four corners exactly once,
// each from samples computed before it, so the other starting values are
// never read.
void setStartingHeights(std::span<std::int16_t> grid, std::int32_t rows,
                        std::int32_t cols, std::int32_t heightRange);

// Generates into the three spans with draws from nextWord. The caller has
// checked withinGeneratorLimits. isa picks the instruction set of the
// hot loops (tests try each); the results are the same for every one.
template <class WordSource>
void generateMap(const GeneratedMap& map, std::int32_t rows, std::int32_t cols,
                 std::int32_t heightRange, std::uint32_t seaLevel,
                 WordSource& nextWord, Isa isa = bestIsa()) {
  setStartingHeights(map.heightGrid, rows, cols, heightRange);
  if (coversWholeGrid(rows, cols, heightRange) && rows >= 2) {
    // The last pass has step 2 and finishes its rows run by run, so their
    // levels are taken while they are in the first-level cache.
    const std::int16_t* grid = map.heightGrid.data();
    auto finish = [&](const FinishedRun& run) {
      for (std::int32_t r : {run.topRow, run.topRow + 1})
        deriveLevelRun(grid + sampleIndex(r, std::int32_t(run.firstColumn), cols), r,
                       run.firstColumn, run.columns, cols, heightRange, seaLevel, map.landMask,
                       map.levelMap, isa);
    };
    subdivide(map.heightGrid, rows, cols, heightRange, nextWord, isa, finish);
    return;
  }
  subdivide(map.heightGrid, rows, cols, heightRange, nextWord, isa);
  deriveLevelsAndMask(map.heightGrid, rows, cols, heightRange, seaLevel,
                      map.landMask, map.levelMap, isa);
}

// The generation that QZGenRandom performs for a given clock seed.
void generateSeeded(const GeneratedMap& map, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::uint32_t seaLevel, std::uint32_t seed,
                    Isa isa = bestIsa());

}  // namespace qz
