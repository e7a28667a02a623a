// The seeded interface (include/qz/seeded_generation.hpp) as a program sees
// it: the installed static library beside the library's exports, here the
// shared library natively and the DLL under Wine. For each clock second
// that a QZGenRandom call is known to have taken, the interface given that
// second writes the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "known_seed.hpp"
#include "qz/seeded_generation.hpp"

namespace qz {
namespace {

using seeded::Status;

// Host buffers for one map, prefilled so that untouched elements can be recognised. Multiplying by
// 257 repeats the fill byte in both halves of a sample: 0xA5 becomes 0xA5A5.
struct Map {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  Map(std::int32_t rows, std::int32_t cols, std::uint8_t fill)
      : grid(std::size_t(rows + 1) * std::size_t(cols + 1), std::int16_t(fill * 257)),
        mask(std::size_t(rows) * std::size_t(cols), fill),
        levels(std::size_t(rows) * std::size_t(cols), fill) {}
  // Views of this object's vectors, so what the generator writes shows up in the Map, which must
  // outlive them.
  seeded::MapBuffers buffers() { return {grid, mask, levels}; }
  bool operator==(const Map&) const = default;
};

struct Case {
  std::int32_t rows, cols, heightRange;
  std::uint32_t seaLevel;
};

// The seed comes from the clock and changes from run to run, so a failure message has to carry it
// for the map to be generated again.
std::string describeCase(const Case& c, std::uint32_t seed) {
  return std::to_string(c.rows) + "x" + std::to_string(c.cols) + " range " +
         std::to_string(c.heightRange) + " sea " + std::to_string(c.seaLevel) + " seed " +
         std::to_string(seed);
}

TEST(SeededGeneration, GivesTheExportsBytesForTheSecondOfEachCall) {
  // Whole power-of-two squares, a square larger than its range, a range
  // that is no power of two, and a flat map that need not be square.
  const Case kCases[] = {{256, 256, 256, 120}, {512, 512, 512, 128}, {16, 16, 16, 4},
                         {1, 1, 1, 0},         {64, 64, 32, 10},     {40, 40, 37, 90},
                         {7, 5, 1, 0}};
  // Rounds repeat until three different seeds have been seen. The set ignores repeats, so several
  // cases that fall in the same second count once.
  std::set<std::uint32_t> seeds;
  while (seeds.size() < 3) {
    std::uint32_t last = 0;
    for (const Case& c : kCases) {
      Map viaExport(c.rows, c.cols, 0xA5);
      last = test::callWithKnownSeed(seeded::clockSeed, [&] {
        QZGenRandom(viaExport.grid.data(), viaExport.mask.data(), viaExport.levels.data(), c.rows,
                    c.cols, c.heightRange, c.seaLevel);
      });
      seeds.insert(last);
      // The fill differs from the 0xA5 given to the export. An element that both calls left
      // unwritten would therefore make the maps unequal instead of matching by chance.
      Map viaInterface(c.rows, c.cols, 0x3C);
      ASSERT_EQ(seeded::generate(viaInterface.buffers(), c.rows, c.cols, c.heightRange,
                                 c.seaLevel, last),
                Status::generated);
      EXPECT_TRUE(viaInterface == viaExport) << describeCase(c, last);
    }
    // Without this wait the next round could run within the same second and test the same seed
    // again.
    test::waitForSecondAfter(seeded::clockSeed, last);
  }
}

// The two seeds are neighbours, as clock seconds are, and lie above 2^31 - 1, so they need all 32
// unsigned bits. The third map repeats the first seed to show that the difference comes from the
// seed alone.
TEST(SeededGeneration, SeedsThatDifferGiveMapsThatDiffer) {
  Map first(64, 64, 0), second(64, 64, 0), again(64, 64, 0);
  ASSERT_EQ(seeded::generate(first.buffers(), 64, 64, 64, 0, 4000000000u), Status::generated);
  ASSERT_EQ(seeded::generate(second.buffers(), 64, 64, 64, 0, 4000000001u), Status::generated);
  ASSERT_EQ(seeded::generate(again.buffers(), 64, 64, 64, 0, 4000000000u), Status::generated);
  EXPECT_FALSE(first == second);
  EXPECT_TRUE(first == again);
}

TEST(SeededGeneration, RefusesWhatTheExportRefusesAndTouchesNothing) {
  struct Refused {
    std::int32_t rows, cols, range;
    Status status;
  };
  // Besides zero and negative sizes, the limits refuse 8x4 with range 4, since a range above 1
  // needs a square, and 4x4 with range 8, since the range may not exceed the side.
  const Refused kRefused[] = {
      {0, 4, 1, Status::outsideGeneratorLimits},  {4, 0, 1, Status::outsideGeneratorLimits},
      {-1, 4, 1, Status::outsideGeneratorLimits}, {8, 4, 4, Status::outsideGeneratorLimits},
      {4, 4, 8, Status::outsideGeneratorLimits},  {-8, -8, -8, Status::outsideGeneratorLimits},
      // Grids of 2 * 46341^2 and 2^31 bytes: above 2^31 - 1.
      {46340, 46340, 32768, Status::mapTooLarge}, {32767, 32767, 1, Status::mapTooLarge},
  };
  for (const auto& [rows, cols, range, status] : kRefused) {
    // The 8x8 buffers are far too short for the two largest sizes, yet mapTooLarge is expected
    // there and not bufferTooSmall: the size of the map is judged before the buffers.
    Map host(8, 8, 0xA5);
    const Map before = host;
    EXPECT_EQ(seeded::generate(host.buffers(), rows, cols, range, 0, 7), status)
        << rows << "x" << cols << " range " << range;
    EXPECT_TRUE(host == before) << rows << "x" << cols << " range " << range;
  }
}

TEST(SeededGeneration, RefusesBuffersShorterThanTheMapAndWritesOnlyTheMapOfLongerOnes) {
  Map exact(16, 16, 0);
  ASSERT_EQ(seeded::generate(exact.buffers(), 16, 16, 16, 3, 99), Status::generated);
  // Each round shortens one buffer and leaves the other two whole, so each length must be checked
  // by itself. Grid and mask lack a single element; the level map is empty. The comparison with
  // the copy shows that the check comes before the first write.
  for (int shortOne = 0; shortOne < 3; ++shortOne) {
    Map host(16, 16, 0xA5);
    const Map before = host;
    seeded::MapBuffers buffers = host.buffers();
    if (shortOne == 0) buffers.heightGrid = buffers.heightGrid.first(buffers.heightGrid.size() - 1);
    if (shortOne == 1) buffers.landMask = buffers.landMask.first(buffers.landMask.size() - 1);
    if (shortOne == 2) buffers.levelMap = {};
    EXPECT_EQ(seeded::generate(buffers, 16, 16, 16, 3, 99), Status::bufferTooSmall) << shortOne;
    EXPECT_TRUE(host == before) << shortOne;
  }
  // A longer buffer keeps what lies past the map.
  Map longer(17, 17, 0xA5);
  // The 17x17 buffers hold 324 samples and 289 cells, while the 16x16 map needs 289 and 256. Rows
  // are packed by the map's own width, not the buffer's, so the result is a plain prefix and can
  // be compared as one run.
  ASSERT_EQ(seeded::generate(longer.buffers(), 16, 16, 16, 3, 99), Status::generated);
  EXPECT_TRUE(std::equal(exact.grid.begin(), exact.grid.end(), longer.grid.begin()));
  EXPECT_TRUE(std::equal(exact.levels.begin(), exact.levels.end(), longer.levels.begin()));
  EXPECT_EQ(longer.levels.back(), 0xA5);
  EXPECT_EQ(longer.grid.back(), std::int16_t(0xA5A5));
}

// With one buffer in both roles, the final bytes depend on the order in which marks and levels are
// written, so the interface must keep the export's order.
TEST(SeededGeneration, OneBufferAsMaskAndLevelMapEndsAsTheExportLeavesIt) {
  Map viaExport(64, 64, 0xA5), viaInterface(64, 64, 0x5A);
  const std::uint32_t seed = test::callWithKnownSeed(seeded::clockSeed, [&] {
    QZGenRandom(viaExport.grid.data(), viaExport.levels.data(), viaExport.levels.data(), 64, 64,
                64, 100);
  });
  ASSERT_EQ(seeded::generate({viaInterface.grid, viaInterface.levels, viaInterface.levels}, 64, 64,
                             64, 100, seed),
            Status::generated);
  // The mask vectors are not compared: neither call received them, and they still hold their
  // different fills.
  EXPECT_EQ(viaInterface.grid, viaExport.grid);
  EXPECT_EQ(viaInterface.levels, viaExport.levels);
}

TEST(SeededGeneration, EveryStatusHasItsOwnDescription) {
  std::set<std::string> texts;
  for (Status s : {Status::generated, Status::outsideGeneratorLimits, Status::mapTooLarge,
                   Status::bufferTooSmall, Status::outOfWorkingMemory}) {
    const std::string text = seeded::describe(s);
    EXPECT_FALSE(text.empty());
    texts.insert(text);
  }
  // The set drops duplicates, so five entries mean that no two statuses share a text.
  EXPECT_EQ(texts.size(), 5u);
}

}  // namespace
}  // namespace qz
