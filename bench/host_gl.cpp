/*
 * Passes the preview's calls on to OpenGL, either through wrapper functions, which the sink also
 * uses, or as a table of raw entry points that a caller invokes directly.
 */
#include "host_gl.hpp"

#ifdef _WIN32
#include <windows.h>  // WINGDIAPI and APIENTRY for gl.h
#endif
#include <GL/gl.h>

namespace qz::bench {

// In a quad strip each vertex pair after the first completes a quad: 514 vertices make 256.
void hostGlBegin() { glBegin(GL_QUAD_STRIP); }
void hostGlColour(float red, float green, float blue) { glColor3f(red, green, blue); }
void hostGlVertex(std::int32_t x, std::int32_t y, std::int32_t z) { glVertex3i(x, y, z); }
void hostGlEnd() { glEnd(); }

HostGlEntries hostGlEntries() { return {&glBegin, &glColor3f, &glVertex3i, &glEnd}; }

void HostGlSink::beginStrip() { hostGlBegin(); }
void HostGlSink::colour(float red, float green, float blue) { hostGlColour(red, green, blue); }
void HostGlSink::vertex(std::int32_t x, std::int32_t y, std::int32_t z) { hostGlVertex(x, y, z); }
void HostGlSink::endStrip() { hostGlEnd(); }

std::int64_t hostGlCallCount() {
#ifdef _WIN32
  using Count = std::uint64_t(__stdcall*)();
  const HMODULE gl = GetModuleHandleW(L"opengl32.dll");
  const auto count =
      gl ? reinterpret_cast<Count>(reinterpret_cast<void*>(GetProcAddress(gl, "qzCountedCalls")))
         : nullptr;
  // -1 tells a missing counter from a count of 0; the preview case then skips its check.
  return count ? static_cast<std::int64_t>(count()) : -1;
#else
  return -1;
#endif
}

}  // namespace qz::bench
