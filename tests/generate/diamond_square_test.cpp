/*
 * Feeds the terrain generator a source that repeats one word, which makes every displacement
 * predictable and lets whole terrains be checked by arithmetic. Map owns the buffers and lends
 * them to generateMap, which starts from a flat grid at midHeight, displaces samples and then
 * derives levels and marks. Further tests cover the level division by itself, the number of words
 * drawn, maps larger than the height range and the size limits.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "generate_map.hpp"

namespace qz {
namespace {

// A word source that always yields the same word, and counts its draws.
struct ConstantSource {
  std::uint32_t word;
  std::int64_t draws = 0;
  // The count survives the run only because the source is passed by reference; a copy would leave
  // the caller's draws at 0.
  std::uint32_t operator()() { return ++draws, word; }
};

constexpr std::uint32_t kHalf = 0x80000000u;      // r = 0.5
constexpr std::uint32_t kZero = 0u;               // r = 0
constexpr std::uint32_t kAlmostOne = 0xFFFFFFFFu;  // r = 1 - 2^-32

struct Map {
  std::int32_t rows, cols;
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;

  // Inside the initializers rows and cols mean the parameters, so the sizes do not depend on the
  // order of the members. The dimensions must be ones mapSizes accepts.
  Map(std::int32_t rows, std::int32_t cols)
      : rows(rows), cols(cols), grid(mapSizes(rows, cols)->samples),
        mask(mapSizes(rows, cols)->cells), levels(mapSizes(rows, cols)->cells) {}
  std::int16_t at(std::int32_t r, std::int32_t c) const { return grid[sampleIndex(r, c, cols)]; }
  // The result refers to this object's vectors, so the Map must outlive its use and the vectors
  // must not be resized meanwhile.
  GeneratedMap spans() { return {grid, mask, levels}; }
};

// The side also serves as the height range, so the subdivided square spans the whole grid.
Map generateSquare(std::int32_t side, std::uint32_t seaLevel, ConstantSource& source) {
  Map map(side, side);
  generateMap(map.spans(), side, side, side, seaLevel, source);
  return map;
}

// The offset is (r - 0.5) x step, rounded towards minus infinity. For r = 0 and step INT32_MAX
// that is -1073741823.5, hence -1073741824.
TEST(Displacement, IsTheFlooredOffsetOfTheDrawTimesTheStep) {
  EXPECT_EQ(displacement(kHalf, 256), 0);
  EXPECT_EQ(displacement(kZero, 256), -128);
  EXPECT_EQ(displacement(kAlmostOne, 256), 127);
  EXPECT_EQ(displacement(kZero, 3), -2);        // -1.5 floors to -2
  EXPECT_EQ(displacement(kAlmostOne, 3), 1);    // 1.4999... floors to 1
  EXPECT_EQ(displacement(kHalf - 1, 2), -1);    // just below 0.5
  EXPECT_EQ(displacement(kZero, INT32_MAX), -1073741824);
}

TEST(Generator, HalfDrawsLeaveTheFlatStartingGrid) {
  // Every level is 128, so sea level 127 makes all land and 128 makes all sea: a level equal to
  // the sea level is not land.
  for (std::uint32_t sea : {127u, 128u}) {
    ConstantSource half{kHalf};
    const Map map = generateSquare(256, sea, half);
    EXPECT_TRUE(std::all_of(map.grid.begin(), map.grid.end(), [](auto h) { return h == 128; }));
    EXPECT_TRUE(std::all_of(map.levels.begin(), map.levels.end(), [](auto l) { return l == 128; }));
    const std::uint8_t mark = sea == 127 ? 255 : 0;
    EXPECT_TRUE(std::all_of(map.mask.begin(), map.mask.end(), [&](auto m) { return m == mark; }));
  }
}

TEST(Generator, ZeroDrawsGiveTheKnownLowTerrain) {
  ConstantSource zero{kZero};
  const Map map = generateSquare(256, 127, zero);
  // The first step moves by -128. The centre averages four corners of 128 and lands on 0, and the
  // right and bottom midpoints give 0 from two corners.
  EXPECT_EQ(map.at(128, 256), 0);
  EXPECT_EQ(map.at(256, 128), 0);
  EXPECT_EQ(map.at(128, 128), 0);
  // An edge sample here has three neighbours, two corners and the centre: (128 + 128 + 0) / 3 -
  // 128 floors to -43.
  EXPECT_EQ(map.at(0, 128), -43);
  EXPECT_EQ(map.at(128, 0), -43);
  // The next step, 128, moves by -64. The four diagonal neighbours are 128, -43, -43 and 0, so 42
  // / 4 - 64 = -53.5 floors to -54.
  EXPECT_EQ(map.at(64, 64), -54);
  EXPECT_EQ(map.at(0, 64), -54);
  EXPECT_EQ(map.at(64, 0), -54);
  for (auto [r, c] : {std::pair{0, 0}, {0, 256}, {256, 0}, {256, 256}}) EXPECT_EQ(map.at(r, c), 128);
  EXPECT_EQ(*std::min_element(map.grid.begin(), map.grid.end()), -138);
  EXPECT_EQ(*std::max_element(map.grid.begin(), map.grid.end()), 128);

  const std::vector<std::uint8_t> firstLevels(map.levels.begin(), map.levels.begin() + 8);
  EXPECT_EQ(firstLevels, (std::vector<std::uint8_t>{128, 105, 93, 81, 76, 63, 57, 50}));
  // Only the first cell keeps its corner height of 128, above sea level 127; the rest of row 0 has
  // sunk below it.
  EXPECT_EQ(map.mask[0], 255);
  EXPECT_TRUE(std::all_of(map.mask.begin() + 1, map.mask.begin() + 256, [](auto m) { return m == 0; }));
}

TEST(Generator, AlmostOneDrawsGiveTheKnownHighTerrain) {
  ConstantSource high{kAlmostOne};
  const Map map = generateSquare(256, 127, high);
  // The displacement is 127 here, so the midpoints reach 128 + 127 = 255. The top edge gets (128 +
  // 128 + 255) / 3, which is 170.33, plus 127, floored to 297.
  EXPECT_EQ(map.at(128, 256), 255);
  EXPECT_EQ(map.at(256, 128), 255);
  EXPECT_EQ(map.at(128, 128), 255);
  EXPECT_EQ(map.at(0, 128), 297);
  EXPECT_EQ(map.at(128, 0), 297);
}

// Heights leave the 0 to 255 level range on both sides, which is why the levels need clamping.
TEST(Generator, ExtremeDrawsReachTheHeightBounds) {
  struct Case { std::int32_t side; std::int16_t lowest, highest; };
  for (auto [side, lowest, highest] : {Case{256, -138, 379}, Case{512, -274, 770}}) {
    ConstantSource zero{kZero}, high{kAlmostOne};
    const Map low = generateSquare(side, 0, zero);
    const Map top = generateSquare(side, 0, high);
    EXPECT_EQ(*std::min_element(low.grid.begin(), low.grid.end()), lowest) << side;
    EXPECT_EQ(*std::max_element(top.grid.begin(), top.grid.end()), highest) << side;
    // Upward draws never take a sample below its start, and the corners stay at side / 2, so that
    // is the minimum.
    EXPECT_EQ(*std::min_element(top.grid.begin(), top.grid.end()), side / 2) << side;
  }
}

// Every sample except the four corners draws once: (side + 1)^2 - 4, which is 25 - 4 = 21 for side
// 4 and 81 - 4 = 77 for side 8.
TEST(Generator, DrawsOneWordPerComputedSample) {
  for (auto [side, draws] : {std::pair{4, 21}, {8, 77}, {256, 2 * 255 + 65535}}) {
    ConstantSource counting{kHalf};
    generateSquare(side, 0, counting);
    EXPECT_EQ(counting.draws, draws) << side;
  }
}

// The quotient is floored before clamping, so 7 / -2 becomes -4 and then 0, and -32768 / -128 =
// 256 becomes 255. With scale 0 the sign of the height decides: positive gives 255, zero and
// negative give 0.
TEST(Generator, LevelsFloorAndClampTheHeights) {
  struct Case { std::int16_t height; std::int32_t scale; std::uint8_t level; };
  for (auto [h, scale, level] : {Case{-1, 2, 0}, {511, 2, 255}, {512, 2, 255}, {770, 2, 255},
                                 {201, 2, 100}, {-138, 1, 0}, {379, 1, 255}, {128, 1, 128},
                                 {5, 0, 255}, {0, 0, 0}, {-5, 0, 0}, {-10, -1, 10},
                                 {-32768, -128, 255}, {7, -2, 0}})
    EXPECT_EQ(generatedLevel(h, scale), level) << h << " / " << scale;
}

TEST(Generator, LevelOfEveryHeightIsTheClampedFloorQuotient) {
  // Scale 0 is absent because it has no quotient to compare with; the table above covers it.
  for (std::int32_t scale : {-300, -128, -2, -1, 1, 2, 3, 4, 7, 128, 255, 256, 32768, 8388607}) {
    // The counter is wider than a height, since a sixteen-bit one could never exceed INT16_MAX and
    // end the loop.
    for (std::int32_t h = INT16_MIN; h <= INT16_MAX; ++h) {
      const std::int64_t q = floorDiv(h, scale);
      const std::uint8_t expected = q < 0 ? 0 : q > 255 ? 255 : static_cast<std::uint8_t>(q);
      ASSERT_EQ(generatedLevel(static_cast<std::int16_t>(h), scale), expected) << h << " / " << scale;
    }
  }
}

TEST(Generator, SeaLevelAboveEveryLevelMakesAllSea) {
  // Levels stop at 255, so neither value leaves any land. Read as signed, 4294967295 would be -1
  // and turn every cell into land.
  for (std::uint32_t sea : {255u, 4294967295u}) {
    ConstantSource high{kAlmostOne};
    const Map map = generateSquare(64, sea, high);
    EXPECT_TRUE(std::all_of(map.mask.begin(), map.mask.end(), [](auto m) { return m == 0; }));
  }
  ConstantSource high{kAlmostOne};
  // At sea level 0 a cell of level 0 is still sea, and land starts at 1.
  const Map map = generateSquare(64, 0, high);
  for (std::size_t i = 0; i < map.mask.size(); ++i)
    ASSERT_EQ(map.mask[i], map.levels[i] >= 1 ? 255 : 0) << i;
}

TEST(Generator, UnitRangeNeedsNoSquareAndRunsNoPass) {
  ConstantSource counting{kZero};
  Map map(3, 5);
  generateMap(map.spans(), 3, 5, 1, 0, counting);
  EXPECT_EQ(counting.draws, 0);
  // midHeight(1) is 0 (0.5 rounds to even); heightScale 0 maps 0 to level 0.
  EXPECT_TRUE(std::all_of(map.grid.begin(), map.grid.end(), [](auto h) { return h == 0; }));
  EXPECT_TRUE(std::all_of(map.levels.begin(), map.levels.end(), [](auto l) { return l == 0; }));
}

TEST(Generator, LargerMapThanRangeCoversOnlyTheTopLeftBlock) {
  ConstantSource zero{kZero};
  Map map(16, 16);
  // A zero word at step 4 moves a sample by -2, so computed samples show up as different from 2.
  generateMap(map.spans(), 16, 16, 4, 0, zero);  // midHeight 2
  EXPECT_NE(map.at(2, 2), 2);                  // inside the block
  EXPECT_EQ(map.at(4, 2), 2);                  // the block's last row keeps midHeight
  EXPECT_EQ(map.at(2, 4), 2);                  // and its last column
  EXPECT_EQ(map.at(10, 10), 2);                // outside the block
  EXPECT_NE(map.at(2, 16), 2);                 // right border of the grid
  EXPECT_NE(map.at(16, 2), 2);                 // bottom border of the grid
}

TEST(Generator, EveryAdmittedSizeStaysInsideTheGridAndKeepsItsCorners) {
  // Odd and non-power-of-two steps included; the sanitizer build checks
  // every access, the corners are never computed.
  for (std::int32_t range = 2; range <= 40; ++range) {
    // Sides up to two beyond the range put the grid's border apart from the subdivided block.
    for (std::int32_t side = range; side <= range + 2; ++side) {
      ConstantSource zero{kZero};
      Map map(side, side);
      generateMap(map.spans(), side, side, range, 0, zero);
      const std::int16_t mid = midHeight(range);
      for (auto [r, c] : {std::pair{0, 0}, {0, side}, {side, 0}, {side, side}})
        ASSERT_EQ(map.at(r, c), mid) << range << " on " << side;
    }
  }
}

// Ranges of 1 and below, negative ones included, accept unequal sides but still need both sides
// positive. From 2 upwards neither side may be shorter than the range.
TEST(Generator, LimitsAdmitOnlyGridsTheSubdivisionStaysInside) {
  EXPECT_TRUE(withinGeneratorLimits(256, 256, 256));
  EXPECT_TRUE(withinGeneratorLimits(300, 300, 256));
  EXPECT_TRUE(withinGeneratorLimits(3, 7, 1));
  EXPECT_TRUE(withinGeneratorLimits(3, 7, -500));
  EXPECT_FALSE(withinGeneratorLimits(0, 4, 1));
  EXPECT_FALSE(withinGeneratorLimits(4, 0, 1));
  EXPECT_FALSE(withinGeneratorLimits(256, 255, 256));
  EXPECT_FALSE(withinGeneratorLimits(255, 255, 256));
  EXPECT_FALSE(withinGeneratorLimits(-4, -4, 1));
}

}  // namespace
}  // namespace qz
