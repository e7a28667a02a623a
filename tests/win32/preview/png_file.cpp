#include "png_file.hpp"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace qz::win32 {

bool writePng(const std::string& path, int width, int height,
              const std::vector<std::uint8_t>& bottomUpRgb) {
  stbi_flip_vertically_on_write(1);
  return stbi_write_png(path.c_str(), width, height, 3, bottomUpRgb.data(), width * 3) != 0;
}

}  // namespace qz::win32
