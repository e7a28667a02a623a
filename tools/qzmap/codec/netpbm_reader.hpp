// Binary netpbm pictures, the plain formats any image tool writes and
// converts to: PGM (P5, gray) and PPM (P6, RGB), one or two bytes a sample
// (most significant first) by their maximum value. Only the first picture
// of a file is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>

#include "codec/png_image.hpp"

namespace qz::netpbm {

// What is wrong with a file, worded to follow its name.
class NetpbmError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Header {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  unsigned channels = 1;      // 1 (P5) or 3 (P6)
  std::uint32_t maxValue = 0; // 1 ... 65535; above 255, two bytes a sample
  std::size_t dataOffset = 0; // where the samples begin

  unsigned sampleBytes() const { return maxValue > 255 ? 2 : 1; }
};

// Whether bytes begin as a P5 or P6 file does.
bool looksLikeNetpbm(std::span<const std::uint8_t> bytes);

// The header of a P5 or P6 file: nothing for other bytes; a NetpbmError for
// a header that is malformed, has a number of more than 8 digits (no
// picture's side or maximum needs more) or ends before its samples begin.
std::optional<Header> readHeader(std::span<const std::uint8_t> bytes);

// Every sample as 8 bits: a maximum of 255 as it is, 65535 by the high
// byte (as a 16-bit PNG), any other scaled to 0..255, rounded half up; RGB
// through png::luma. A sample above the maximum, or a file that ends
// before its last sample, is a NetpbmError.
png::Gray8 decodeAsGray(std::span<const std::uint8_t> file, const Header& header);

// A picture of heights: P5 of two bytes a sample (a maximum of 256 to
// 65535), each sample as the file has it, 0 ... maxValue; anything else is
// "is not a 16-bit grayscale image".
png::Gray16 decodeGrayHeights(std::span<const std::uint8_t> file, const Header& header);

// A map file: P5 of maximum 255 (8-bit) or 65535 (16-bit) exactly.
png::Gray8 decodeGray8(std::span<const std::uint8_t> file, const Header& header);
png::Gray16 decodeGray16(std::span<const std::uint8_t> file, const Header& header);

}  // namespace qz::netpbm
