// A stand-in opengl32.dll whose four calls do nothing but add one to a
// 32-bit counter: the floor of what a call into opengl32.dll can cost, the
// preview's limit under Wine. qzCountedCalls lets the benchmark check that
// the preview made exactly its calls (modulo 2^32).
#include <cstdint>

namespace {
std::uint32_t calls = 0;
}

extern "C" {

void __stdcall glBegin(std::uint32_t) { ++calls; }
void __stdcall glColor3f(float, float, float) { ++calls; }
void __stdcall glVertex3i(std::int32_t, std::int32_t, std::int32_t) { ++calls; }
void __stdcall glEnd() { ++calls; }
std::uint64_t __stdcall qzCountedCalls() { return calls; }

}  // extern "C"
