// Win32: a WGL context on a window that is never shown. Drawing goes to the
// window's back buffer, which is read before anything could be presented.
#include "render/gl_headers.hpp"
#include "render/offscreen_gl.hpp"
#include "platform/windows_errors.hpp"
#include "tool_error.hpp"

#include <string>

namespace qz::tool {
namespace {

constexpr wchar_t kWindowClass[] = L"qzmap-offscreen";

// The calls below may fail without giving a reason (GetLastError() 0, or
// a reason left by an earlier call): each is made with the error cleared,
// and a failure without a reason says what it most often means.
[[noreturn]] void fail(const char* step) {
  const DWORD error = GetLastError();
  throw ToolError("OpenGL", std::string(step) + " failed: " +
                                (error ? windowsErrorText(error) + " (Windows error " +
                                             std::to_string(error) + ")"
                                       : "Windows gave no reason; the preview needs a display "
                                         "(a desktop session, or an X server under Wine)"));
}

class WglWindow final : public OffscreenGl {
 public:
  WglWindow(std::int32_t width, std::int32_t height) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.style = CS_OWNDC;
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kWindowClass;
    RegisterClassW(&windowClass);  // a second registration fails harmlessly
    SetLastError(0);
    window_ = CreateWindowExW(0, kWindowClass, L"qzmap", WS_POPUP | WS_CLIPCHILDREN |
                              WS_CLIPSIBLINGS, 0, 0, width, height, nullptr, nullptr,
                              instance, nullptr);
    if (!window_) fail("creating the drawing window");
    SetLastError(0);
    dc_ = GetDC(window_);
    if (!dc_) fail("getting the drawing window's device context");
    PIXELFORMATDESCRIPTOR format{};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 24;
    format.cDepthBits = 24;
    format.iLayerType = PFD_MAIN_PLANE;
    SetLastError(0);
    const int chosen = ChoosePixelFormat(dc_, &format);
    if (chosen == 0 || !SetPixelFormat(dc_, chosen, &format)) fail("choosing a pixel format");
    SetLastError(0);
    context_ = wglCreateContext(dc_);
    if (!context_) fail("creating the OpenGL context");
    SetLastError(0);
    if (!wglMakeCurrent(dc_, context_)) fail("making the context current");
  }

  ~WglWindow() override {
    wglMakeCurrent(nullptr, nullptr);
    if (context_) wglDeleteContext(context_);
    if (dc_) ReleaseDC(window_, dc_);
    if (window_) DestroyWindow(window_);
  }

  unsigned readBuffer() const override { return GL_BACK; }

 private:
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
};

}  // namespace

std::unique_ptr<OffscreenGl> makeOffscreenGl(std::int32_t width, std::int32_t height) {
  return std::make_unique<WglWindow>(width, height);
}

}  // namespace qz::tool
