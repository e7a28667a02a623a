// An OpenGL rendering context with an RGB colour buffer and a depth buffer
// of a given size, current on the calling thread while the object lives.
// Natively it is a headless EGL pbuffer; on Win32 a hidden window's WGL
// context. Nothing is ever shown.
#pragma once

#include <cstdint>
#include <memory>

namespace qz::tool {

class OffscreenGl {
 public:
  virtual ~OffscreenGl() = default;
  // The buffer that glReadPixels reads after drawing.
  virtual unsigned readBuffer() const = 0;
};

// Throws ToolError("OpenGL", ...) when no such context can be made.
std::unique_ptr<OffscreenGl> makeOffscreenGl(std::int32_t width, std::int32_t height);

}  // namespace qz::tool
