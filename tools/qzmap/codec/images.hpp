// Pictures as bytes and pixels. stb decodes every image format it knows and
// encodes the 8-bit PNGs; 16-bit grayscale PNGs, which stb cannot write,
// are encoded by png16_writer. Errors name the picture as the caller calls
// it (its file's name).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qz::tool {

template <class Pixel>
struct Image {
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::vector<Pixel> pixels;  // row after row, top row first
};

using Gray8 = Image<std::uint8_t>;
using Gray16 = Image<std::uint16_t>;

// Luma of an sRGB colour, ITU-R BT.601 weights, rounded half up:
// (299 R + 587 G + 114 B + 500) / 1000.
constexpr std::uint8_t luma(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return static_cast<std::uint8_t>((299u * r + 587u * g + 114u * b + 500u) / 1000u);
}

struct PictureHeader {
  int width = 0, height = 0, channels = 0;
  bool sixteenBit = false;
};

// The header of an encoded picture, from its first bytes. Throws for no
// image, or for one of no pixels or of more than kMaxPicturePixels, before
// any pixel is decoded: stb allocates whatever a header claims.
PictureHeader readPictureHeader(const std::vector<std::uint8_t>& bytes, const std::string& name);

// Whether a picture's size may lie beyond these first bytes: only a JPEG
// puts it further in, after segments of up to 64 KiB.
bool sizeMayComeLater(const std::vector<std::uint8_t>& head);

// The most bytes a picture of that many pixels may take: uncompressed at 8
// bytes a pixel (16-bit RGBA), an eighth more for the format's own bytes
// (row filters, chunk headers, palettes) and 1 MiB for what rides along
// (colour profiles, thumbnails, comments).
std::uint64_t encodedSizeLimit(std::uint64_t pixels);

struct EncodedPicture {
  std::vector<std::uint8_t> bytes;
  PictureHeader header;  // readPictureHeader(bytes)
};

// Any picture as one byte per pixel: grayscale as it is, colour through
// luma(), alpha ignored, 16-bit samples reduced to their high byte
// (import reads 16-bit grayscale pictures as heights instead).
Gray8 decodeAsGray(const EncodedPicture& picture, const std::string& name);

// A map file: exactly an 8-bit (or 16-bit) single-channel image.
Gray8 decodeGray8(const EncodedPicture& picture, const std::string& name);
Gray16 decodeGray16(const EncodedPicture& picture, const std::string& name);

std::vector<std::uint8_t> encodeGray8Png(const Gray8& image);
std::vector<std::uint8_t> encodeRgbPng(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint8_t> rgb);
std::vector<std::uint8_t> encodeGray16Png(const Gray16& image);

}  // namespace qz::tool
