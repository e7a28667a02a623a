// The working memory behind every export: none for separate buffers or for
// a buffer that is exactly an input and an output, copies of exactly the
// overlapping buffers otherwise, and a failure of any one of those
// allocations leaves every host byte as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "clock.hpp"
#include "map_model.hpp"
#include "working_memory_probe.hpp"
#include "byte_arena.hpp"
#include "known_seed.hpp"
#include "qz/seeded_generation.hpp"
#include "random_map.hpp"

namespace qz {
namespace {

using test::ByteArena;
using test::RandomMaps;

constexpr std::int32_t kSide = 8;  // square and a power of two, so the generator takes it
const std::size_t kGrid = 2 * mapSizes(kSide, kSide)->samples;  // 162 bytes
const std::size_t kCells = mapSizes(kSide, kSide)->cells;       // 64 bytes

// Byte offsets of a call's buffers inside one arena.
struct Layout {
  std::size_t grid, levels, mask;
};

struct Export {
  const char* name;
  void (*call)(ByteArena&, const Layout&);
};

const Export kExports[] = {
    {"QZGenRandom",
     [](ByteArena& a, const Layout& at) {
       QZGenRandom(a.heights(at.grid), a.bytes(at.mask), a.bytes(at.levels), kSide, kSide, kSide, 3);
     }},
    {"QZProcessAfterLoad",
     [](ByteArena& a, const Layout& at) {
       QZProcessAfterLoad(a.heights(at.grid), a.bytes(at.levels), kSide, kSide, 1024);
     }},
    {"QZProcessAfterLoadBMP",
     [](ByteArena& a, const Layout& at) {
       QZProcessAfterLoadBMP(a.heights(at.grid), a.bytes(at.levels), a.bytes(at.mask), kSide, kSide,
                             1024, 100);
     }},
    {"QZInvertHeightMap",
     [](ByteArena& a, const Layout& at) {
       QZInvertHeightMap(a.heights(at.grid), a.bytes(at.mask), a.bytes(at.levels), kSide, kSide,
                         1024, 100);
     }},
    {"QZMoveSeaLevel",
     [](ByteArena& a, const Layout& at) {
       QZMoveSeaLevel(a.bytes(at.mask), a.bytes(at.levels), kSide, kSide, 100);
     }},
    {"QZSwapRows", [](ByteArena& a, const Layout& at) { QZSwapRows(a.bytes(at.levels), kSide, kSide); }},
    {"QZDrawPic3D",  // no rendering context: glvnd ignores the drawing
     [](ByteArena& a, const Layout& at) {
       QZDrawPic3D(a.heights(at.grid), kSide, kSide, 1024, 100, 1.0f);
     }},
};

std::size_t arenaBytes(const Layout& at) {
  return std::max({at.grid + kGrid, at.levels + kCells, at.mask + kCells}) + 3;
}

struct Measured {
  std::size_t peakBytes;
  std::uint64_t allocations;
};

Measured measure(const Export& e, ByteArena& arena, const Layout& at) {
  resetWorkingMemoryPeak();
  const WorkingMemoryUse before = workingMemoryUse();
  e.call(arena, at);
  const WorkingMemoryUse after = workingMemoryUse();
  EXPECT_EQ(after.currentBytes, before.currentBytes) << e.name << ": all given back";
  return {after.peakBytes - before.currentBytes, after.allocations - before.allocations};
}

TEST(ExportsMemory, SeparateBuffersTakeNoWorkingMemory) {
  RandomMaps random(31);
  const Layout separate{0, kGrid + 1, kGrid + kCells + 2};
  for (const Export& e : kExports) {
    ByteArena arena(arenaBytes(separate), random);
    const Measured m = measure(e, arena, separate);
    EXPECT_EQ(m.allocations, 0u) << e.name;
    EXPECT_EQ(m.peakBytes, 0u) << e.name;
  }
}

// The working copies of each export for one placement, as grids and byte
// maps, in the order of kExports.
struct Sharing {
  const char* what;
  Layout at;
  std::array<std::pair<int, int>, 7> copies;  // {grid copies, byte-map copies}
};

TEST(ExportsMemory, OverlappingBuffersTakeCopiesOfTheOverlappingOnesOnly) {
  // Gen: grid, mask, levels out. Import: levels in, grid out. BMP: levels
  // in, grid and mask out. Invert: grid in and out, mask, levels out.
  // MoveSeaLevel: levels in, mask out. SwapRows: one map. DrawPic3D: grid in.
  const Sharing kSharings[] = {
      {"level map at the start of the grid", {0, 0, kGrid},
       {{{1, 1}, {0, 1}, {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}}}},
      {"all three at one address", {0, 0, 0},
       {{{1, 2}, {0, 1}, {1, 1}, {1, 2}, {0, 0}, {0, 0}, {0, 0}}}},
      {"one buffer as mask and level map", {0, kGrid, kGrid},
       {{{0, 2}, {0, 0}, {0, 0}, {0, 2}, {0, 0}, {0, 0}, {0, 0}}}},
      {"mask one byte into the level map", {0, kGrid, kGrid + 1},
       {{{0, 2}, {0, 0}, {0, 1}, {0, 2}, {0, 1}, {0, 0}, {0, 0}}}},
      {"mask inside the grid", {0, kGrid, 10},
       {{{1, 1}, {0, 0}, {1, 1}, {1, 1}, {0, 0}, {0, 0}, {0, 0}}}},
  };
  RandomMaps random(32);
  for (const Sharing& s : kSharings) {
    for (std::size_t i = 0; i < std::size(kExports); ++i) {
      ByteArena arena(arenaBytes(s.at), random);
      const Measured m = measure(kExports[i], arena, s.at);
      const auto [grids, byteMaps] = s.copies[i];
      EXPECT_EQ(m.peakBytes, grids * kGrid + byteMaps * kCells) << kExports[i].name << ": " << s.what;
      EXPECT_EQ(m.allocations, static_cast<std::uint64_t>(grids + byteMaps))
          << kExports[i].name << ": " << s.what;
    }
  }
}

TEST(ExportsMemory, AFailureAtAnyAllocationLeavesEveryHostByteUntouched) {
  RandomMaps random(33);
  const std::size_t span = kGrid + 8;
  const auto offset = [&](std::size_t bytes) {
    return static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(span - bytes)));
  };
  std::uint64_t failuresTried = 0;
  for (int trial = 0; trial < 150; ++trial) {
    const Layout at{offset(kGrid) & ~std::size_t{1}, offset(kCells), offset(kCells)};
    for (const Export& e : kExports) {
      const ByteArena before(arenaBytes(at), random);
      ByteArena clean = before;
      const std::uint64_t allocations = measure(e, clean, at).allocations;
      for (std::uint64_t k = 1; k <= allocations; ++k, ++failuresTried) {
        ByteArena host = before;
        failWorkingMemoryAllocation(k);
        e.call(host, at);
        failWorkingMemoryAllocation(0);
        EXPECT_TRUE(host == before) << e.name << " failing allocation " << k << " of "
                                    << allocations << ", grid@" << at.grid << " levels@"
                                    << at.levels << " mask@" << at.mask;
        EXPECT_EQ(workingMemoryUse().currentBytes, 0u) << e.name;
      }
    }
  }
  EXPECT_GT(failuresTried, 300u) << "the placements overlap often enough to allocate";
}

