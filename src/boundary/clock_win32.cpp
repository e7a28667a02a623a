#include <windows.h>

#include "clock.hpp"

namespace qz {

// Seconds of the performance counter, or of the millisecond tick count where
// there is no counter.
std::uint32_t clockSeed() {
  LARGE_INTEGER frequency;
  LARGE_INTEGER count;
  if (QueryPerformanceFrequency(&frequency) && frequency.QuadPart > 0 &&
      QueryPerformanceCounter(&count)) {
    return counterSeconds(count.QuadPart, frequency.QuadPart);
  }
  return static_cast<std::uint32_t>(GetTickCount() / 1000u);
}

}  // namespace qz
