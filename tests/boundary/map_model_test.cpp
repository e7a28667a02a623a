/*
 * Checks the arithmetic that the map code rests on against tables of worked values: scale and
 * middle height from a range, the two rounding divisions, narrowing to 16 bits, the land rule, and
 * map indices and sizes. The cases gather where a slightly different rule would give another
 * answer, such as ties, negative operands and the ends of the integer types. The vector form of
 * the land rule is compared with the scalar landMark, which has its own table.
 */
#include "map_model.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "land_mark_lanes.hpp"

namespace qz {
namespace {

struct IntCase {
  std::int64_t in;
  std::int64_t expected;
};

TEST(MapModel, HeightScaleIsFloorOfRangeOver256) {
  // Only the first entry names IntCase, which fixes the list's type for the bare braces after it.
  // Negative ranges tell floor from truncation: -1 / 256 gives -1, not 0, and -257 gives -2.
  for (auto [range, scale] : {IntCase{767, 2}, {1024, 4}, {256, 1}, {255, 0}, {0, 0},
                              {32768, 128}, {-1, -1}, {-256, -1}, {-257, -2},
                              {INT32_MIN, -8388608}, {INT32_MAX, 8388607}})
    EXPECT_EQ(heightScale(static_cast<std::int32_t>(range)), scale) << range;
}

TEST(MapModel, MidHeightRoundsHalfToEvenAndSaturates) {
  // 601 / 2 = 300.5 goes to the even 300 and 603 / 2 = 301.5 to 302. 65535 / 2 = 32767.5 rounds to
  // 32768, which no longer fits, and any result out of range becomes -32768, even one too large.
  for (auto [range, mid] : {IntCase{600, 300}, {601, 300}, {603, 302}, {1024, 512},
                            {255, 128}, {65533, 32766}, {65534, 32767}, {65535, -32768},
                            {-1, 0}, {-3, -2}, {-65536, -32768}, {-65537, -32768},
                            {INT32_MAX, -32768}})
    EXPECT_EQ(midHeight(static_cast<std::int32_t>(range)), mid) << range;
}

TEST(MapModel, FloorDivisionRoundsTowardMinusInfinity) {
  struct Case { std::int64_t n, d, q; };
  // The built-in division truncates, so -7 / 2 would give -3. The floor is one lower only when the
  // signs differ and a remainder is left: -8 / 4 stays -2 and -7 / -2 gives 3.
  for (auto [n, d, q] : {Case{-7, 2, -4}, {7, 3, 2}, {-1, 4, -1}, {-8, 4, -2}, {7, -2, -4},
                         {-7, -2, 3}, {0, 5, 0}, {511, 2, 255}, {-1, 2, -1}})
    EXPECT_EQ(floorDiv(n, d), q) << n << "/" << d;
}

TEST(MapModel, RoundingDivisionBreaksTiesToEven) {
  struct Case { std::int64_t n, d, q; };
  // 402 / 4 = 100.5 and 406 / 4 = 101.5 are ties and go to 100 and 102, while 405 / 4 = 101.25
  // goes to the nearest, 101. The negative divisors show that the sign may sit on either operand.
  for (auto [n, d, q] : {Case{201, 2, 100}, {203, 2, 102}, {-3, 2, -2}, {-1, 2, 0},
                         {1001, 2, 500}, {1003, 2, 502}, {402, 4, 100}, {405, 4, 101},
                         {406, 4, 102}, {-406, 4, -102}, {7, -2, -4}, {5, -2, -2},
                         {2, 3, 1}, {-2, 3, -1}})
    EXPECT_EQ(roundHalfEvenDiv(n, d), q) << n << "/" << d;
}

TEST(MapModel, IntegerResultsKeepTheirLow16Bits) {
  // -32769 wraps round to 32767 here, whereas saturateToHeight turns it into -32768, so the two
  // are not interchangeable.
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
  // A level equal to the sea is not land. Read as signed, 4294967295 would be -1 and every level
  // would count as land; unsigned, it lies above them all.
  for (auto [level, sea, mark] :
       {Case{100, 99, 255}, {100, 100, 0}, {255, 254, 255}, {255, 255, 0},
        {255, 4294967295u, 0}, {255, 2147483648u, 0}, {1, 0, 255}, {0, 0, 0}})
    EXPECT_EQ(landMark(level, sea), mark) << int(level) << " vs " << sea;
}

// The vector form of the rule, for every level, at every sea level up to
// past a byte and at the ends of the unsigned range.
TEST(MapModel, LandMarkLanesEqualTheRuleForEveryLevel) {
  std::vector<std::uint32_t> seas;
  for (std::uint32_t sea = 0; sea <= 300; ++sea) seas.push_back(sea);
  // These values catch a sea level cut to its low byte or compared as signed: 0xFFFFFF00 has a low
  // byte of 0, and 0x80000000 has only the sign bit set.
  for (std::uint32_t sea : {0x7FFFFFFFu, 0x80000000u, 0xFFFFFF00u, 0xFFFFFFFFu}) seas.push_back(sea);
  for (std::uint32_t sea : seas) {
    const LandMarkLanes marks(sea);
    for (int first = 0; first < 256; first += 16) {
      std::uint8_t levels[16], got[16];
      // Sixteen blocks of sixteen consecutive levels cover 0 to 255, and each lane holds a
      // different level, so lanes that change places show up too.
      for (int k = 0; k < 16; ++k) levels[k] = static_cast<std::uint8_t>(first + k);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(got),
                       marks(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels))));
      for (int k = 0; k < 16; ++k)
        ASSERT_EQ(got[k], landMark(levels[k], sea)) << "level " << first + k << " sea " << sea;
    }
  }
}

