/*
 * Checks the preview's integer arithmetic against worked tables, in the order a sample travels:
 * division to a level, the mean and squared slope of a quad's corner levels, map coordinates, then
 * the scaled height. Quotients and products round to the nearest integer, with exact halves going
 * to the even neighbour. Heights go through the local helper, which splits the float factor into
 * an integer significand and a power of two before multiplying. The last test compares that path
 * with double arithmetic.
 */
#include "preview_arithmetic.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace qz {
namespace {

// Ties show the rule: 201 / 2 = 100.5 gives 100, while 203 / 2 = 101.5 gives 102. The level needs
// more than 16 bits, since -32768 / -1 is 32768. A negative scale flips the sign before rounding,
// so -41 / -2 = 20.5 gives 20.
TEST(PreviewArithmetic, PreviewLevelsRoundHalfToEvenWithoutNarrowing) {
  struct Case { std::int16_t sample; std::int32_t scale, level; };
  for (auto [sample, scale, level] :
       {Case{201, 2, 100}, {203, 2, 102}, {-3, 2, -2}, {800, 2, 400}, {-1, 2, 0},
        {32767, 1, 32767}, {-32768, -1, 32768}, {-32768, 1, -32768}, {300, 1, 300},
        {20, -2, -10}, {-41, -2, 20}, {5, 8388607, 0}, {6, 4, 2}, {10, 4, 2}})
    EXPECT_EQ(previewLevel(sample, scale), level) << sample << "/" << scale;
}

TEST(PreviewArithmetic, QuadLevelIsTheRoundedMean) {
  EXPECT_EQ(quadLevel(100, 100, 102, 100), 100);  // 100.5
  EXPECT_EQ(quadLevel(101, 100, 102, 102), 101);  // 101.25
  EXPECT_EQ(quadLevel(102, 100, -20, -2), 45);
  EXPECT_EQ(quadLevel(102, 102, 400, -20), 146);
  EXPECT_EQ(quadLevel(1, 0, 0, 0), 0);    // 0.25
  EXPECT_EQ(quadLevel(3, 0, 0, 0), 1);    // 0.75
  EXPECT_EQ(quadLevel(-2, 0, 0, 0), 0);   // -0.5
  EXPECT_EQ(quadLevel(-6, 0, 0, 0), -2);  // -1.5
  // The largest level in all four corners sums to 131072, so the sum has to be formed in more than
  // 16 bits.
  EXPECT_EQ(quadLevel(32768, 32768, 32768, 32768), 32768);
}

TEST(PreviewArithmetic, SquaredSlopeUsesCornersAAndBAndC) {
  EXPECT_EQ(squaredSlope(100, 100, 102), 4u);
  // One step from A to B and one from A to C give 1 + 1; the difference of 2 between B and C does
  // not enter.
  EXPECT_EQ(squaredSlope(101, 100, 102), 2u);
  EXPECT_EQ(squaredSlope(102, 100, -20), 14888u);  // 122^2 + 2^2
  // Both differences are 65536, so the result is 2^33 and needs a 64-bit type.
  EXPECT_EQ(squaredSlope(-32768, 32768, 32768), 2 * 65536ull * 65536ull);
}

TEST(PreviewArithmetic, CoordinatesCentreTheMapAndRoundHalvesToEven) {
  struct Case { std::int32_t size; std::int64_t index; std::int32_t x, z; };
  for (auto [size, index, x, z] :
       {Case{2, 0, 1, -1}, {2, 1, 0, 0}, {2, 2, -1, 1}, {3, 0, 2, -2}, {3, 1, 0, 0},
        {3, 2, 0, 0}, {3, 3, -2, 2}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0},
        {5, 4, -2, 2}, {INT32_MAX, 0, 1073741824, -1073741824},
        {INT32_MAX, INT32_MAX, -1073741824, 1073741824}}) {
    // x falls as the row index grows and z rises with the column index: size 3, index 0 lies 1.5
    // from the centre, giving x = 2 and z = -2.
    EXPECT_EQ(rowX(size, index), x) << size << " row " << index;
    EXPECT_EQ(columnZ(size, index), z) << size << " column " << index;
  }
}

// The factor must be finite, because the optional is dereferenced without a check.
std::int32_t scaled(std::int32_t level, float factor) { return scaledY(level, *exactValue(factor)); }

