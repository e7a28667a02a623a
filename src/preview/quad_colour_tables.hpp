// The tables a quad's colour is read from instead of computed: the slope
// angle of every squared slope the strip loop can see, and every band colour
// at every slope angle as glColor3f arguments. Each gives exactly what its
// rule in slope_table.hpp, band_table.hpp and channel_values.hpp gives; the
// preview tests compare them over every input that can occur.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "band_table.hpp"
#include "channel_values.hpp"
#include "slope_table.hpp"

namespace qz {

// slopeAngle(d) for d below kSlopeTableSize, read from a table; every larger
// d gives the steepest angle.
inline constexpr std::uint32_t kSlopeTableSize = kSlopeThresholds.back() + 1;

inline constexpr auto kSlopeAngles = [] {
  std::array<std::uint8_t, kSlopeTableSize> angles{};
  for (std::uint32_t d = 0; d < kSlopeTableSize; ++d)
    angles[d] = static_cast<std::uint8_t>(slopeAngle(d));
  return angles;
}();

// Band colours by q - seaLevel, clamped to the span where the bands differ:
// from the highest difference of the lowest band to the lowest of the
// highest.
inline constexpr std::int64_t kLowestBandStep = kBandsFromBelow[1].lowestStep - 1;
inline constexpr std::int64_t kHighestBandStep = kBandsFromBelow.back().lowestStep;
static_assert(kLowestBandStep == -121 && kHighestBandStep == 200);

// The glColor3f arguments of every band colour at every slope angle.
struct QuadColour {
  float red, green, blue;
};

inline constexpr std::size_t kBandSteps = kHighestBandStep - kLowestBandStep + 1;

inline constexpr auto kBandOfStep = [] {
  std::array<Rgb, kBandSteps> bands{};
  for (std::size_t i = 0; i < kBandSteps; ++i)
    bands[i] = bandColour(static_cast<std::int32_t>(kLowestBandStep + std::int64_t(i)), 0);
  return bands;
}();

// Distinct band colours get numbers 0..9 in kBandOfStep's order.
inline constexpr std::size_t kBands = kBandsFromBelow.size();

inline constexpr auto kBandNumbers = [] {
  std::array<std::uint8_t, kBandSteps> numbers{};
  std::array<Rgb, kBands> seen{};
  std::size_t count = 0;
  for (std::size_t i = 0; i < kBandSteps; ++i) {
    std::size_t k = 0;
    while (k < count && !(seen[k] == kBandOfStep[i])) ++k;
    if (k == count) seen[count++] = kBandOfStep[i];
    numbers[i] = static_cast<std::uint8_t>(k);
  }
  return numbers;
}();

inline constexpr auto kBandColours = [] {
  std::array<Rgb, kBands> colours{};
  for (std::size_t i = 0; i < kBandSteps; ++i) colours[kBandNumbers[i]] = kBandOfStep[i];
  return colours;
}();

inline constexpr auto kQuadColours = [] {
  std::array<std::array<QuadColour, kSteepestSlope + 1>, kBands> table{};
  for (std::size_t band = 0; band < kBands; ++band) {
    for (std::int32_t slope = 0; slope <= kSteepestSlope; ++slope) {
      const Rgb c = shaded(kBandColours[band], slope);
      table[band][static_cast<std::size_t>(slope)] = {kChannelValues[c.red], kChannelValues[c.green],
                                                      kChannelValues[c.blue]};
    }
  }
  return table;
}();

}  // namespace qz
