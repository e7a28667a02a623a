/*
 * Builds export calls as data, runs them against the loaded DLL and hands back what they left
 * behind. HostCallBuilder lays buffers and guard bytes into one arena and records each argument as
 * a word, a buffer's address being kept as an arena offset. runHostCall copies the arena to
 * aligned memory, turns the offsets into addresses and returns the arena as it is after the call,
 * which guardsIntact can compare with the original. mapCall drives the builder from a table that
 * holds each export's buffers and scalars in argument order.
 */
#include "qz/export_names.h"
#include "host_call.hpp"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "random_map.hpp"
#include "map_model.hpp"
#include "dll_under_test.hpp"

namespace qz::win32 {
namespace {

constexpr std::size_t kGuardBytes = 32;
// Used twice: guard() rounds arena offsets up to it and runHostCall aligns the arena's base to it,
// so each new buffer's address is a multiple of 16.
constexpr std::size_t kBufferAlignment = 16;
constexpr std::size_t kUndescribableBufferBytes = 64;

using testing::RecordedCall;
using CallsFn = const RecordedCall*(__stdcall*)(std::uint32_t*);
using ClearFn = void(__stdcall*)();

// The recording exports of a stand-in opengl32.dll, when one is loaded.
template <class Fn>
Fn standInExport(const char* name) {
  // GetModuleHandleA finds only a module already in the process and never loads one, so null here
  // means no opengl32.dll is loaded.
  const HMODULE gl = GetModuleHandleA("opengl32.dll");
  return gl ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(gl, name))) : nullptr;
}

// ESP at the call is a 16-byte boundary minus pad minus 4 bytes a word, so pad must be congruent
// to -(4 * wordCount) - espMod16. For 6 words and residue 4 that is (32 - 8 - 4) % 16 = 4, and -4
// - 24 = -28 is indeed 4 modulo 16. Starting from 32 keeps the unsigned subtraction from wrapping,
// as the two remainders sum to at most 27.
std::uint32_t padFor(std::size_t wordCount, std::uint32_t espMod16) {
  return static_cast<std::uint32_t>((32 - (4 * wordCount) % 16 - espMod16 % 16) % 16);
}

enum class Buffer { kGrid, kCells };
enum class Scalar { kRows, kCols, kHeightRange, kSeaLevel, kExaggeration };

// An export's arguments: the buffers come first, then the scalars, each list in parameter order.
struct ExportShape {
  const char* name;
  std::vector<Buffer> buffers;
  std::vector<Scalar> scalars;
};

const std::vector<ExportShape>& exportShapes() {
  using enum Buffer;
  using enum Scalar;
  // allExportNames returns the names in this order and promises ordinal order, so a new entry has
  // to go in its ordinal's place.
  static const std::vector<ExportShape> shapes{
      {qz::exportName::QZDrawPic3D, {kGrid}, {kRows, kCols, kHeightRange, kSeaLevel, kExaggeration}},
      {qz::exportName::QZGenRandom, {kGrid, kCells, kCells}, {kRows, kCols, kHeightRange, kSeaLevel}},
      {qz::exportName::QZInvertHeightMap, {kGrid, kCells, kCells}, {kRows, kCols, kHeightRange, kSeaLevel}},
      {qz::exportName::QZMoveSeaLevel, {kCells, kCells}, {kRows, kCols, kSeaLevel}},
      {qz::exportName::QZProcessAfterLoad, {kGrid, kCells}, {kRows, kCols, kHeightRange}},
      {qz::exportName::QZProcessAfterLoadBMP, {kGrid, kCells, kCells}, {kRows, kCols, kHeightRange, kSeaLevel}},
      {qz::exportName::QZSwapRows, {kCells}, {kRows, kCols}},
  };
  return shapes;
}

// The reference points into the static table and stays valid; an unknown name throws, with that
// name as the message.
const ExportShape& shapeOf(const char* exportName) {
  for (const ExportShape& shape : exportShapes())
    if (std::strcmp(shape.name, exportName) == 0) return shape;
  throw std::invalid_argument(exportName);
}

// Bytes of a buffer of that kind, or nothing when the map cannot describe it.
std::optional<std::size_t> bufferBytes(const ExportShape& shape, Buffer kind,
                                       const MapArguments& m) {
  // True when no buffer is a grid, as for QZMoveSeaLevel and QZSwapRows. Their byte maps are sized
  // by byteMapCells alone, without asking mapSizes for a grid.
  const bool byteMapsOnly = shape.buffers.size() == std::size_t(
      std::count(shape.buffers.begin(), shape.buffers.end(), Buffer::kCells));
  if (kind == Buffer::kCells && byteMapsOnly) return byteMapCells(m.rows, m.cols);
  const auto sizes = mapSizes(m.rows, m.cols);
  if (!sizes) return std::nullopt;
  // A grid sample takes two bytes, a cell one.
  return kind == Buffer::kGrid ? 2 * sizes->samples : sizes->cells;
}

