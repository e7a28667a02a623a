// The quad colour tables against the rules they replace, over every input
// that can reach them.
#include "quad_colour_tables.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "quad_colour_rule.hpp"

namespace qz::testing {
namespace {

TEST(QuadColourTables, SlopeTableEqualsTheThresholdSearch) {
  for (std::uint32_t d = 0; d < kSlopeTableSize; ++d) ASSERT_EQ(kSlopeAngles[d], slopeAngle(d)) << d;
  // Every larger d, which the table does not hold, is the steepest angle.
  for (std::uint64_t d : {std::uint64_t{kSlopeTableSize}, std::uint64_t{100000}, std::uint64_t{1} << 32,
                          ~std::uint64_t{0}})
    EXPECT_EQ(slopeAngle(d), kSteepestSlope) << d;
}

// The colour table by band number and slope, read as the strip loop reads
// it, for every quad level a sea level can meet.
TEST(QuadColourTables, QuadColoursAreTheShadedBandColoursAsChannelValues) {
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

}  // namespace
}  // namespace qz::testing
