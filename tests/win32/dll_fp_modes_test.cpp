// Every export through the loaded DLL under every floating-point mode a
// host may leave behind (x87 rounding and precision, SSE rounding, flush to
// zero), and with every stack misalignment a Win32 host may call with: the
// host buffers and the OpenGL call stream (recorded by the stand-in
// opengl32.dll) are those of the default mode and the aligned stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "qz/export_names.h"
#include "random_map.hpp"
#include "clock.hpp"
#include "dll_under_test.hpp"
#include "generate_map.hpp"
#include "host_call.hpp"

#if defined(__i386__)
// void __stdcall qz_record_esp(uint32_t* out): stores ESP at its entry.
asm(R"(
    .text
    .globl _qz_record_esp@4
_qz_record_esp@4:
    movl 4(%esp), %ecx
    movl %esp, (%ecx)
    ret $4
)");
extern "C" void __stdcall qz_record_esp(std::uint32_t* out);
#endif

namespace qz::win32 {
namespace {

using test::RandomMaps;

std::uint16_t x87Control() {
  std::uint16_t control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}
void setX87Control(std::uint16_t control) { asm volatile("fldcw %0" : : "m"(control)); }

std::uint32_t mxcsr() {
  std::uint32_t value = 0;
  asm volatile("stmxcsr %0" : "=m"(value));
  return value;
}
void setMxcsr(std::uint32_t value) { asm volatile("ldmxcsr %0" : : "m"(value)); }

constexpr std::uint32_t kMxcsrFlags = 0x3F;  // sticky exception flags, not modes

struct FpModes {
  std::uint16_t x87;
  std::uint32_t mxcsr;
  std::string name;
};

// x87: 4 roundings x 3 precisions; SSE: 4 roundings; plus flush-to-zero
// with denormals-are-zero under two SSE roundings: 50 modes.
std::vector<FpModes> hostModes(const FpModes& standard) {
  static const char* kRoundings[] = {"nearest", "down", "up", "zero"};
  static const std::pair<std::uint16_t, const char*> kPrecisions[] = {
      {0x000, "24"}, {0x200, "53"}, {0x300, "64"}};
  std::vector<FpModes> modes;
  for (std::uint16_t rc = 0; rc < 4; ++rc) {
    for (auto [pc, bits] : kPrecisions) {
      for (std::uint32_t sse = 0; sse < 4; ++sse) {
        const auto x87 = static_cast<std::uint16_t>((standard.x87 & ~0x0F00u) | pc | (rc << 10));
        const std::uint32_t sseMode = (standard.mxcsr & ~0x6000u) | (sse << 13);
        modes.push_back({x87, sseMode,
                         std::string("x87 ") + kRoundings[rc] + "/" + bits + " bits, SSE " +
                             kRoundings[sse]});
      }
    }
  }
  for (std::uint32_t sse : {0u, 2u})
    modes.push_back({standard.x87, (standard.mxcsr & ~0x6000u) | (sse << 13) | 0x8040u,
                     std::string("SSE ") + kRoundings[sse] + " with FTZ and DAZ"});
  return modes;
}

// What the calls did to the host's own modes, for the record.
struct ModeChanges {
  std::uint32_t calls = 0, x87Changed = 0, sseModeChanged = 0, sseFlagsRaised = 0;
};

CallOutcome runUnder(const FpModes& modes, const FpModes& standard, const HostCall& call,
                     ModeChanges& changes) {
  setX87Control(modes.x87);
  setMxcsr(modes.mxcsr);
  CallOutcome outcome = runHostCall(call);
  const std::uint16_t x87After = x87Control();
  const std::uint32_t sseAfter = mxcsr();
  setX87Control(standard.x87);
  setMxcsr(standard.mxcsr);
  ++changes.calls;
  changes.x87Changed += x87After != modes.x87;
  changes.sseModeChanged += (sseAfter & ~kMxcsrFlags) != (modes.mxcsr & ~kMxcsrFlags);
  changes.sseFlagsRaised += (sseAfter & kMxcsrFlags) != (modes.mxcsr & kMxcsrFlags);
  return outcome;
}

void report(const char* what, const ModeChanges& c) {
  std::printf("%s: %u calls; host x87 control word changed by %u, MXCSR modes changed by %u, "
              "MXCSR exception flags raised by %u\n",
              what, c.calls, c.x87Changed, c.sseModeChanged, c.sseFlagsRaised);
  ::testing::Test::RecordProperty(std::string(what) + " x87 changed", std::to_string(c.x87Changed));
  ::testing::Test::RecordProperty(std::string(what) + " MXCSR modes changed",
                                  std::to_string(c.sseModeChanged));
}

class DllFloatingPointModes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(libraryUnderTest(), nullptr) << "QZRandomMapFuncs.dll did not load";
    ASSERT_NE(GetProcAddress(GetModuleHandleA("opengl32.dll"), "qzStandInCalls"), nullptr)
        << "the DLL is bound to Wine's builtin opengl32, not the stand-in";
    standard_ = {x87Control(), mxcsr() & ~kMxcsrFlags, "default"};
  }
  FpModes standard_;
};

