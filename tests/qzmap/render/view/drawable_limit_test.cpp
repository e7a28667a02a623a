/*
 * Checks how the largest drawable size is worked out from three GL limits plus a fixed pixel
 * bound, and how a requested window size is cut down to it. The first test covers building the
 * limit, the second applying it, where holding a size and asking whether it fits must agree.
 */
#include "render/view/drawable_limit.hpp"

#include <gtest/gtest.h>

namespace qz::tool {
namespace {

TEST(DrawableLimit, TakesTheSmallestSideGlReportsAndTheByteBound) {
  struct Case {
    std::int32_t viewportWidth, viewportHeight, renderbuffer;
    DrawableSize sides;
  };
  // The largest 32-bit integer, which a side keeps when each value reported for it is 0, since 0
  // counts as no limit and not as the smallest one.
  constexpr std::int32_t kNone = 2147483647;
  for (const Case& c : {Case{16384, 16384, 16384, {16384, 16384}},  // Mesa's llvmpipe
                        Case{32768, 16384, 8192, {8192, 8192}},
                        Case{8192, 4096, 16384, {8192, 4096}},
                        Case{4096, 4096, 0, {4096, 4096}},  // no framebuffer objects
                        Case{0, 0, 0, {kNone, kNone}}}) {
    const DrawableLimit limit = drawableLimit(c.viewportWidth, c.viewportHeight, c.renderbuffer);
    EXPECT_EQ(limit.sides, c.sides) << c.viewportWidth << " " << c.viewportHeight << " " << c.renderbuffer;
    EXPECT_EQ(limit.pixels, kMaxDrawablePixels);
  }
  EXPECT_EQ(kMaxDrawablePixels * 4, std::int64_t{128} << 20) << "128 MiB a buffer";
  EXPECT_GE(kMaxDrawablePixels, std::int64_t{7680} * 4320) << "an 8K screen fits";
  EXPECT_EQ(describe(drawableLimit(16384, 16384, 16384)), "16384 x 16384 and 33554432 pixels in all");
}

TEST(DrawableLimit, HoldsALargerWindowToTheLargestOfItsShapeThatFits) {
  const DrawableLimit limit = drawableLimit(16384, 16384, 16384);
  struct Case {
    DrawableSize size, held;
  };
  // Sides are cut one by one, then both shrink by one factor if the pixels are still too many:
  // 16384 x 16384 shrinks by sqrt(1/8) to 5792.6, rounded down to 5792.
  for (const Case& c : {Case{{320, 240}, {320, 240}},                 // fits: itself
                        Case{{16384, 2048}, {16384, 2048}},           // exactly the pixels
                        Case{{23170, 23170}, {5792, 5792}},           // Mesa crashed at this one
                        Case{{16384, 16384}, {5792, 5792}},           // within the sides, not the pixels
                        Case{{16384, 2049}, {16380, 2048}},           // one factor for both sides
                        Case{{40000, 100}, {16384, 100}},             // a side alone
                        Case{{100, 40000}, {100, 16384}},
                        Case{{1, 1 << 30}, {1, 16384}}}) {
    const DrawableSize held = heldWithin(limit, c.size);
    EXPECT_EQ(held, c.held) << c.size.width << " x " << c.size.height;
    EXPECT_TRUE(fits(limit, held));
    EXPECT_EQ(fits(limit, c.size), c.size == c.held);
  }
  // The pixels' bound alone, for a driver that reports huge sides.
  const DrawableLimit wide = drawableLimit(1 << 20, 1 << 20, 0);
  // The factor is sqrt(33554432 / 600000000), about 0.2365, which gives 7094 x 4729.
  const DrawableSize held = heldWithin(wide, {30000, 20000});
  EXPECT_TRUE(fits(wide, held));
  EXPECT_GT(std::int64_t{held.width + 1} * (held.height + 1), kMaxDrawablePixels) << "no smaller than it must be";
  EXPECT_NEAR(double(held.width) / held.height, 1.5, 0.001) << "the window keeps its shape";
  EXPECT_FALSE(fits(wide, {30000, 20000}));
  // Few pixels, but one side is a single step too long.
  EXPECT_FALSE(fits(limit, {16385, 1}));
  EXPECT_FALSE(fits(limit, {1, 16385}));
}

}  // namespace
}  // namespace qz::tool
