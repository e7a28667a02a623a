// The five editing exports through the loaded DLL: the core's results on
// random maps, and the stdcall cleanup of calls that do their full work.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qz/export_names.h"
#include "random_map.hpp"
#include "QZRandomMapFuncs.h"
#include "dll_under_test.hpp"
#include "height_inversion.hpp"
#include "level_import.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"

namespace qz::win32 {
namespace {

using test::RandomMaps;

// The scalar arguments of one trial. An export that takes fewer of them, such as QZSwapRows,
// ignores the rest.
struct MapCall {
  std::int32_t rows, cols, heightRange;
  std::uint32_t seaLevel;
};

// Separate host buffers of one map, full of noise before a call.
struct HostMap {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> levels, mask;
  // The sizes are dereferenced unchecked, so rows and cols must be ones mapSizes accepts. The
  // members draw their noise in declaration order: grid, levels, mask.
  HostMap(const MapCall& m, RandomMaps& random)
      : grid(random.heights(mapSizes(m.rows, m.cols)->samples)),
        levels(random.levels(mapSizes(m.rows, m.cols)->cells)),
        mask(random.levels(mapSizes(m.rows, m.cols)->cells)) {}
  // Compares all three buffers, so a write to a buffer that an export should leave alone also
  // counts as a difference.
  bool operator==(const HostMap&) const = default;
};

// Keeps the low 32 bits of the address, which is the whole pointer only in a 32-bit process. The
// test that uses these words is built for i386 alone.
std::uint32_t word(const void* address) {
  return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address));
}
// A negative value keeps its two's complement bits: -1 becomes 0xFFFFFFFF.
std::uint32_t word(std::int32_t value) { return static_cast<std::uint32_t>(value); }

// Each export by its decorated name: a typed call as a host makes it, the
// same call as raw argument words, and the core's results for the same
// host buffers.
struct EditExport {
  const char* name;
  void (*call)(const char* name, HostMap&, const MapCall&);
  // The words must stand in the parameter order of the typed call. They hold raw addresses into
  // the HostMap, so its vectors must stay alive and unresized until the call is done.
  std::vector<std::uint32_t> (*arguments)(HostMap&, const MapCall&);
  // Works in place on a second HostMap that started as a copy of the one given to the DLL.
  void (*expect)(HostMap&, const MapCall&);
};

