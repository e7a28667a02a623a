// Pictures in and out of the tool. stb reads every image format it knows and
// writes the 8-bit PNGs; 16-bit grayscale PNGs, which stb cannot write, are
// written by png16_writer.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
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

// The most pixels a picture may have: those of the height grid of the
// largest map. stb allocates whatever a header claims, so a file of a few
// bytes could otherwise ask for gigabytes; larger pictures are refused
// before they are decoded.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{4097} * 4097;

// Any picture as one byte per pixel: grayscale as it is, colour through
// luma(), alpha ignored, 16-bit samples reduced to their high byte.
Gray8 readPictureAsGray(const std::filesystem::path& path);

// A map file: exactly an 8-bit (or 16-bit) single-channel image.
Gray8 readGray8(const std::filesystem::path& path);
Gray16 readGray16(const std::filesystem::path& path);

std::vector<std::uint8_t> encodeGray8Png(const Gray8& image);
std::vector<std::uint8_t> encodeRgbPng(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint8_t> rgb);
std::vector<std::uint8_t> encodeGray16Png(const Gray16& image);

}  // namespace qz::tool
