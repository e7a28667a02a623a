// The benchmark baselines produce what the library produces: the same
// buffers from the exports (aliased buffers included) and the same call
// stream from the preview, on random maps. A baseline that drifted from the
// library would make its ratio meaningless.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "baseline/draw_pic3d.hpp"
#include "baseline/gen_random.hpp"
#include "baseline/invert_height_map.hpp"
#include "baseline/move_sea_level.hpp"
#include "baseline/process_after_load.hpp"
#include "baseline/process_after_load_bmp.hpp"
#include "baseline/swap_rows.hpp"
#include "diamond_square.hpp"
#include "generate_map.hpp"
#include "random_map.hpp"
#include "recording_sink.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Heights = std::vector<std::int16_t>;

constexpr int kMaps = 60;

struct Map {
  std::int32_t rows, cols, heightRange;
  std::uint32_t seaLevel;
  Heights grid;
  Bytes levels, mask;
};

// Braced initialisation evaluates left to right, so the draws happen in a fixed order: rows, cols,
// heightRange, seaLevel, then the three buffers. Reordering them changes every map a seed yields.
Map randomMap(qz::test::RandomMaps& random) {
  Map m{random.side(), random.side(), random.heightRange(), random.seaLevel(), {}, {}, {}};
  // A side can be 0, and a 0 x 0 map still has one sample but no cells, so levels and mask may be
  // empty vectors while the grid never is.
  const std::size_t samples = std::size_t(m.rows + 1) * std::size_t(m.cols + 1);
  const std::size_t cells = std::size_t(m.rows) * std::size_t(m.cols);
  m.grid = random.heights(samples);
  m.levels = random.levels(cells);
  m.mask = random.levels(cells);  // stale contents the calls must ignore
  return m;
}

TEST(Baselines, ImportMatchesTheExports) {
  qz::test::RandomMaps random(11);
  for (int i = 0; i < kMaps; ++i) {
    const Map m = randomMap(random);
    // Both sides start from the same contents, so samples that a call leaves alone compare equal
    // only if the other call leaves them alone too or writes the same values.
    Heights ours = m.grid, theirs = m.grid;
    QZProcessAfterLoad(ours.data(), m.levels.data(), m.rows, m.cols, m.heightRange);
    qz::baseline::processAfterLoad(theirs.data(), m.levels.data(), m.rows, m.cols, m.heightRange);
    ASSERT_EQ(ours, theirs) << "map " << i;

    // The grids are not reset: the assertion above has just shown them equal, so both BMP imports
    // still start from identical buffers.
    Bytes ourMask = m.mask, theirMask = m.mask;
    QZProcessAfterLoadBMP(ours.data(), m.levels.data(), ourMask.data(), m.rows, m.cols,
                          m.heightRange, m.seaLevel);
    qz::baseline::processAfterLoadBmp(theirs.data(), m.levels.data(), theirMask.data(), m.rows,
                                      m.cols, m.heightRange, m.seaLevel);
    ASSERT_EQ(ours, theirs) << "map " << i;
    ASSERT_EQ(ourMask, theirMask) << "map " << i;

    // The level map read from the buffer that receives the mask.
    Bytes ourShared = m.levels, theirShared = m.levels;
    // The import must read all its levels before the mask overwrites them. The grids again carry
    // over from the previous call.
    QZProcessAfterLoadBMP(ours.data(), ourShared.data(), ourShared.data(), m.rows, m.cols,
                          m.heightRange, m.seaLevel);
    qz::baseline::processAfterLoadBmp(theirs.data(), theirShared.data(), theirShared.data(),
                                      m.rows, m.cols, m.heightRange, m.seaLevel);
    ASSERT_EQ(ours, theirs) << "map " << i;
    ASSERT_EQ(ourShared, theirShared) << "map " << i;
  }
}