const EditExport kExports[] = {
    {qz::exportName::QZProcessAfterLoad,
     [](const char* name, HostMap& h, const MapCall& m) {
       exportAs<decltype(&QZProcessAfterLoad)>(name)(h.grid.data(), h.levels.data(), m.rows,
                                                     m.cols, m.heightRange);
     },
     [](HostMap& h, const MapCall& m) {
       return std::vector{word(h.grid.data()), word(h.levels.data()), word(m.rows), word(m.cols),
                          word(m.heightRange)};
     },
     [](HostMap& h, const MapCall& m) {
       importLevelMap(h.levels, m.rows, m.cols, m.heightRange, h.grid);
     }},
    {qz::exportName::QZProcessAfterLoadBMP,
     [](const char* name, HostMap& h, const MapCall& m) {
       exportAs<decltype(&QZProcessAfterLoadBMP)>(name)(h.grid.data(), h.levels.data(),
                                                        h.mask.data(), m.rows, m.cols,
                                                        m.heightRange, m.seaLevel);
     },
     [](HostMap& h, const MapCall& m) {
       return std::vector{word(h.grid.data()), word(h.levels.data()), word(h.mask.data()),
                          word(m.rows), word(m.cols), word(m.heightRange), m.seaLevel};
     },
     [](HostMap& h, const MapCall& m) {
       importLevelMapWithMask(h.levels, m.rows, m.cols, m.heightRange, m.seaLevel, h.grid, h.mask);
     }},
    {qz::exportName::QZInvertHeightMap,
     [](const char* name, HostMap& h, const MapCall& m) {
       // The mask comes before the levels here, the reverse of QZProcessAfterLoadBMP. Both are
       // byte buffers of the same size, so the compiler would not notice a swap.
       exportAs<decltype(&QZInvertHeightMap)>(name)(h.grid.data(), h.mask.data(),
                                                    h.levels.data(), m.rows, m.cols,
                                                    m.heightRange, m.seaLevel);
     },
     [](HostMap& h, const MapCall& m) {
       return std::vector{word(h.grid.data()), word(h.mask.data()), word(h.levels.data()),
                          word(m.rows), word(m.cols), word(m.heightRange), m.seaLevel};
     },
     [](HostMap& h, const MapCall& m) {
       // Where the core cannot invert the range, the buffers stay as they were, and the comparison
       // then demands that the export changes nothing either.
       if (!invertible(m.heightRange, h.levels.size())) return;
       // The grid is both source and destination, as in the export, which gets a single grid
       // pointer.
       invertHeightMap(h.grid, m.rows, m.cols, m.heightRange, m.seaLevel, {h.grid, h.mask, h.levels});
     }},
    {qz::exportName::QZMoveSeaLevel,
     [](const char* name, HostMap& h, const MapCall& m) {
       exportAs<decltype(&QZMoveSeaLevel)>(name)(h.mask.data(), h.levels.data(), m.rows, m.cols,
                                                 m.seaLevel);
     },
     [](HostMap& h, const MapCall& m) {
       return std::vector{word(h.mask.data()), word(h.levels.data()), word(m.rows), word(m.cols),
                          m.seaLevel};
     },
     [](HostMap& h, const MapCall& m) { maskLevelMap(h.levels, m.seaLevel, h.mask); }},
    {qz::exportName::QZSwapRows,
     [](const char* name, HostMap& h, const MapCall& m) {
       exportAs<decltype(&QZSwapRows)>(name)(h.levels.data(), m.rows, m.cols);
     },
     [](HostMap& h, const MapCall& m) {
       return std::vector{word(h.levels.data()), word(m.rows), word(m.cols)};
     },
     [](HostMap& h, const MapCall& m) {
       // The export flips one buffer in place, while flipRows is given a separate source and
       // target. The copy keeps the source rows unchanged while h.levels is overwritten.
       const std::vector<std::uint8_t> original = h.levels;
       flipRows(original, m.rows, m.cols, h.levels);
     }},
};

TEST(DllEdit, EveryExportGivesTheCoreResultOnRandomMaps) {
  // The fixed seed makes a failing trial repeatable, as long as the order of the draws and of the
  // table stays the same.
  RandomMaps random(2024);
  for (const EditExport& e : kExports) {
    ASSERT_NE(exportNamed(e.name), nullptr) << e.name;
    for (int trial = 0; trial < 150; ++trial) {
      const MapCall m{random.side(40), random.side(40), random.heightRange(), random.seaLevel()};
      HostMap viaDll(m, random);
      // Copied before the call, so both sides start from the same noise and bytes that neither
      // writes compare equal.
      HostMap viaCore = viaDll;
      e.call(e.name, viaDll, m);
      e.expect(viaCore, m);
      EXPECT_TRUE(viaDll == viaCore) << e.name << " " << m.rows << "x" << m.cols << " range "
                                     << m.heightRange << " sea " << m.seaLevel;
    }
  }
}

// The stdcall cleanup of the 32-bit DLL; x64 callers remove their arguments.
#if defined(__i386__)
TEST(DllEdit, CallsThatDoTheirFullWorkRemoveExactlyTheirArgumentBytes) {
  RandomMaps random(7);
  // Rows and columns differ, so code that mixes them up does not pass by symmetry.
  const MapCall m{16, 24, 1024, 100};
  for (const EditExport& e : kExports) {
    HostMap viaDll(m, random);
    HostMap viaCore = viaDll;
    e.expect(viaCore, m);
    // Proves that the expected result differs from the starting noise. Otherwise an export that
    // returned early would pass both checks below.
    ASSERT_FALSE(viaDll == viaCore) << e.name << ": the call would change nothing";
    // A delta of 0 means the callee removed its own arguments. QZSwapRows, for example, has three
    // words and so must remove 12 bytes.
    EXPECT_EQ(stackDeltaOfCall(exportNamed(e.name), e.arguments(viaDll, m)), 0) << e.name;
    EXPECT_TRUE(viaDll == viaCore) << e.name << " did not do its work through the thunk";
  }
}
#endif

}  // namespace
}  // namespace qz::win32
