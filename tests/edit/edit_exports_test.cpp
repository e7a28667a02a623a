// The five editing exports as a host calls them: results equal to the core's
// whatever the host buffers held, buffers that overlap in any way, and the
// calls that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "map_model.hpp"
#include "byte_arena.hpp"
#include "height_inversion.hpp"
#include "level_import.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"
#include "random_map.hpp"

namespace qz {
namespace {

using test::ByteArena;
using test::RandomMaps;

// The scalar arguments of one call. An export that takes fewer ignores the rest: QZSwapRows uses
// rows and cols alone.
struct MapCall {
  std::int32_t rows, cols, heightRange;
  std::uint32_t seaLevel;
};

// Byte offsets of the call's buffers inside one arena.
struct Layout {
  std::size_t grid, levels, mask;
};

// A grid has one more row and column of samples than the map has cells, at two bytes each: 5 x 7
// cells give 6 * 8 = 48 samples, 96 bytes. mapSizes is dereferenced unchecked, so the sizes must
// be ones it accepts.
std::size_t gridBytes(const MapCall& m) { return 2 * mapSizes(m.rows, m.cols)->samples; }
std::size_t cellBytes(const MapCall& m) { return mapSizes(m.rows, m.cols)->cells; }

// The arena ends 3 bytes after the buffer that reaches furthest. Those bytes belong to no buffer,
// so a write just past the end shows up when the arenas are compared.
std::size_t arenaBytes(const MapCall& m, const Layout& at) {
  return std::max({at.grid + gridBytes(m), at.levels + cellBytes(m), at.mask + cellBytes(m)}) + 3;
}

// Each export over an arena, next to what the call shape makes of it: the
// inputs read from the arena before the call, the core's results written
// over the arena at their offsets in the export's order.
struct EditExport {
  const char* name;
  void (*call)(ByteArena&, const MapCall&, const Layout&);
  // Must leave the same bytes in its arena as call does, including the case where two outputs
  // overlap and the later write wins.
  void (*expect)(ByteArena&, const MapCall&, const Layout&);
};

// Tests pick entries by position: 2 is the inversion, 3 and 4 are the two exports that take no
// grid. Reordering the table means changing those indices too.
const EditExport kExports[] = {
    {"QZProcessAfterLoad",
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       QZProcessAfterLoad(a.heights(at.grid), a.bytes(at.levels), m.rows, m.cols, m.heightRange);
     },
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       // The core writes to a vector of its own, so an overlap of grid and levels in the arena
       // cannot disturb the levels while they are still being read.
       std::vector<std::int16_t> grid(gridBytes(m) / 2);
       importLevelMap(a.read<std::uint8_t>(at.levels, cellBytes(m)), m.rows, m.cols,
                      m.heightRange, grid);
       a.write(at.grid, grid);
     }},
    {"QZProcessAfterLoadBMP",
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       QZProcessAfterLoadBMP(a.heights(at.grid), a.bytes(at.levels), a.bytes(at.mask), m.rows,
                             m.cols, m.heightRange, m.seaLevel);
     },
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       std::vector<std::int16_t> grid(gridBytes(m) / 2);
       std::vector<std::uint8_t> mask(cellBytes(m));
       importLevelMapWithMask(a.read<std::uint8_t>(at.levels, cellBytes(m)), m.rows, m.cols,
                              m.heightRange, m.seaLevel, grid, mask);
       // The grid goes first and the mask second: where they share bytes, the mask's bytes remain.
       a.write(at.grid, grid);
       a.write(at.mask, mask);
     }},
    {"QZInvertHeightMap",
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       QZInvertHeightMap(a.heights(at.grid), a.bytes(at.mask), a.bytes(at.levels), m.rows, m.cols,
                         m.heightRange, m.seaLevel);
     },
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       // A heightRange from 0 to 255 has heightScale 0, which a cell would divide by. Without
       // cells the call is still valid and inverts the border.
       if (!invertible(m.heightRange, cellBytes(m))) return;  // refused: nothing written
       std::vector<std::int16_t> grid(gridBytes(m) / 2);
       std::vector<std::uint8_t> mask(cellBytes(m)), levels(cellBytes(m));
       invertHeightMap(a.read<std::int16_t>(at.grid, grid.size()), m.rows, m.cols, m.heightRange,
                       m.seaLevel, {grid, mask, levels});
       // This order decides overlaps: levels replace mask bytes, and both replace grid bytes.
       a.write(at.grid, grid);
       a.write(at.mask, mask);
       a.write(at.levels, levels);
     }},
    {"QZMoveSeaLevel",
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       QZMoveSeaLevel(a.bytes(at.mask), a.bytes(at.levels), m.rows, m.cols, m.seaLevel);
     },
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       std::vector<std::uint8_t> mask(cellBytes(m));
       maskLevelMap(a.read<std::uint8_t>(at.levels, cellBytes(m)), m.seaLevel, mask);
       a.write(at.mask, mask);
     }},
    {"QZSwapRows",
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       QZSwapRows(a.bytes(at.levels), m.rows, m.cols);
     },
     [](ByteArena& a, const MapCall& m, const Layout& at) {
       // Flipping into a second buffer gives a reference that does not depend on the order in
       // which an in-place flip swaps its rows.
       std::vector<std::uint8_t> flipped(cellBytes(m));
       flipRows(a.read<std::uint8_t>(at.levels, cellBytes(m)), m.rows, m.cols, flipped);
       a.write(at.levels, flipped);
     }},
};

