/*
 * Checks that luma turns an RGB colour into one gray byte with the BT.601 weights.
 */
#include "codec/images.hpp"

#include <gtest/gtest.h>

namespace qz::tool {
namespace {

TEST(Luma, Bt601WeightsRoundedHalfUp) {
  struct Case { std::uint8_t r, g, b, y; };
  // Full green gives 0.587 * 255 = 149.685, rounded to 150.
  for (const Case c : {Case{0, 0, 0, 0}, Case{255, 255, 255, 255}, Case{255, 0, 0, 76},
                       Case{0, 255, 0, 150}, Case{0, 0, 255, 29}, Case{100, 100, 100, 100},
                       Case{10, 20, 30, 18}, Case{1, 1, 0, 1}}) {
    EXPECT_EQ(luma(c.r, c.g, c.b), c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

}  // namespace
}  // namespace qz::tool
