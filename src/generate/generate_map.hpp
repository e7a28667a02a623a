// A whole generation: flat start, subdivision, levels and land mask.
#pragma once

#include <cstdint>
#include <span>

#include "generate/diamond_square.hpp"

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

// Fills the level map and land mask of rows x cols cells from the grid.
void deriveLevelsAndMask(std::span<const std::int16_t> grid, std::int32_t rows,
                         std::int32_t cols, std::int32_t heightRange,
                         std::uint32_t seaLevel, std::span<std::uint8_t> landMask,
                         std::span<std::uint8_t> levelMap);

struct GeneratedMap {
  std::span<std::int16_t> heightGrid;  // (rows+1) x (cols+1)
  std::span<std::uint8_t> landMask;    // rows x cols
  std::span<std::uint8_t> levelMap;    // rows x cols
};

// Generates into the three spans with draws from nextWord. The caller has
// checked withinGeneratorLimits.
template <class WordSource>
void generateMap(const GeneratedMap& map, std::int32_t rows, std::int32_t cols,
                 std::int32_t heightRange, std::uint32_t seaLevel,
                 WordSource& nextWord) {
  const std::int16_t start = midHeight(heightRange);
  for (std::int16_t& sample : map.heightGrid) sample = start;
  subdivide(map.heightGrid, rows, cols, heightRange, nextWord);
  deriveLevelsAndMask(map.heightGrid, rows, cols, heightRange, seaLevel,
                      map.landMask, map.levelMap);
}

// The generation that QZGenRandom performs for a given clock seed.
void generateSeeded(const GeneratedMap& map, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::uint32_t seaLevel, std::uint32_t seed);

}  // namespace qz
