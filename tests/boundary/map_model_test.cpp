#include "boundary/map_model.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace qz {
namespace {

struct IntCase {
  std::int64_t in;
  std::int64_t expected;
};

TEST(MapModel, HeightScaleIsFloorOfRangeOver256) {
  for (auto [range, scale] : {IntCase{767, 2}, {1024, 4}, {256, 1}, {255, 0}, {0, 0},
                              {32768, 128}, {-1, -1}, {-256, -1}, {-257, -2},
                              {INT32_MIN, -8388608}, {INT32_MAX, 8388607}})
    EXPECT_EQ(heightScale(static_cast<std::int32_t>(range)), scale) << range;
}

TEST(MapModel, MidHeightRoundsHalfToEvenAndSaturates) {
  for (auto [range, mid] : {IntCase{600, 300}, {601, 300}, {603, 302}, {1024, 512},
                            {255, 128}, {65533, 32766}, {65534, 32767}, {65535, -32768},
                            {-1, 0}, {-3, -2}, {-65536, -32768}, {-65537, -32768},
                            {INT32_MAX, -32768}})
    EXPECT_EQ(midHeight(static_cast<std::int32_t>(range)), mid) << range;
}

TEST(MapModel, FloorDivisionRoundsTowardMinusInfinity) {
  struct Case { std::int64_t n, d, q; };
  for (auto [n, d, q] : {Case{-7, 2, -4}, {7, 3, 2}, {-1, 4, -1}, {-8, 4, -2}, {7, -2, -4},
                         {-7, -2, 3}, {0, 5, 0}, {511, 2, 255}, {-1, 2, -1}})
    EXPECT_EQ(floorDiv(n, d), q) << n << "/" << d;
}

TEST(MapModel, RoundingDivisionBreaksTiesToEven) {
  struct Case { std::int64_t n, d, q; };
  for (auto [n, d, q] : {Case{201, 2, 100}, {203, 2, 102}, {-3, 2, -2}, {-1, 2, 0},
                         {1001, 2, 500}, {1003, 2, 502}, {402, 4, 100}, {405, 4, 101},
                         {406, 4, 102}, {-406, 4, -102}, {7, -2, -4}, {5, -2, -2},
                         {2, 3, 1}, {-2, 3, -1}})
    EXPECT_EQ(roundHalfEvenDiv(n, d), q) << n << "/" << d;
}

TEST(MapModel, IntegerResultsKeepTheirLow16Bits) {
  for (auto [v, h] : {IntCase{32768, -32768}, {65535, -1}, {65280, -256}, {65536, 0},
                      {-32769, 32767}, {1234, 1234}, {-1, -1}})
    EXPECT_EQ(wrapToHeight(v), h) << v;
}

TEST(MapModel, OutOfRangeRealResultsBecomeMinus32768) {
  for (auto [v, h] : {IntCase{32767, 32767}, {32768, -32768}, {-32768, -32768},
                      {-32769, -32768}, {100000, -32768}, {0, 0}, {-5, -5}})
    EXPECT_EQ(saturateToHeight(v), h) << v;
}

TEST(MapModel, LandIsALevelAboveTheSeaComparedUnsigned) {
  struct Case { std::uint8_t level; std::uint32_t sea; std::uint8_t mark; };
  for (auto [level, sea, mark] :
       {Case{100, 99, 255}, {100, 100, 0}, {255, 254, 255}, {255, 255, 0},
        {255, 4294967295u, 0}, {255, 2147483648u, 0}, {1, 0, 255}, {0, 0, 0}})
    EXPECT_EQ(landMark(level, sea), mark) << int(level) << " vs " << sea;
}

TEST(MapModel, IndicesFollowTheRowMajorLayouts) {
  EXPECT_EQ(sampleIndex(1, 2, 3), 6u);
  EXPECT_EQ(sampleIndex(2, 3, 3), 11u);
  EXPECT_EQ(cellIndex(1, 2, 3), 5u);
  const auto sizes = mapSizes(2, 3);
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->samples, 12u);
  EXPECT_EQ(sizes->cells, 6u);
  const auto strip = mapSizes(0, 5);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->samples, 6u);
  EXPECT_EQ(strip->cells, 0u);
}

TEST(MapModel, SizesThatCannotBeDescribedIn32BitsAreRefused) {
  EXPECT_FALSE(mapSizes(-1, 4));
  EXPECT_FALSE(mapSizes(4, -1));
  EXPECT_FALSE(mapSizes(INT32_MIN, INT32_MIN));
  EXPECT_FALSE(mapSizes(65535, 65535));   // 2 * 65536^2 bytes: 2^33
  EXPECT_FALSE(mapSizes(46340, 46340));   // 2 * 46341^2 = 4294978562 > 2^32 - 1
  EXPECT_TRUE(mapSizes(46339, 46339));    // 2 * 46340^2 = 4294712000
  EXPECT_FALSE(mapSizes(0, INT32_MAX));   // 2 * 2^31 samples' bytes
  EXPECT_TRUE(mapSizes(0, INT32_MAX / 2 - 1));
}

TEST(MapModel, ByteMapsAloneNeedOnlyTheirOwnBytesToFit) {
  EXPECT_EQ(byteMapCells(2, 3), 6u);
  EXPECT_EQ(byteMapCells(0, INT32_MAX), 0u);
  EXPECT_EQ(byteMapCells(65535, 65535), 4294836225u);  // its height grid would not fit
  EXPECT_FALSE(byteMapCells(65536, 65537));
  EXPECT_FALSE(byteMapCells(-1, 0));
  EXPECT_FALSE(byteMapCells(0, -1));
}

}  // namespace
}  // namespace qz
