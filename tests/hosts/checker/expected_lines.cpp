/*
 * Recomputes the lines a Win32 host reports for a case by making the same call with the native
 * core. expectedLines fills the case's arena, callCore writes the outputs into it, and only then
 * are the buffers and the whole arena digested, so inputs and the bytes between buffers count too.
 * A QZGenRandom case needs the library's own seed, so seedOfClockLine has to run on the host's
 * clock line first.
 */
#include "expected_lines.hpp"

#include <bit>
#include <cstring>
#include <sstream>

#include "clock.hpp"
#include "map_model.hpp"
#include "height_inversion.hpp"
#include "level_import.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"
#include "diamond_square.hpp"
#include "generate_map.hpp"
#include "host_report.h"
#include "recording_sink.hpp"

namespace qz::hosts {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Grid = std::vector<std::int16_t>;
using qz::testing::RecordedCall;

// The calls are digested as raw memory, so their size is part of the reported result.
static_assert(sizeof(RecordedCall) == 16, "a recorded call is reported as 16 bytes");

// A case's arena as the host fills it, and the buffers in it. Buffers are
// read whole into copies and written back whole, which is what the public
// header promises wherever they share memory.
class Arena {
 public:
  explicit Arena(const QzHostCase& c) : c_(c), bytes_(qzArenaBytes(&c)) {
    qzFillArena(bytes_.data(), bytes_.size(), c.fill, c.heightRange, c.name);
  }

  Bytes bytesOf(std::uint32_t i) const {
    const std::uint8_t* start = bytes_.data() + offset(i);
    return Bytes(start, start + qzCaseBufferBytes(&c_, i));
  }
  Grid gridOf(std::uint32_t i) const {
    // Two bytes a sample: a 37 x 53 map has 38 * 54 = 2052 samples in 4104 bytes.
    Grid grid(qzCaseBufferBytes(&c_, i) / 2);
    copy(grid.data(), bytes_.data() + offset(i), grid.size() * 2);  // both little-endian
    return grid;
  }
  template <class Element>
  void write(std::uint32_t i, const std::vector<Element>& buffer) {
    copy(bytes_.data() + offset(i), buffer.data(), buffer.size() * sizeof(Element));
  }

  // Digests what the arena holds now, so where outputs overlap an earlier one is seen as the later
  // one left it.
  std::uint32_t digestOf(std::uint32_t i) const {
    return qzDigest(bytes_.data() + offset(i), qzCaseBufferBytes(&c_, i));
  }
  std::uint32_t digest() const { return qzDigest(bytes_.data(), bytes_.size()); }

 private:
  // An empty vector's data() may be null, which memcpy must not be given.
  static void copy(void* to, const void* from, std::size_t bytes) {
    if (bytes != 0) std::memcpy(to, from, bytes);
  }

  // A null buffer has no bytes, so offset 0 reads and writes nothing.
  std::uint32_t offset(std::uint32_t i) const {
    return c_.offsets[i] == QZ_NULL ? 0 : c_.offsets[i];
  }

