// Level-map import: a level map that the host loaded becomes a height grid.
#pragma once

#include <cstdint>
#include <span>

#include "map_model.hpp"
#include "isa.hpp"

namespace qz {

// Height of an imported level: level x heightScale, of which only the low
// 16 bits remain (heightScale 256 turns level 255 into -256).
constexpr std::int16_t importedHeight(std::uint8_t level, std::int32_t scale) {
  return wrapToHeight(std::int64_t{level} * scale);
}

// Fills heightGrid, (rows+1) x (cols+1) samples, from levelMap, rows x cols
// cells: every interior sample takes the imported height of its cell, every
// border sample midHeight. Every sample is written; heightGrid shares no
// memory with levelMap.
void importLevelMap(std::span<const std::uint8_t> levelMap, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::span<std::int16_t> heightGrid, Isa isa = bestIsa());

// importLevelMap, and the land mask of the same level map for seaLevel.
// landMask may be levelMap itself: each level is read for its height before
// its mask byte is written.
void importLevelMapWithMask(std::span<const std::uint8_t> levelMap, std::int32_t rows,
                            std::int32_t cols, std::int32_t heightRange,
                            std::uint32_t seaLevel, std::span<std::int16_t> heightGrid,
                            std::span<std::uint8_t> landMask,
                            Isa isa = bestIsa());

}  // namespace qz
