// The report lines of a host case, computed with the native core.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host_cases.h"

namespace qz::hosts {

// The seed the library takes from a host's clock line (before, after and
// frequency of the performance counter around the call), or why there is
// none: both readings must fall in the same second.
struct SeedOrProblem {
  std::optional<std::uint32_t> seed;
  std::string problem;
};
SeedOrProblem seedOfClockLine(const std::string& clockLine);

// Every line but the clock line; seed is read by QZGenRandom cases only.
std::vector<std::string> expectedLines(const QzHostCase& c, std::uint32_t seed);

}  // namespace qz::hosts
