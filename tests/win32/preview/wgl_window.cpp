/*
 * Opens a window, gives it an OpenGL context and copies its back buffer into memory. The
 * constructor stops at the first step that fails and puts the reason in failure_, so a caller
 * checks failure() before any GL call. The context is made current on the constructing thread,
 * where drawing and readBackBuffer must also happen.
 */
#include "wgl_window.hpp"

#include <GL/gl.h>

namespace qz::win32 {
namespace {

const wchar_t kClassName[] = L"QzReliefRenderTest";

ATOM registerWindowClass() {
  WNDCLASSW windowClass{};
  windowClass.style = CS_OWNDC;
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClassName;
  return RegisterClassW(&windowClass);
}

void pumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
}

}  // namespace

WglWindow::WglWindow(int width, int height) : width_(width), height_(height) {
  // Registered once per process: a second registration of the same class name would fail.
  static const ATOM windowClass = registerWindowClass();
  if (!windowClass) {
    failure_ = "RegisterClass failed";
    return;
  }
  window_ = CreateWindowExW(0, kClassName, L"relief", WS_POPUP | WS_VISIBLE, 0, 0, width, height,
                            nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!window_) {
    failure_ = "CreateWindow failed (is there an X display? run under xvfb-run)";
    return;
  }
  pumpMessages();
  dc_ = GetDC(window_);
  PIXELFORMATDESCRIPTOR format{};
  format.nSize = sizeof format;
  format.nVersion = 1;
  format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  format.iPixelType = PFD_TYPE_RGBA;
  format.cColorBits = 24;
  format.cDepthBits = 24;
  const int chosen = ChoosePixelFormat(dc_, &format);
  if (!chosen || !SetPixelFormat(dc_, chosen, &format)) {
    failure_ = "no OpenGL pixel format";
    return;
  }
  context_ = wglCreateContext(dc_);
  if (!context_ || !wglMakeCurrent(dc_, context_)) failure_ = "wglCreateContext/wglMakeCurrent failed";
}

WglWindow::~WglWindow() {
  // The handles start null, so a constructor that stopped early is undone only as far as it got.
  if (context_) {
    wglMakeCurrent(nullptr, nullptr);
    wglDeleteContext(context_);
  }
  if (dc_) ReleaseDC(window_, dc_);
  if (window_) DestroyWindow(window_);
}

std::vector<std::uint8_t> WglWindow::readBackBuffer() const {
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 3);
  glFinish();
  glReadBuffer(GL_BACK);
  // The default alignment of 4 would pad rows: at width 5, 15 bytes become 16 and overrun the
  // vector.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

}  // namespace qz::win32
