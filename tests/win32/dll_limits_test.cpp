// Every export through the loaded DLL at and beyond the limits of its
// arguments: negative sizes, buffers of more than 2^31 - 1 bytes (also those
// whose byte counts fit in 32 bits unsigned, and those that wrap to a small
// count in 32-bit arithmetic), null buffers, the generator
// outside its limits, heightScale 0 and non-finite exaggerations. A refused
// call returns normally, removes its arguments, leaves the whole arena
// (buffers and the guard bytes around them) as it was and makes no OpenGL
// call. Calls just inside the limits do their work without touching a
// guard byte, which shows the harness sees writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "qz/export_names.h"
#include "random_map.hpp"
#include "dll_under_test.hpp"
#include "export_table.hpp"
#include "host_call.hpp"

namespace qz::win32 {
namespace {

using test::RandomMaps;

constexpr const char* kDraw = qz::exportName::QZDrawPic3D;
constexpr const char* kGenerate = qz::exportName::QZGenRandom;
constexpr const char* kInvert = qz::exportName::QZInvertHeightMap;
constexpr const char* kMoveSea = qz::exportName::QZMoveSeaLevel;
constexpr const char* kImport = qz::exportName::QZProcessAfterLoad;
constexpr const char* kImportBmp = qz::exportName::QZProcessAfterLoadBMP;
constexpr const char* kSwap = qz::exportName::QZSwapRows;

bool hasGrid(const std::string& name) { return name != kMoveSea && name != kSwap; }
std::size_t bufferCount(const std::string& name) {
  for (const ExportEntry& e : kExportTable)
    if (name == e.name) return e.bufferCount;
  return 0;
}

struct LimitCase {
  const char* exportName;
  std::string what;
  MapArguments m;
  int nullArgument = -1;  // the buffer argument passed as null, if any
};

constexpr std::int32_t kMax = INT32_MAX, kMin = INT32_MIN;

// Sizes no export accepts: negative, or a buffer of more than 2^31 - 1 bytes.
std::vector<LimitCase> sizeCases() {
  struct Sizes {
    const char* what;
    std::int32_t rows, cols;
    bool gridOnly;  // a byte map of these sizes would still be within the limit
  };
  const Sizes kSizes[] = {
      {"rows -1", -1, 4, false},
      {"cols -1", 4, -1, false},
      {"rows and cols -1", -1, -1, false},
      {"rows INT32_MIN", kMin, 4, false},
      {"cols INT32_MIN", 4, kMin, false},
      {"rows and cols INT32_MAX", kMax, kMax, false},
      {"rows -1 cols 0", -1, 0, false},
      {"rows 0 cols -5", 0, -5, false},
      {"65536x65536: cells 2^32, 0 in 32 bits", 65536, 65536, false},
      {"65536x65537: cells wrap to 65536 in 32 bits", 65536, 65537, false},
      {"3x0x55555556: cells wrap to 2 in 32 bits", 3, 0x55555556, false},
      {"65535x65535: cells 4294836225, within 32 bits unsigned", 65535, 65535, false},
      {"65537x65535: cells 2^32-1", 65537, 65535, false},
      {"2x1073741824: cells 2^31", 2, 1073741824, false},
      {"46341x46341: cells 2147488281", 46341, 46341, false},
      {"2^31-1 rows of 2", kMax, 2, false},
      {"32767x32767: grid bytes 2^31", 32767, 32767, true},
      {"0x1073741823: grid bytes 2^31", 0, 1073741823, true},
      {"1xINT32_MAX: cells 2^31-1, grid bytes 2^33", 1, kMax, true},
      {"1x1073741827: grid bytes wrap to 16 in 32 bits", 1, 1073741827, true},
      {"0xINT32_MAX: grid bytes 2^32", 0, kMax, true},
  };
  std::vector<LimitCase> cases;
  for (const char* name : allExportNames()) {
    for (const Sizes& s : kSizes) {
      if (s.gridOnly && !hasGrid(name)) continue;
      // Range 1 keeps the generator inside its own limits, so that the
      // sizes alone decide.
      const std::int32_t range = name == std::string(kGenerate) ? 1 : 1024;
      cases.push_back({name, s.what, {s.rows, s.cols, range, 100, 1.0f}});
    }
  }
  return cases;
}

// Each buffer argument null in a call that would otherwise do its work.
std::vector<LimitCase> nullCases() {
  std::vector<LimitCase> cases;
  for (const char* name : allExportNames()) {
    for (int b = 0; b < int(bufferCount(name)); ++b) {
      const std::int32_t range = name == std::string(kGenerate) ? 8 : 1024;
      cases.push_back({name, "buffer " + std::to_string(b + 1) + " null", {8, 8, range, 3, 1.0f}, b});
      // A map whose cell count is 0 still has grid samples to move.
      if (hasGrid(name) && b == 0 && name != std::string(kGenerate))
        cases.push_back({name, "null grid of a 0x6 map", {0, 6, 1024, 3, 1.0f}, b});
    }
  }
  return cases;
}

// Arguments each export refuses by its own rules.
std::vector<LimitCase> ownRuleCases() {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {kGenerate, "rows 0", {0, 4, 1, 0, 0}},
      {kGenerate, "cols 0", {4, 0, 1, 0, 0}},
      {kGenerate, "0x0", {0, 0, 0, 0, 0}},
      {kGenerate, "not square, range 2", {4, 8, 2, 0, 0}},
      {kGenerate, "not square, range 4", {8, 4, 4, 0, 0}},
      {kGenerate, "range above rows", {4, 4, 8, 0, 0}},
      {kGenerate, "range rows+1", {7, 7, 8, 0, 0}},
      {kGenerate, "range 2 on 1x1", {1, 1, 2, 0, 0}},
      {kGenerate, "range INT32_MAX on 16x16", {16, 16, kMax, 0, 0}},
      {kGenerate, "rows -4, flat range", {-4, 4, 0, 0, 0}},
      {kInvert, "range 0 with cells", {3, 3, 0, 0, 0}},
      {kInvert, "range 255 with cells", {3, 5, 255, 0, 0}},
      {kInvert, "range 1 on 1x1", {1, 1, 1, 0, 0}},
      {kDraw, "heightScale 0 (range 0)", {4, 4, 0, 0, 1.0f}},
      {kDraw, "heightScale 0 (range 255)", {4, 4, 255, 0, 1.0f}},
      {kDraw, "NaN exaggeration", {4, 4, 1024, 0, nan}},
      {kDraw, "+inf exaggeration", {4, 4, 1024, 0, inf}},
      {kDraw, "-inf exaggeration", {4, 4, 1024, 0, -inf}},
      {kDraw, "no columns", {4, 0, 1024, 0, 1.0f}},
      {kDraw, "no columns, no rows", {0, 0, 1024, 0, 1.0f}},
      {kMoveSea, "no rows", {0, 9, 0, 0, 0}},
      {kSwap, "no columns", {9, 0, 0, 0, 0}},
      {kSwap, "one row", {1, 9, 0, 0, 0}},
  };
}

HostCall limitCall(const LimitCase& c, RandomMaps& random) {
  HostCall call = mapCall(c.exportName, c.m, random);
  call.label += " (" + c.what + ")";
  if (c.nullArgument >= 0) call.words[std::size_t(c.nullArgument)] = {ArgumentWord::Kind::kNull, 0};
  return call;
}

class DllLimits : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(libraryUnderTest(), nullptr) << "QZRandomMapFuncs.dll did not load";
    ASSERT_NE(GetProcAddress(GetModuleHandleA("opengl32.dll"), "qzStandInCalls"), nullptr)
        << "the DLL is bound to Wine's builtin opengl32, not the stand-in";
  }
};