// The height ranges include 0 to 255, where heightScale is 0. The baseline then refuses any map
// with cells, so those rounds check that the export leaves all three buffers untouched as well.
TEST(Baselines, InversionMatchesTheExport) {
  qz::test::RandomMaps random(12);
  for (int i = 0; i < kMaps; ++i) {
    const Map m = randomMap(random);
    Heights ours = m.grid, theirs = m.grid;
    Bytes ourMask = m.mask, theirMask = m.mask, ourLevels = m.levels, theirLevels = m.levels;
    QZInvertHeightMap(ours.data(), ourMask.data(), ourLevels.data(), m.rows, m.cols,
                      m.heightRange, m.seaLevel);
    qz::baseline::invertHeightMap(theirs.data(), theirMask.data(), theirLevels.data(), m.rows,
                                  m.cols, m.heightRange, m.seaLevel);
    ASSERT_EQ(ours, theirs) << "map " << i;
    ASSERT_EQ(ourMask, theirMask) << "map " << i;
    ASSERT_EQ(ourLevels, theirLevels) << "map " << i;

    // One buffer as mask and level map: the level map, written last, wins.
    QZInvertHeightMap(ours.data(), ourMask.data(), ourMask.data(), m.rows, m.cols, m.heightRange,
                      m.seaLevel);
    // This second call inverts the grid again, and modulo 2^16 that restores the samples of
    // m.grid: with heightRange 256, 10 becomes 245 and then 10. The levels compared below
    // therefore come from the original heights, not the inverted ones.
    qz::baseline::invertHeightMap(theirs.data(), theirMask.data(), theirMask.data(), m.rows,
                                  m.cols, m.heightRange, m.seaLevel);
    ASSERT_EQ(ours, theirs) << "map " << i;
    ASSERT_EQ(ourMask, theirMask) << "map " << i;
  }
}

TEST(Baselines, ByteMapEditsMatchTheExports) {
  qz::test::RandomMaps random(13);
  for (int i = 0; i < kMaps; ++i) {
    const Map m = randomMap(random);
    Bytes ourMask = m.mask, theirMask = m.mask;
    QZMoveSeaLevel(ourMask.data(), m.levels.data(), m.rows, m.cols, m.seaLevel);
    qz::baseline::moveSeaLevel(theirMask.data(), m.levels.data(), m.rows, m.cols, m.seaLevel);
    ASSERT_EQ(ourMask, theirMask) << "map " << i;

    // With one buffer as source and target, a level of 200 over sea level 100 must end as 255 and
    // a level of 50 as 0, each judged by its value before the call.
    Bytes ourShared = m.levels, theirShared = m.levels;
    QZMoveSeaLevel(ourShared.data(), ourShared.data(), m.rows, m.cols, m.seaLevel);
    qz::baseline::moveSeaLevel(theirShared.data(), theirShared.data(), m.rows, m.cols, m.seaLevel);
    ASSERT_EQ(ourShared, theirShared) << "map " << i;

    // Random sides cover the edges of the exchange: with 5 rows, 0 and 4 then 1 and 3 trade places
    // and row 2 stays, and with 0 or 1 rows nothing moves.
    Bytes ourFlip = m.levels, theirFlip = m.levels;
    QZSwapRows(ourFlip.data(), m.rows, m.cols);
    qz::baseline::swapRows(theirFlip.data(), m.rows, m.cols);
    ASSERT_EQ(ourFlip, theirFlip) << "map " << i;
  }
}