// Runs one export and its model on equal arenas and compares the results. The copy is taken after
// the random fill and before either runs, so bytes outside the outputs must keep their random
// values as well.
void expectCallShape(const EditExport& e, const MapCall& m, const Layout& at, RandomMaps& random) {
  ByteArena host(arenaBytes(m, at), random);
  ByteArena expected = host;
  e.expect(expected, m, at);
  e.call(host, m, at);
  EXPECT_TRUE(host == expected) << e.name << " " << m.rows << "x" << m.cols << " range "
                                << m.heightRange << " sea " << m.seaLevel << " grid@" << at.grid
                                << " levels@" << at.levels << " mask@" << at.mask;
}

// Braced initialisers are evaluated from left to right, so a given seed yields the same calls on
// every run.
MapCall randomCall(RandomMaps& random) {
  return {random.side(), random.side(), random.heightRange(), random.seaLevel()};
}

TEST(EditExports, SeparateBuffersGetTheCoreResultsWhateverTheyHeld) {
  RandomMaps random(1);
  for (int trial = 0; trial < 200; ++trial) {
    const MapCall m = randomCall(random);
    // One unused byte separates neighbouring buffers. For 5 x 7 cells the grid takes bytes 0 to
    // 95, the levels 97 to 131 and the mask 133 to 167. The grid's size is even, so the levels
    // start at an odd address.
    const Layout separate{0, gridBytes(m) + 1, gridBytes(m) + cellBytes(m) + 2};
    for (const EditExport& e : kExports) expectCallShape(e, m, separate, random);
  }
}

TEST(EditExports, OverlappingBuffersAreReadWholeBeforeAnyWrite) {
  // The arena is just big enough for the grid or for one byte map, so the
  // buffers overlap in most trials; the grid stays 2-byte aligned.
  RandomMaps random(2);
  for (int trial = 0; trial < 400; ++trial) {
    const MapCall m = randomCall(random);
    // For 5 x 7 cells the span is 96 + 4 = 100 bytes, so the grid starts no later than byte 4 and
    // a 35-byte map no later than byte 65.
    const std::size_t span = std::max(gridBytes(m), cellBytes(m)) + 4;
    const auto offset = [&](std::size_t bytes) {
      return static_cast<std::size_t>(random.between(0, static_cast<std::int64_t>(span - bytes)));
    };
    // Clearing the lowest bit turns offset 3 into 2. Rounding down keeps the end of the grid
    // inside the span, which rounding up might not.
    const Layout at{offset(gridBytes(m)) & ~std::size_t{1}, offset(cellBytes(m)), offset(cellBytes(m))};
    for (const EditExport& e : kExports) expectCallShape(e, m, at, random);
  }
}

