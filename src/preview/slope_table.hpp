// The slope angle of a quad, floor(atan(sqrt(d)) * 57.29577951308232) in
// whole degrees, read from a table of integer thresholds on d instead of
// being computed in floating point: the result cannot depend on the libm or
// on the caller's x87 and MXCSR modes.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace qz {

inline constexpr std::int32_t kSteepestSlope = 89;

// Entry k-1 is the smallest d whose angle, in IEEE double precision, is k
// degrees or more. d is a sum of two squares, so d = 3, where double (59)
// and x87 extended precision (60) disagree, never occurs.
// The preview tests recompute every entry from the formula.
inline constexpr std::array<std::uint32_t, kSteepestSlope> kSlopeThresholds{
    1,   1,   1,   1,   1,   1,   1,   1,   1,    1,    1,  1,  1,  1,  1,  1,  1,  1,
    1,   1,   1,   1,   1,   1,   1,   1,   1,    1,    1,  1,  1,  1,  1,  1,  1,  1,
    1,   1,   1,   1,   1,   1,   1,   1,   1,    2,    2,  2,  2,  2,  2,  2,  2,  2,
    3,   3,   3,   3,   3,   4,   4,   4,   4,    5,    5,  6,  6,  7,  7,  8,  9,  10,
    11,  13,  14,  17,  19,  23,  27,  33,  40,   51,   67, 91, 131, 205, 365, 821, 3283};

static_assert(std::is_sorted(kSlopeThresholds.begin(), kSlopeThresholds.end()));

// The number of whole degrees reached by d; any d from 3283 up, however
// large, gives 89.
constexpr std::int32_t slopeAngle(std::uint64_t d) {
  return static_cast<std::int32_t>(
      std::upper_bound(kSlopeThresholds.begin(), kSlopeThresholds.end(), d) -
      kSlopeThresholds.begin());
}

}  // namespace qz
