#include "edit/height_inversion.hpp"

namespace qz {

void invertHeightMap(std::span<const std::int16_t> heightGrid, std::int32_t rows,
                     std::int32_t cols, std::int32_t heightRange, std::uint32_t seaLevel,
                     const InvertedMap& out) {
  const std::int32_t scale = heightScale(heightRange);
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      const std::size_t sample = sampleIndex(r, c, cols);
      const std::int16_t inverted = invertedHeight(heightGrid[sample], heightRange);
      out.heightGrid[sample] = inverted;
      if (r == rows || c == cols) continue;  // border samples give no level
      const std::uint8_t level = invertedLevel(inverted, scale);
      out.levelMap[cellIndex(r, c, cols)] = level;
      out.landMask[cellIndex(r, c, cols)] = landMark(level, seaLevel);
    }
  }
}

}  // namespace qz
