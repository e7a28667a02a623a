/*
 * Works out how large a drawable may be, by side and by total pixels, and shrinks a requested size
 * until it meets both limits.
 */
#include "render/view/drawable_limit.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qz::tool {
namespace {

// A reported limit of zero or less counts as no limit, which also keeps each side's bound at 1 or
// more, as the clamp in heldWithin needs.
std::int32_t bound(std::int32_t reported) {
  return reported > 0 ? reported : std::numeric_limits<std::int32_t>::max();
}

// Widened before multiplying, since 65536 x 65536 would overflow 32 bits.
std::int64_t area(DrawableSize size) { return std::int64_t{size.width} * size.height; }

}  // namespace

DrawableLimit drawableLimit(std::int32_t viewportWidth, std::int32_t viewportHeight,
                            std::int32_t renderbufferSide) {
  const std::int32_t side = bound(renderbufferSide);
  return {{std::min(bound(viewportWidth), side), std::min(bound(viewportHeight), side)},
          kMaxDrawablePixels};
}

bool fits(const DrawableLimit& limit, DrawableSize size) {
  return size.width <= limit.sides.width && size.height <= limit.sides.height &&
         area(size) <= limit.pixels;
}

DrawableSize heldWithin(const DrawableLimit& limit, DrawableSize size) {
  DrawableSize held{std::clamp(size.width, 1, limit.sides.width),
                    std::clamp(size.height, 1, limit.sides.height)};
  if (area(held) <= limit.pixels) return held;
  // Both sides shrink by the square root of the excess, which roughly keeps the aspect: 8000 x
  // 4000 under a limit of 8000000 pixels gives a factor of 0.5, so 4000 x 2000.
  const double factor = std::sqrt(double(limit.pixels) / double(area(held)));
  held = {std::max(1, std::int32_t(held.width * factor)), std::max(1, std::int32_t(held.height * factor))};
  // The factor in floating point may leave a pixel row too many.
  while (area(held) > limit.pixels) {
    // Taking from the longer side disturbs the aspect least and keeps both sides at 1 or more
    // while the pixel limit is positive.
    std::int32_t& longer = held.width >= held.height ? held.width : held.height;
    --longer;
  }
  return held;
}

std::string describe(const DrawableLimit& limit) {
  return std::to_string(limit.sides.width) + " x " + std::to_string(limit.sides.height) + " and " +
         std::to_string(limit.pixels) + " pixels in all";
}

}  // namespace qz::tool
