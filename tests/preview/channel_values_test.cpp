#include "channel_values.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace qz {
namespace {

// 255 * 2^40 * |g - v/255|, exact: every float g from 2^-9 up to 2 is a
// whole multiple of 2^-33, so g * 2^40 is an integer below 2^41.
std::int64_t scaledDistance(float g, std::uint32_t v) {
  const auto scaled = static_cast<std::int64_t>(std::ldexp(static_cast<double>(g), 40));
  return std::llabs(255 * scaled - (std::int64_t{v} << 40));
}

// f is nearer to v/255 than both its neighbours (a tie cannot occur: the
// distances are multiples of 255ths that differ by whole ulps).
bool isNearestFloat(float f, std::uint32_t v) {
  return scaledDistance(f, v) < scaledDistance(std::nextafter(f, 0.0f), v) &&
         scaledDistance(f, v) < scaledDistance(std::nextafter(f, 2.0f), v);
}

TEST(ChannelValues, EachIsTheFloatNearestToItsQuotient) {
  EXPECT_EQ(std::bit_cast<std::uint32_t>(kChannelValues[0]), 0u);
  for (std::uint32_t v = 1; v < 256; ++v)
    EXPECT_TRUE(isNearestFloat(kChannelValues[v], v)) << v << " -> " << kChannelValues[v];
}

TEST(ChannelValues, AgreeWithCorrectlyRoundedSingleDivision) {
  // IEEE single division rounds correctly, in the test's own rounding mode.
  for (std::uint32_t v = 0; v < 256; ++v)
    EXPECT_EQ(std::bit_cast<std::uint32_t>(kChannelValues[v]),
              std::bit_cast<std::uint32_t>(static_cast<float>(v) / 255.0f))
        << v;
}

TEST(ChannelValues, EndsAreExact) {
  EXPECT_EQ(kChannelValues[255], 1.0f);
  EXPECT_EQ(kChannelValues[0], 0.0f);
}

}  // namespace
}  // namespace qz
