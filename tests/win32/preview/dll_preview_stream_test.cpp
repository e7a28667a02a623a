// QZDrawPic3D through the loaded DLL, drawing into a stand-in opengl32.dll
// that records its calls: the stream must equal the core's, call for call
// and bit for bit. Run with WINEDLLOVERRIDES=opengl32=n,b so that Wine
// loads the stand-in beside the program instead of its builtin.
#include <float.h>
#include <gtest/gtest.h>
#include <xmmintrin.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "qz/export_names.h"
#include "QZRandomMapFuncs.h"
#include "map_model.hpp"
#include "dll_under_test.hpp"
#include "random_preview.hpp"
#include "recording_sink.hpp"
#include "stream_recorder.hpp"

namespace qz::win32 {
namespace {

using testing::coreCalls;
using testing::Preview;
using testing::RandomPreviews;
using testing::RecordedCall;
using Calls = std::vector<RecordedCall>;
using DrawFn = decltype(&QZDrawPic3D);
using CallsFn = const RecordedCall*(__stdcall*)(std::uint32_t*);
using ClearFn = void(__stdcall*)();

// The opengl32.dll that the DLL under test is bound to.
HMODULE boundOpenGl() {
  // Asks only for a module already in the process and loads nothing itself. The DLL under test is
  // loaded first, because loading it is what brings in the opengl32.dll it imports.
  return libraryUnderTest() ? GetModuleHandleA("opengl32.dll") : nullptr;
}

template <class Fn>
Fn standInExport(const char* name) {
  const HMODULE gl = boundOpenGl();
  return gl ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(gl, name))) : nullptr;
}

// The calls the DLL makes for one preview.
Calls drawnThroughDll(const Preview& p, const std::int16_t* grid) {
  // The recording grows until it is cleared, so without this the result would also hold the
  // previous preview's calls. It is kept per thread, so the clear, the draw and the read must run
  // on the same thread.
  standInExport<ClearFn>("qzStandInClear")();
  exportAs<DrawFn>(qz::exportName::QZDrawPic3D)(grid, p.rows, p.cols, p.heightRange, p.seaLevel,
                                     p.exaggeration);
  std::uint32_t count = 0;
  const RecordedCall* calls = standInExport<CallsFn>("qzStandInCalls")(&count);
  return Calls(calls, calls + count);
}

Calls drawnThroughDll(const Preview& p) { return drawnThroughDll(p, p.grid.data()); }

Calls drawnByCore(const Preview& p) {
  return coreCalls(p.grid, p.rows, p.cols, p.heightRange, p.seaLevel, p.exaggeration);
}

class DllPreviewStream : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the bodies call through the
  // looked-up pointers without checking them.
  void SetUp() override {
    ASSERT_NE(exportAs<DrawFn>(qz::exportName::QZDrawPic3D), nullptr) << "QZRandomMapFuncs.dll did not load";
    ASSERT_NE(standInExport<CallsFn>("qzStandInCalls"), nullptr)
        << "the DLL is bound to Wine's builtin opengl32, not the stand-in";
  }
};

TEST_F(DllPreviewStream, WorkedExampleMatchesTheCore) {
  // A map of 2 x 2 cells has 3 x 3 corner samples, hence nine heights.
  const Preview p{{200, 200, 202, 201, 203, 204, -3, -40, 800}, 2, 2, 512, 100, 0.5f};
  const Calls calls = drawnThroughDll(p);
  // The fixed count catches a DLL and core that agree on a wrong result, such as both drawing
  // nothing.
  EXPECT_EQ(calls.size(), 20u);
  EXPECT_EQ(calls, drawnByCore(p));
}

TEST_F(DllPreviewStream, EqualsTheCoreOnRandomGrids) {
  // The fixed seed repeats the same sequence, so the index in a failure message is enough to find
  // the preview again.
  RandomPreviews previews(20240611);
  std::size_t drawn = 0;
  for (int i = 0; i < 600; ++i) {
    const Preview p = previews.next();
    const Calls viaDll = drawnThroughDll(p);
    ASSERT_EQ(viaDll, drawnByCore(p)) << "preview " << i << ": " << p.rows << "x" << p.cols
                                      << " range " << p.heightRange << " sea " << p.seaLevel
                                      << " exaggeration " << p.exaggeration;
    drawn += !viaDll.empty();
  }
  EXPECT_GT(drawn, 300u);  // most previews draw something
}

// The public call stream (qz/relief_stream.hpp), built into the program by
// the same compiler, sent to a sink and replayed from a Recording.
TEST_F(DllPreviewStream, EqualsThePublicStreamOnRandomPreviews) {
  for (const std::uint32_t seed : {20270104u, 31u}) {
    RandomPreviews previews(seed);
    for (int i = 0; i < 400; ++i) {
      const Preview p = previews.next();
      const Calls viaDll = drawnThroughDll(p);
      ASSERT_EQ(viaDll, testing::streamedCalls(p.grid, p.rows, p.cols, p.heightRange, p.seaLevel,
                                               p.exaggeration))
          << "seed " << seed << " preview " << i << ": " << p.rows << "x" << p.cols;
      ASSERT_EQ(viaDll, testing::replayedCalls(p.grid, p.rows, p.cols, p.heightRange, p.seaLevel,
                                               p.exaggeration))
          << "seed " << seed << " preview " << i;
    }
  }
}

