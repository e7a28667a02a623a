// The loaded DLL with the process short of memory. With every free block of
// 1 MiB or more of the address space reserved, a call whose host buffers
// overlap (so that it needs working copies of megabytes) must leave every
// host buffer and the sentinel pages around it untouched; a call over
// separate buffers, or in place on exactly one buffer, needs no working
// memory and must give the core's results. Calls with byte counts just
// below the limit of 2^31 - 1 bytes per buffer, over buffers of which only
// the first pages exist, must refuse for want of memory before touching
// anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "qz/export_names.h"
#include "QZRandomMapFuncs.h"
#include "address_space.hpp"
#include "clock.hpp"
#include "map_model.hpp"
#include "dll_under_test.hpp"
#include "height_inversion.hpp"
#include "level_import.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"
#include "generate_map.hpp"
#include "recording_sink.hpp"

namespace qz::win32 {
namespace {

constexpr std::int32_t kSide = 2047;  // a grid of 8 MiB, byte maps of 4 MiB
constexpr std::int32_t kShortSide = kSide - 1;  // for byte maps shifted within a buffer
constexpr std::int32_t kRange = 2047;
constexpr std::uint32_t kSea = 90;

struct Host {
  SentinelBuffer grid{2 * mapSizes(kSide, kSide)->samples};
  SentinelBuffer mask{mapSizes(kSide, kSide)->cells};
  SentinelBuffer levels{mapSizes(kSide, kSide)->cells};

  std::int16_t* heights() const { return reinterpret_cast<std::int16_t*>(grid.data()); }
  std::vector<const SentinelBuffer*> all() const { return {&grid, &mask, &levels}; }
};

// The host's contents before a call: heights within the range, any level.
struct Contents {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  explicit Contents(std::uint32_t seed)
      : grid(mapSizes(kSide, kSide)->samples), mask(mapSizes(kSide, kSide)->cells),
        levels(mapSizes(kSide, kSide)->cells) {
    std::mt19937 rng(seed);
    for (auto& h : grid) h = static_cast<std::int16_t>(rng() % kRange);
    for (auto& v : mask) v = static_cast<std::uint8_t>(rng());
    for (auto& v : levels) v = static_cast<std::uint8_t>(rng());
  }
  void load(const Host& host) const {
    std::memcpy(host.grid.data(), grid.data(), grid.size() * 2);
    std::memcpy(host.mask.data(), mask.data(), mask.size());
    std::memcpy(host.levels.data(), levels.data(), levels.size());
  }
  std::vector<std::uint64_t> digests() const {
    return {fnv1a(grid.data(), grid.size() * 2), fnv1a(mask.data(), mask.size()),
            fnv1a(levels.data(), levels.size())};
  }
};

std::vector<std::uint64_t> digests(const Host& host) {
  return {host.grid.digest(), host.mask.digest(), host.levels.digest()};
}

bool sentinelsIntact(const Host& host) {
  for (const SentinelBuffer* b : host.all())
    if (!b->sentinelsIntact()) return false;
  return true;
}

class DllMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(libraryUnderTest(), nullptr) << "QZRandomMapFuncs.dll did not load";
    for (const SentinelBuffer* b : host_.all()) ASSERT_TRUE(b->allocated());
  }

  // Runs the call with the address space exhausted: no block of 1 MiB can
  // be had until it returns.
  template <class Call>
  void runStarved(Call&& call) {
    AddressSpaceHog hog;
    void* probe = std::malloc(std::size_t{1} << 20);
    std::free(probe);
    ASSERT_EQ(probe, nullptr) << "the address space is not exhausted";
    call();
  }

  Host host_;
};

struct OverlappingCall {
  const char* what;
  std::function<void(const Host&)> call;
};

template <class Fn>
Fn dll(const char* name) {
  return exportAs<Fn>(name);
}

