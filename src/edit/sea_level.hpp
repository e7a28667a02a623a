// Land masks of level maps.
#pragma once

#include <cstdint>
#include <span>

namespace qz {

// Byte k of landMask becomes the land mark of byte k of levelMap: the mask
// has the level map's layout, so no row or column is needed. The spans have
// the same size; landMask may be levelMap itself (byte k is read before it
// is written), or else shares no memory with it.
void maskLevelMap(std::span<const std::uint8_t> levelMap, std::uint32_t seaLevel,
                  std::span<std::uint8_t> landMask);

}  // namespace qz