TEST_F(DllLimits, RefusedCallsLeaveEveryHostByteAndMakeNoOpenGlCall) {
  RandomMaps random(5150);
  std::vector<LimitCase> cases = sizeCases();
  for (auto more : {nullCases(), ownRuleCases()}) cases.insert(cases.end(), more.begin(), more.end());
  std::size_t tried = 0;
  for (const LimitCase& c : cases) {
    const HostCall call = limitCall(c, random);
    const CallOutcome outcome = runHostCall(call, 4);  // the alignment a Win32 host promises
    EXPECT_EQ(outcome.stackDelta, 0) << call.label;
    EXPECT_TRUE(outcome.arena == call.arena) << call.label;
    EXPECT_TRUE(outcome.glCalls.empty()) << call.label;
    ++tried;
  }
  std::printf("%zu refused calls tried\n", tried);
  RecordProperty("refused calls", std::to_string(tried));
}

// Calls next to the refused ones that do their work: they change their
// outputs (or draw), and only inside their buffers.
TEST_F(DllLimits, CallsJustInsideTheLimitsWriteOnlyTheirBuffers) {
  RandomMaps random(5151);
  const LimitCase kInside[] = {
      {kGenerate, "1x1 range 2 is refused but 2x2 range 2 works", {2, 2, 2, 0, 0}},
      {kGenerate, "non-square with range 1", {4, 8, 1, 0, 0}},
      {kGenerate, "range rows", {8, 8, 8, 0, 0}},
      {kGenerate, "range below rows", {8, 8, 5, 0, 0}},
      {kGenerate, "negative range", {3, 6, kMin, 0, 0}},
      {kInvert, "range 256", {3, 3, 256, 0, 0}},
      {kInvert, "range 0 without cells", {0, 7, 0, 0, 0}},
      {kInvert, "negative range", {3, 3, -1, 0, 0}},
      {kDraw, "no rows", {0, 3, 1024, 0, 1.0f}},
      {kDraw, "range 256", {4, 4, 256, 0, 1.0f}},
      {kDraw, "tiny exaggeration", {4, 4, 1024, 0, 1e-38f}},
      {kImport, "range 0", {3, 3, 0, 0, 0}},
      {kImport, "0x6 map: border only", {0, 6, 1024, 0, 0}},
      {kImportBmp, "range INT32_MIN", {3, 3, kMin, 0, 0}},
      {kMoveSea, "sea level UINT32_MAX", {3, 3, 0, UINT32_MAX, 0}},
      {kSwap, "two rows", {2, 9, 0, 0, 0}},
  };
  for (const LimitCase& c : kInside) {
    const HostCall call = limitCall(c, random);
    const CallOutcome outcome = runHostCall(call, 4);
    EXPECT_EQ(outcome.stackDelta, 0) << call.label;
    EXPECT_TRUE(guardsIntact(call, outcome.arena)) << call.label;
    EXPECT_TRUE(outcome.arena != call.arena || !outcome.glCalls.empty())
        << call.label << ": did nothing";
  }
}

}  // namespace
}  // namespace qz::win32
