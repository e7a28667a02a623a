// Loading the real DLL the way a host does, and calling into it at the
// machine level.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace qz::win32 {

// The DLL beside the test program, loaded once for the whole run.
HMODULE libraryUnderTest();

// The export of that decorated name, or null.
FARPROC exportNamed(const char* decoratedName);

template <class Fn>
Fn exportAs(const char* decoratedName) {
  // Through void*: FARPROC's own type says nothing about the export's.
  return reinterpret_cast<Fn>(reinterpret_cast<void*>(exportNamed(decoratedName)));
}

// The stack pointer after the call minus before the arguments were placed,
// for a call of fn with these argument words (addresses or values), placed
// as the DLL's calling convention places them.
// 32-bit: pushed last to first; 0 for a callee that removes exactly its
// arguments. The stack is first aligned to 16 bytes and then moved down by
// pad bytes, so callers can choose the alignment the callee sees.
// x64: the caller removes the arguments, so anything but 0 is a callee that
// broke the stack; the convention keeps RSP aligned, and pad is not used.
std::int32_t stackDeltaOfCall(FARPROC fn, const std::vector<std::uintptr_t>& args,
                              std::uint32_t pad = 0);

}  // namespace qz::win32
