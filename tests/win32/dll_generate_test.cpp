// QZGenRandom through the loaded DLL against the core compiled into this
// program, for the seed the clock gave the call.
#include <gtest/gtest.h>

#include <vector>

#include "qz/export_names.h"
#include "QZRandomMapFuncs.h"
#include "clock.hpp"
#include "dll_under_test.hpp"
#include "generate_map.hpp"
#include "known_seed.hpp"

namespace qz::win32 {
namespace {

using GenRandomFn = decltype(&QZGenRandom);

struct Map {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  // Multiplying by 257 repeats the fill byte in both halves of a sample: 0x5A becomes 0x5A5A.
  explicit Map(std::int32_t side, std::uint8_t fill)
      : grid(mapSizes(side, side)->samples, static_cast<std::int16_t>(fill * 257)),
        mask(mapSizes(side, side)->cells, fill), levels(mapSizes(side, side)->cells, fill) {}
};

TEST(DllGenerate, GivesTheCoreResultForTheClockSecondOfTheCall) {
  const auto generate = exportAs<GenRandomFn>(qz::exportName::QZGenRandom);
  ASSERT_NE(generate, nullptr);
  for (std::int32_t side : {1, 16, 256, 512}) {
    Map viaDll(side, 0x5A);
    const std::uint32_t seed = test::callWithKnownSeed(clockSeed, [&] {
      // Refilled inside the lambda, so each run of it starts from the same contents. The pointers
      // are taken afterwards because the assignment may replace the vectors' storage.
      viaDll = Map(side, 0x5A);
      generate(viaDll.grid.data(), viaDll.mask.data(), viaDll.levels.data(), side, side, side,
               side / 4);
    });
    // Starts from 0 where the DLL's map starts from 0x5A, so an element that neither side writes
    // shows up as a mismatch.
    Map viaCore(side, 0);
    generateSeeded({viaCore.grid, viaCore.mask, viaCore.levels}, side, side, side, side / 4,
                   seed);
    EXPECT_EQ(viaDll.grid, viaCore.grid) << side;
    EXPECT_EQ(viaDll.mask, viaCore.mask) << side;
    EXPECT_EQ(viaDll.levels, viaCore.levels) << side;
  }
}

}  // namespace
}  // namespace qz::win32
