// The land mask of a level map for a sea level.
#pragma once

#include <cstdint>
#include <span>

#include "isa.hpp"

namespace qz {

// landMask[i] = landMark(levelMap[i], seaLevel); the two may be one buffer.
void maskLevelMap(std::span<const std::uint8_t> levelMap, std::uint32_t seaLevel,
                  std::span<std::uint8_t> landMask, Isa isa = bestIsa());

}  // namespace qz
