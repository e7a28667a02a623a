// Loading the DLL changes only the x87 rounding and precision of the loading
// thread, and neither loading nor unloading prints anything. Silent unless a
// check fails, so that the test can also require empty output.
#include <windows.h>
#include <xmmintrin.h>

#include <cstdio>

namespace {

unsigned short x87Control() {
  unsigned short control = 0;
  asm volatile("fnstcw %0" : "=m"(control));
  return control;
}

void setX87Control(unsigned short control) { asm volatile("fldcw %0" : : "m"(control)); }

int failures = 0;

void check(bool ok, const char* what, unsigned value) {
  if (ok) return;
  std::fprintf(stderr, "FAILED: %s (0x%04X)\n", what, value);
  ++failures;
}

}  // namespace

int main() {
  // The system's OpenGL is loaded first: what its own start-up does to the
  // modes (Wine's 64-bit one raises the MXCSR's inexact flag) is not the
  // DLL's doing.
  check(LoadLibraryW(L"opengl32.dll") != nullptr, "opengl32.dll loads", 0);
  // Round toward zero with a 24-bit mantissa, all exceptions masked, the
  // obsolete infinity bit set (bit 6 always reads as 1); the MXCSR rounds up.
  const unsigned short before = 0x1C7F;
  setX87Control(before);
  const unsigned mxcsrBefore = (_mm_getcsr() & ~0x6000u) | 0x4000u;
  _mm_setcsr(mxcsrBefore);

  const HMODULE library = LoadLibraryW(L"QZRandomMapFuncs.dll");
  check(library != nullptr, "the DLL loads", 0);
  const unsigned short afterLoad = x87Control();
  check(afterLoad == ((before & ~0x0F00) | 0x0300),
        "x87: nearest rounding, 64-bit precision, other bits kept", afterLoad);
  check(_mm_getcsr() == mxcsrBefore, "MXCSR untouched by the load", _mm_getcsr());

  setX87Control(before);
  check(library && FreeLibrary(library), "the DLL unloads", 0);
  check(x87Control() == before, "nothing changes at unload", x87Control());
  return failures == 0 ? 0 : 1;
}
