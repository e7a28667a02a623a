// Compares two pictures pixel by pixel for the view's tests: PNGs the tool
// wrote and window screenshots in X's XWD format.
//   picture_diff A B   prints "pixels N differing D largest L": of the N
//                      pixels, D differ in some channel, by at most L
//   picture_diff A B T prints the same, then "beyond T K mean M": K pixels
//                      differ by more than T in some channel, and M is the
//                      mean over all pixels of their largest difference
//   picture_diff --png XWD PNG   writes the screenshot XWD as the PNG
//                      (through the tool's own encoder), for the manual
// Exit 0 when both were read and are the same size; 1 otherwise.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "codec/images.hpp"
#include "store/file_io.hpp"
#include "tool_error.hpp"
#include "platform/utf8_args.hpp"

namespace {

using qz::tool::ToolError;

struct Rgb {
  int width = 0, height = 0;
  std::vector<std::uint8_t> bytes;  // 3 a pixel, row after row, top first
};

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  if (at + 4 > b.size()) throw ToolError("xwd", "file ends inside its header");
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | std::uint32_t(b[at + 3]);
}

// The channel of a pixel under a mask, as 8 bits.
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1u)) ++shift;
  const std::uint32_t top = mask >> shift;
  return std::uint8_t(((pixel >> shift) & top) * 255u / top);
}

// A ZPixmap of 24 or 32 bits a pixel, as xwd writes a TrueColor window.
Rgb readXwd(const std::vector<std::uint8_t>& b) {
  const auto field = [&](int i) { return bigEndian32(b, std::size_t(i) * 4); };
  const std::uint32_t headerSize = field(0), format = field(2), width = field(4),
                      height = field(5), byteOrder = field(7), bitsPerPixel = field(11),
                      bytesPerLine = field(12), red = field(14), green = field(15),
                      blue = field(16), colours = field(19);
  if (field(1) != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) {
    throw ToolError("xwd", "not a 24- or 32-bit ZPixmap");
  }
  const std::size_t start = std::size_t(headerSize) + std::size_t(colours) * 12;
  if (start + std::size_t(bytesPerLine) * height > b.size()) throw ToolError("xwd", "truncated");
  Rgb out{int(width), int(height), {}};
  const std::size_t bytesPerPixel = bitsPerPixel / 8;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &b[start + std::size_t(y) * bytesPerLine + x * bytesPerPixel];
      std::uint32_t pixel = 0;
      for (std::size_t k = 0; k < bytesPerPixel; ++k) {
        const std::size_t shift = 8 * (byteOrder == 0 ? k : bytesPerPixel - 1 - k);
        pixel |= std::uint32_t(p[k]) << shift;
      }
      out.bytes.insert(out.bytes.end(), {channel(pixel, red), channel(pixel, green), channel(pixel, blue)});
    }
  }
  return out;
}

Rgb readPicture(const std::string& name) {
  const auto path = qz::tool::pathFromUtf8(name);
  const std::vector<std::uint8_t> bytes = qz::tool::readFileAtMost(path, 1u << 28, "a picture");
  if (name.ends_with(".xwd")) return readXwd(bytes);
  // libpng's simplified API, as RGB: the pictures compared are 8-bit.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    throw ToolError(name, "is not a picture");
  }
  image.format = PNG_FORMAT_RGB;
  Rgb out{int(image.width), int(image.height), std::vector<std::uint8_t>(PNG_IMAGE_SIZE(image))};
  if (!png_image_finish_read(&image, nullptr, out.bytes.data(), 0, nullptr)) {
    png_image_free(&image);
    throw ToolError(name, "cannot be decoded");
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args = qz::tool::utf8Arguments(argc, argv);
  if (args.size() == 4 && args[1] == "--png") {
    try {
      const Rgb shot = readPicture(args[2]);
      qz::tool::writeFileAtomically(qz::tool::pathFromUtf8(args[3]),
                                    qz::tool::encodeRgbPng(shot.width, shot.height, shot.bytes));
      return 0;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "picture_diff: %s\n", e.what());
      return 1;
    }
  }
  if (args.size() != 3 && args.size() != 4) {
    std::fprintf(stderr, "usage: picture_diff A B [T]\n");
    return 1;
  }
  try {
    const Rgb a = readPicture(args[1]), b = readPicture(args[2]);
    if (a.width != b.width || a.height != b.height) {
      std::fprintf(stderr, "sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
      return 1;
    }
    const int threshold = args.size() == 4 ? std::stoi(args[3]) : 255;
    std::size_t differing = 0, beyond = 0;
    double sum = 0;
    int largest = 0;
    for (std::size_t i = 0; i < a.bytes.size(); i += 3) {
      int most = 0;
      for (std::size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(int(a.bytes[i + k]) - int(b.bytes[i + k])));
      differing += most > 0;
      beyond += most > threshold;
      sum += most;
      largest = std::max(largest, most);
    }
    const std::size_t pixels = a.bytes.size() / 3;
    std::printf("pixels %zu differing %zu largest %d", pixels, differing, largest);
    if (args.size() == 4) {
      std::printf(" beyond %d %zu mean %.2f", threshold, beyond, pixels ? sum / double(pixels) : 0.0);
    }
    std::printf("\n");
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "picture_diff: %s\n", e.what());
    return 1;
  }
}
