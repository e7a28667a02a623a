// A generation's seed is the clock's whole second when it runs: a call
// between two clock readings of the same second took that second as its
// seed. Tests use this to predict what QZGenRandom made.
#pragma once

#include <cstdint>

namespace qz::test {

// Runs call() until the clock reads the same second just before and just
// after it, and returns that second.
template <class Clock, class Call>
std::uint32_t callWithKnownSeed(Clock&& clock, Call&& call) {
  for (;;) {
    const std::uint32_t before = clock();
    call();
    if (clock() == before) return before;
  }
}

// Returns once the clock has moved on from `second`.
template <class Clock>
void waitForSecondAfter(Clock&& clock, std::uint32_t second) {
  while (clock() == second) {
  }
}

}  // namespace qz::test
