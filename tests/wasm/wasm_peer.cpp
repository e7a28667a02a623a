// The native side of the WebAssembly package's tests: the cases of the
// hosts' table, and the calls of any list of cases made through the shared
// library, reported as the Win32 hosts report them (tests/hosts), so that
// the package's report (tests/wasm/report.mjs) compares line for line.
//   qz_wasm_peer cases   prints the hosts' table, one case per line
//   qz_wasm_peer run     reads case lines, prints the library's report
// A case line: name export rows cols heightRange seaLevel exaggerationBits
// offset0 offset1 offset2 fill arenaBytes (offsets 4294967295 for null).
// This program defines the four OpenGL functions the library draws with,
// so QZDrawPic3D's calls come here and are digested as the stand-in
// opengl32.dll's are. A generation reports the clock's seconds before and
// after it (with a frequency of 1), retried when a second began during it.
#include <bit>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "host_cases.h"
#include "host_digest.h"
#include "host_inputs.h"
#include "host_report.h"
#include "qz/seeded_generation.hpp"
#include "recorded_call.hpp"

namespace {

using qz::testing::RecordedCall;
std::vector<RecordedCall> gCalls;

}  // namespace

extern "C" {
void glBegin(unsigned int mode) { gCalls.push_back(qz::testing::beginCall(mode)); }
void glColor3f(float r, float g, float b) { gCalls.push_back(qz::testing::colourCall(r, g, b)); }
void glVertex3i(int x, int y, int z) { gCalls.push_back(qz::testing::vertexCall(x, y, z)); }
void glEnd() { gCalls.push_back(qz::testing::endCall()); }
}

namespace {

struct Case {
  std::string name;
  QzHostCase host{};
  std::uint32_t arenaBytes = 0;
};

void printCases() {
  for (const QzHostCase& c : qzHostCases) {
    std::cout << c.name << ' ' << c.exportId << ' ' << c.rows << ' ' << c.cols << ' '
              << c.heightRange << ' ' << c.seaLevel << ' ' << c.exaggerationBits << ' '
              << c.offsets[0] << ' ' << c.offsets[1] << ' ' << c.offsets[2] << ' ' << c.fill
              << ' ' << qzArenaBytes(&c) << '\n';
  }
}

bool readCase(const std::string& line, Case& c) {
  std::istringstream words(line);
  int exportId = 0, fill = 0;
  QzHostCase& h = c.host;
  words >> c.name >> exportId >> h.rows >> h.cols >> h.heightRange >> h.seaLevel >>
      h.exaggerationBits >> h.offsets[0] >> h.offsets[1] >> h.offsets[2] >> fill >> c.arenaBytes;
  h.exportId = static_cast<QzExportId>(exportId);
  h.fill = static_cast<QzFill>(fill);
  h.name = c.name.c_str();
  return static_cast<bool>(words);
}

void report(const QzLine& line) { std::cout << line.text << '\n'; }

float floatOfBits(std::uint32_t bits) { return std::bit_cast<float>(bits); }

void callLibrary(const QzHostCase& c, std::vector<std::uint8_t>& arena) {
  const auto at = [&](int i) -> void* {
    return c.offsets[i] == QZ_NULL ? nullptr : arena.data() + c.offsets[i];
  };
  const auto grid = [&](int i) { return static_cast<std::int16_t*>(at(i)); };
  const auto bytes = [&](int i) { return static_cast<std::uint8_t*>(at(i)); };
  switch (c.exportId) {
    case QZ_ID_QZDrawPic3D:
      QZDrawPic3D(grid(0), c.rows, c.cols, c.heightRange, static_cast<std::int32_t>(c.seaLevel),
                  floatOfBits(c.exaggerationBits));
      break;
    case QZ_ID_QZGenRandom:
      QZGenRandom(grid(0), bytes(1), bytes(2), c.rows, c.cols, c.heightRange, c.seaLevel);
      break;
    case QZ_ID_QZInvertHeightMap:
      QZInvertHeightMap(grid(0), bytes(1), bytes(2), c.rows, c.cols, c.heightRange, c.seaLevel);
      break;
    case QZ_ID_QZMoveSeaLevel: QZMoveSeaLevel(bytes(0), bytes(1), c.rows, c.cols, c.seaLevel); break;
    case QZ_ID_QZProcessAfterLoad:
      QZProcessAfterLoad(grid(0), bytes(1), c.rows, c.cols, c.heightRange);
      break;
    case QZ_ID_QZProcessAfterLoadBMP:
      QZProcessAfterLoadBMP(grid(0), bytes(1), bytes(2), c.rows, c.cols, c.heightRange, c.seaLevel);
      break;
    case QZ_ID_QZSwapRows: QZSwapRows(bytes(0), c.rows, c.cols); break;
    default: break;
  }
}

void runCase(const Case& k) {
  const QzHostCase& c = k.host;
  // Two bytes more than asked, so that an odd arena still holds whole
  // 16-bit samples at even offsets.
  std::vector<std::uint8_t> arena(k.arenaBytes + 2);
  const auto fill = [&] { qzFillArena(arena.data(), k.arenaBytes, c.fill, c.heightRange, c.name); };
  QzLine line{};
  if (c.exportId == QZ_ID_QZGenRandom) {
    std::uint32_t before = 0, after = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
      fill();
      before = qz::seeded::clockSeed();
      callLibrary(c, arena);
      after = qz::seeded::clockSeed();
      if (before == after) break;
    }
    qzClockLine(&line, c.name, before, after, 1);
    report(line);
  } else {
    fill();
    gCalls.clear();
    callLibrary(c, arena);
    if (c.exportId == QZ_ID_QZDrawPic3D) {
      const auto bytes = static_cast<std::uint32_t>(gCalls.size() * sizeof(RecordedCall));
      qzDigestLine(&line, c.name, "calls", bytes,
                   qzDigest(reinterpret_cast<const std::uint8_t*>(gCalls.data()), bytes));
      report(line);
    }
  }
  const QzExportBuffers buffers = qzBuffersOf(c.exportId);
  for (std::uint32_t i = 0; i < buffers.count; ++i) {
    const std::uint32_t bytes = qzCaseBufferBytes(&c, i);
    qzDigestLine(&line, c.name, buffers.buffers[i].name, bytes,
                 bytes == 0 ? QZ_FNV_OFFSET_BASIS : qzDigest(arena.data() + c.offsets[i], bytes));
    report(line);
  }
  qzDigestLine(&line, c.name, "arena", k.arenaBytes, qzDigest(arena.data(), k.arenaBytes));
  report(line);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "cases") {
    printCases();
    return 0;
  }
  if (mode != "run") {
    std::cerr << "usage: qz_wasm_peer cases | run < case lines\n";
    return 2;
  }
  std::string text;
  for (std::size_t number = 1; std::getline(std::cin, text); ++number) {
    Case c;
    if (!readCase(text, c)) {
      std::cerr << "qz_wasm_peer: case line " << number << " unreadable: " << text << '\n';
      return 2;
    }
    runCase(c);
  }
  return 0;
}
