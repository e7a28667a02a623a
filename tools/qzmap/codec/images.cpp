#include "codec/images.hpp"

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "codec/png16_writer.hpp"
#include "map/map_data.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// stb parses the numbers of a PNM header into an int with no overflow
// check, which is undefined behaviour for a long run of digits. No picture
// has a side or a maximum value of more than 8 digits, so such a header is
// refused before stb sees it.
bool pnmHeaderNumberTooLong(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '5' && bytes[1] != '6')) return false;
  std::size_t i = 2;
  auto space = [&] { return i < bytes.size() && std::isspace(bytes[i]); };
  for (int number = 0; number < 3; ++number) {  // width, height, maximum value
    for (;;) {
      while (space()) ++i;
      if (i >= bytes.size() || bytes[i] != '#') break;
      while (i < bytes.size() && bytes[i] != '\n' && bytes[i] != '\r') ++i;
    }
    std::size_t digits = 0;
    for (; i < bytes.size() && std::isdigit(bytes[i]); ++i) ++digits;
    if (digits > 8) return true;
    if (digits == 0) return false;  // stb reports a malformed header itself
  }
  return false;
}

// A PNG's size straight from its IHDR chunk: stb refuses a PNG of no pixels
// or of more than 2^30 bytes as if it were no image at all.
struct PngSize {
  std::uint32_t width = 0, height = 0;
};
std::optional<PngSize> pngSize(const std::vector<std::uint8_t>& bytes) {
  static constexpr std::uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (bytes.size() < 24 || !std::equal(std::begin(kStart), std::end(kStart), bytes.begin())) {
    return std::nullopt;
  }
  auto big32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  return PngSize{big32(16), big32(20)};
}

void checkPixelCount(const std::string& name, std::uint64_t width, std::uint64_t height) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width == 0 || height == 0) throw ToolError(name, "has no pixels (its header says " + size + ")");
  if (width * height > std::uint64_t(kMaxPicturePixels)) {
    throw ToolError(name, "is " + size + ", more than any map needs");
  }
}

bool isJpeg(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8;
}

struct StbFree {
  void operator()(void* p) const { stbi_image_free(p); }
};

template <class Pixel>
std::unique_ptr<Pixel, StbFree> decode(const std::string& name,
                                       const std::vector<std::uint8_t>& bytes, int channels) {
  int w = 0, h = 0, n = 0;
  const int size = static_cast<int>(bytes.size());
  void* pixels = sizeof(Pixel) == 2
                     ? static_cast<void*>(stbi_load_16_from_memory(bytes.data(), size, &w, &h, &n, channels))
                     : static_cast<void*>(stbi_load_from_memory(bytes.data(), size, &w, &h, &n, channels));
  if (!pixels) {
    throw ToolError(name, std::string("cannot be decoded (") + stbi_failure_reason() + ")");
  }
  return std::unique_ptr<Pixel, StbFree>(static_cast<Pixel*>(pixels));
}

template <class Pixel>
Image<Pixel> decodeSingleChannel(const EncodedPicture& picture, const std::string& name,
                                bool sixteenBit) {
  const PictureHeader& h = picture.header;
  if (h.channels != 1 || h.sixteenBit != sixteenBit) {
    throw ToolError(name, std::string(sixteenBit ? "is not a 16" : "is not an 8") +
                              "-bit grayscale image");
  }
  const auto pixels = decode<Pixel>(name, picture.bytes, 1);
  const std::size_t count = std::size_t(h.width) * std::size_t(h.height);
  return {h.width, h.height, std::vector<Pixel>(pixels.get(), pixels.get() + count)};
}

void appendBytes(void* context, void* data, int size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(context);
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
}

std::vector<std::uint8_t> encodePng(int width, int height, int channels, const std::uint8_t* pixels) {
  std::vector<std::uint8_t> png;
  if (!stbi_write_png_to_func(appendBytes, &png, width, height, channels, pixels, width * channels)) {
    throw ToolError("PNG", "cannot be encoded");
  }
  return png;
}

}  // namespace

PictureHeader readPictureHeader(const std::vector<std::uint8_t>& bytes, const std::string& name) {
  if (pnmHeaderNumberTooLong(bytes)) throw ToolError(name, "is a PNM file with a number too long");
  if (const auto png = pngSize(bytes)) checkPixelCount(name, png->width, png->height);
  PictureHeader h;
  const int size = static_cast<int>(bytes.size());
  if (bytes.empty() || !stbi_info_from_memory(bytes.data(), size, &h.width, &h.height, &h.channels)) {
    throw ToolError(name, std::string("is not an image (") +
                              (bytes.empty() ? "empty file" : stbi_failure_reason()) + ")");
  }
  checkPixelCount(name, std::uint64_t(h.width), std::uint64_t(h.height));
  h.sixteenBit = stbi_is_16_bit_from_memory(bytes.data(), size) != 0;
  return h;
}

bool sizeMayComeLater(const std::vector<std::uint8_t>& head) {
  return isJpeg(head) &&
         !stbi_info_from_memory(head.data(), int(head.size()), nullptr, nullptr, nullptr);
}

std::uint64_t encodedSizeLimit(std::uint64_t pixels) { return pixels * 9 + (std::uint64_t{1} << 20); }

Gray8 decodeAsGray(const EncodedPicture& picture, const std::string& name) {
  const PictureHeader& h = picture.header;
  // Gray (+alpha) keeps channel 0; colour (+alpha) becomes luma.
  const int channels = h.channels <= 2 ? 1 : 3;
  const auto pixels = decode<std::uint8_t>(name, picture.bytes, channels);
  Gray8 image{h.width, h.height, {}};
  const std::size_t count = std::size_t(h.width) * std::size_t(h.height);
  image.pixels.resize(count);
  const std::uint8_t* p = pixels.get();
  for (std::size_t i = 0; i < count; ++i) {
    image.pixels[i] = channels == 1 ? p[i] : luma(p[3 * i], p[3 * i + 1], p[3 * i + 2]);
  }
  return image;
}

Gray8 decodeGray8(const EncodedPicture& picture, const std::string& name) {
  return decodeSingleChannel<std::uint8_t>(picture, name, false);
}

Gray16 decodeGray16(const EncodedPicture& picture, const std::string& name) {
  return decodeSingleChannel<std::uint16_t>(picture, name, true);
}

std::vector<std::uint8_t> encodeGray8Png(const Gray8& image) {
  return encodePng(image.width, image.height, 1, image.pixels.data());
}

std::vector<std::uint8_t> encodeRgbPng(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint8_t> rgb) {
  return encodePng(width, height, 3, rgb.data());
}

std::vector<std::uint8_t> encodeGray16Png(const Gray16& image) {
  return writeGray16Png(static_cast<std::uint32_t>(image.width),
                        static_cast<std::uint32_t>(image.height), image.pixels);
}

}  // namespace qz::tool
