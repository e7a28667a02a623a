// QZGenRandom through the library's exported entry point.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "clock.hpp"
#include "generate_map.hpp"
#include "known_seed.hpp"

namespace qz {
namespace {

struct Buffers {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  // Multiplying by 257 repeats the byte in both halves of a sample, so 0xA5 becomes 0xA5A5 and all
  // three buffers hold one byte pattern.
  Buffers(std::size_t samples, std::size_t cells, std::uint8_t fill = 0xA5)
      : grid(samples, static_cast<std::int16_t>(fill * 257)), mask(cells, fill), levels(cells, fill) {}
  // Equality covers the grid, mask and levels together, so one comparison detects a change in any
  // of them.
  bool operator==(const Buffers&) const = default;
};

// Calls the export until its clock seed is known.
std::uint32_t generateWithKnownSeed(Buffers& out, std::int32_t side, std::uint32_t sea) {
  // The callable may run more than once, and each run overwrites out; only the contents that
  // belong to the returned seed count.
  return test::callWithKnownSeed(clockSeed, [&] {
    QZGenRandom(out.grid.data(), out.mask.data(), out.levels.data(), side, side, side, sea);
  });
}

TEST(GenRandomExport, EqualsTheCoreGenerationForTheClockSeed) {
  for (std::int32_t side : {1, 8, 256}) {
    const auto sizes = *mapSizes(side, side);
    Buffers fromExport(sizes.samples, sizes.cells);
    const std::uint32_t seed = generateWithKnownSeed(fromExport, side, 120);
    // The fill differs from the 0xA5 of the other set, so an element that neither call writes
    // makes the comparison fail.
    Buffers fromCore(sizes.samples, sizes.cells, 0);
    generateSeeded({fromCore.grid, fromCore.mask, fromCore.levels}, side, side, side, 120, seed);
    EXPECT_TRUE(fromExport == fromCore) << "side " << side << " seed " << seed;
  }
}

TEST(GenRandomExport, OneBufferAsMaskAndLevelMapEndsWithTheLevels) {
  const auto sizes = *mapSizes(64, 64);
  Buffers separate(sizes.samples, sizes.cells), shared(sizes.samples, sizes.cells);
  // Both exports sit in one callable because their terrains can match only when they use the same
  // clock seed.
  test::callWithKnownSeed(clockSeed, [&] {
    // A repeated attempt must start from fresh buffers, not from the previous attempt's output.
    shared = Buffers(sizes.samples, sizes.cells);
    QZGenRandom(shared.grid.data(), shared.levels.data(), shared.levels.data(), 64, 64, 64, 100);
    QZGenRandom(separate.grid.data(), separate.mask.data(), separate.levels.data(), 64, 64, 64, 100);
  });
  EXPECT_EQ(shared.grid, separate.grid);
  // The separate mask is left out: the shared buffer ends with levels, so its marks are gone.
  EXPECT_EQ(shared.levels, separate.levels);
}

TEST(GenRandomExport, CallsOutsideTheLimitsLeaveEveryBufferUntouched) {
  struct Case { std::int32_t rows, cols, range; };
  for (auto [rows, cols, range] : {Case{0, 4, 1}, {4, 0, 1}, {-1, 4, 1}, {4, -1, 1},
                                   {8, 4, 4}, {4, 8, 4}, {4, 4, 8}, {-8, -8, -8},
                                   {46340, 46340, 32768}}) {
    const std::size_t samples = 64, cells = 64;  // generous; nothing may be written
    Buffers host(samples, cells);
    // The snapshot is a deep copy, so any byte the export writes into host makes the two differ.
    const Buffers before = host;
    QZGenRandom(host.grid.data(), host.mask.data(), host.levels.data(), rows, cols, range, 0);
    EXPECT_TRUE(host == before) << rows << "x" << cols << " range " << range;
  }
}

TEST(GenRandomExport, NullBufferLeavesTheOthersUntouched) {
  // These are the exact sizes for a 4x4 map, 5 x 5 samples and 4 x 4 cells, so the null pointer is
  // the only reason for the call to do nothing.
  Buffers host(25, 16);
  const Buffers before = host;
  QZGenRandom(host.grid.data(), nullptr, host.levels.data(), 4, 4, 4, 0);
  QZGenRandom(nullptr, host.mask.data(), host.levels.data(), 4, 4, 4, 0);
  EXPECT_TRUE(host == before);
}

TEST(GenRandomExport, HeightScaleZeroKeepsTheIeeeOutcome) {
  // heightRange 1: no pass, every sample is midHeight(1) = 0, level 0.
  Buffers host(6 * 4, 5 * 3);
  // The sides may differ because the range is 1. The fill of 0xA5 proves that the zeros below were
  // written.
  QZGenRandom(host.grid.data(), host.mask.data(), host.levels.data(), 5, 3, 1, 0);
  EXPECT_EQ(host.grid, std::vector<std::int16_t>(24, 0));
  EXPECT_EQ(host.levels, std::vector<std::uint8_t>(15, 0));
  // Level 0 is not above sea level 0, so every cell is sea.
  EXPECT_EQ(host.mask, std::vector<std::uint8_t>(15, 0));
}

}  // namespace
}  // namespace qz
