// What the current GL context reports: how large a drawable it takes, and
// the errors it recorded.
#pragma once

#include <optional>
#include <string>

#include "render/view/drawable_limit.hpp"

namespace qz::tool {

// From GL_MAX_VIEWPORT_DIMS and GL_MAX_RENDERBUFFER_SIZE, with the byte
// bound (drawable_limit.hpp).
DrawableLimit glDrawableLimit();

// Every error GL recorded since the last call, cleared; the first named
// ("GL is out of memory", "GL error 0x0502").
std::optional<std::string> takeGlError();

}  // namespace qz::tool