  // Held by reference: the case must outlive the arena.
  const QzHostCase& c_;
  Bytes bytes_;
};

// What every export refuses: negative sizes, and a null buffer that has
// bytes to be read or written.
bool refusedByEveryExport(const QzHostCase& c) {
  // Has to be tested apart, because qzBufferBytes gives 0 for negative sizes and the loop below
  // would accept them.
  if (c.rows < 0 || c.cols < 0) return true;
  const QzExportBuffers buffers = qzBuffersOf(c.exportId);
  for (std::uint32_t i = 0; i < buffers.count; ++i) {
    // Null is fine for a buffer without bytes. With 37 rows and 0 cols a mask may be null, but a
    // grid may not: it still has 38 * 1 samples, 76 bytes.
    if (c.offsets[i] == QZ_NULL && qzBufferBytes(buffers.buffers[i].kind, c.rows, c.cols) > 0)
      return true;
  }
  return false;
}

// Makes the case's call with the core over copies of its inputs, writes its
// outputs into the arena in the documented order, and returns the calls a
// preview makes.
std::vector<RecordedCall> callCore(const QzHostCase& c, Arena& arena, std::uint32_t seed) {
  // Returning before any write leaves the arena as it was filled, which is what a refused call
  // must leave behind.
  if (refusedByEveryExport(c)) return {};
  const std::size_t cells = qzBufferBytes(QZ_CELLS, c.rows, c.cols);
  const std::size_t samples = qzBufferBytes(QZ_GRID, c.rows, c.cols) / 2;
  // Outputs are built outside the arena, so writing one cannot disturb an input that shares its
  // memory.
  Grid grid(samples);
  Bytes mask(cells), levels(cells);
  switch (c.exportId) {
    case QZ_ID_QZDrawPic3D:
      return qz::testing::coreCalls(arena.gridOf(0), c.rows, c.cols, c.heightRange,
                                    static_cast<std::int32_t>(c.seaLevel),
                                    std::bit_cast<float>(c.exaggerationBits));
    case QZ_ID_QZGenRandom:
      if (!withinGeneratorLimits(c.rows, c.cols, c.heightRange)) break;
      generateSeeded({grid, mask, levels}, c.rows, c.cols, c.heightRange, c.seaLevel, seed);
      // The order decides the result where outputs overlap: in gen-mask-is-levels both start at
      // 16384, and the levels remain.
      arena.write(0, grid), arena.write(1, mask), arena.write(2, levels);
      break;
    case QZ_ID_QZInvertHeightMap:
      if (!invertible(c.heightRange, cells)) break;
      invertHeightMap(arena.gridOf(0), c.rows, c.cols, c.heightRange, c.seaLevel,
                      {grid, mask, levels});
      arena.write(0, grid), arena.write(1, mask), arena.write(2, levels);
      break;
    case QZ_ID_QZMoveSeaLevel:
      maskLevelMap(arena.bytesOf(1), c.seaLevel, mask);
      arena.write(0, mask);
      break;
    case QZ_ID_QZProcessAfterLoad:
      importLevelMap(arena.bytesOf(1), c.rows, c.cols, c.heightRange, grid);
      arena.write(0, grid);
      break;
    case QZ_ID_QZProcessAfterLoadBMP:
      importLevelMapWithMask(arena.bytesOf(1), c.rows, c.cols, c.heightRange, c.seaLevel, grid,
                             mask);
      // The mask is buffer 2 here, after the level map. In bmp-one-address it replaces the first
      // 37 * 53 = 1961 bytes of the grid just written.
      arena.write(0, grid), arena.write(2, mask);
      break;
    case QZ_ID_QZSwapRows:
      flipRows(arena.bytesOf(0), c.rows, c.cols, levels);
      arena.write(0, levels);
      break;
    default: break;
  }
  return {};
}

std::string digestLine(const char* caseName, const char* field, std::uint32_t bytes,
                       std::uint32_t digest) {
  QzLine line{};
  qzDigestLine(&line, caseName, field, bytes, digest);
  return line.text;
}

}  // namespace

// The readings are parsed as hexadecimal, the way qzAppendReading writes them.
SeedOrProblem seedOfClockLine(const std::string& clockLine) {
  std::istringstream words(clockLine);
  std::string caseName, field;
  std::uint64_t before = 0, after = 0, frequency = 0;
  words >> caseName >> field >> std::hex >> before >> after >> frequency;
  if (!words || frequency == 0) return {std::nullopt, "no counter readings in \"" + clockLine + "\""};
  const auto seconds = [&](std::uint64_t count) {
    return counterSeconds(static_cast<std::int64_t>(count), static_cast<std::int64_t>(frequency));
  };
  // The library reads the clock somewhere between the two readings, so its second is known only
  // when both agree.
  if (seconds(before) != seconds(after))
    return {std::nullopt, "a second began during every attempt: \"" + clockLine + "\""};
  return {seconds(before), {}};
}

std::vector<std::string> expectedLines(const QzHostCase& c, std::uint32_t seed) {
  Arena arena(c);
  const std::vector<RecordedCall> calls = callCore(c, arena, seed);
  std::vector<std::string> lines;
  if (c.exportId == QZ_ID_QZDrawPic3D) {
    // A refused call records nothing and still gets its line: draw-null-grid-refused reports 0
    // bytes and the digest 811c9dc5, the FNV offset basis.
    const auto bytes = static_cast<std::uint32_t>(calls.size() * sizeof(RecordedCall));
    lines.push_back(digestLine(c.name, "calls", bytes,
                               qzDigest(reinterpret_cast<const std::uint8_t*>(calls.data()), bytes)));
  }
  const QzExportBuffers buffers = qzBuffersOf(c.exportId);
  for (std::uint32_t i = 0; i < buffers.count; ++i) {
    // A null buffer is reported as well, with 0 bytes.
    lines.push_back(digestLine(c.name, buffers.buffers[i].name, qzCaseBufferBytes(&c, i),
                               arena.digestOf(i)));
  }
  lines.push_back(digestLine(c.name, "arena", qzArenaBytes(&c), arena.digest()));
  return lines;
}

}  // namespace qz::hosts
