// Where the relief preview sends its drawing: the four immediate-mode
// operations it uses. The library's sink forwards them to OpenGL; tests
// record them and benchmarks count them.
#pragma once

#include <cstdint>

namespace qz {

// Any type with the four operations: the preview is a template over it.
template <class Sink>
concept ReliefSinkOf = requires(Sink& sink, float channel, std::int32_t coordinate) {
  sink.beginStrip();  // glBegin(GL_QUAD_STRIP)
  sink.colour(channel, channel, channel);
  sink.vertex(coordinate, coordinate, coordinate);
  sink.endStrip();  // glEnd()
};

// The same operations behind virtual calls, for sinks that tests and
// benchmarks swap at run time.
class ReliefSink {
 public:
  virtual void beginStrip() = 0;
  virtual void colour(float red, float green, float blue) = 0;
  virtual void vertex(std::int32_t x, std::int32_t y, std::int32_t z) = 0;
  virtual void endStrip() = 0;

 protected:
  ~ReliefSink() = default;
};

}  // namespace qz
