// The sink that draws: each operation is one OpenGL 1.1 immediate-mode call
// into the rendering context current on the calling thread. The entry points
// are taken once, in gl_sink.cpp (the only file that includes an OpenGL
// header), and called straight from the preview's emission loop.
#pragma once

#include <cstdint>

#ifdef _WIN32
#define QZ_GL_ENTRY __stdcall  // APIENTRY of opengl32.dll
#else
#define QZ_GL_ENTRY
#endif

namespace qz {

class OpenGlSink final {
 public:
  OpenGlSink();  // the system's glBegin, glColor3f, glVertex3i and glEnd

  void beginStrip() const { begin_(kQuadStrip); }
  void colour(float red, float green, float blue) const { colour_(red, green, blue); }
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) const { vertex_(x, y, z); }
  void endStrip() const { end_(); }

  static constexpr std::uint32_t kQuadStrip = 8;  // GL_QUAD_STRIP

 private:
  // GLenum, GLfloat and GLint are these types; gl_sink.cpp assigns the
  // entry points, so the compiler checks every signature.
  void(QZ_GL_ENTRY* begin_)(std::uint32_t);
  void(QZ_GL_ENTRY* colour_)(float, float, float);
  void(QZ_GL_ENTRY* vertex_)(std::int32_t, std::int32_t, std::int32_t);
  void(QZ_GL_ENTRY* end_)();
};

}  // namespace qz

#undef QZ_GL_ENTRY