TEST(EditExports, NamedSharings) {
  RandomMaps random(3);
  // These sizes make g = 96 and c = 35. A level map at the end of the grid then starts at the odd
  // byte 61, and the straddling one covers bytes 79 to 113, across the mask's start at 96.
  const MapCall m{5, 7, 1024, 100};
  const std::size_t g = gridBytes(m), c = cellBytes(m);
  struct Case { const char* what; Layout at; };
  for (const Case& s : {Case{"level map at the start of the grid", {0, 0, g}},
                        {"level map at the end of the grid", {0, g - c, g}},
                        {"level map straddling grid and mask", {0, g - c / 2, g}},
                        {"mask inside the grid", {0, g, 10}},
                        {"one buffer as mask and level map", {0, g, g}},
                        {"mask one byte into the level map", {0, g, g + 1}},
                        {"level map one byte into the mask", {0, g + 1, g}},
                        {"all three at one address", {0, 0, 0}}}) {
    SCOPED_TRACE(s.what);
    for (const EditExport& e : kExports) expectCallShape(e, m, s.at, random);
  }
}

TEST(EditExports, OneBufferAsMaskAndLevelMap) {
  // The later write wins: the inversion writes its levels last, the import
  // with a mask writes the mask of the former levels, re-masking likewise.
  std::vector<std::int16_t> grid{0, 510, 256, 200, 2, 256, 256, 256, 256};
  std::vector<std::uint8_t> shared{9, 9, 9, 9};
  QZInvertHeightMap(grid.data(), shared.data(), shared.data(), 2, 2, 512, 127);
  EXPECT_EQ(shared, (std::vector<std::uint8_t>{255, 0, 155, 254}));

  // The levels left by the inversion are the input here: 155 becomes height 310 and, being above
  // sea level 154, mask 255. Reading the levels after the mask was written would give 510 instead.
  QZProcessAfterLoadBMP(grid.data(), shared.data(), shared.data(), 2, 2, 512, 154);
  EXPECT_EQ(grid, (std::vector<std::int16_t>{510, 0, 256, 310, 508, 256, 256, 256, 256}));
  EXPECT_EQ(shared, (std::vector<std::uint8_t>{255, 0, 255, 255}));

  std::vector<std::uint8_t> levels{0, 100, 101, 255, 1, 100};
  // Sea level 100 marks only what lies above it: 100 becomes 0 and 101 becomes 255.
  QZMoveSeaLevel(levels.data(), levels.data(), 2, 3, 100);
  EXPECT_EQ(levels, (std::vector<std::uint8_t>{0, 0, 255, 255, 0, 0}));
}