TEST_F(DllMemory, OverlappingCallsThatCannotGetWorkingCopiesTouchNothing) {
  const auto invert = dll<decltype(&QZInvertHeightMap)>(qz::exportName::QZInvertHeightMap);
  const auto bmp = dll<decltype(&QZProcessAfterLoadBMP)>(qz::exportName::QZProcessAfterLoadBMP);
  const auto load = dll<decltype(&QZProcessAfterLoad)>(qz::exportName::QZProcessAfterLoad);
  const auto sea = dll<decltype(&QZMoveSeaLevel)>(qz::exportName::QZMoveSeaLevel);
  const auto generate = dll<decltype(&QZGenRandom)>(qz::exportName::QZGenRandom);
  const OverlappingCall kCalls[] = {
      {"inversion, land mask = level map",
       [&](const Host& h) { invert(h.heights(), h.mask.data(), h.mask.data(), kSide, kSide, kRange, kSea); }},
      {"inversion, land mask inside the grid",
       [&](const Host& h) {
         invert(h.heights(), h.grid.data() + 1000, h.levels.data(), kSide, kSide, kRange, kSea);
       }},
      {"import with mask, level map inside the grid",
       [&](const Host& h) { bmp(h.heights(), h.grid.data(), h.mask.data(), kSide, kSide, kRange, kSea); }},
      {"import with mask, land mask one byte into the level map",
       [&](const Host& h) {
         bmp(h.heights(), h.levels.data(), h.levels.data() + 1, kShortSide, kSide, kRange, kSea);
       }},
      {"import, level map inside the grid",
       [&](const Host& h) { load(h.heights(), h.grid.data() + 2, kSide, kSide, kRange); }},
      {"sea level, land mask one byte into the level map",
       [&](const Host& h) { sea(h.levels.data() + 1, h.levels.data(), kShortSide, kSide, kSea); }},
      {"generation, land mask = level map",
       [&](const Host& h) { generate(h.heights(), h.mask.data(), h.mask.data(), kSide, kSide, kRange, kSea); }},
      {"generation, land mask inside the grid",
       [&](const Host& h) {
         generate(h.heights(), h.grid.data() + 64, h.levels.data(), kSide, kSide, kRange, kSea);
       }},
  };
  std::uint32_t seed = 1;
  for (const OverlappingCall& c : kCalls) {
    const Contents before(seed++);
    before.load(host_);
    runStarved([&] { c.call(host_); });
    EXPECT_TRUE(sentinelsIntact(host_)) << c.what;
    EXPECT_EQ(digests(host_), before.digests()) << c.what;
    // With memory to spare the same call does its work.
    c.call(host_);
    EXPECT_NE(digests(host_), before.digests()) << c.what << " does nothing even with memory";
  }
}

// Calls over separate buffers, or in place on one buffer, with the core's
// result for the same inputs.
struct DirectCall {
  const char* what;
  std::function<void(const Host&)> call;
  std::function<void(Contents&)> core;
};

TEST_F(DllMemory, CallsOverSeparateBuffersNeedNoWorkingMemory) {
  const auto invert = dll<decltype(&QZInvertHeightMap)>(qz::exportName::QZInvertHeightMap);
  const auto bmp = dll<decltype(&QZProcessAfterLoadBMP)>(qz::exportName::QZProcessAfterLoadBMP);
  const auto load = dll<decltype(&QZProcessAfterLoad)>(qz::exportName::QZProcessAfterLoad);
  const auto sea = dll<decltype(&QZMoveSeaLevel)>(qz::exportName::QZMoveSeaLevel);
  const auto swap = dll<decltype(&QZSwapRows)>(qz::exportName::QZSwapRows);
  const DirectCall kCalls[] = {
      {"inversion",
       [&](const Host& h) { invert(h.heights(), h.mask.data(), h.levels.data(), kSide, kSide, kRange, kSea); },
       [](Contents& c) { invertHeightMap(c.grid, kSide, kSide, kRange, kSea, {c.grid, c.mask, c.levels}); }},
      {"import with mask",
       [&](const Host& h) { bmp(h.heights(), h.levels.data(), h.mask.data(), kSide, kSide, kRange, kSea); },
       [](Contents& c) { importLevelMapWithMask(c.levels, kSide, kSide, kRange, kSea, c.grid, c.mask); }},
      {"import",
       [&](const Host& h) { load(h.heights(), h.levels.data(), kSide, kSide, kRange); },
       [](Contents& c) { importLevelMap(c.levels, kSide, kSide, kRange, c.grid); }},
      {"sea level",
       [&](const Host& h) { sea(h.mask.data(), h.levels.data(), kSide, kSide, kSea); },
       [](Contents& c) { maskLevelMap(c.levels, kSea, c.mask); }},
      {"sea level in place",
       [&](const Host& h) { sea(h.levels.data(), h.levels.data(), kSide, kSide, kSea); },
       [](Contents& c) { maskLevelMap(std::vector(c.levels), kSea, c.levels); }},
      {"row flip in place",
       [&](const Host& h) { swap(h.levels.data(), kSide, kSide); },
       [](Contents& c) { flipRows(std::vector(c.levels), kSide, kSide, c.levels); }},
  };
  std::uint32_t seed = 100;
  for (const DirectCall& c : kCalls) {
    Contents expected(seed++);
    expected.load(host_);
    runStarved([&] { c.call(host_); });
    EXPECT_TRUE(sentinelsIntact(host_)) << c.what;
    c.core(expected);
    EXPECT_EQ(digests(host_), expected.digests()) << c.what << " failed without working memory";
  }
}