TEST(MapModel, IndicesFollowTheRowMajorLayouts) {
  // A row of samples is one longer than a row of cells: with 3 columns, sample (1, 2) is 1 * 4 + 2
  // = 6 and cell (1, 2) is 1 * 3 + 2 = 5.
  EXPECT_EQ(sampleIndex(1, 2, 3), 6u);
  EXPECT_EQ(sampleIndex(2, 3, 3), 11u);
  EXPECT_EQ(cellIndex(1, 2, 3), 5u);
  const auto sizes = mapSizes(2, 3);
  ASSERT_TRUE(sizes);
  EXPECT_EQ(sizes->samples, 12u);
  EXPECT_EQ(sizes->cells, 6u);
  // With no rows there is still one line of samples, 1 * 6, but no cells.
  const auto strip = mapSizes(0, 5);
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->samples, 6u);
  EXPECT_EQ(strip->cells, 0u);
}

// No buffer may exceed 2^31 - 1 bytes. The cases sit on either side of that
// limit, for the grid and for byte maps alone, and include sizes whose byte
// counts wrap around in 32-bit arithmetic.
TEST(MapModel, SizesAreRefusedExactlyAboveTheBufferLimit) {
  struct Case {
    std::int32_t rows, cols;
    bool mapFits, byteMapFits;
  };
  // The grid takes 2 * (rows + 1) * (cols + 1) bytes and a byte map rows * cols, so a size can fit
  // as a byte map and still be refused as a whole map. Negative sides are refused by both, even
  // where their product would be positive.
  for (auto [rows, cols, mapFits, byteMapFits] : {
           Case{-1, 4, false, false},
           {4, -1, false, false},
           {INT32_MIN, INT32_MIN, false, false},
           {0, 1073741822, true, true},    // grid 2^31 - 2 bytes
           {0, 1073741823, false, true},   // grid 2^31 bytes
           {32766, 32768, true, true},     // 32767 * 32769 = 2^30 - 1 samples
           {32767, 32767, false, true},    // grid 2^31 bytes, cells 2^30 - 2^16 + 1
           {1, INT32_MAX, false, true},    // cells 2^31 - 1
           {2, 1073741824, false, false},  // cells 2^31
           {46340, 46340, false, true},    // cells 2147395600
           {46341, 46341, false, false},   // cells 2147488281
           {65535, 65535, false, false},   // cells 4294836225: fits in 32 bits unsigned
           {65537, 65535, false, false},   // cells 4294967295
           {65536, 65536, false, false},   // cells 2^32: 0 in 32 bits
           {0, INT32_MAX, false, true},    // no cells
       }) {
    EXPECT_EQ(mapSizes(rows, cols).has_value(), mapFits) << rows << " x " << cols;
    EXPECT_EQ(byteMapCells(rows, cols).has_value(), byteMapFits) << rows << " x " << cols;
  }
  EXPECT_EQ(mapSizes(0, 1073741822)->samples, 1073741823u);
  EXPECT_EQ(mapSizes(32766, 32768)->cells, 32766u * 32768u);
  // An optional equals a plain value only when it holds that value, so a refused size fails here
  // as well.
  EXPECT_EQ(byteMapCells(1, INT32_MAX), 2147483647u);
  EXPECT_EQ(byteMapCells(46340, 46340), 2147395600u);
  EXPECT_EQ(byteMapCells(0, INT32_MAX), 0u);
  EXPECT_EQ(byteMapCells(2, 3), 6u);
}

}  // namespace
}  // namespace qz
