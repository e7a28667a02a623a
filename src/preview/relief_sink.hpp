// Where the relief preview sends its drawing: the four immediate-mode
// operations it uses. The DLL forwards them to OpenGL, tests record them.
#pragma once

#include <cstdint>

namespace qz {

class ReliefSink {
 public:
  virtual void beginStrip() = 0;  // glBegin(GL_QUAD_STRIP)
  virtual void colour(float red, float green, float blue) = 0;
  virtual void vertex(std::int32_t x, std::int32_t y, std::int32_t z) = 0;
  virtual void endStrip() = 0;

 protected:
  ~ReliefSink() = default;
};

}  // namespace qz
