// The per-sample and per-quad arithmetic of a strip, a block of rows at a
// time, in SSE2: preview levels and y of the strip's two sample columns,
// then where each quad's band starts in the colour list and its capped
// squared slope. The integer forms below are what the vector code computes
// lane by lane; the preview tests prove each against its rule over every
// input that can occur.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "map_model.hpp"
#include "preview_arithmetic.hpp"
#include "quad_colour_tables.hpp"

namespace qz {

// Quads per block; a block holds one more sample row than quads.
inline constexpr std::int32_t kStripBlockRows = 128;

// Room for the vector loops to run past the last row: levels and y are
// computed 4 sample rows at a time, quads 8 at a time, reading one row on.
inline constexpr std::size_t kStripBlockSlots = kStripBlockRows + 8;

// Everything a strip sends for a block of rows, in emission order. The
// arrays are read and written with unaligned vector accesses only.
struct StripBlock {
  std::int32_t levelsRight[kStripBlockSlots];  // column c+1
  std::int32_t levelsLeft[kStripBlockSlots];   // column c
  std::int32_t yRight[kStripBlockSlots];       // y of column c+1, as fillColumnRows gives it
  std::int32_t yLeft[kStripBlockSlots];        // y of column c
  std::uint16_t bandStarts[kStripBlockSlots];  // band x (kSteepestSlope + 1)
  std::uint16_t slopeSquares[kStripBlockSlots];  // min(capped d, kSlopeTableSize - 1)
};

// Sample rows whose levels and y a strip hands to the next one: its column
// c+1 is the next strip's column c, so each sample of these rows is worked
// out once per call. Rows beyond are worked out by both strips; the carry
// lives on the stack (32 KiB), so it must stay small.
inline constexpr std::int32_t kCarriedRows = 4096;

struct CarriedColumn {
  std::int32_t levels[kCarriedRows + 1];
  std::int32_t ys[kCarriedRows + 1];
};

// Columns whose samples of rows 0 .. kCarriedRows are copied out of the
// grid together, column by column: the grid is then read a few bytes per
// row once every kTileColumns strips, rather than a sample per row per strip
// at a cache line, and on wide maps a page, per row. 64 KiB of stack.
inline constexpr std::int32_t kTileColumns = 8;

struct SampleTile {
  std::int16_t samples[kTileColumns][kCarriedRows + 1];
};

// previewLevel as 32-bit lane arithmetic. With n the sample, negated for a
// negative scale, and D = 2|scale|: t = 2n + offset lies in 0 .. 2^19, and
// floor(t / D) = (t * reciprocal) >> shift with reciprocal = floor(2^shift
// / D) + 1 below 2^20 and shift = 19 + ceil(log2 D), so the product stays
// under 2^40. A tie is t = q * D; the level is q - lift, made even on a tie.
// When |scale| = 2^powerShift the vector code rounds n / 2^powerShift half
// to even with shifts alone.
struct PreviewLevelDivisor {
  std::uint32_t reciprocal = 0, shift = 0, divisor = 1;
  std::int32_t offset = 0, lift = 0, negate = 0;  // negate: 0 or -1
  std::int32_t powerShift = -1;                   // -1: |scale| is no power of two
};

constexpr std::uint32_t ceilLog2(std::uint32_t v) {
  std::uint32_t bits = 0;
  while ((std::uint64_t{1} << bits) < v) ++bits;
  return bits;
}

constexpr PreviewLevelDivisor levelDivisor(std::int32_t scale) {  // scale != 0
  PreviewLevelDivisor rule;
  rule.negate = scale < 0 ? -1 : 0;
  const std::int64_t d = scale < 0 ? -std::int64_t{scale} : scale;
  // Every |sample| / d is at most one half: level 0, which reciprocal 0 gives.
  if (d >= 65536) return rule;
  const auto twiceD = static_cast<std::uint32_t>(2 * d);
  const auto lift = static_cast<std::int32_t>((65536 + twiceD - 1) / twiceD);
  rule.shift = 19 + ceilLog2(twiceD);
  rule.reciprocal = static_cast<std::uint32_t>((std::uint64_t{1} << rule.shift) / twiceD + 1);
  rule.divisor = twiceD;
  rule.offset = static_cast<std::int32_t>(d + std::int64_t{lift} * twiceD);
  rule.lift = lift;
  if ((d & (d - 1)) == 0) rule.powerShift = static_cast<std::int32_t>(ceilLog2(static_cast<std::uint32_t>(d)));
  return rule;
}

// floor(t / divisor) as the vector code forms it.
constexpr std::uint32_t dividedByReciprocal(const PreviewLevelDivisor& rule, std::uint32_t t) {
  return static_cast<std::uint32_t>((std::uint64_t{t} * rule.reciprocal) >> rule.shift);
}

// One lane of the level computation.
constexpr std::int32_t divisorLevel(const PreviewLevelDivisor& rule, std::int16_t sample) {
  const std::int32_t n = (sample ^ rule.negate) - rule.negate;
  const auto t = static_cast<std::uint32_t>(2 * n + rule.offset);
  const std::uint32_t q = dividedByReciprocal(rule, t);
  const bool tie = q * rule.divisor == t;
  const std::int32_t level = static_cast<std::int32_t>(q) - rule.lift;
  return level - (tie ? (level & 1) : 0);
}

// scaledY(level, factor) with the division by a power of two as a shift:
// each y where the lanes cannot take it.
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

// scaledY as lane arithmetic where it needs no saturation: the factor is
// s x 2^-k with 1 <= k <= 42 and round(32768 |s| / 2^k) < 2^31. The
// magnitude |level| x |s| < 2^39 is rounded half to even by the shift and
// the sign put back, as rounding to even is symmetric. The factor is kept
// with the fewest significand bits; when |level| x |s| < 2^31 (|s| < 2^16)
// and k <= 31 the vector code works in 32-bit lanes (narrow).
struct YScaling {
  bool lanes = false;  // otherwise ScaledY computes each y
  bool narrow = false;
  std::uint32_t magnitude = 0, shift = 1;
  std::int32_t negate = 0;  // 0 or -1: the factor's sign
};

constexpr YScaling yScaling(ExactFloat factor) {
  YScaling rule;
  if (factor.exponent >= 0 || factor.exponent < -42) return rule;
  auto k = static_cast<std::uint32_t>(-factor.exponent);
  auto magnitude = static_cast<std::uint64_t>(factor.significand < 0 ? -factor.significand
                                                                     : factor.significand);
  while (k > 1 && magnitude != 0 && magnitude % 2 == 0) magnitude /= 2, --k;
  const std::uint64_t largest = (32768 * magnitude + (std::uint64_t{1} << (k - 1))) >> k;
  if (largest >= (std::uint64_t{1} << 31)) return rule;
  rule.lanes = true;
  rule.magnitude = static_cast<std::uint32_t>(magnitude);
  rule.shift = k;
  rule.negate = factor.significand < 0 ? -1 : 0;
  rule.narrow = magnitude < (1u << 16) && k <= 31;
  return rule;
}

// One lane of the y computation.
constexpr std::int32_t lanesY(const YScaling& rule, std::int32_t level) {
  const std::int32_t sign = level >> 31;
  const auto p = std::uint64_t{static_cast<std::uint32_t>((level ^ sign) - sign)} * rule.magnitude;
  const std::uint64_t rounded = roundHalfEvenShift(p, static_cast<std::int32_t>(rule.shift));
  const std::int32_t flip = sign ^ rule.negate;
  return (static_cast<std::int32_t>(rounded) ^ flip) - flip;
}

// Band numbers grow with q - seaLevel: band b is reached at step
// kBandThresholds[b - 1], so a band is the count of thresholds at or below
// its step.
inline constexpr auto kBandThresholds = [] {
  std::array<std::int32_t, kBands - 1> thresholds{};
  for (std::size_t i = 1; i < kBandSteps; ++i)
    if (kBandNumbers[i] != kBandNumbers[i - 1])
      thresholds[kBandNumbers[i] - 1] = static_cast<std::int32_t>(kLowestBandStep + std::int64_t(i));
  return thresholds;
}();

constexpr bool bandsGrowOneByOne() {
  for (std::size_t i = 1; i < kBandSteps; ++i)
    if (kBandNumbers[i] != kBandNumbers[i - 1] && kBandNumbers[i] != kBandNumbers[i - 1] + 1)
      return false;
  return kBandNumbers[0] == 0 && kBandNumbers[kBandSteps - 1] == kBands - 1;
}
static_assert(bandsGrowOneByOne());

// A sea level clamped so that q - seaLevel fits 32 bits and, for every q
// of -32768 .. 32768, falls in the same band as the exact difference.
constexpr std::int32_t laneSeaLevel(std::int32_t seaLevel) {
  return seaLevel < -65536 ? -65536 : seaLevel > 65536 ? 65536 : seaLevel;
}

constexpr std::int32_t bandByThresholds(std::int32_t step) {
  std::int32_t band = 0;
  for (std::int32_t threshold : kBandThresholds) band += step >= threshold;
  return band;
}

// Each slope difference is clamped to +-kSlopeCap: a clamped square alone
// reaches the last table entry, and two of them still fit 16 bits.
inline constexpr std::int32_t kSlopeCap = 58;
static_assert(kSlopeCap * kSlopeCap >= std::int64_t{kSlopeTableSize} - 1);
static_assert((kSlopeCap - 1) * (kSlopeCap - 1) < std::int64_t{kSlopeTableSize} - 1);
static_assert(2 * kSlopeCap * kSlopeCap <= INT16_MAX);

constexpr std::uint16_t cappedSlopeSquare(std::int32_t a, std::int32_t b, std::int32_t c) {
  const auto cap = [](std::int32_t v) {
    return v < -kSlopeCap ? -kSlopeCap : v > kSlopeCap ? kSlopeCap : v;
  };
  const std::int32_t alongRows = cap(c - a), alongCols = cap(b - a);
  const std::int32_t d = alongRows * alongRows + alongCols * alongCols;
  return static_cast<std::uint16_t>(d < std::int32_t{kSlopeTableSize} - 1 ? d
                                                                           : kSlopeTableSize - 1);
}

// kQuadColours as one list, entry bandStart + slope angle.
inline constexpr auto kQuadColourList = [] {
  std::array<QuadColour, kBands * (kSteepestSlope + 1)> list{};
  for (std::size_t band = 0; band < kBands; ++band)
    for (std::size_t slope = 0; slope <= kSteepestSlope; ++slope)
      list[band * (kSteepestSlope + 1) + slope] = kQuadColours[band][slope];
  return list;
}();

inline const QuadColour& blockColour(const StripBlock& block, std::int32_t k) {
  return kQuadColourList[block.bandStarts[k] + kSlopeAngles[block.slopeSquares[k]]];
}

// Levels and, when y.lanes, y of sample rows 0 .. count-1 of one column,
// rows stride samples apart from column; rows up to the next multiple of 4
// are filled from zero samples.
void fillColumnRows(const std::int16_t* column, std::size_t stride, std::int32_t count,
                    const PreviewLevelDivisor& level, const YScaling& y, std::int32_t* levels,
                    std::int32_t* ys);

// Samples (r, 0 .. columns-1) from `first`, for r = 0 .. rows-1 (rows <=
// kCarriedRows + 1, columns <= kTileColumns), into tile.samples[column][r].
void fillSampleTile(const std::int16_t* first, std::size_t stride, std::int32_t rows,
                    std::int32_t columns, SampleTile& tile);

// Band starts and slope squares of quads 0 .. count-1 from the block's levels
// of sample rows 0 .. count; seaLevel as laneSeaLevel gives it.
void fillQuadColours(std::int32_t count, std::int32_t seaLevel, StripBlock& block);

}  // namespace qz
