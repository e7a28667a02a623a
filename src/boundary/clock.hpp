// The clock that seeds generations.
#pragma once

#include <cstdint>

namespace qz {

// Whole seconds of the system clock, truncated, low 32 bits.
std::uint32_t clockSeed();

// The seed of a performance-counter reading: its whole seconds. Integer
// division truncates exactly as the seconds' real value would be truncated,
// without a floating-point mode in the way. frequency > 0.
constexpr std::uint32_t counterSeconds(std::int64_t count, std::int64_t frequency) {
  return static_cast<std::uint32_t>(count / frequency);
}

}  // namespace qz
