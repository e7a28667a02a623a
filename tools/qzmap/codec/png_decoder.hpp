// Decoding through libpng, in one pass over the file's bytes, each row
// straight into the picture it returns.
//
// Failures are PngErrors worded to follow the file's name: "is not an image
// (empty file)", "is not an image (not a PNG file)", "is not an image
// (<libpng's reason>)" for a broken header or chunk before the pixels,
// "cannot be decoded (<libpng's reason>)" for broken pixel data, the
// refusals of checkPixelCount, and for the map and height readers "is not
// an 8-bit grayscale image" / "is not a 16-bit grayscale image".
#pragma once

#include <cstdint>
#include <span>

#include "codec/png_image.hpp"

namespace qz::png {

// Exactly one gray channel of 1, 2, 4 or 8 bits and no transparency
// (lower depths scaled to 0..255, as the PNG format scales them).
Gray8 decodeGray8(std::span<const std::uint8_t> file, std::uint64_t maxPixels);

// Exactly one gray channel of 16 bits and no transparency.
Gray16 decodeGray16(std::span<const std::uint8_t> file, std::uint64_t maxPixels);
// The same into the caller's samples, which must be exactly width x height
// of them (else "is W x H pixels, not the N samples expected"), then each
// sample's bits flipped by sampleXor: a map's heights decode straight into
// its grid.
void decodeGray16Into(std::span<const std::uint8_t> file, std::uint64_t maxPixels,
                      std::span<std::uint16_t> samples, std::uint16_t sampleXor);

// What a 16-bit gray PNG holds besides its gray samples.
enum class GrayExtra : std::uint8_t { None, Alpha, Transparency };
struct GrayHeights {
  Gray16 image;
  GrayExtra ignored = GrayExtra::None;
};
// One gray channel of 16 bits, with or without an alpha channel or a
// transparent gray (tRNS): the gray samples with all their bits, and what
// was left unread. A picture of heights, whose nodata mark the map has no
// place for; anything else is "is not a 16-bit grayscale image".
GrayHeights decodeGrayHeights(std::span<const std::uint8_t> file, std::uint64_t maxPixels);

// Any PNG as one byte per pixel: gray as it is, colour (and palettes)
// through luma(), alpha and transparency ignored, 16-bit samples reduced to
// their high byte, lower depths scaled to 0..255.
Gray8 decodeAsGray(std::span<const std::uint8_t> file, std::uint64_t maxPixels);

}  // namespace qz::png
