// The generation of QZGenRandom over host buffers, for a given seed: the
// export and the seeded interface (include/qz/seeded_generation.hpp) refuse
// the same calls and write the same bytes, because both come through here.
#pragma once

#include <cstdint>

#include "call_shape.hpp"
#include "generate_map.hpp"
#include "map_model.hpp"
#include "qz/seeded_generation.hpp"

namespace qz {

// Whether a generation may run, and the sizes of its buffers when it may.
struct GenerationCheck {
  seeded::Status status = seeded::Status::generated;
  MapSizes sizes{};
};

inline GenerationCheck checkGeneration(std::int32_t rows, std::int32_t cols,
                                       std::int32_t heightRange) {
  if (!withinGeneratorLimits(rows, cols, heightRange))
    return {seeded::Status::outsideGeneratorLimits};
  const auto sizes = mapSizes(rows, cols);
  if (!sizes) return {seeded::Status::mapTooLarge};
  return {seeded::Status::generated, *sizes};
}

// Generates into host buffers of the checked sizes. The generator writes
// every element of its three outputs and reads none it has not written, so
// separate buffers take the results directly. False, with every buffer
// untouched, when a buffer is null or working memory ran out.
inline bool generateOnHostBuffers(std::int16_t* heightGrid, std::uint8_t* landMask,
                                  std::uint8_t* levelMap, const MapSizes& sizes,
                                  std::int32_t rows, std::int32_t cols,
                                  std::int32_t heightRange, std::uint32_t seaLevel,
                                  std::uint32_t seed) {
  return runOnHostBuffers(
      [&](auto, auto grid, auto mask, auto levels) {
        generateSeeded({grid, mask, levels}, rows, cols, heightRange, seaLevel, seed);
      },
      noInput(), output(heightGrid, sizes.samples), output(landMask, sizes.cells),
      output(levelMap, sizes.cells));
}

}  // namespace qz