// 40 random calls per export that do their full work, sizes 0..24.
std::vector<HostCall> deterministicCalls(RandomMaps& random) {
  std::vector<HostCall> calls;
  for (const char* name : allExportNames()) {
    if (std::string(name) == qz::exportName::QZGenRandom) continue;
    for (int i = 0; i < 40; ++i) calls.push_back(mapCall(name, workingMapArguments(name, random, 24), random));
  }
  return calls;
}

TEST_F(DllFloatingPointModes, EveryDeterministicExportGivesTheDefaultModeResults) {
  RandomMaps random(4101);
  const std::vector<HostCall> calls = deterministicCalls(random);
  std::vector<CallOutcome> expected;
  for (const HostCall& call : calls) {
    expected.push_back(runHostCall(call));
    ASSERT_TRUE(guardsIntact(call, expected.back().arena)) << call.label;
  }
  std::size_t drawn = 0;
  for (const CallOutcome& e : expected) drawn += !e.glCalls.empty();
  ASSERT_GT(drawn, 30u) << "the previews drew nothing to compare";

  ModeChanges changes;
  for (const FpModes& modes : hostModes(standard_)) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const CallOutcome outcome = runUnder(modes, standard_, calls[i], changes);
      ASSERT_TRUE(outcome == expected[i]) << modes.name << ": " << calls[i].label;
    }
  }
  report("deterministic exports", changes);
}

struct Generation {
  MapArguments m;
  const char* what;
};

// Power-of-two squares, a non-power-of-two range, flat ranges on a
// non-square map, and heightScale 0 with a positive range.
const Generation kGenerations[] = {
    {{1, 1, 1, 0, 0}, "1x1"},
    {{2, 2, 2, 1, 0}, "2x2"},
    {{64, 64, 64, 0, 0}, "64, heightScale 0"},
    {{256, 256, 256, 127, 0}, "256"},
    {{512, 512, 512, 100, 0}, "512"},
    {{96, 96, 80, 3, 0}, "96 with range 80"},
    {{100, 100, 77, 0, 0}, "100 with odd range 77"},
    {{5, 9, 1, 0, 0}, "5x9 flat"},
    {{7, 3, -40000, UINT32_MAX, 0}, "7x3 negative range"},
};

