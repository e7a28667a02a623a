// A picture in memory as the rows of a PNG: samples most significant byte
// first. 8-bit pictures already are; 16-bit ones are turned row by row, and
// may have bits flipped on the way (a signed height h is stored as
// h + 32768, which is h's bits with the top one flipped), so that no copy
// of the samples is made to write them.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "codec/png_header.hpp"

namespace qz::png {

struct PngRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitDepth = 8;  // 8 or 16
  ColourType colour = ColourType::Gray;
  unsigned channels = 1;
  const void* samples = nullptr;  // width x height x channels, in the host's byte order
  std::uint16_t sampleXor = 0;    // flipped in every 16-bit sample as it is written

  unsigned pixelBytes() const { return channels * bitDepth / 8; }
  std::size_t rowBytes() const { return std::size_t(width) * pixelBytes(); }
  Header header() const { return {width, height, bitDepth, std::uint8_t(colour), 0}; }

  // Row r in PNG byte order: in the picture itself, or in scratch
  // (rowBytes()) when its samples must be turned.
  std::span<const std::uint8_t> row(std::uint32_t r, std::uint8_t* scratch) const {
    const auto* bytes = static_cast<const std::uint8_t*>(samples) + std::size_t(r) * rowBytes();
    if (bitDepth == 8 || (std::endian::native == std::endian::big && sampleXor == 0)) {
      return {bytes, rowBytes()};
    }
    const auto* in = static_cast<const std::uint16_t*>(samples) + std::size_t(r) * width * channels;
    for (std::size_t i = 0; i < std::size_t(width) * channels; ++i) {
      const std::uint16_t v = in[i] ^ sampleXor;
      scratch[2 * i] = std::uint8_t(v >> 8);
      scratch[2 * i + 1] = std::uint8_t(v);
    }
    return {scratch, rowBytes()};
  }
};

}  // namespace qz::png
