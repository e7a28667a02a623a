// A stand-in opengl32.dll that only counts the calls it receives: the
// cheapest sink the DLL's preview can draw into, so a benchmark of
// QZDrawPic3D under Wine measures the library rather than a renderer.
#include <cstdint>

namespace {
std::uint64_t calls = 0;
}

extern "C" {

void __stdcall glBegin(std::uint32_t) { ++calls; }
void __stdcall glColor3f(float, float, float) { ++calls; }
void __stdcall glVertex3i(std::int32_t, std::int32_t, std::int32_t) { ++calls; }
void __stdcall glEnd() { ++calls; }
std::uint64_t __stdcall qzCountedCalls() { return calls; }

}  // extern "C"
