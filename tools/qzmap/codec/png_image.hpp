// The pictures the codec reads and writes, and the one error it reports.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace qz::png {

template <class Pixel>
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Pixel> pixels;  // row after row, top row first
};

using Gray8 = Image<std::uint8_t>;
using Gray16 = Image<std::uint16_t>;

// What is wrong with a file, worded to follow its name: "is not an 8-bit
// grayscale image", "cannot be decoded (...)".
class PngError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Luma of an sRGB colour, ITU-R BT.601 weights, rounded half up:
// (299 R + 587 G + 114 B + 500) / 1000.
constexpr std::uint8_t luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

}  // namespace qz::png
