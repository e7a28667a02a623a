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

// Direct calls, for replaying precomputed arguments.
void hostGlBegin();
void hostGlColour(float red, float green, float blue);
void hostGlVertex(std::int32_t x, std::int32_t y, std::int32_t z);
void hostGlEnd();

// Calls the counting stand-in has received, or -1 where nothing counts them
// (natively, or when Wine loaded its builtin opengl32).
std::int64_t hostGlCallCount();

}  // namespace qz::bench
