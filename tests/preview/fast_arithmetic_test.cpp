// The preview's inner-loop forms against the rules they replace, over every
// input that can reach them, and the whole call stream against a drawer
// written straight from the rules.
#include "fast_arithmetic.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "quad_colour_rule.hpp"
#include "recording_sink.hpp"

namespace qz::testing {
namespace {

TEST(FastArithmetic, ScaledYEqualsTheExactRoundingForEveryLevel) {
  std::mt19937 random(41);
  std::vector<float> factors{0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, -0.5f, 0.0f, -0.0f, 1e-7f,
                             1e-12f, 1e-13f, 1e-20f, 1e-45f, 1e6f, 8388607.5f, 8388608.0f,
                             3e9f, -3e9f};
  for (int i = 0; i < 300; ++i)
    factors.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0xBFFFFFFFu));
  for (float factor : factors) {
    const ExactFloat exact = *exactValue(factor);
    const ScaledY scaled(exact);
    for (std::int32_t level = -32768; level <= 32768; ++level)
      if (scaled(level) != scaledY(level, exact)) FAIL() << level << " x " << factor;
  }
}

TEST(FastArithmetic, SlopeTableEqualsTheThresholdSearch) {
  for (std::uint32_t d = 0; d < kSlopeTableSize; ++d) ASSERT_EQ(kSlopeAngles[d], slopeAngle(d)) << d;
  // Every larger d, which the table does not hold, is the steepest angle.
  for (std::uint64_t d : {std::uint64_t{kSlopeTableSize}, std::uint64_t{100000}, std::uint64_t{1} << 32,
                          ~std::uint64_t{0}})
    EXPECT_EQ(slopeAngle(d), kSteepestSlope) << d;
}

// The colour table by band number and slope, read as the strip loop reads
// it, for every quad level a sea level can meet.
TEST(FastArithmetic, QuadColoursAreTheShadedBandColoursAsChannelValues) {
  for (std::int32_t seaLevel : {0, 100, -1, INT32_MIN, INT32_MAX}) {
    for (std::int64_t q = -33000; q <= 33000; q += (q > -400 && q < 400) ? 1 : 97) {
      const std::int64_t step = std::clamp(q - seaLevel, kLowestBandStep, kHighestBandStep);
      const std::size_t band = kBandNumbers[static_cast<std::size_t>(step - kLowestBandStep)];
      for (std::int32_t slope = 0; slope <= kSteepestSlope; ++slope) {
        const auto level = static_cast<std::int32_t>(q);
        if (!sameBits(kQuadColours[band][static_cast<std::size_t>(slope)],
                      ruleQuadColour(level, seaLevel, slope)))
          FAIL() << "q " << q << " sea " << seaLevel << " slope " << slope;
      }
    }
  }
}

TEST(FastArithmetic, QuadLevelAndRowShiftEqualTheRoundedQuotients) {
  for (std::int64_t sum = -140000; sum <= 140000; ++sum)
    ASSERT_EQ(roundHalfEvenShift(sum, 2), roundHalfEvenDiv(sum, 4)) << sum;
  for (std::int32_t rows : {0, 1, 2, 3, 7, 1024, 1025})
    for (std::int32_t r = 0; r <= rows; ++r)
      ASSERT_EQ(roundHalfEvenShift(std::int64_t{rows} - 2 * r, 1), rowX(rows, r)) << rows << " " << r;
}

// The strip drawer halves rows - 2r in 32 bits: exact up to the largest rows
// a map with a column can have.
TEST(FastArithmetic, RowShiftIn32BitsEqualsTheRoundedQuotientUpToTheLargestRows) {
  constexpr std::int32_t kLargestRows = (1 << 29) - 2;  // (rows+1) x 2 columns x 2 bytes < 2^31
  ASSERT_FALSE(mapSizes(kLargestRows + 1, 1));
  ASSERT_TRUE(mapSizes(kLargestRows, 1));
  for (std::int32_t rows : {0, 1, 2, 3, 1024, 1025, kLargestRows - 1, kLargestRows})
    for (std::int32_t r : {0, 1, 2, 3, rows / 2, rows / 2 + 1, rows - 1, rows}) {
      if (r < 0 || r > rows) continue;
      ASSERT_EQ(roundHalfEvenShift(rows - 2 * r, 1), rowX(rows, r)) << rows << " " << r;
    }
}

