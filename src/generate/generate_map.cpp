#include "generate/generate_map.hpp"

#include "generate/mt19937.hpp"

namespace qz {

void deriveLevelsAndMask(std::span<const std::int16_t> grid, std::int32_t rows,
                         std::int32_t cols, std::int32_t heightRange,
                         std::uint32_t seaLevel, std::span<std::uint8_t> landMask,
                         std::span<std::uint8_t> levelMap) {
  const std::int32_t scale = heightScale(heightRange);
  for (std::int32_t r = 0; r < rows; ++r) {
    const auto heights = grid.subspan(sampleIndex(r, 0, cols), std::size_t(cols));
    const auto levels = levelMap.subspan(cellIndex(r, 0, cols), std::size_t(cols));
    const auto marks = landMask.subspan(cellIndex(r, 0, cols), std::size_t(cols));
    for (std::size_t c = 0; c < heights.size(); ++c) {
      levels[c] = generatedLevel(heights[c], scale);
      marks[c] = landMark(levels[c], seaLevel);
    }
  }
}

void generateSeeded(const GeneratedMap& map, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::uint32_t seaLevel, std::uint32_t seed) {
  Mt19937 random(seed);
  generateMap(map, rows, cols, heightRange, seaLevel, random);
}

}  // namespace qz
