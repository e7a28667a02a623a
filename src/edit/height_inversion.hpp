// Height inversion: the relief turned upside down, with its levels and land
// mask derived afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "map_model.hpp"
#include "isa.hpp"

namespace qz {

// (heightRange - 1) - h, of which only the low 16 bits remain. The wrap is
// the same both ways, so inverting twice gives back h for any heightRange.
constexpr std::int16_t invertedHeight(std::int16_t h, std::int32_t heightRange) {
  return wrapToHeight(std::int64_t{heightRange} - 1 - h);
}

// Level of an inverted height: the quotient truncated toward zero (C++'s
// integer division), of which only the low 8 bits remain, without clamping:
// a quotient of 256 gives 0 and -1 gives 255. scale != 0.
constexpr std::uint8_t invertedLevel(std::int16_t inverted, std::int32_t scale) {
  return static_cast<std::uint8_t>(std::int32_t{inverted} / scale);
}

// Levels are defined unless heightScale is 0 and there is a cell to divide for.
constexpr bool invertible(std::int32_t heightRange, std::size_t cells) {
  return cells == 0 || heightScale(heightRange) != 0;
}

struct InvertedMap {
  std::span<std::int16_t> heightGrid;  // (rows+1) x (cols+1)
  std::span<std::uint8_t> landMask;    // rows x cols
  std::span<std::uint8_t> levelMap;    // rows x cols
};

// Inverts every sample of heightGrid, border included, into out.heightGrid,
// and derives the level and land mark of every cell from its inverted
// sample; every element of the three outputs is written. out.heightGrid may
// be heightGrid itself: each sample is read before it is written, and each
// result depends on its own sample only. The other outputs share no memory
// with the grids or with each other. The caller has checked invertible.
void invertHeightMap(std::span<const std::int16_t> heightGrid, std::int32_t rows,
                     std::int32_t cols, std::int32_t heightRange, std::uint32_t seaLevel,
                     const InvertedMap& out, Isa isa = bestIsa());

}  // namespace qz
