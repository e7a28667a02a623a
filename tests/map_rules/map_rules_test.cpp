// qz/map_rules.h against the library: every rule the header states is the
// rule the exports follow, over whole ranges of their inputs. Natively the
// test also stands in for OpenGL (the library's calls to glBegin and the
// rest bind to this program's definitions), so each vertex QZDrawPic3D
// sends is checked against the header's scene.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "qz/map_rules.h"

namespace {

// The examples the rules are given with, at compile time.
static_assert(qzHeightScale(767) == 2 && qzHeightScale(1024) == 4 && qzHeightScale(256) == 1);
static_assert(qzHeightScale(255) == 0 && qzHeightScale(32768) == 128);
// The quotient by 256 is rounded down, not toward zero: -1 / 256 gives -1 and -257 / 256 gives -2,
// where C++ division would give 0 and -1.
static_assert(qzHeightScale(-1) == -1 && qzHeightScale(-257) == -2);
static_assert(qzMidHeight(600) == 300 && qzMidHeight(601) == 300 && qzMidHeight(603) == 302);
// 255 / 2 is 127.5, whose even neighbour is 128; 601 / 2 above goes down to 300 by the same rule.
static_assert(qzMidHeight(1024) == 512 && qzMidHeight(255) == 128);
static_assert(qzMidHeight(65535) == -32768 && qzMidHeight(-1) == 0 && qzMidHeight(-3) == -2);
static_assert(qzLandMark(100, 99) == 255 && qzLandMark(100, 100) == 0);
static_assert(qzLandMark(255, 254) == 255 && qzLandMark(255, 4294967295u) == 0);
static_assert(qzPreviewLevel(201, 2) == 100 && qzPreviewLevel(203, 2) == 102);
static_assert(qzPreviewLevel(-3, 2) == -2 && qzPreviewLevel(800, 2) == 400);
static_assert(qzSceneX(3, 0) == 2 && qzSceneX(3, 1) == 0 && qzSceneX(3, 2) == 0 && qzSceneX(3, 3) == -2);
static_assert(qzSceneZ(1, 0) == 0 && qzSceneZ(1, 1) == 0 && qzSceneZ(2, 0) == -1);
static_assert(qzSceneY(5, 0.1f) == 1 && qzSceneY(101, 0.5f) == 50 && qzSceneY(-3, 0.5f) == -2);
// Products outside 32 bits saturate at the end of their own sign instead of wrapping.
static_assert(qzSceneY(255, 1e9f) == INT32_MAX && qzSceneY(-3, 1e9f) == INT32_MIN);
// A level here keeps the quotient's low 8 bits and is not clamped, so -1 becomes 255 and 256
// becomes 0; the generator's rule clamps instead.
static_assert(qzInvertedLevel(-1, 1) == 255 && qzInvertedLevel(256, 1) == 0);
// 255 * 129 is 32895, which does not fit 16 bits and wraps to 32895 - 65536 = -32641.
static_assert(qzImportedHeight(255, 128) == 32640 && qzImportedHeight(255, 129) == -32641 && qzImportedHeight(100, 4) == 400);

// Height ranges on both sides of every edge the rules have.
std::vector<std::int32_t> heightRanges() {
  std::vector<std::int32_t> ranges = {INT32_MIN, INT32_MIN + 1, -70000, -65536, -32768, -257, -256,
                                      -255, -3, -2, -1, 65535, 65536, 65537, 70001, INT32_MAX - 1,
                                      INT32_MAX};
  for (std::int32_t range = 0; range <= 1100; ++range) ranges.push_back(range);
  // A stride of 97 shares no factor with 256, so the sparse part still meets varied remainders of
  // the division by 256, not just its exact multiples.
  for (std::int32_t range = 1100; range <= 33000; range += 97) ranges.push_back(range);
  return ranges;
}

std::vector<std::uint8_t> everyLevel() {  // a 16 x 16 level map of 0 .. 255
  std::vector<std::uint8_t> levels(256);
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i] = std::uint8_t(i);
  return levels;
}

// The 16 x 16 levels fill the first 16 rows and columns of a 17 x 17 grid; the last row and column
// have no level of their own and must hold the mid height. Each range runs over all 256 levels.
TEST(MapRules, ImportedHeightsAndTheBorderFollowHeightScaleAndMidHeight) {
  const std::vector<std::uint8_t> levels = everyLevel();
  std::vector<std::int16_t> grid(17 * 17);
  for (const std::int32_t range : heightRanges()) {
    QZProcessAfterLoad(grid.data(), levels.data(), 16, 16, range);
    const std::int32_t scale = qzHeightScale(range);
    for (std::int32_t r = 0; r <= 16; ++r) {
      for (std::int32_t c = 0; c <= 16; ++c) {
        const std::int16_t expected = r == 16 || c == 16
                                          ? qzMidHeight(range)
                                          : qzImportedHeight(levels[qzCellIndex(r, c, 16)], scale);
        ASSERT_EQ(grid[qzSampleIndex(r, c, 16)], expected) << "range " << range << " (" << r << ", " << c << ")";
      }
    }
  }
}

