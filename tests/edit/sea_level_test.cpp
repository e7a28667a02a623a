#include "sea_level.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "map_model.hpp"
#include "level_import.hpp"
#include "random_map.hpp"

namespace qz {
namespace {

std::vector<std::uint8_t> mask(const std::vector<std::uint8_t>& levels, std::uint32_t seaLevel) {
  std::vector<std::uint8_t> out(levels.size(), 0x5A);
  maskLevelMap(levels, seaLevel, out);
  return out;
}

TEST(SeaLevel, WorkedExamples) {
  const std::vector<std::uint8_t> levels{0, 100, 101, 255, 1, 100};
  struct Case { std::uint32_t seaLevel; std::vector<std::uint8_t> mask; };
  for (const Case& c : {Case{100, {0, 0, 255, 255, 0, 0}},
                        {0, {0, 255, 255, 255, 255, 255}},
                        {254, {0, 0, 0, 255, 0, 0}},
                        {255, {0, 0, 0, 0, 0, 0}},
                        {256, {0, 0, 0, 0, 0, 0}},   // not 256 mod 256 = 0
                        {0x80000000u, {0, 0, 0, 0, 0, 0}},
                        {UINT32_MAX, {0, 0, 0, 0, 0, 0}}}) {  // not -1
    EXPECT_EQ(mask(levels, c.seaLevel), c.mask) << c.seaLevel;
  }
}

TEST(SeaLevel, AnEmptyMapWritesNothing) {
  std::vector<std::uint8_t> none;
  maskLevelMap(none, 0, none);
  EXPECT_TRUE(none.empty());
}

TEST(SeaLevelProperty, EqualsTheMaskOfTheImport) {
  test::RandomMaps random(314);
  for (int trial = 0; trial < 300; ++trial) {
    const std::int32_t rows = random.side(), cols = random.side();
    const auto sizes = *mapSizes(rows, cols);
    const auto levels = random.levels(sizes.cells);
    const std::uint32_t seaLevel = random.seaLevel();
    std::vector<std::int16_t> grid(sizes.samples);
    std::vector<std::uint8_t> importMask(sizes.cells);
    importLevelMapWithMask(levels, rows, cols, random.heightRange(), seaLevel, grid, importMask);
    EXPECT_EQ(mask(levels, seaLevel), importMask) << rows << "x" << cols << " sea " << seaLevel;
  }
}

}  // namespace
}  // namespace qz
