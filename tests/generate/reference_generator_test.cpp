#include "reference_generator.hpp"

#include <gtest/gtest.h>

#include "generate_map.hpp"

namespace qz {
namespace {

TEST(ReferenceGenerator, IntegerGenerationEqualsTheRealArithmeticOne) {
  for (std::uint32_t seed : {0u, 7u, 1234567u, 0xDEADBEEFu}) {
    for (int side : {256, 512, 1024}) {
      const reference::Map expected = reference::generate(side, 100 + seed % 50, seed);
      const MapSizes sizes = *mapSizes(side, side);
      std::vector<std::int16_t> grid(sizes.samples);
      std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
      generateSeeded({grid, mask, levels}, side, side, side, 100 + seed % 50, seed);
      ASSERT_EQ(grid, expected.grid) << "seed " << seed << " side " << side;
      ASSERT_EQ(mask, expected.mask) << "seed " << seed << " side " << side;
      ASSERT_EQ(levels, expected.levels) << "seed " << seed << " side " << side;
    }
  }
}

// Sides that are not powers of two give odd steps in the later passes and a
// heightScale that is not a power of two (3, 3 and 5), which the levels
// must divide by rather than shift by.
TEST(ReferenceGenerator, SidesThatAreNotPowersOfTwoGiveTheRealArithmeticMap) {
  for (int side : {768, 1000, 1280}) {
    const std::uint32_t seed = 4242u + side;
    const reference::Map expected = reference::generate(side, 120, seed);
    const MapSizes sizes = *mapSizes(side, side);
    std::vector<std::int16_t> grid(sizes.samples);
    std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
    generateSeeded({grid, mask, levels}, side, side, side, 120, seed);
    ASSERT_EQ(grid, expected.grid) << "side " << side;
    ASSERT_EQ(levels, expected.levels) << "side " << side;
    ASSERT_EQ(mask, expected.mask) << "side " << side;
  }
}

}  // namespace
}  // namespace qz
