// Headless OpenGL through EGL's surfaceless platform (Mesa): no display or
// window system is needed.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <string>

#include "render/gl_headers.hpp"
#include "render/offscreen_gl.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// eglGetError() reports on the latest EGL call of this thread, so this must run before any other
// EGL call. The code is printed in decimal: EGL_BAD_MATCH, 0x3009, appears as 12297.
[[noreturn]] void fail(const char* step) {
  throw ToolError("OpenGL", std::string(step) + " failed (EGL error " +
                                std::to_string(eglGetError()) + ")");
}

class EglPbuffer final : public OffscreenGl {
 public:
  EglPbuffer(std::int32_t width, std::int32_t height) {
    display_ = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY || !eglInitialize(display_, nullptr, nullptr)) {
      fail("opening the surfaceless EGL display");
    }
    // The sizes are minimums, so the configuration chosen may have deeper buffers.
    const EGLint configAttributes[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                       EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
                                       EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
                                       EGL_DEPTH_SIZE, 24, EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    // Finding no match is not an EGL error: the call succeeds with count 0, hence the second test,
    // and the message then shows 12288, EGL_SUCCESS.
    if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1) {
      fail("choosing an EGL pbuffer configuration");
    }
    const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
    surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
    if (surface_ == EGL_NO_SURFACE) fail("creating the EGL pbuffer");
    // Each thread starts with OpenGL ES bound, and eglCreateContext makes a context for whichever
    // API is bound, so this has to come first.
    if (!eglBindAPI(EGL_OPENGL_API)) fail("binding desktop OpenGL");
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
    if (context_ == EGL_NO_CONTEXT) fail("creating the OpenGL context");
    if (!eglMakeCurrent(display_, surface_, surface_, context_)) fail("making the context current");
  }

  ~EglPbuffer() override {
    // Destroying a current context or surface only marks it for deletion, so both are released
    // first; the display goes last because the calls before it need it.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
    if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
    eglTerminate(display_);
  }

  // EGL pbuffers have no front buffer to read.
  unsigned readBuffer() const override { return GL_BACK; }

 private:
  EGLDisplay display_ = EGL_NO_DISPLAY;
  EGLSurface surface_ = EGL_NO_SURFACE;
  EGLContext context_ = EGL_NO_CONTEXT;
};

}  // namespace

std::unique_ptr<OffscreenGl> makeOffscreenGl(std::int32_t width, std::int32_t height) {
  return std::make_unique<EglPbuffer>(width, height);
}

}  // namespace qz::tool
