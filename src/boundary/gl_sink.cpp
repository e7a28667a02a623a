// The only file of the library that includes an OpenGL header: glBegin,
// glColor3f, glVertex3i and glEnd are all it uses.
#include "gl_sink.hpp"

#ifdef _WIN32
#include <windows.h>  // WINGDIAPI and APIENTRY for gl.h
#endif
#include <GL/gl.h>

namespace qz {

static_assert(OpenGlSink::kQuadStrip == GL_QUAD_STRIP);

OpenGlSink::OpenGlSink() : begin_(&glBegin), colour_(&glColor3f), vertex_(&glVertex3i), end_(&glEnd) {}

}  // namespace qz
