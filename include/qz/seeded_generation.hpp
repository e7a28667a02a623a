// Seeded generation: the map that QZGenRandom makes, for a seed the caller
// names, and the clock QZGenRandom takes its seed from. With the two a tool
// can record which seed a generated map came from and make that map again,
// byte for byte, later or on another machine.
//
// This is a C++20 interface beside the C ABI, not part of it: the DLL and
// the shared library keep their seven exports. It comes as a static library
// of its own (libQZSeededGeneration.a; CMake: QZRandomMapFuncs::SeededGeneration;
// pkg-config: QZSeededGeneration) that carries its own copy of the
// generator, so a program links it with or without the DLL and needs the
// same compiler family as the library (g++ natively, mingw-w64 on Windows).
//
// The contract, in every build:
//   QZGenRandom(grid, mask, levels, rows, cols, heightRange, seaLevel),
//   called while clockSeed() reads S, writes exactly what
//   generate({grid, mask, levels}, rows, cols, heightRange, seaLevel, S)
//   writes.
// A host that reads clockSeed() just before and just after a QZGenRandom
// call and gets S both times therefore knows that call's seed; when the
// second changed in between, either second may have been taken.
#ifndef QZ_SEEDED_GENERATION_HPP
#define QZ_SEEDED_GENERATION_HPP

#include <cstdint>
#include <span>

namespace qz::seeded {

// The host's buffers, laid out as QZRandomMapFuncs.h describes. Each may be
// longer than the map needs; only its first elements are written.
struct MapBuffers {
  std::span<std::int16_t> heightGrid;  // at least (rows+1) x (cols+1) samples
  std::span<std::uint8_t> landMask;    // at least rows x cols bytes
  std::span<std::uint8_t> levelMap;    // at least rows x cols bytes
};

// What generate() did. On anything but `generated` no buffer was touched.
enum class Status {
  generated,
  // rows or cols below 1; or, with a heightRange of 2 or more, a map that
  // is not square or a heightRange above rows: the calls QZGenRandom
  // refuses for its generator.
  outsideGeneratorLimits,
  // A buffer of more than 2^31 - 1 bytes: the sizes QZGenRandom refuses.
  mapTooLarge,
  // A span holds fewer elements than the map needs (an empty one included).
  bufferTooSmall,
  // Overlapping buffers go through working copies, as in QZGenRandom (the
  // later output wins), and one of them could not be allocated.
  outOfWorkingMemory,
};

// The whole seconds of the clock that QZGenRandom seeds from, truncated, low
// 32 bits: on Windows the performance counter (the millisecond tick count
// where there is none), natively the monotonic clock. Any thread, any time.
std::uint32_t clockSeed() noexcept;

// Generates what QZGenRandom generates when its clock reads `seed` seconds,
// checking the arguments as QZGenRandom does and the spans' lengths as
// well. The results are the same in every build and do not depend on the
// floating-point mode. Calls on different buffers may run at the same time.
Status generate(const MapBuffers& map, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::uint32_t seaLevel,
                std::uint32_t seed) noexcept;

// One line of English for a status, e.g. for an error message.
const char* describe(Status status) noexcept;

}  // namespace qz::seeded

#endif  // QZ_SEEDED_GENERATION_HPP
