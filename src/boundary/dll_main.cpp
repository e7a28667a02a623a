// The DLL's entry point. The DLL links no C runtime start-up code: the
// loader calls this function directly, and nothing else of the toolchain
// runs in the host's process (no TLS callbacks, no exception handlers, no
// static constructors). What is done at load: seeding the stack guard
// where the loader has not, and fixing the x87 rounding and precision of the
// loading thread.
#include <windows.h>

#include "stack_guard.hpp"

namespace {

// Rounding control (bits 10-11) to nearest, precision control (bits 8-9) to
// a 64-bit mantissa; exception masks and everything else stay as they are.
void setX87NearestExtended() {
  unsigned short control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  control = static_cast<unsigned short>((control & ~0x0F00u) | 0x0300u);
  asm volatile("fldcw %0" : : "m"(control));
}

}  // namespace

// Named by the link (--entry): _DllEntry@12 on i686, DllEntry on x64.
// Thread attach and detach and process detach do nothing. Unprotected: the
// guard changes while it runs.
extern "C" __attribute__((no_stack_protector)) BOOL WINAPI DllEntry(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    qz::seedStackGuard();
    setX87NearestExtended();
  }
  return TRUE;
}
