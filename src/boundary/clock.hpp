// The clock that seeds generations.
#pragma once

#include <cstdint>

namespace qz {

// Whole seconds of the system clock, truncated, low 32 bits.
std::uint32_t clockSeed();

}  // namespace qz
