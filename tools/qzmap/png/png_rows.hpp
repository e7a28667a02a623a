// A picture in memory as the rows of a PNG: samples most significant byte
// first. 8-bit pictures already are; 16-bit ones are turned row by row.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#include "png_header.hpp"

namespace qz::png {

struct PngRows {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint8_t bitDepth = 8;  // 8 or 16
  ColourType colour = ColourType::Gray;
  unsigned channels = 1;
  const void* samples = nullptr;  // width x height x channels, in the host's byte order

  unsigned pixelBytes() const { return channels * bitDepth / 8; }
  std::size_t rowBytes() const { return std::size_t(width) * pixelBytes(); }
  Header header() const { return {width, height, bitDepth, std::uint8_t(colour), 0}; }

  // Row r in PNG byte order: in the picture itself, or in scratch
  // (rowBytes()) when its samples must be turned.
  std::span<const std::uint8_t> row(std::uint32_t r, std::uint8_t* scratch) const {
    const auto* bytes = static_cast<const std::uint8_t*>(samples) + std::size_t(r) * rowBytes();
    if (bitDepth == 8 || std::endian::native == std::endian::big) return {bytes, rowBytes()};
    for (std::size_t i = 0; i < rowBytes(); i += 2) {
      scratch[i] = bytes[i + 1];
      scratch[i + 1] = bytes[i];
    }
    return {scratch, rowBytes()};
  }
};

}  // namespace qz::png
