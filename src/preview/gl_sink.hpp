// The sink that draws: each operation is one OpenGL 1.1 immediate-mode call
// into the rendering context current on the calling thread.
#pragma once

#include "preview/relief_sink.hpp"

namespace qz {

class OpenGlSink final : public ReliefSink {
 public:
  void beginStrip() override;
  void colour(float red, float green, float blue) override;
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) override;
  void endStrip() override;
};

}  // namespace qz
