// Saving a rendered frame for people to look at.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qz::win32 {

// Writes RGB pixels given bottom row first (OpenGL's order) as a PNG, top
// row first as image viewers expect. False when the file cannot be written.
bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& bottomUpRgb);

}  // namespace qz::win32