// The preview as its rules read, one quad at a time.
std::vector<RecordedCall> referenceCalls(std::span<const std::int16_t> grid, std::int32_t rows,
                                         std::int32_t cols, std::int32_t heightRange,
                                         std::int32_t seaLevel, float exaggeration) {
  RecordingSink sink;
  const std::int32_t scale = heightScale(heightRange);
  const ExactFloat factor = *exactValue(exaggeration);
  const auto level = [&](std::int32_t r, std::int32_t c) {
    return previewLevel(grid[sampleIndex(r, c, cols)], scale);
  };
  for (std::int32_t c = 0; c < cols; ++c) {
    sink.beginStrip();
    std::int32_t lowerRight = 0, lowerLeft = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::int32_t a = level(r, c + 1), b = level(r, c);
      lowerRight = level(r + 1, c + 1), lowerLeft = level(r + 1, c);
      const Rgb colour = shaded(bandColour(quadLevel(a, b, lowerRight, lowerLeft), seaLevel),
                                slopeAngle(squaredSlope(a, b, lowerRight)));
      sink.colour(kChannelValues[colour.red], kChannelValues[colour.green], kChannelValues[colour.blue]);
      sink.vertex(rowX(rows, r), scaledY(a, factor), columnZ(cols, c + 1));
      sink.vertex(rowX(rows, r), scaledY(b, factor), columnZ(cols, c));
    }
    sink.vertex(rowX(rows, rows), scaledY(lowerRight, factor), columnZ(cols, c + 1));
    sink.vertex(rowX(rows, rows), scaledY(lowerLeft, factor), columnZ(cols, c));
    sink.endStrip();
  }
  return sink.calls;
}

TEST(FastArithmeticProperty, TheStreamEqualsTheOneDrawnStraightFromTheRules) {
  std::mt19937 random(42);
  const auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int trial = 0; trial < 300; ++trial) {
    // Blocks of rows are 256 long: some maps span several.
    const auto rows = static_cast<std::int32_t>(pick(0, 3) == 0 ? pick(250, 600) : pick(0, 9));
    const auto cols = static_cast<std::int32_t>(pick(0, 6));
    std::int32_t heightRange = 0;
    while (heightRange >> 8 == 0)
      heightRange = static_cast<std::int32_t>(pick(0, 1) ? pick(-70000, 70000) : pick(INT32_MIN, INT32_MAX));
    const auto seaLevel = static_cast<std::int32_t>(pick(0, 1) ? pick(-300, 300) : pick(INT32_MIN, INT32_MAX));
    const float exaggeration = std::bit_cast<float>(static_cast<std::uint32_t>(
        pick(0, 2) ? std::bit_cast<std::uint32_t>(static_cast<float>(pick(1, 40)) / 8.0f) : pick(0, 0x7F7FFFFF)));
    const bool wide = pick(0, 1);
    std::vector<std::int16_t> grid(mapSizes(rows, cols)->samples);
    for (auto& h : grid) h = static_cast<std::int16_t>(wide ? pick(INT16_MIN, INT16_MAX) : pick(-600, 1200));
    ASSERT_EQ(coreCalls(grid, rows, cols, heightRange, seaLevel, exaggeration),
              referenceCalls(grid, rows, cols, heightRange, seaLevel, exaggeration))
        << rows << "x" << cols << " range " << heightRange << " sea " << seaLevel << " exaggeration "
        << exaggeration;
  }
}

// Each strip hands its column c+1 to the next for sample rows up to
// kCarriedRows; taller maps work out the rest in both strips, and the
// block that crosses the carry's end is worked out whole. Columns are read
// kTileColumns at a time: wider maps refill the tile, the last one partly.
TEST(FastArithmeticProperty, MapsAroundTheCarriedColumnsEndGiveTheStreamOfTheRules) {
  std::mt19937 random(7);
  const std::int32_t sizes[][2] = {{kCarriedRows - 1, 3}, {kCarriedRows, 3}, {kCarriedRows + 1, 3},
                                   {kCarriedRows + kStripBlockRows + 3, 3}, {kCarriedRows + 1, 10},
                                   {1, kTileColumns}, {1, 2 * kTileColumns + 1}, {130, 3 * kTileColumns}};
  for (const auto& [rows, cols] : sizes) {
    for (const float exaggeration : {0.5f, 1e30f}) {  // y in lanes, and saturated one by one
      std::vector<std::int16_t> grid(mapSizes(rows, cols)->samples);
      for (auto& h : grid) h = static_cast<std::int16_t>(std::uniform_int_distribution<>(-600, 1200)(random));
      ASSERT_EQ(coreCalls(grid, rows, cols, 1024, 100, exaggeration),
                referenceCalls(grid, rows, cols, 1024, 100, exaggeration))
          << rows << "x" << cols << ", exaggeration " << exaggeration;
    }
  }
}

}  // namespace
}  // namespace qz::testing
