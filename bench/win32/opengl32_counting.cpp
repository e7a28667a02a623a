// A stand-in opengl32.dll that only counts the calls it receives: the
// cheapest sink the DLL's preview can draw into, so a benchmark of
// QZDrawPic3D under Wine measures the library rather than a renderer.
// Built twice: with a 64-bit count (the counting stand-in), and with
// QZ_BARE_COUNTER a 32-bit one, a single add per call: the floor of what a
// call into opengl32.dll can cost, the preview's limit under Wine.
// qzCountedCalls lets the benchmark check that the preview made exactly
// its calls (modulo 2^32 for the bare one).
#include <cstdint>

namespace {
#ifdef QZ_BARE_COUNTER
std::uint32_t calls = 0;
#else
std::uint64_t calls = 0;
#endif
}  // namespace

extern "C" {

void __stdcall glBegin(std::uint32_t) { ++calls; }
void __stdcall glColor3f(float, float, float) { ++calls; }
void __stdcall glVertex3i(std::int32_t, std::int32_t, std::int32_t) { ++calls; }
void __stdcall glEnd() { ++calls; }
std::uint64_t __stdcall qzCountedCalls() { return calls; }

}  // extern "C"
