/*
 * Reads the size and format fields out of a PNG's first bytes and judges a picture's size, without
 * decoding any pixels.
 */
#include "codec/png_header.hpp"

#include <algorithm>
#include <iterator>
#include <string>

#include "codec/png_image.hpp"

namespace qz::png {

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
  static constexpr std::uint8_t kStart[16] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                              0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  // 29 bytes are the 8 of the signature, 4 of length, 4 of chunk type and 13 of data; the checksum
  // after them is not looked at.
  if (bytes.size() < 29 || !std::equal(std::begin(kStart), std::end(kStart), bytes.begin())) {
    return std::nullopt;
  }
  // PNG stores numbers with the high byte first: 00 00 02 00 is 512.
  auto big32 = [&](std::size_t at) {
    return std::uint32_t(bytes[at]) << 24 | std::uint32_t(bytes[at + 1]) << 16 |
           std::uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  return Header{big32(16), big32(20), bytes[24], bytes[25], bytes[28]};
}

void checkPixelCount(std::uint64_t width, std::uint64_t height, std::uint64_t maxPixels) {
  const std::string size = std::to_string(width) + " x " + std::to_string(height) + " pixels";
  if (width == 0 || height == 0) throw PngError("has no pixels (its header says " + size + ")");
  // Dividing avoids a product that could overflow 64 bits; the test above has already ruled out a
  // height of 0.
  if (width > maxPixels / height) throw PngError("is " + size + ", more than any map needs");
}

}  // namespace qz::png
