// The instruction-set levels this CPU runs, for tests that check each one.
#pragma once

#include <vector>

#include "generate/simd_level.hpp"

namespace qz {

inline std::vector<SimdLevel> supportedLevels() {
  std::vector<SimdLevel> levels;
  for (SimdLevel level : kSimdLevels)
    if (simdLevelSupported(level)) levels.push_back(level);
  return levels;
}

}  // namespace qz
