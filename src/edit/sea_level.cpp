#include "edit/sea_level.hpp"

#include <algorithm>

#include "boundary/map_model.hpp"

namespace qz {

void maskLevelMap(std::span<const std::uint8_t> levelMap, std::uint32_t seaLevel,
                  std::span<std::uint8_t> landMask) {
  std::ranges::transform(levelMap, landMask.begin(),
                         [seaLevel](std::uint8_t level) { return landMark(level, seaLevel); });
}

}  // namespace qz
