/*
 * Marks level maps against the unsigned sea level rule at its edge values, and checks that an
 * empty map is accepted.
 */
#include "sea_level.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map_model.hpp"
#include "sea_levels.hpp"

namespace qz {
namespace {

std::vector<std::uint8_t> mask(const std::vector<std::uint8_t>& levels, std::uint32_t seaLevel) {
  // The fill is no valid mark, so a skipped cell fails the comparison.
  std::vector<std::uint8_t> out(levels.size(), 0x5A);
  maskLevelMap(levels, seaLevel, out);
  return out;
}

TEST(SeaLevel, EveryLevelIsMarkedByTheUnsignedRule) {
  for (std::uint32_t seaLevel : test::kSeaLevelEdges)
    EXPECT_EQ(mask(test::kLevelEdges, seaLevel), test::ruleMask(test::kLevelEdges, seaLevel)) << seaLevel;
}

TEST(SeaLevel, AnEmptyMapWritesNothing) {
  std::vector<std::uint8_t> none;
  maskLevelMap(none, 0, none);
  EXPECT_TRUE(none.empty());
}

}  // namespace
}  // namespace qz