// Grid noise is made as 16-bit heights and copied bytewise. The byte count must be even, or the
// last byte would stay 0; 2 * samples and the 64-byte substitute both are.
std::vector<std::uint8_t> noise(Buffer kind, std::size_t bytes, test::RandomMaps& random) {
  if (kind == Buffer::kCells) return random.levels(bytes);
  const std::vector<std::int16_t> heights = random.heights(bytes / 2);
  std::vector<std::uint8_t> out(bytes);
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (bytes) std::memcpy(out.data(), heights.data(), heights.size() * 2);
  return out;
}

// Keeps the bit pattern instead of converting the number: -1 becomes 0xFFFFFFFF, and an
// exaggeration of 1.0f becomes 0x3F800000.
std::uint32_t scalarWord(Scalar s, const MapArguments& m) {
  switch (s) {
    case Scalar::kRows: return static_cast<std::uint32_t>(m.rows);
    case Scalar::kCols: return static_cast<std::uint32_t>(m.cols);
    case Scalar::kHeightRange: return static_cast<std::uint32_t>(m.heightRange);
    case Scalar::kSeaLevel: return m.seaLevel;
    case Scalar::kExaggeration: return std::bit_cast<std::uint32_t>(m.exaggeration);
  }
  return 0;
}

}  // namespace

// Writes the first guard at once, so the first buffer has a fence before it as well; it starts at
// offset 32. Only the pointer to the export name is kept, so the name must outlive the call.
HostCallBuilder::HostCallBuilder(const char* exportName, std::string label)
    : call_{exportName, std::move(label), {}, {}, {}} {
  guard();
}

// Appends 32 bytes whose values depend on their position, so a stray write of one repeated value,
// or a shifted copy, shows up. Filler then rounds the arena up to 16: after an 18-byte buffer at
// 32, the guard runs from 50 to 82 and the filler to 96.
void HostCallBuilder::guard() {
  std::vector<std::uint8_t>& a = call_.arena;
  for (std::size_t i = 0; i < kGuardBytes; ++i)
    a.push_back(static_cast<std::uint8_t>(0xA5 ^ (a.size() * 29)));
  while (a.size() % kBufferAlignment) a.push_back(0x5A);
}

HostCallBuilder& HostCallBuilder::buffer(std::span<const std::uint8_t> contents) {
  // The word and the extent both take the arena's size as the buffer's offset, so they must be
  // recorded before the contents are appended.
  call_.words.push_back({ArgumentWord::Kind::kBuffer, static_cast<std::uint32_t>(call_.arena.size())});
  call_.buffers.push_back({call_.arena.size(), contents.size()});
  call_.arena.insert(call_.arena.end(), contents.begin(), contents.end());
  guard();
  return *this;
}

// Adds a word but no extent, so call_.buffers stays ascending and free of overlaps, as
// guardsIntact needs. The index must name a buffer argument, because its value is taken as an
// arena offset; an index past the end throws.
HostCallBuilder& HostCallBuilder::sameBufferAs(std::size_t argumentIndex, std::uint32_t byteOffset) {
  const ArgumentWord earlier = call_.words.at(argumentIndex);
  call_.words.push_back({ArgumentWord::Kind::kBuffer, earlier.value + byteOffset});
  return *this;
}

HostCallBuilder& HostCallBuilder::null() {
  call_.words.push_back({ArgumentWord::Kind::kNull, 0});
  return *this;
}

HostCallBuilder& HostCallBuilder::value(std::uint32_t word) {
  call_.words.push_back({ArgumentWord::Kind::kValue, word});
  return *this;
}

// Passes the float's bits, not its rounded value. With both overloads present, a plain int
// argument is ambiguous and needs a cast.
HostCallBuilder& HostCallBuilder::value(float word) {
  return value(std::bit_cast<std::uint32_t>(word));
}

// Moves the call out, so the builder is spent afterwards.
HostCall HostCallBuilder::build() && { return std::move(call_); }

