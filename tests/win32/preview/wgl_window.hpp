// A window with a real OpenGL rendering context made current, as a host
// creates one: WGL on a double-buffered pixel format.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qz::win32 {

class WglWindow {
 public:
  WglWindow(int width, int height);
  ~WglWindow();
  WglWindow(const WglWindow&) = delete;
  WglWindow& operator=(const WglWindow&) = delete;

  // Empty when the context is current; otherwise what failed.
  const std::string& failure() const { return failure_; }

  // The back buffer, RGB, bottom row first (OpenGL's order).
  std::vector<std::uint8_t> readBackBuffer() const;

 private:
  int width_, height_;
  HWND window_ = nullptr;
  HDC dc_ = nullptr;
  HGLRC context_ = nullptr;
  std::string failure_;
};

}  // namespace qz::win32
