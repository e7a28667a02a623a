// The largest window the view draws into. A driver's buffers follow the
// window's size, and one resized past what the driver can hold may crash
// inside the process (Mesa's software renderer does on a window of about
// 23170 x 23170, its buffers near 2^31 bytes), taking unsaved edits with
// it. So the view draws only into a window within what GL reports and
// within kMaxDrawablePixels, and holds a larger one to that size.
#pragma once

#include <cstdint>
#include <string>

namespace qz::tool {

// 128 MiB a buffer at 4 bytes a pixel: more than an 8K screen (7680 x
// 4320), and little enough that the 32-bit tool keeps room for its colour
// and depth buffers, a picture of p and the map.
inline constexpr std::int64_t kMaxDrawablePixels = std::int64_t{1} << 25;

struct DrawableSize {
  std::int32_t width = 0, height = 0;
  bool operator==(const DrawableSize&) const = default;
};

struct DrawableLimit {
  DrawableSize sides;  // at most this wide and this high
  std::int64_t pixels = kMaxDrawablePixels;
};

// From GL_MAX_VIEWPORT_DIMS and GL_MAX_RENDERBUFFER_SIZE; a value of 0 or
// less (not reported, as by a GL without framebuffer objects) bounds
// nothing.
DrawableLimit drawableLimit(std::int32_t viewportWidth, std::int32_t viewportHeight,
                            std::int32_t renderbufferSide);

bool fits(const DrawableLimit& limit, DrawableSize size);

// The size a window of this size is held to: each side within the limit's,
// then both shrunk by one factor until the pixels are within it. A size
// that fits is itself.
DrawableSize heldWithin(const DrawableLimit& limit, DrawableSize size);

// "16384 x 16384 and 33554432 pixels in all"
std::string describe(const DrawableLimit& limit);

}  // namespace qz::tool