TEST(EditExports, FlipsInPlace) {
  std::vector<std::uint8_t> map{1, 2, 3, 4, 5, 6};
  // With an odd number of rows the middle one, 3 and 4, has no partner and stays in place.
  QZSwapRows(map.data(), 3, 2);
  EXPECT_EQ(map, (std::vector<std::uint8_t>{5, 6, 3, 4, 1, 2}));
  QZSwapRows(map.data(), 3, 2);
  EXPECT_EQ(map, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

// Generous separate buffers: a refused call must not write a byte of them.
constexpr Layout kRoomy{0, 2048, 3072};

TEST(EditExports, UnusableSizesAreRefused) {
  RandomMaps random(4);
  // byteMapFits is set where the cells alone stay within the limit although the grid does not:
  // 32767 x 32767 has 1073676289 cells, but its 32768 * 32768 samples take 2^31 bytes.
  struct Sizes { std::int32_t rows, cols; bool byteMapFits; };
  for (auto [rows, cols, byteMapFits] :
       {Sizes{-1, 2, false}, {2, -1, false}, {-1, -1, false}, {INT32_MIN, 0, false},
        {0, INT32_MIN, false},
        {0, INT32_MAX, true},        // 2^31 samples: 2^32 bytes
        {0, 1073741823, true},       // a grid of 2^31 bytes
        {32767, 32767, true},        // a grid of 2^31 bytes, cells 2^30 - 2^16 + 1
        {2, 1073741824, false},      // 2^31 cells
        {46341, 46341, false},       // 2147488281 cells
        {65535, 65535, false},       // 4294836225 cells: fits in 32 bits unsigned
        {65537, 65535, false},       // 2^32 - 1 cells
        {65536, 65536, false}}) {    // 2^32 cells: 0 in 32 bits
    for (const EditExport& e : kExports) {
      // The names are C strings, so one side has to be a std::string; otherwise == would compare
      // addresses instead of text.
      const bool onlyByteMaps = e.name == std::string("QZMoveSeaLevel") ||
                                e.name == std::string("QZSwapRows");
      if (onlyByteMaps && byteMapFits) continue;  // a valid call: the host would need the bytes
      ByteArena host(4096, random);
      const ByteArena before = host;
      e.call(host, {rows, cols, 1024, 100}, kRoomy);
      EXPECT_TRUE(host == before) << e.name << " " << rows << "x" << cols;
    }
  }
}

// The row flip works in place and asks for no memory, so only a real map
// shows that a size just below the limit of 2^31 - 1 bytes is accepted: two
// rows of 2^30 - 1 bytes. A 32-bit process has no room for it, and says so.
TEST(EditExports, FlipsAMapJustBelowTheBufferLimit) {
#if UINTPTR_MAX <= 0xFFFFFFFFu
  GTEST_SKIP() << "no room for a map of 2^31 - 2 bytes in a 32-bit process";
#else
  constexpr std::int32_t kCols = (1 << 30) - 1;
  constexpr std::size_t kRow = kCols;
  // The nothrow form returns null when memory is short, which leads to a skip instead of an
  // exception. The bytes start uninitialised, and the two fills below set them all.
  std::unique_ptr<std::uint8_t[]> map(new (std::nothrow) std::uint8_t[2 * kRow]);
  if (!map) GTEST_SKIP() << "2^31 - 2 bytes could not be allocated";
  std::memset(map.get(), 0x11, kRow);
  std::memset(map.get() + kRow, 0x22, kRow);
  const std::size_t kProbes[] = {0, 1, kRow / 2, kRow - 2, kRow - 1};
  // Marks five places in row 0 with values that differ from each other and from both fills: 1, 8,
  // 250, 236 and 243 after the cast to 8 bits. A byte that lands at the wrong probe is therefore
  // noticed.
  for (std::size_t i : kProbes) map[i] = static_cast<std::uint8_t>(i * 7 + 1);
  QZSwapRows(map.get(), 2, kCols);
  for (std::size_t i : kProbes) {
    EXPECT_EQ(map[kRow + i], static_cast<std::uint8_t>(i * 7 + 1)) << "byte " << i << " of row 0";
    EXPECT_EQ(map[i], 0x22) << "byte " << i << " of row 1";
  }
  // The probes see five bytes of the row; the count covers the rest, so a block skipped between
  // them cannot pass. Row 1 held nothing but 0x22, hence the full row length.
  EXPECT_EQ(std::count(map.get(), map.get() + kRow, 0x22), std::ptrdiff_t(kRow));
#endif
}

TEST(EditExports, InversionWithHeightScaleZeroIsRefusedOnlyWhenThereAreCells) {
  RandomMaps random(5);
  // From 0 to 255 the heightScale is 0; 256 is the first positive range with a usable one.
  for (std::int32_t heightRange : {0, 1, 128, 255}) {
    ByteArena host(4096, random);
    const ByteArena before = host;
    kExports[2].call(host, {2, 2, heightRange, 0}, kRoomy);
    EXPECT_TRUE(host == before) << heightRange;
  }
  // No rows and two columns still leave 1 * 3 border samples. Each becomes 99 - h, so 40 turns
  // into 59, and the null byte maps are accepted because they have no bytes.
  std::vector<std::int16_t> border{40, 41, 42};
  QZInvertHeightMap(border.data(), nullptr, nullptr, 0, 2, 100, 0);
  EXPECT_EQ(border, (std::vector<std::int16_t>{59, 58, 57}));
}

TEST(EditExports, NullBufferWithBytesToMoveIsRefused) {
  std::vector<std::int16_t> grid(9, 7);
  std::vector<std::uint8_t> levels(4, 7), mask(4, 7);
  // Compares all three buffers with their initial sevens. Since every call before a check must be
  // refused, the buffers need no refilling between the groups.
  const auto untouched = [&] {
    return grid == std::vector<std::int16_t>(9, 7) && levels == std::vector<std::uint8_t>(4, 7) &&
           mask == std::vector<std::uint8_t>(4, 7);
  };
  QZProcessAfterLoad(nullptr, levels.data(), 2, 2, 512);
  QZProcessAfterLoad(grid.data(), nullptr, 2, 2, 512);
  EXPECT_TRUE(untouched()) << "QZProcessAfterLoad";
  QZProcessAfterLoadBMP(nullptr, levels.data(), mask.data(), 2, 2, 512, 0);
  QZProcessAfterLoadBMP(grid.data(), nullptr, mask.data(), 2, 2, 512, 0);
  QZProcessAfterLoadBMP(grid.data(), levels.data(), nullptr, 2, 2, 512, 0);
  EXPECT_TRUE(untouched()) << "QZProcessAfterLoadBMP";
  QZInvertHeightMap(nullptr, mask.data(), levels.data(), 2, 2, 512, 0);
  QZInvertHeightMap(grid.data(), nullptr, levels.data(), 2, 2, 512, 0);
  QZInvertHeightMap(grid.data(), mask.data(), nullptr, 2, 2, 512, 0);
  EXPECT_TRUE(untouched()) << "QZInvertHeightMap";
  QZMoveSeaLevel(nullptr, levels.data(), 2, 2, 0);
  QZMoveSeaLevel(mask.data(), nullptr, 2, 2, 0);
  EXPECT_TRUE(untouched()) << "QZMoveSeaLevel";
  // There is no other buffer to inspect, so the check here is that the call returns.
  QZSwapRows(nullptr, 2, 2);
}

TEST(EditExports, NullBuffersOfNoBytesAreFine) {
  std::vector<std::int16_t> grid(6, 7);
  // No rows and five columns make 6 border samples, all set to midHeight. 601 / 2 is 300.5 and
  // gives 300, while 603 / 2 below is 301.5 and gives 302: both halves go to the even neighbour,
  // so a truncating division would fail the second case.
  QZProcessAfterLoad(grid.data(), nullptr, 0, 5, 601);
  EXPECT_EQ(grid, std::vector<std::int16_t>(6, 300));
  std::vector<std::int16_t> column(4, 7);
  QZProcessAfterLoadBMP(column.data(), nullptr, nullptr, 3, 0, 603, 0);
  EXPECT_EQ(column, std::vector<std::int16_t>(4, 302));
  QZMoveSeaLevel(nullptr, nullptr, 0, 7, 0);
  QZMoveSeaLevel(nullptr, nullptr, 7, 0, 0);
  QZSwapRows(nullptr, 5, 0);
  QZSwapRows(nullptr, 0, 5);
}

TEST(EditExports, MapsWithoutCellsLeaveByteMapsUntouched) {
  RandomMaps random(6);
  for (auto [rows, cols] : {std::pair{0, 4}, {4, 0}, {0, 0}}) {
    // The grid exports are left out because they do write here: even a 0 x 0 map has one border
    // sample.
    for (const EditExport& e : {kExports[3], kExports[4]}) {
      ByteArena host(4096, random);
      const ByteArena before = host;
      e.call(host, {rows, cols, 1024, 0}, kRoomy);
      EXPECT_TRUE(host == before) << e.name << " " << rows << "x" << cols;
    }
  }
  std::vector<std::uint8_t> oneRow{1, 2, 3};
  QZSwapRows(oneRow.data(), 1, 3);
  EXPECT_EQ(oneRow, (std::vector<std::uint8_t>{1, 2, 3}));
}

TEST(EditExportsProperty, InvertingTwiceRestoresTheHostGrid) {
  RandomMaps random(7);
  for (int trial = 0; trial < 400; ++trial) {
    const std::int32_t rows = random.side(), cols = random.side();
    // With heightScale 0 and at least one cell both calls would be refused, and the unchanged grid
    // would pass without being inverted. The range therefore has to give a non-zero scale.
    const std::int32_t heightRange = random.scaledHeightRange();
    const auto sizes = *mapSizes(rows, cols);
    const auto original = random.heights(sizes.samples);
    auto grid = original;
    std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
    QZInvertHeightMap(grid.data(), mask.data(), levels.data(), rows, cols, heightRange,
                      random.seaLevel());
    // The inversion h -> heightRange - 1 - h undoes itself, also when it wraps in 16 bits. The sea
    // level affects the mask alone, so it may differ between the two calls.
    QZInvertHeightMap(grid.data(), mask.data(), levels.data(), rows, cols, heightRange, 0);
    EXPECT_EQ(grid, original) << rows << "x" << cols << " range " << heightRange;
  }
}

TEST(EditExportsProperty, ReMaskingEqualsTheMaskOfTheImport) {
  RandomMaps random(8);
  for (int trial = 0; trial < 300; ++trial) {
    const MapCall m = randomCall(random);
    const auto sizes = *mapSizes(m.rows, m.cols);
    const auto levels = random.levels(sizes.cells);
    std::vector<std::int16_t> grid(sizes.samples);
    // A mask holds 0 or 255, so the fills 1 and 2 cannot be taken for results. As they differ, two
    // exports that both wrote nothing would not compare equal either.
    std::vector<std::uint8_t> importMask(sizes.cells, 1), moved(sizes.cells, 2);
    QZProcessAfterLoadBMP(grid.data(), levels.data(), importMask.data(), m.rows, m.cols,
                          m.heightRange, m.seaLevel);
    QZMoveSeaLevel(moved.data(), levels.data(), m.rows, m.cols, m.seaLevel);
    EXPECT_EQ(moved, importMask) << m.rows << "x" << m.cols << " sea " << m.seaLevel;
  }
}

TEST(EditExportsProperty, FlipThenMaskEqualsMaskThenFlip) {
  RandomMaps random(9);
  for (int trial = 0; trial < 300; ++trial) {
    const MapCall m = randomCall(random);
    auto levels = random.levels(cellBytes(m));
    std::vector<std::uint8_t> maskThenFlip(levels.size()), flipThenMask(levels.size());
    QZMoveSeaLevel(maskThenFlip.data(), levels.data(), m.rows, m.cols, m.seaLevel);
    QZSwapRows(maskThenFlip.data(), m.rows, m.cols);
    // The levels are flipped in place, so this must come after the first mask has been made from
    // the unflipped map. Masking looks at one cell at a time and flipping moves whole rows, which
    // is why the order of the two cannot matter.
    QZSwapRows(levels.data(), m.rows, m.cols);
    QZMoveSeaLevel(flipThenMask.data(), levels.data(), m.rows, m.cols, m.seaLevel);
    EXPECT_EQ(flipThenMask, maskThenFlip) << m.rows << "x" << m.cols << " sea " << m.seaLevel;
  }
}

}  // namespace
}  // namespace qz