TEST(Baselines, PreviewMatchesTheCoreCallStream) {
  qz::test::RandomMaps random(14);
  for (int i = 0; i < kMaps; ++i) {
    const Map m = randomMap(random);
    // The preview takes a signed sea level, so the upper half of the unsigned range arrives
    // negative: UINT32_MAX becomes -1.
    const auto seaLevel = static_cast<std::int32_t>(m.seaLevel);
    // Runs from about -4.59 to 4.79, negative values included. Multiples of 1/64 are exact in a
    // float but 0.1 is not, so the factor is inexact and a different rounding order can show. It
    // is never 0, as no multiple of 1/64 equals -0.1.
    const float exaggeration = static_cast<float>(random.between(-300, 300)) / 64.0f + 0.1f;
    qz::testing::RecordingSink theirs;
    qz::baseline::drawPic3D(m.grid.data(), m.rows, m.cols, m.heightRange, seaLevel, exaggeration,
                            theirs);
    ASSERT_EQ(qz::testing::coreCalls(m.grid, m.rows, m.cols, m.heightRange, seaLevel, exaggeration),
              theirs.calls)
        << "map " << i;
  }
}

struct Generation {
  std::int32_t rows, cols, heightRange;
};

// Calls generateSeeded rather than the export, so both sides can be handed the same seed.
TEST(Baselines, GenerationMatchesTheSeededGenerator) {
  const Generation cases[] = {{4, 4, 4},      {8, 8, 8},     {64, 64, 64},   {256, 256, 256},
                              {512, 512, 512}, {16, 16, 8},  {12, 12, 12},   {300, 300, 300},
                              {5, 9, 1},      {3, 2, -700},  {40, 40, 33}};
  std::uint32_t seed = 1700000000u;
  for (const Generation& g : cases) {
    // Guards the table: a case outside the limits would test refusal instead of generation.
    ASSERT_TRUE(qz::withinGeneratorLimits(g.rows, g.cols, g.heightRange));
    for (std::uint32_t seaLevel : {0u, 127u, 255u}) {
      const std::size_t samples = std::size_t(g.rows + 1) * std::size_t(g.cols + 1);
      const std::size_t cells = std::size_t(g.rows) * std::size_t(g.cols);
      // The fills differ on purpose, 0 against 7: an element that neither side writes fails the
      // comparison instead of matching by accident.
      Heights ours(samples), theirs(samples, 7);
      Bytes ourMask(cells), theirMask(cells, 7), ourLevels(cells), theirLevels(cells, 7);
      qz::generateSeeded({ours, ourMask, ourLevels}, g.rows, g.cols, g.heightRange, seaLevel, seed);
      qz::baseline::genRandom(theirs.data(), theirMask.data(), theirLevels.data(), g.rows, g.cols,
                              g.heightRange, seaLevel, seed);
      ASSERT_EQ(ours, theirs) << g.rows << "x" << g.cols << " range " << g.heightRange;
      ASSERT_EQ(ourMask, theirMask) << g.rows << "x" << g.cols << " range " << g.heightRange;
      ASSERT_EQ(ourLevels, theirLevels) << g.rows << "x" << g.cols << " range " << g.heightRange;
      // Steps the seed modulo 2^32, so the 33 generations (11 cases by 3 sea levels) all use
      // different seeds.
      seed = seed * 747796405u + 2891336453u;
    }
  }
}

// Only the baseline runs here; the library's side is its limit check. A range of 16 on an 8 x 8
// map is refused, while the test above accepts 8.
TEST(Baselines, GenerationRefusesWhatTheExportRefuses) {
  const Generation refused[] = {{0, 0, 0}, {8, 4, 4}, {8, 8, 16}, {-1, -1, 1}};
  for (const Generation& g : refused) {
    ASSERT_FALSE(qz::withinGeneratorLimits(g.rows, g.cols, g.heightRange));
    Heights grid(64, 5);
    Bytes mask(64, 5), levels(64, 5);
    qz::baseline::genRandom(grid.data(), mask.data(), levels.data(), g.rows, g.cols, g.heightRange,
                            0, 1u);
    // EXPECT rather than ASSERT, so one refused case reports every buffer that was touched.
    EXPECT_EQ(grid, Heights(64, 5));
    EXPECT_EQ(mask, Bytes(64, 5));
    EXPECT_EQ(levels, Bytes(64, 5));
  }
}

}  // namespace
