// A 16384 x 16384 generation through the loaded DLL in this 32-bit process:
// about 1 GiB of host buffers (a 512 MiB grid, a 256 MiB mask, 256 MiB of
// levels), so the call can succeed only if it needs no working copies of
// that size beside them. The result must be the core's for the clock second
// of the call, and consistent in itself. Built twice: as a plain 32-bit
// program (2 GiB of address space: room for the host's map only, so the
// result is checked for consistency) and large-address-aware (room for the
// core's map too, so it is compared byte for byte).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "qz/export_names.h"
#include "QZRandomMapFuncs.h"
#include "address_space.hpp"
#include "clock.hpp"
#include "map_model.hpp"
#include "dll_under_test.hpp"
#include "generate_map.hpp"

namespace qz::win32 {
namespace {

constexpr std::int32_t kSide = 16384;
constexpr std::uint32_t kSea = 100;

// One map's three buffers, straight from VirtualAlloc.
struct BigMap {
  std::size_t samples = mapSizes(kSide, kSide)->samples, cells = mapSizes(kSide, kSide)->cells;
  SentinelBuffer grid{2 * samples}, mask{cells}, levels{cells};

  bool allocated() const { return grid.allocated() && mask.allocated() && levels.allocated(); }
  std::span<std::int16_t> heights() const {
    return {reinterpret_cast<std::int16_t*>(grid.data()), samples};
  }
  GeneratedMap spans() const {
    return {heights(), {mask.data(), cells}, {levels.data(), cells}};
  }
};

// Waits for the next second of the clock, so that a call made now reads
// that second when it seeds (it seeds right after filling its grid).
std::uint32_t startOfNextSecond() {
  const std::uint32_t now = clockSeed();
  while (clockSeed() == now) Sleep(1);
  return clockSeed();
}

TEST(DllLargeGeneration, A16384SquareSucceedsAndEqualsTheCore) {
  const auto generate = exportAs<decltype(&QZGenRandom)>(qz::exportName::QZGenRandom);
  ASSERT_NE(generate, nullptr) << "QZRandomMapFuncs.dll did not load";
  const BigMap host;
  ASSERT_TRUE(host.allocated()) << "the host's 1 GiB of buffers do not fit in this process";
  // Noise where the outputs go: a refused call would leave it.
  std::memset(host.grid.data(), 0xA7, host.grid.size());
  std::memset(host.mask.data(), 0x5A, host.mask.size());
  std::memset(host.levels.data(), 0x3C, host.levels.size());

  const std::uint32_t seed = startOfNextSecond();
  generate(host.heights().data(), host.mask.data(), host.levels.data(), kSide, kSide, kSide, kSea);
  const std::uint32_t secondAfter = clockSeed();
  EXPECT_TRUE(host.grid.sentinelsIntact() && host.mask.sentinelsIntact() &&
              host.levels.sentinelsIntact());

  // Properties that need no second map: the corners keep midHeight, every
  // level is its height over heightScale 64 clamped, every mark follows it.
  const auto heights = host.heights();
  const std::size_t stride = kSide + 1;
  for (std::size_t corner : {std::size_t{0}, std::size_t{kSide}, kSide * stride, kSide * stride + kSide})
    ASSERT_EQ(heights[corner], kSide / 2) << "the generation did not run (corner " << corner << ")";
  std::size_t wrongLevels = 0, wrongMarks = 0;
  for (std::size_t r = 0; r < std::size_t(kSide); ++r) {
    for (std::size_t c = 0; c < std::size_t(kSide); ++c) {
      const std::uint8_t level = host.levels.data()[r * kSide + c];
      wrongLevels += level != generatedLevel(heights[r * stride + c], heightScale(kSide));
      wrongMarks += host.mask.data()[r * kSide + c] != landMark(level, kSea);
    }
  }
  EXPECT_EQ(wrongLevels, 0u);
  EXPECT_EQ(wrongMarks, 0u);

  // The core's map for the same seed, where the process has room for it.
  const BigMap core;
#ifdef QZ_LARGE_ADDRESS_AWARE
  ASSERT_TRUE(core.allocated()) << "no room for the core's map in a large-address-aware process";
#endif
  if (!core.allocated()) {
    std::printf("no room for the core's map beside the host's: compared properties only\n");
    return;
  }
  generateSeeded(core.spans(), kSide, kSide, kSide, kSea, seed);
  const bool same = std::memcmp(host.grid.data(), core.grid.data(), core.grid.size()) == 0 &&
                    std::memcmp(host.mask.data(), core.mask.data(), core.cells) == 0 &&
                    std::memcmp(host.levels.data(), core.levels.data(), core.cells) == 0;
  EXPECT_TRUE(same) << "differs from the core for seed " << seed << " (the call ended in second "
                    << secondAfter << ")";
}

}  // namespace
}  // namespace qz::win32
