// The OpenGL entry points the preview export draws into, called from the
// benchmark itself: natively glvnd's libOpenGL with no context current (its
// no-op dispatch), on Win32 the counting stand-in opengl32.dll beside the
// program (Wine takes it with opengl32=n,b).
#pragma once

#include <cstdint>

#include "relief_sink.hpp"

namespace qz::bench {

class HostGlSink final : public ReliefSink {
 public:
  void beginStrip() override;
  void colour(float red, float green, float blue) override;
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) override;
  void endStrip() override;
};

#ifdef _WIN32
#define QZ_BENCH_GL_ENTRY __stdcall  // APIENTRY of opengl32.dll
#else
#define QZ_BENCH_GL_ENTRY
#endif

// The four entry points themselves, as the library's OpenGL sink takes them.
struct HostGlEntries {
  void(QZ_BENCH_GL_ENTRY* begin)(std::uint32_t);
  void(QZ_BENCH_GL_ENTRY* colour)(float, float, float);
  void(QZ_BENCH_GL_ENTRY* vertex)(std::int32_t, std::int32_t, std::int32_t);
  void(QZ_BENCH_GL_ENTRY* end)();
};
HostGlEntries hostGlEntries();

// Direct calls, for replaying precomputed arguments.
void hostGlBegin();
void hostGlColour(float red, float green, float blue);
void hostGlVertex(std::int32_t x, std::int32_t y, std::int32_t z);
void hostGlEnd();

// Calls the stand-in opengl32.dll has received, or -1 where nothing counts them
// (natively, or when Wine loaded its builtin opengl32).
std::int64_t hostGlCallCount();

}  // namespace qz::bench