// The arena the core gives for the call's seed: buffers at the offsets of
// the call's three buffer words.
std::vector<std::uint8_t> coreArena(const HostCall& call, const MapArguments& m,
                                    std::uint32_t seed) {
  std::vector<std::uint8_t> arena = call.arena;
  const auto sizes = *mapSizes(m.rows, m.cols);
  std::vector<std::int16_t> grid(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
  generateSeeded({grid, mask, levels}, m.rows, m.cols, m.heightRange, m.seaLevel, seed);
  std::memcpy(arena.data() + call.words[0].value, grid.data(), grid.size() * 2);
  std::memcpy(arena.data() + call.words[1].value, mask.data(), mask.size());
  std::memcpy(arena.data() + call.words[2].value, levels.data(), levels.size());
  return arena;
}

TEST_F(DllFloatingPointModes, GenerationEqualsTheCoreForItsSecondUnderEveryMode) {
  RandomMaps random(4102);
  ModeChanges changes;
  for (const Generation& g : kGenerations) {
    const HostCall call = mapCall(qz::exportName::QZGenRandom, g.m, random);
    for (const FpModes& modes : hostModes(standard_)) {
      for (;;) {
        const std::uint32_t seed = clockSeed();
        const CallOutcome outcome = runUnder(modes, standard_, call, changes);
        if (clockSeed() != seed) continue;  // the second changed during the call
        ASSERT_TRUE(outcome.arena == coreArena(call, g.m, seed)) << modes.name << ": " << g.what;
        break;
      }
    }
  }
  report("QZGenRandom", changes);
}

// A 32-bit host may call with any multiple of 4 in ESP; an x64 host keeps
// RSP aligned, as its convention requires.
#if defined(__i386__)
TEST(StackResidueThunk, CallsWithTheStackResidueAskedFor) {
  const auto fn = reinterpret_cast<FARPROC>(reinterpret_cast<void*>(&qz_record_esp));
  for (std::uint32_t esp : {0u, 4u, 8u, 12u}) {
    std::uint32_t atEntry = 0;
    const std::vector<std::uint32_t> words{
        static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(&atEntry))};
    EXPECT_EQ(callWithStackResidue(fn, words, esp), 0);
    EXPECT_EQ((atEntry + 4) % 16, esp);  // the call pushed the return address
  }
}
#endif

// Rounds 2.5 with the x87 and with SSE in the current modes.
std::int32_t x87Rounded(double v) {
  std::int32_t out = 0;
  asm volatile("fldl %1\n\tfistpl %0" : "=m"(out) : "m"(v));
  return out;
}
std::int32_t sseRounded(double v) {
  std::int32_t out = 0;
  asm volatile("cvtsd2si %1, %0" : "=r"(out) : "x"(v));
  return out;
}

// The modes really are in force while the exports run: naive rounding
// follows them.
TEST_F(DllFloatingPointModes, TheHostModesChangeNaiveRounding) {
  std::uint32_t x87Differs = 0, sseDiffers = 0;
  const std::int32_t x87Standard = x87Rounded(2.5), sseStandard = sseRounded(2.5);
  for (const FpModes& modes : hostModes(standard_)) {
    setX87Control(modes.x87);
    setMxcsr(modes.mxcsr);
    x87Differs += x87Rounded(2.5) != x87Standard;
    sseDiffers += sseRounded(2.5) != sseStandard;
    setX87Control(standard_.x87);
    setMxcsr(standard_.mxcsr);
  }
  EXPECT_EQ(x87Differs, 12u);  // x87 up (3) and every SSE mode with it: 3 precisions x 4
  EXPECT_EQ(sseDiffers, 13u);  // SSE up in 12 x87 modes and once with FTZ/DAZ
}

// Each export at ESP = 4, 8 and 12 (mod 16) at the call, against the
// aligned call, with maps large enough for any vector loop.
TEST_F(DllFloatingPointModes, EveryExportWorksWithTheStackMisaligned) {
#if !defined(__i386__)
  GTEST_SKIP() << "x64 callers always keep the stack 16-byte aligned";
#endif
  RandomMaps random(4103);
  for (const char* name : allExportNames()) {
    const bool generator = std::string(name) == qz::exportName::QZGenRandom;
    for (int i = 0; i < (generator ? 4 : 25); ++i) {
      MapArguments m = workingMapArguments(name, random, generator ? 512 : 90);
      if (generator && i == 0) m = {512, 512, 512, 128, 0};
      const HostCall call = mapCall(name, m, random);
      for (;;) {
        const std::uint32_t seed = clockSeed();
        const CallOutcome aligned = runHostCall(call, 0);
        std::vector<CallOutcome> misaligned;
        for (std::uint32_t esp : {4u, 8u, 12u}) misaligned.push_back(runHostCall(call, esp));
        if (generator && clockSeed() != seed) continue;
        EXPECT_EQ(aligned.stackDelta, 0) << call.label;
        for (std::size_t k = 0; k < misaligned.size(); ++k) {
          EXPECT_EQ(misaligned[k].stackDelta, 0) << call.label;
          ASSERT_TRUE(misaligned[k] == aligned) << "ESP " << 4 * (k + 1) << " mod 16: " << call.label;
        }
        break;
      }
    }
  }
}

}  // namespace
}  // namespace qz::win32
