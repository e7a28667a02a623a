// The land mask of a level map for a sea level.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "isa.hpp"

namespace qz {

// mask[i] = landMark(levels[i], seaLevel) for i below count; the two may be
// one buffer. Taken by pointer, for the kernels that call it row by row: on
// x86 a span passed by value goes through the stack, where clang 14 stores
// it in halves and reloads it whole, stalling the call on every row.
void maskLevels(const std::uint8_t* levels, std::size_t count, std::uint32_t seaLevel,
                std::uint8_t* mask, Isa isa);

// landMask[i] = landMark(levelMap[i], seaLevel); the two may be one buffer.
inline void maskLevelMap(std::span<const std::uint8_t> levelMap, std::uint32_t seaLevel,
                         std::span<std::uint8_t> landMask, Isa isa = bestIsa()) {
  maskLevels(levelMap.data(), levelMap.size(), seaLevel, landMask.data(), isa);
}

}  // namespace qz
