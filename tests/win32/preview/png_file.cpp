#include "png_file.hpp"

#include <png.h>

namespace qz::win32 {

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& bottomUpRgb) {
  // libpng's simplified API: a negative stride writes the last row first,
  // as GL's origin is bottom-left.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(width);
  image.height = png_uint_32(height);
  image.format = PNG_FORMAT_RGB;
  const bool written = png_image_write_to_file(&image, path.c_str(), 0, bottomUpRgb.data(), -3 * width, nullptr) != 0;
  png_image_free(&image);
  return written;
}

}  // namespace qz::win32
