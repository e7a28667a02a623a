// A PNG's header (its IHDR chunk), read from the file's first 33 bytes so
// that a reader can judge a file before it reads all of it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace qz::png {

enum class ColourType : std::uint8_t { Gray = 0, Rgb = 2, Palette = 3, GrayAlpha = 4, RgbAlpha = 6 };

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitDepth = 0;
  std::uint8_t colourType = 0;  // a ColourType, as the file has it (not checked here)
  std::uint8_t interlace = 0;
};

// The header when bytes start with the PNG signature and an IHDR chunk of
// 13 bytes; its values are as the file gives them (the decoder checks them).
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes);

// Refuses a picture of no pixels ("has no pixels (its header says 7 x 0
// pixels)") or of more than maxPixels ("is W x H pixels, more than any map
// needs") with a PngError.
void checkPixelCount(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels);

}  // namespace qz::png
