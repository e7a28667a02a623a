// The only file of the library that includes an OpenGL header: glBegin,
// glColor3f, glVertex3i and glEnd are all it uses.
#include "preview/gl_sink.hpp"

#ifdef _WIN32
#include <windows.h>  // WINGDIAPI and APIENTRY for gl.h
#endif
#include <GL/gl.h>

namespace qz {

void OpenGlSink::beginStrip() { glBegin(GL_QUAD_STRIP); }
void OpenGlSink::colour(float red, float green, float blue) { glColor3f(red, green, blue); }
void OpenGlSink::vertex(std::int32_t x, std::int32_t y, std::int32_t z) { glVertex3i(x, y, z); }
void OpenGlSink::endStrip() { glEnd(); }

}  // namespace qz
