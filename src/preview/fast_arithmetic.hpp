// The preview's per-sample and per-quad rules in the form its inner loop
// uses: the divisors fixed once per call become multiplications and shifts,
// and the slope and colour choices become table reads. Each one gives
// exactly what its rule in preview_arithmetic.hpp, slope_table.hpp and
// band_table.hpp gives; the preview tests compare them over every input
// that can occur.
#pragma once

#include <array>
#include <cstdint>

#include "map_model.hpp"
#include "band_table.hpp"
#include "channel_values.hpp"
#include "preview_arithmetic.hpp"
#include "slope_table.hpp"

namespace qz {

// round(v / 2^k), ties to even, for k >= 1, by an arithmetic shift in the
// width of v, which must also hold v + 2^(k-1).
template <class Int>
constexpr Int roundHalfEvenShift(Int v, std::int32_t k) {
  return (v + ((Int{1} << (k - 1)) - 1) + ((v >> k) & 1)) >> k;
}

// previewLevel(sample, scale) for every 16-bit sample, without a division:
// round(n / d) = round-half-up((2n + d) / 2d) less one on an odd tie, and
// the floor of a non-negative t below 2^19 by D below 2^17 is
// (t * (floor(2^40 / D) + 1)) >> 40: the error stays below 2^-21 < 1/D.
class PreviewLevels {
 public:
  explicit PreviewLevels(std::int32_t scale) {  // scale != 0
    negate_ = scale < 0;
    const std::int64_t d = negate_ ? -std::int64_t{scale} : scale;
    if (d >= 65536) return;  // every |sample| / d is at most one half: level 0
    const std::int64_t twiceD = 2 * d;
    const std::int64_t lift = (65536 + twiceD - 1) / twiceD;  // keeps t non-negative
    divisor_ = twiceD;
    reciprocal_ = (std::uint64_t{1} << 40) / static_cast<std::uint64_t>(twiceD) + 1;
    offset_ = d + lift * twiceD;
    lift_ = lift;
  }

  std::int32_t operator()(std::int16_t sample) const {
    const std::int64_t n = negate_ ? -std::int64_t{sample} : sample;
    const auto t = static_cast<std::uint64_t>(2 * n + offset_);
    const auto q = static_cast<std::int64_t>((t * reciprocal_) >> 40);
    const bool tie = t == static_cast<std::uint64_t>(q * divisor_);
    const std::int64_t level = q - lift_;
    return static_cast<std::int32_t>(level - (tie & (level & 1)));
  }

 private:
  bool negate_ = false;
  std::int64_t divisor_ = 1, offset_ = 0, lift_ = 0;
  std::uint64_t reciprocal_ = 0;
};

// scaledY(level, factor) with the division by a power of two as a shift.
class ScaledY {
 public:
  explicit ScaledY(ExactFloat factor) : factor_(factor) {}

  std::int32_t operator()(std::int32_t level) const {
    if (factor_.exponent >= 0 || factor_.exponent < -42) return scaledY(level, factor_);
    return saturateToInt32(
        roundHalfEvenShift(std::int64_t{level} * factor_.significand, -factor_.exponent));
  }

 private:
  ExactFloat factor_;
};

// slopeAngle(d) for d below kSlopeTableSize, read from a table; every larger
// d gives the steepest angle.
inline constexpr std::uint32_t kSlopeTableSize = kSlopeThresholds.back() + 1;

inline constexpr auto kSlopeAngles = [] {
  std::array<std::uint8_t, kSlopeTableSize> angles{};
  for (std::uint32_t d = 0; d < kSlopeTableSize; ++d)
    angles[d] = static_cast<std::uint8_t>(slopeAngle(d));
  return angles;
}();

constexpr std::int32_t tableSlopeAngle(std::uint64_t d) {
  return d < kSlopeTableSize ? kSlopeAngles[d] : kSteepestSlope;
}

// Band colours by q - seaLevel, clamped to the span where the bands differ.
inline constexpr std::int64_t kLowestBandStep = -121, kHighestBandStep = 200;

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
inline constexpr std::size_t kBands = 10;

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

// The colour call of a quad of level q at a slope angle.
constexpr const QuadColour& quadColour(std::int32_t quadLevel, std::int32_t seaLevel,
                                       std::int32_t slope) {
  std::int64_t step = std::int64_t{quadLevel} - seaLevel;
  step = step < kLowestBandStep ? kLowestBandStep : step > kHighestBandStep ? kHighestBandStep : step;
  return kQuadColours[kBandNumbers[static_cast<std::size_t>(step - kLowestBandStep)]]
                     [static_cast<std::size_t>(slope)];
}

// quadLevel(a, b, c, d): the sum of four levels fits in 32 bits.
constexpr std::int32_t fastQuadLevel(std::int32_t a, std::int32_t b, std::int32_t c,
                                     std::int32_t d) {
  return static_cast<std::int32_t>(roundHalfEvenShift(std::int64_t{a} + b + c + d, 2));
}

}  // namespace qz