// Every rounding mode and precision a caller might leave behind.
TEST_F(DllPreviewStream, IsIndependentOfTheCallersFloatingPointModes) {
  RandomPreviews previews(77);
  std::vector<Preview> cases;
  std::vector<Calls> expected;
  // The expected calls are computed before any mode is changed, so they come from the core under
  // the default modes.
  for (int i = 0; i < 60; ++i) {
    cases.push_back(previews.next());
    expected.push_back(drawnByCore(cases.back()));
  }
  // A zero mask changes nothing and only reads the current control word.
  const unsigned x87Default = _controlfp(0, 0);
  const unsigned sseDefault = _mm_getcsr();
  struct Mode { unsigned x87, sseRounding; };
  // x87 and SSE keep separate rounding settings, so each mode sets both.
  for (auto [x87, sseRounding] : {Mode{_RC_UP | _PC_24, _MM_ROUND_UP},
                                  {_RC_DOWN | _PC_53, _MM_ROUND_DOWN},
                                  {_RC_CHOP | _PC_64, _MM_ROUND_TOWARD_ZERO}}) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      // The mask limits the change to rounding and precision; the exception masks stay as they
      // were.
      _controlfp(x87, _MCW_RC | _MCW_PC);
      _mm_setcsr((sseDefault & ~_MM_ROUND_MASK) | sseRounding);
      const Calls viaDll = drawnThroughDll(cases[i]);
      // Both settings are restored before the assertion, which returns from the test when it fails
      // and would otherwise leave the changed modes to later tests.
      _mm_setcsr(sseDefault);
      _controlfp(x87Default, _MCW_RC | _MCW_PC);
      ASSERT_EQ(viaDll, expected[i]) << "mode " << x87 << " case " << i;
    }
  }
}

TEST_F(DllPreviewStream, LeavesTheHostGridUnchanged) {
  Preview p = RandomPreviews(5).next();
  p.rows = p.cols = 16;
  p.grid.assign(mapSizes(16, 16)->samples, 0);
  // The products wrap into the whole signed range: sample 32 is 31904, but sample 33 is 32901,
  // stored as -32635.
  for (std::size_t i = 0; i < p.grid.size(); ++i) p.grid[i] = static_cast<std::int16_t>(i * 997);
  const std::vector<std::int16_t> before = p.grid;
  p.heightRange = 1024;
  p.exaggeration = 1.0f;
  // An empty result would mean the draw was refused, and an unchanged grid would then prove
  // little.
  EXPECT_FALSE(drawnThroughDll(p).empty());
  EXPECT_EQ(p.grid, before);
}

TEST_F(DllPreviewStream, RefusedCallsMakeNoOpenGlCall) {
  const Preview flat{std::vector<std::int16_t>(9, 500), 2, 2, 1024, 0, 1.0f};
  // The flat map itself must draw, so that an empty result below comes from the one thing each
  // case changes.
  ASSERT_FALSE(drawnThroughDll(flat).empty());
  // The pointer is held apart from the preview so that a case can pass null with otherwise valid
  // arguments.
  struct Case { const char* what; Preview p; const std::int16_t* grid; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The sizes follow from (rows + 1) * (cols + 1) samples of 2 bytes: 65536 * 65536 * 2 is 2^33,
  // and 32768 * 32768 * 2 is 2^31, one more than a signed 32-bit count holds. The buffer behind
  // them has only nine samples.
  for (const auto& [what, p, grid] :
       {Case{"null grid", flat, nullptr},
        {"negative rows", {flat.grid, -1, 2, 1024, 0, 1.0f}, flat.grid.data()},
        {"negative cols", {flat.grid, 2, -3, 1024, 0, 1.0f}, flat.grid.data()},
        {"grid of 2^33 bytes", {flat.grid, 65535, 65535, 1024, 0, 1.0f}, flat.grid.data()},
        {"grid of 2^31 bytes", {flat.grid, 32767, 32767, 1024, 0, 1.0f}, flat.grid.data()},
        {"no columns", {flat.grid, 2, 0, 1024, 0, 1.0f}, flat.grid.data()},
        {"heightScale 0", {flat.grid, 2, 2, 255, 0, 1.0f}, flat.grid.data()},
        {"NaN exaggeration", {flat.grid, 2, 2, 1024, 0, nan}, flat.grid.data()},
        {"infinite exaggeration", {flat.grid, 2, 2, 1024, 0, -inf}, flat.grid.data()}})
    EXPECT_TRUE(drawnThroughDll(p, grid).empty()) << what;
}

}  // namespace
}  // namespace qz::win32