TEST(PreviewArithmetic, ExactValueReadsEveryFiniteFloat) {
  struct Case { float f; std::int64_t significand; std::int32_t exponent; };
  for (auto [f, significand, exponent] :
       {Case{1.0f, 1 << 23, -23}, {-0.5f, -(1 << 23), -24}, {0.0f, 0, -149}, {-0.0f, 0, -149},
        {0.1f, 13421773, -27}, {std::numeric_limits<float>::denorm_min(), 1, -149},
        {std::numeric_limits<float>::max(), (1 << 24) - 1, 104}}) {
    const auto exact = exactValue(f);
    // Stops the test here on an empty result, before the dereferences below.
    ASSERT_TRUE(exact.has_value()) << f;
    EXPECT_EQ(exact->significand, significand) << f;
    EXPECT_EQ(exact->exponent, exponent) << f;
  }
  EXPECT_FALSE(exactValue(std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(exactValue(-std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(exactValue(std::numeric_limits<float>::quiet_NaN()));
}

// 5 x 0.1f gives 1 because the float lies slightly above one tenth, which puts the exact product
// just over one half.
TEST(PreviewArithmetic, YIsTheExactProductRoundedHalfToEven) {
  struct Case { std::int32_t level; float factor; std::int32_t y; };
  for (auto [level, factor, y] :
       {Case{5, 0.1f, 1}, {-5, 0.1f, -1}, {101, 0.5f, 50}, {103, 0.5f, 52}, {-3, 0.5f, -2},
        {-1, 0.5f, 0}, {100, 0.5f, 50}, {-20, 0.5f, -10}, {400, 0.5f, 200}, {7, 1.0f, 7},
        {7, -2.0f, -14}, {32768, 0.25f, 8192}, {1, 0.5f, 0}, {3, 0.5f, 2},
        {4, 0.1f, 0}, {15, 0.1f, 2}, {25, 0.1f, 3},  // 2.5000000373 is above the tie
        {32768, std::numeric_limits<float>::denorm_min(), 0}, {0, 3e38f, 0},
        {1, 0.0f, 0}, {-1, -0.0f, 0}, {3, 1024.0f, 3072}})
    EXPECT_EQ(scaled(level, factor), y) << level << " x " << factor;
}

TEST(PreviewArithmetic, YSaturatesAtTheEndsOfTheInt32Range) {
  EXPECT_EQ(scaled(32768, 65536.0f), INT32_MAX);   // exactly 2^31
  EXPECT_EQ(scaled(-32768, 65536.0f), INT32_MIN);  // exactly -2^31 fits
  // 2^31 - 65536, still in range, so it must come back unclamped.
  EXPECT_EQ(scaled(32767, 65536.0f), 2147418112);
  EXPECT_EQ(scaled(1, 2147483648.0f), INT32_MAX);
  EXPECT_EQ(scaled(-1, 2147483648.0f), INT32_MIN);
  EXPECT_EQ(scaled(1, 1e30f), INT32_MAX);
  EXPECT_EQ(scaled(-2, std::numeric_limits<float>::max()), INT32_MIN);
  EXPECT_EQ(scaled(3, -1e30f), INT32_MIN);
  EXPECT_EQ(scaled(1, 2147483520.0f), 2147483520);  // largest float below 2^31
  EXPECT_EQ(scaled(-1, 2147483520.0f), -2147483520);
  EXPECT_EQ(scaled(32768, 65537.0f), INT32_MAX);
}

// A level has at most 16 significant bits and a float 24, so a product needs at most 40 of a
// double's 53. The expected value relies on nearbyint running in the default rounding mode, which
// also sends ties to even.
TEST(PreviewArithmetic, YMatchesDoublePrecisionOnASweep) {
  // Double precision holds every product of a level and a float exactly.
  for (std::int32_t level = -32768; level <= 32768; level += 97)
    for (float factor : {0.1f, 0.3f, 0.7f, 1.5f, 2.25f, 1e-3f, 123.456f, -0.37f})
      EXPECT_EQ(scaled(level, factor),
                static_cast<std::int32_t>(std::nearbyint(double(level) * double(factor))))
          << level << " x " << factor;
}

}  // namespace
}  // namespace qz