TEST(ExportsMemory, DirectOutputsDoNotDependOnWhatTheHostBuffersHeld) {
  // Every element of every output is written, whatever was there before:
  // the same call over two arenas that differ only in the bytes of its
  // output-only buffers ends with the same arenas.
  struct OutputsOnly { const char* name; bool grid, levels, mask; };
  const OutputsOnly kOutputsOnly[] = {{"QZGenRandom", true, true, true},
                                      {"QZProcessAfterLoad", true, false, false},
                                      {"QZProcessAfterLoadBMP", true, false, true},
                                      {"QZInvertHeightMap", false, true, true},
                                      {"QZMoveSeaLevel", false, false, true}};
  RandomMaps random(34);
  const Layout separate{0, kGrid + 1, kGrid + kCells + 2};
  for (const OutputsOnly& o : kOutputsOnly) {
    const Export& e = *std::find_if(std::begin(kExports), std::end(kExports),
                                    [&](const Export& x) { return x.name == std::string(o.name); });
    for (int trial = 0; trial < 20; ++trial) {
      ByteArena first(arenaBytes(separate), random);
      ByteArena second = first;
      if (o.grid) second.write(separate.grid, random.levels(kGrid));
      if (o.levels) second.write(separate.levels, random.levels(kCells));
      if (o.mask) second.write(separate.mask, random.levels(kCells));
      ASSERT_FALSE(first == second);
      for (;;) {  // the generator's seed must not change between the two calls
        const std::uint32_t seed = clockSeed();
        ByteArena a = first, b = second;
        e.call(a, separate);
        e.call(b, separate);
        if (clockSeed() != seed) continue;
        EXPECT_TRUE(a == b) << e.name;
        break;
      }
    }
  }
}

