#include "render/view/gl_checks.hpp"

#include <cstdio>

#include "render/gl_headers.hpp"

// GL 3.0's, which Windows' GL 1.1 header lacks.
#ifndef GL_MAX_RENDERBUFFER_SIZE
#define GL_MAX_RENDERBUFFER_SIZE 0x84E8
#endif

namespace qz::tool {

DrawableLimit glDrawableLimit() {
  GLint viewport[2] = {0, 0}, renderbuffer = 0;
  glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
  takeGlError();  // a GL without framebuffer objects does not know the second
  return drawableLimit(viewport[0], viewport[1], renderbuffer);
}

std::optional<std::string> takeGlError() {
  std::optional<std::string> first;
  // Bounded: a lost context may report its loss for ever.
  for (int i = 0; i < 32; ++i) {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) break;
    if (first) continue;
    if (error == GL_OUT_OF_MEMORY) {
      first = "GL is out of memory";
    } else {
      char text[48];
      std::snprintf(text, sizeof text, "GL error 0x%04X", unsigned(error));
      first = text;
    }
  }
  return first;
}

}  // namespace qz::tool