TEST_F(DllMemory, GenerationOverSeparateBuffersNeedsNoWorkingMemory) {
  const auto generate = dll<decltype(&QZGenRandom)>(qz::exportName::QZGenRandom);
  for (;;) {
    const std::uint32_t seed = clockSeed();
    runStarved([&] {
      generate(host_.heights(), host_.mask.data(), host_.levels.data(), kSide, kSide, kRange, kSea);
    });
    if (clockSeed() != seed) continue;
    EXPECT_TRUE(sentinelsIntact(host_));
    Contents expected(0);
    generateSeeded({expected.grid, expected.mask, expected.levels}, kSide, kSide, kRange, kSea, seed);
    EXPECT_EQ(digests(host_), expected.digests()) << "generation failed without working memory";
    break;
  }
}

TEST_F(DllMemory, PreviewNeedsNoWorkingMemory) {
  ASSERT_NE(GetProcAddress(GetModuleHandleA("opengl32.dll"), "qzStandInCalls"), nullptr)
      << "the DLL is bound to Wine's builtin opengl32, not the stand-in";
  using CallsFn = const testing::RecordedCall*(__stdcall*)(std::uint32_t*);
  using ClearFn = void(__stdcall*)();
  const HMODULE gl = GetModuleHandleA("opengl32.dll");
  const auto calls = reinterpret_cast<CallsFn>(reinterpret_cast<void*>(GetProcAddress(gl, "qzStandInCalls")));
  const auto clear = reinterpret_cast<ClearFn>(reinterpret_cast<void*>(GetProcAddress(gl, "qzStandInClear")));
  const auto draw = dll<decltype(&QZDrawPic3D)>(qz::exportName::QZDrawPic3D);
  constexpr std::int32_t kRows = 12, kCols = 9;
  const Contents contents(7);
  std::vector<std::int16_t> grid(contents.grid.begin(), contents.grid.begin() + (kRows + 1) * (kCols + 1));
  const auto expected = testing::coreCalls(grid, kRows, kCols, kRange, 20, 0.5f);
  // The stand-in's record keeps its capacity, so recording needs no heap.
  draw(grid.data(), kRows, kCols, kRange, 20, 0.5f);
  clear();
  runStarved([&] { draw(grid.data(), kRows, kCols, kRange, 20, 0.5f); });
  std::uint32_t count = 0;
  const testing::RecordedCall* recorded = calls(&count);
  EXPECT_EQ(std::vector(recorded, recorded + count), expected);
}

// Byte counts just below the limit of 2^31 - 1 bytes per buffer: the host
// passes overlapping buffers of which only the first pages exist; the
// working copies (gigabytes) cannot be had, so nothing may be touched.
TEST_F(DllMemory, CallsJustBelowTheBufferLimitRefuseBeforeTouchingAnything) {
  constexpr std::int32_t kHuge = 32766;  // grid bytes 2147352578, cells 1073610756
  ASSERT_TRUE(mapSizes(kHuge, kHuge).has_value());
  const auto invert = dll<decltype(&QZInvertHeightMap)>(qz::exportName::QZInvertHeightMap);
  const auto bmp = dll<decltype(&QZProcessAfterLoadBMP)>(qz::exportName::QZProcessAfterLoadBMP);
  const auto generate = dll<decltype(&QZGenRandom)>(qz::exportName::QZGenRandom);
  SentinelBuffer start(16 * SentinelBuffer::kPage);  // the only mapped part of each buffer
  const std::vector<std::uint8_t> before(start.data(), start.data() + start.size());
  const auto grid = reinterpret_cast<std::int16_t*>(start.data());
  const std::function<void()> kCalls[] = {
      [&] { invert(grid, start.data(), start.data(), kHuge, kHuge, 1024, kSea); },
      [&] { bmp(grid, start.data() + 8, start.data() + 16, kHuge, kHuge, 1024, kSea); },
      [&] { generate(grid, start.data(), start.data(), kHuge, kHuge, kHuge, kSea); },
  };
  for (const auto& call : kCalls) {
    call();
    EXPECT_TRUE(start.sentinelsIntact());
    EXPECT_EQ(std::vector(start.data(), start.data() + start.size()), before);
  }
}

}  // namespace
}  // namespace qz::win32