CallOutcome runHostCall(const HostCall& call, std::uint32_t espMod16) {
  // The arena's own alignment must not depend on the heap.
  std::vector<std::uint8_t> storage(call.arena.size() + kBufferAlignment);
  // Bytes up to the next 16-byte boundary: 8 for an address ending in hex 8, and 0 for one already
  // aligned thanks to the outer remainder. The 16 spare bytes of storage leave room for any shift.
  const std::size_t shift = (kBufferAlignment - reinterpret_cast<std::uintptr_t>(storage.data()) %
                             kBufferAlignment) % kBufferAlignment;
  std::uint8_t* base = storage.data() + shift;
  if (!call.arena.empty()) std::memcpy(base, call.arena.data(), call.arena.size());

  std::vector<std::uintptr_t> words;
  for (const ArgumentWord& w : call.words) {
    switch (w.kind) {
      case ArgumentWord::Kind::kValue: words.push_back(w.value); break;
      case ArgumentWord::Kind::kNull: words.push_back(0); break;
      case ArgumentWord::Kind::kBuffer:
        words.push_back(reinterpret_cast<std::uintptr_t>(base + w.value));
        break;
    }
  }

  const auto clear = standInExport<ClearFn>("qzStandInClear");
  const auto recorded = standInExport<CallsFn>("qzStandInCalls");
  if (clear) clear();
  const FARPROC fn = exportNamed(call.exportName);
  if (!fn) throw std::runtime_error(std::string("no export ") + call.exportName);
  CallOutcome outcome;
  outcome.stackDelta = callWithStackResidue(fn, words, espMod16);
  // Only the arena's own bytes are copied back, without the shift, so outcomes of separate runs
  // compare equal wherever their storage lay.
  outcome.arena.assign(base, base + call.arena.size());
  if (recorded) {
    std::uint32_t count = 0;
    const RecordedCall* calls = recorded(&count);
    outcome.glCalls.assign(calls, calls + count);
  }
  return outcome;
}

std::int32_t callWithStackResidue(FARPROC fn, const std::vector<std::uintptr_t>& words,
                                  std::uint32_t espMod16) {
  return stackDeltaOfCall(fn, words, padFor(words.size(), espMod16));
}

// Compares the gap before each buffer and then the tail after the last one, skipping the buffers
// themselves. For one 18-byte buffer at 32 in a 96-byte arena, these are bytes 0 to 31 and 50 to
// 95. The size check comes first so that no comparison runs past arenaAfter.
bool guardsIntact(const HostCall& call, const std::vector<std::uint8_t>& arenaAfter) {
  if (arenaAfter.size() != call.arena.size()) return false;
  std::size_t from = 0;
  auto same = [&](std::size_t to) {
    return std::equal(call.arena.begin() + from, call.arena.begin() + to, arenaAfter.begin() + from);
  };
  for (const HostCall::Extent& b : call.buffers) {
    if (!same(b.offset)) return false;
    from = b.offset + b.bytes;
  }
  return same(call.arena.size());
}

HostCall mapCall(const char* exportName, const MapArguments& m, test::RandomMaps& random,
                 std::size_t maxBufferBytes) {
  const ExportShape& shape = shapeOf(exportName);
  HostCallBuilder builder(exportName, std::string(exportName) + " " + describe(m));
  for (Buffer kind : shape.buffers) {
    const auto bytes = bufferBytes(shape, kind, m);
    // A size of zero still counts as real: the export then gets a non-null address with guard
    // bytes right behind it.
    const bool real = bytes && *bytes <= maxBufferBytes;
    builder.buffer(noise(kind, real ? *bytes : kUndescribableBufferBytes, random));
  }
  for (Scalar s : shape.scalars) builder.value(scalarWord(s, m));
  return std::move(builder).build();
}

MapArguments workingMapArguments(const char* exportName, test::RandomMaps& random,
                                 std::int32_t maxSide) {
  MapArguments m{random.side(maxSide), random.side(maxSide), random.heightRange(),
                 random.seaLevel(), 1.0f};
  const std::string name = exportName;
  if (name == qz::exportName::QZGenRandom) {
    // Doubles while the result still fits, so the side stays a power of two: with maxSide 20 it
    // can reach 16 but not 32.
    std::int32_t side = 1;
    while (side * 2 <= maxSide && random.between(0, 2)) side *= 2;
    m.rows = m.cols = side;
    m.heightRange = random.between(0, 3) ? side : static_cast<std::int32_t>(random.between(-5, 1));
  } else if (name == qz::exportName::QZInvertHeightMap || name == qz::exportName::QZDrawPic3D) {
    m.heightRange = random.scaledHeightRange();
    if (name == qz::exportName::QZDrawPic3D) {
      // A preview without columns draws nothing, which would not be full work.
      m.cols = std::max(m.cols, 1);
      // Products on a half, products just off one, and plain ones.
      constexpr float kFactors[] = {0.1f, 0.5f, 1.5f, 2.5f, -0.3f, 1e-3f, 33333.3f};
      m.exaggeration = random.between(0, 1)
                           ? kFactors[random.between(0, std::size(kFactors) - 1)]
                           : static_cast<float>(random.between(-400, 400)) / 64.0f + 0.1f;
    }
  }
  return m;
}

std::vector<const char*> allExportNames() {
  std::vector<const char*> names;
  for (const ExportShape& shape : exportShapes()) names.push_back(shape.name);
  return names;
}

std::string describe(const MapArguments& m) {
  return std::to_string(m.rows) + "x" + std::to_string(m.cols) + " range " +
         std::to_string(m.heightRange) + " sea " + std::to_string(m.seaLevel) + " exaggeration " +
         std::to_string(m.exaggeration);
}

}  // namespace qz::win32