// Sizes on either side of the limit of 2^31 - 1 bytes per buffer, over
// small overlapping buffers: a size just below it is accepted and the call
// goes on to ask for its working copies (the first is made to fail, so the
// small buffers are never touched); a size just above it is refused before
// any memory is asked for. The row flip works in place and the preview
// reads in place, so neither asks for memory; their limit is shown elsewhere.
TEST(ExportsMemory, SizesJustBelowTheBufferLimitAreAcceptedAndJustAboveRefused) {
  struct Sizes { std::int32_t rows, cols; };
  const Sizes kGridBelow{32766, 32768};  // grid 2^31 - 2 bytes
  const Sizes kGridAbove{32767, 32767};  // grid 2^31 bytes
  const Sizes kCellsBelow{1, INT32_MAX};      // 2^31 - 1 cells
  const Sizes kCellsAbove{2, 1073741824};     // 2^31 cells
  using Call = void (*)(ByteArena&, Sizes);
  struct LimitCase { const char* name; Sizes below, above; Call call; };
  // Each call's buffers overlap so that it needs a copy (see
  // OverlappingBuffersTakeCopiesOfTheOverlappingOnesOnly); heightRange 1
  // lets the generator take a map that is not square.
  const LimitCase kCases[] = {
      {"QZGenRandom", kGridBelow, kGridAbove,
       [](ByteArena& a, Sizes s) { QZGenRandom(a.heights(0), a.bytes(64), a.bytes(64), s.rows, s.cols, 1, 3); }},
      {"QZProcessAfterLoad", kGridBelow, kGridAbove,
       [](ByteArena& a, Sizes s) { QZProcessAfterLoad(a.heights(0), a.bytes(0), s.rows, s.cols, 1024); }},
      {"QZProcessAfterLoadBMP", kGridBelow, kGridAbove,
       [](ByteArena& a, Sizes s) {
         QZProcessAfterLoadBMP(a.heights(0), a.bytes(64), a.bytes(65), s.rows, s.cols, 1024, 100);
       }},
      {"QZInvertHeightMap", kGridBelow, kGridAbove,
       [](ByteArena& a, Sizes s) {
         QZInvertHeightMap(a.heights(0), a.bytes(64), a.bytes(64), s.rows, s.cols, 1024, 100);
       }},
      {"QZMoveSeaLevel", kCellsBelow, kCellsAbove,
       [](ByteArena& a, Sizes s) { QZMoveSeaLevel(a.bytes(1), a.bytes(0), s.rows, s.cols, 100); }},
  };
  RandomMaps random(35);
  for (const LimitCase& c : kCases) {
    for (const bool below : {true, false}) {
      const Sizes sizes = below ? c.below : c.above;
      const ByteArena before(256, random);
      ByteArena host = before;
      const std::uint64_t allocationsBefore = workingMemoryUse().allocations;
      failWorkingMemoryAllocation(1);
      c.call(host, sizes);
      failWorkingMemoryAllocation(0);
      const std::uint64_t asked = workingMemoryUse().allocations - allocationsBefore;
      const std::string what = std::string(c.name) + " " + std::to_string(sizes.rows) + " x " +
                               std::to_string(sizes.cols);
      if (below) EXPECT_GE(asked, 1u) << what << ": accepted, so it asks for working copies";
      else EXPECT_EQ(asked, 0u) << what << ": refused before asking for memory";
      EXPECT_TRUE(host == before) << what;
      EXPECT_EQ(workingMemoryUse().currentBytes, 0u) << what;
    }
  }
}

// The seeded interface shares the export's call shape: over overlapping
// buffers it writes what QZGenRandom writes for the same second, and a
// failed working copy is reported, with every host byte as it was.
TEST(ExportsMemory, SeededGenerationOverlapsAsTheExportAndReportsAFailedCopy) {
  const auto seededCall = [](ByteArena& a, const Layout& at, std::uint32_t seed) {
    return seeded::generate({{a.heights(at.grid), kGrid / 2}, {a.bytes(at.mask), kCells},
                             {a.bytes(at.levels), kCells}},
                            kSide, kSide, kSide, 3, seed);
  };
  RandomMaps random(36);
  for (const Layout& at : {Layout{0, 0, kGrid}, Layout{0, 0, 0}, Layout{0, kGrid, kGrid + 1},
                           Layout{0, kGrid, 10}}) {
    const ByteArena before(arenaBytes(at), random);
    ByteArena viaExport = before;
    const std::uint32_t seed = test::callWithKnownSeed(clockSeed, [&] {
      viaExport = before;
      kExports[0].call(viaExport, at);
    });
    ByteArena viaSeeded = before;
    resetWorkingMemoryPeak();
    const std::uint64_t allocationsBefore = workingMemoryUse().allocations;
    ASSERT_EQ(seededCall(viaSeeded, at, seed), seeded::Status::generated);
    const std::uint64_t allocations = workingMemoryUse().allocations - allocationsBefore;
    EXPECT_TRUE(viaSeeded == viaExport) << "levels@" << at.levels << " mask@" << at.mask;
    EXPECT_GE(allocations, 1u);
    for (std::uint64_t k = 1; k <= allocations; ++k) {
      ByteArena host = before;
      failWorkingMemoryAllocation(k);
      EXPECT_EQ(seededCall(host, at, seed), seeded::Status::outOfWorkingMemory) << k;
      failWorkingMemoryAllocation(0);
      EXPECT_TRUE(host == before) << k;
      EXPECT_EQ(workingMemoryUse().currentBytes, 0u) << k;
    }
  }
}

}  // namespace
}  // namespace qz
