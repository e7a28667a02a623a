/*
 * Parses the text header of a binary PGM or PPM and turns the samples after it into 8-bit or
 * 16-bit gray images. readHeader() comes first: its Header tells the decoders where the samples
 * begin, how wide they are and what their maximum is. Each decoder then gets its bytes from
 * samplesOf(), which checks the file's length once, and its values from sampleAt(), which checks
 * each against the maximum. Nothing is kept between calls, and bad input ends in a NetpbmError.
 */
#include "codec/netpbm_reader.hpp"

#include <string>

namespace qz::netpbm {
namespace {

// Unlike std::isspace, this does not depend on the locale.
bool isSpace(std::uint8_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool isDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

// Reads the header's numbers, skipping white space and comments (# to the
// end of the line) before each.
class HeaderScanner {
 public:
  explicit HeaderScanner(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::uint32_t number(const char* what) {
    // Loops because white space and comments may alternate. A comment's skip stops at its line
    // end, which the next round takes as white space.
    for (;;) {
      while (at_ < bytes_.size() && isSpace(bytes_[at_])) ++at_;
      if (at_ >= bytes_.size() || bytes_[at_] != '#') break;
      while (at_ < bytes_.size() && bytes_[at_] != '\n' && bytes_[at_] != '\r') ++at_;
    }
    if (at_ >= bytes_.size()) throw NetpbmError("is not an image (a PGM or PPM header that ends early)");
    if (!isDigit(bytes_[at_])) {
      throw NetpbmError(std::string("is not an image (a PGM or PPM header without its ") + what + ")");
    }
    std::uint32_t value = 0;
    int digits = 0;
    for (; at_ < bytes_.size() && isDigit(bytes_[at_]); ++at_, ++digits) {
      // Tested before a ninth digit is added, so the value is at most 99,999,999 and cannot
      // overflow 32 bits. Leading zeros count as digits too.
      if (digits == 8) throw NetpbmError("is a PNM file with a number too long");
      value = value * 10 + (bytes_[at_] - '0');
    }
    return value;
  }
  // The one white space character between the header and the samples.
  std::size_t samplesStart() {
    if (at_ >= bytes_.size()) throw NetpbmError("is not an image (a PGM or PPM header that ends early)");
    // Takes exactly one character, since a sample byte may itself equal a space or a line feed and
    // must not be skipped.
    if (!isSpace(bytes_[at_])) throw NetpbmError("is not an image (a malformed PGM or PPM header)");
    return at_ + 1;
  }
  // Does not check the end; readHeader() has already seen the two bytes it skips.
  void skip(std::size_t count) { at_ += count; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Sample i of the file (sampleBytes() wide, most significant byte first).
std::uint32_t sampleAt(std::span<const std::uint8_t> samples, const Header& header, std::size_t i) {
  // i counts samples, not bytes or pixels. With two bytes each, 0x01 0x2C is 1 * 256 + 44 = 300.
  const std::uint32_t v = header.sampleBytes() == 1
                              ? samples[i]
                              : std::uint32_t(samples[2 * i]) << 8 | samples[2 * i + 1];
  // Also keeps toEightBits() within 0..255, which holds only for values up to the maximum.
  if (v > header.maxValue) {
    throw NetpbmError("cannot be decoded (a sample above the maximum value " +
                      std::to_string(header.maxValue) + ")");
  }
  return v;
}

std::span<const std::uint8_t> samplesOf(std::span<const std::uint8_t> file, const Header& header) {
  // With sides of at most 99,999,999, three channels and two bytes, the product stays below 6 *
  // 10^16, within a 64-bit size_t.
  const std::size_t count = std::size_t(header.width) * header.height * header.channels * header.sampleBytes();
  // The offset is subtracted from the size, after checking that it fits, rather than added to
  // count, where a sum could wrap.
  if (file.size() < header.dataOffset || file.size() - header.dataOffset < count) {
    throw NetpbmError("cannot be decoded (the file ends before its last sample)");
  }
  return file.subspan(header.dataOffset, count);
}

std::uint8_t toEightBits(std::uint32_t v, std::uint32_t maxValue) {
  if (maxValue == 255) return std::uint8_t(v);
  // Drops the low byte without rounding: 511 becomes 1, where scaling would give 2.
  if (maxValue == 65535) return std::uint8_t(v >> 8);
  // Adding maxValue before dividing by twice maxValue rounds half up. For 512 of 1023: (510 * 512
  // + 1023) / 2046 = 128.
  return std::uint8_t((2 * 255 * std::uint64_t(v) + maxValue) / (2 * std::uint64_t(maxValue)));
}

template <class Pixel>
png::Image<Pixel> decodeGray(std::span<const std::uint8_t> file, const Header& header) {
  // Runs before the image is allocated, so a header that promises more samples than the file holds
  // is refused without taking memory for them.
  const std::span<const std::uint8_t> samples = samplesOf(file, header);
  png::Image<Pixel> image{std::int32_t(header.width), std::int32_t(header.height), {}};
  image.pixels.resize(std::size_t(header.width) * header.height);
  // Reads one sample per pixel and narrows it to Pixel, so callers must first make sure of a
  // single channel and a maximum that Pixel can hold.
  for (std::size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = Pixel(sampleAt(samples, header, i));
  return image;
}

template <class Pixel>
png::Image<Pixel> decodeExactGray(std::span<const std::uint8_t> file, const Header& header,
                                  std::uint32_t maxValue, const char* refusal) {
  // Demands the exact maximum, so the samples can be stored without scaling. A PGM with a maximum
  // of 1023 fails here but passes decodeGrayHeights().
  if (header.channels != 1 || header.maxValue != maxValue) throw NetpbmError(refusal);
  return decodeGray<Pixel>(file, header);
}

constexpr const char* kNot16Bit = "is not a 16-bit grayscale image";

}  // namespace

bool looksLikeNetpbm(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 2 && bytes[0] == 'P' && (bytes[1] == '5' || bytes[1] == '6');
}

std::optional<Header> readHeader(std::span<const std::uint8_t> bytes) {
  if (!looksLikeNetpbm(bytes)) return std::nullopt;
  Header header;
  header.channels = bytes[1] == '5' ? 1 : 3;
  HeaderScanner scan(bytes);
  scan.skip(2);
  header.width = scan.number("width");
  header.height = scan.number("height");
  header.maxValue = scan.number("maximum value");
  // 0 must not get through, because toEightBits() divides by the maximum; above 65535 a sample
  // would not fit two bytes.
  if (header.maxValue < 1 || header.maxValue > 65535) {
    throw NetpbmError("is not an image (a maximum value of " + std::to_string(header.maxValue) +
                      ", not 1 to 65535)");
  }
  header.dataOffset = scan.samplesStart();
  return header;
}

png::Gray8 decodeAsGray(std::span<const std::uint8_t> file, const Header& header) {
  const std::span<const std::uint8_t> samples = samplesOf(file, header);
  png::Gray8 image{std::int32_t(header.width), std::int32_t(header.height), {}};
  image.pixels.resize(std::size_t(header.width) * header.height);
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    if (header.channels == 1) {
      image.pixels[i] = toEightBits(sampleAt(samples, header, i), header.maxValue);
    } else {
      // Pixel i owns samples 3i to 3i + 2, so pixel 2 reads samples 6, 7 and 8. Each channel is
      // brought to 8 bits before luma() mixes them.
      const auto channel = [&](std::size_t c) { return toEightBits(sampleAt(samples, header, 3 * i + c), header.maxValue); };
      image.pixels[i] = png::luma(channel(0), channel(1), channel(2));
    }
  }
  return image;
}

png::Gray8 decodeGray8(std::span<const std::uint8_t> file, const Header& header) {
  return decodeExactGray<std::uint8_t>(file, header, 255, "is not an 8-bit grayscale image");
}

png::Gray16 decodeGrayHeights(std::span<const std::uint8_t> file, const Header& header) {
  // Two bytes a sample means a maximum above 255. The samples keep the file's own scale, so the
  // caller needs header.maxValue to interpret them.
  if (header.channels != 1 || header.sampleBytes() != 2) throw NetpbmError(kNot16Bit);
  return decodeGray<std::uint16_t>(file, header);
}

png::Gray16 decodeGray16(std::span<const std::uint8_t> file, const Header& header) {
  return decodeExactGray<std::uint16_t>(file, header, 65535, kNot16Bit);
}

}  // namespace qz::netpbm
