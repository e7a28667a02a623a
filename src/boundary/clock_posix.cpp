#include <time.h>

#include "clock.hpp"

namespace qz {

// The monotonic clock plays the part of the Windows performance counter.
std::uint32_t clockSeed() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(now.tv_sec);
}

}  // namespace qz
