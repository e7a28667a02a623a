/*
 * Puts a status-returning interface over the generation that the export also runs. The limits are
 * checked first, then the span lengths, then the generator runs, and the first failure decides the
 * status.
 */
#include "qz/seeded_generation.hpp"

#include "clock.hpp"
#include "host_generation.hpp"

namespace qz::seeded {

// The qualification matters: a plain clockSeed() would find this function itself and recurse.
std::uint32_t clockSeed() noexcept { return qz::clockSeed(); }

Status generate(const MapBuffers& map, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::uint32_t seaLevel,
                std::uint32_t seed) noexcept {
  const GenerationCheck check = checkGeneration(rows, cols, heightRange);
  if (check.status != Status::generated) return check.status;
  // Lengths count elements, not bytes: a 4 by 4 map needs 25 samples and 16 bytes in each byte
  // map.
  if (map.heightGrid.size() < check.sizes.samples || map.landMask.size() < check.sizes.cells ||
      map.levelMap.size() < check.sizes.cells) {
    return Status::bufferTooSmall;
  }
  // Every size is at least 1 here, so no span that long is null.
  return generateOnHostBuffers(map.heightGrid.data(), map.landMask.data(), map.levelMap.data(),
                               check.sizes, rows, cols, heightRange, seaLevel, seed)
             ? Status::generated
             : Status::outOfWorkingMemory;
}

const char* describe(Status status) noexcept {
  switch (status) {
    case Status::generated:
      return "generated";
    case Status::outsideGeneratorLimits:
      return "is outside the generator's limits (rows and cols at least 1; with a height "
             "range of 2 or more, a square map no smaller than the height range)";
    case Status::mapTooLarge:
      return "is too large: a buffer would exceed 2^31 - 1 bytes";
    case Status::bufferTooSmall:
      return "has a buffer smaller than the map";
    case Status::outOfWorkingMemory:
      return "ran out of working memory";
  }
  // Reached only by a value outside the enumerators, such as a cast integer.
  return "is an unknown status";
}

}  // namespace qz::seeded
