#include "edit/level_import.hpp"

#include "edit/sea_level.hpp"

namespace qz {

void importLevelMap(std::span<const std::uint8_t> levelMap, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::span<std::int16_t> heightGrid) {
  const std::int32_t scale = heightScale(heightRange);
  const std::int16_t border = midHeight(heightRange);
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      const bool interior = r < rows && c < cols;
      heightGrid[sampleIndex(r, c, cols)] =
          interior ? importedHeight(levelMap[cellIndex(r, c, cols)], scale) : border;
    }
  }
}

void importLevelMapWithMask(std::span<const std::uint8_t> levelMap, std::int32_t rows,
                            std::int32_t cols, std::int32_t heightRange,
                            std::uint32_t seaLevel, std::span<std::int16_t> heightGrid,
                            std::span<std::uint8_t> landMask) {
  importLevelMap(levelMap, rows, cols, heightRange, heightGrid);
  maskLevelMap(levelMap, seaLevel, landMask);
}

}  // namespace qz