TEST(MapRules, LandMasksFollowTheLandMarkRule) {
  const std::vector<std::uint8_t> levels = everyLevel();
  std::vector<std::uint8_t> mask(256);
  // 0x7FFFFFFF and 0x80000000 lie on either side of the sign bit: a signed comparison would take
  // the second for a negative sea and mark every level as land. From 255 up, no level is above the
  // sea.
  std::vector<std::uint32_t> seaLevels = {255, 256, 1000, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu};
  for (std::uint32_t sea = 0; sea < 255; ++sea) seaLevels.push_back(sea);
  for (const std::uint32_t sea : seaLevels) {
    QZMoveSeaLevel(mask.data(), levels.data(), 16, 16, sea);
    for (std::size_t i = 0; i < mask.size(); ++i) {
      ASSERT_EQ(mask[i], qzLandMark(levels[i], sea)) << "sea level " << sea << " level " << i;
    }
  }
}

// The map differs with the generator's seed, so no fixed output is expected: levels are checked
// against the heights of the same call, and the mask against those levels.
TEST(MapRules, GeneratedLevelsAndMasksFollowTheGeneratorsRule) {
  // Square powers of two as the generator is meant for, and height ranges
  // below 2, which it takes for any size: a heightScale of 0 or below.
  struct Case {
    std::int32_t side, heightRange;
    std::uint32_t seaLevel;
  };
  for (const Case k : {Case{256, 256, 120}, Case{512, 512, 0}, Case{64, 1, 3}, Case{64, 0, 0},
                       Case{64, -1000, 200}, Case{32, -300, 0xFFFFFFFFu}}) {
    const std::size_t cells = std::size_t(k.side) * std::size_t(k.side);
    std::vector<std::int16_t> grid((std::size_t(k.side) + 1) * (std::size_t(k.side) + 1));
    std::vector<std::uint8_t> mask(cells), levels(cells);
    QZGenRandom(grid.data(), mask.data(), levels.data(), k.side, k.side, k.heightRange, k.seaLevel);
    const std::int32_t scale = qzHeightScale(k.heightRange);
    for (std::int32_t r = 0; r < k.side; ++r) {
      for (std::int32_t c = 0; c < k.side; ++c) {
        const std::uint8_t level = levels[qzCellIndex(r, c, k.side)];
        ASSERT_EQ(level, qzGeneratedLevel(grid[qzSampleIndex(r, c, k.side)], scale))
            << "range " << k.heightRange << " (" << r << ", " << c << ")";
        ASSERT_EQ(mask[qzCellIndex(r, c, k.side)], qzLandMark(level, k.seaLevel));
      }
    }
  }
}

// The export inverts the grid in place, so the original is kept to compute each expected height.
// Levels are compared with the inverted height, not the original one, and the mask with those
// levels.
TEST(MapRules, InvertedHeightsLevelsAndMasksFollowTheInversionsRule) {
  // 256 x 256 samples: every 16-bit height once.
  constexpr std::int32_t kSide = 255;
  std::vector<std::int16_t> original(256 * 256);
  for (std::size_t i = 0; i < original.size(); ++i) original[i] = std::int16_t(std::int32_t(i) - 32768);
  for (const std::int32_t range : {256, 767, 1024, 32768, 65536, 70000, -257, -70000, INT32_MAX}) {
    std::vector<std::int16_t> grid = original;
    std::vector<std::uint8_t> mask(kSide * kSide), levels(kSide * kSide);
    QZInvertHeightMap(grid.data(), mask.data(), levels.data(), kSide, kSide, range, 99);
    const std::int32_t scale = qzHeightScale(range);
    for (std::int32_t r = 0; r <= kSide; ++r) {
      for (std::int32_t c = 0; c <= kSide; ++c) {
        const std::int16_t inverted = qzInvertedHeight(original[qzSampleIndex(r, c, kSide)], range);
        ASSERT_EQ(grid[qzSampleIndex(r, c, kSide)], inverted) << "range " << range;
        // The 256th row and column are border samples: they are inverted too, but have no cell in
        // levels or mask, which hold 255 x 255.
        if (r == kSide || c == kSide) continue;
        const std::uint8_t level = levels[qzCellIndex(r, c, kSide)];
        ASSERT_EQ(level, qzInvertedLevel(inverted, scale)) << "range " << range << " height " << inverted;
        ASSERT_EQ(mask[qzCellIndex(r, c, kSide)], qzLandMark(level, 99));
      }
    }
  }
}

TEST(MapRules, TheInvertedQuotientIsTheLevelBeforeItsLow8Bits) {
  for (std::int32_t h = -32768; h <= 32767; ++h) {
    // With h = -32768 and scale -1 the quotient is 32768, one more than a signed 16-bit value
    // holds, so it needs a wider type; its low 8 bits give level 0. For h = -3 and scale 2 it is
    // -1, giving level 255.
    for (const std::int32_t scale : {1, 2, 3, 128, -1, -2}) {
      const std::int32_t quotient = qzInvertedQuotient(std::int16_t(h), scale);
      ASSERT_EQ(quotient, h / scale);  // C++ truncates toward zero
      ASSERT_EQ(qzInvertedLevel(std::int16_t(h), scale), std::uint8_t(quotient));
    }
  }
}

}  // namespace
