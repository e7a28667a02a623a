// An export call as a host makes it, described as data: its host buffers
// live in one arena with guard bytes around each of them, so "the call
// touched nothing" and "two calls gave the same results" are each one
// comparison of arenas (and of the OpenGL calls a stand-in recorded).
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "recorded_call.hpp"

namespace qz::test {
class RandomMaps;
}

namespace qz::win32 {

// One argument word: a plain 32-bit value, the address of a buffer in the
// arena (by its offset), or a null address.
struct ArgumentWord {
  enum class Kind : std::uint8_t { kValue, kBuffer, kNull };
  Kind kind;
  std::uint32_t value;  // the value, or the buffer's offset in the arena
};

struct HostCall {
  const char* exportName;  // decorated
  std::string label;       // what the case is, for failure messages
  std::vector<std::uint8_t> arena;
  std::vector<ArgumentWord> words;
  struct Extent {
    std::size_t offset, bytes;
  };
  std::vector<Extent> buffers;  // every buffer of the arena; the rest is guard bytes
};

// Whether the bytes around the call's buffers are as before.
bool guardsIntact(const HostCall& call, const std::vector<std::uint8_t>& arenaAfter);

// Builds a HostCall argument by argument, first to last.
class HostCallBuilder {
 public:
  HostCallBuilder(const char* exportName, std::string label);

  // A new buffer holding these bytes, fenced by guard bytes.
  HostCallBuilder& buffer(std::span<const std::uint8_t> contents);
  // The address of an earlier buffer argument, plus byteOffset.
  HostCallBuilder& sameBufferAs(std::size_t argumentIndex, std::uint32_t byteOffset = 0);
  HostCallBuilder& null();
  HostCallBuilder& value(std::uint32_t word);
  HostCallBuilder& value(float word);

  HostCall build() &&;

 private:
  void guard();
  HostCall call_;
};

struct CallOutcome {
  std::vector<std::uint8_t> arena;
  std::vector<testing::RecordedCall> glCalls;  // empty unless a stand-in records them
  std::int32_t stackDelta;  // the stack pointer after the call minus before (stackDeltaOfCall)
  bool operator==(const CallOutcome& other) const {
    return arena == other.arena && glCalls == other.glCalls;
  }
};

// Calls the export with ESP = espMod16 (mod 16) at the call instruction:
// 0 is the aligned stack of the i386 System V convention; a Win32 host
// only promises 4. x64 hosts always call with RSP aligned: espMod16 is
// not used there.
CallOutcome runHostCall(const HostCall& call, std::uint32_t espMod16 = 0);

// The same for any stdcall function and argument words; returns the stack
// delta (0 for a callee that removes exactly its arguments).
std::int32_t callWithStackResidue(FARPROC fn, const std::vector<std::uintptr_t>& words,
                                  std::uint32_t espMod16);

// The scalars of a map call; each export takes those it needs.
struct MapArguments {
  std::int32_t rows, cols, heightRange;
  std::uint32_t seaLevel;
  float exaggeration;
};

// A call of the export over separate buffers sized for the map, filled with
// noise. A buffer whose size is not describable (negative sizes, byte
// counts above 2^31 - 1) or above maxBufferBytes gets 64 bytes instead: the
// call must not touch it.
HostCall mapCall(const char* exportName, const MapArguments& m, test::RandomMaps& random,
                 std::size_t maxBufferBytes = std::size_t{1} << 20);

// Random map arguments of a size up to maxSide that the export accepts and
// does its full work on (for the generator: square, power-of-two side).
MapArguments workingMapArguments(const char* exportName, test::RandomMaps& random,
                                 std::int32_t maxSide);

// The decorated names of all seven exports, in ordinal order.
std::vector<const char*> allExportNames();

std::string describe(const MapArguments& m);

}  // namespace qz::win32
