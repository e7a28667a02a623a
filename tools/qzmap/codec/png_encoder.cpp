/*
 * Turns pictures held in memory into the bytes of a PNG. The public encode functions wrap their
 * samples in a PngRows, which only points at them, and pass it to the internal encode, which
 * checks the size and deflate level and then picks the libpng or the banded writer. optionsFor
 * supplies the filter, level and strategy for one kind of picture, to be handed to an encode
 * function. No state is kept between calls.
 */
#include "codec/png_encoder.hpp"

#include <stdexcept>
#include <thread>

#include "codec/banded_writer.hpp"
#include "codec/libpng_writer.hpp"
#include "codec/png_rows.hpp"

namespace qz::png {
namespace {

std::vector<std::uint8_t> encode(const PngRows& rows, const EncodeOptions& options) {
  if (rows.width == 0 || rows.height == 0) throw std::invalid_argument("a PNG has at least one pixel");
  if (options.level < 0 || options.level > 9) throw std::invalid_argument("zlib levels are 0 to 9");
  // A filtered row is its own bytes plus one for the filter type. An 8-bit gray picture of 512 x
  // 512 makes 512 x 513 = 262,656 bytes, just over the default band of 262,144, so BySize sends it
  // to the banded writer.
  const bool oneBand = std::uint64_t(rows.height) * (1 + rows.rowBytes()) <= options.bandBytes;
  const bool banded = options.route == EncoderRoute::Banded || (options.route == EncoderRoute::BySize && !oneBand);
  return banded ? writeBanded(rows, options) : writeWithLibpng(rows, options);
}

template <class Pixel>
PngRows rowsOf(std::int32_t width, std::int32_t height, ColourType colour, unsigned channels,
               std::span<const Pixel> samples) {
  // The signs are tested first, because a negative side cast to size_t becomes a huge number. A 0
  // x 0 picture with no samples passes here and is refused in encode.
  if (width < 0 || height < 0 || samples.size() != std::size_t(width) * std::size_t(height) * channels) {
    throw std::invalid_argument("the samples do not fill the picture");
  }
  // Only the pointer is kept, so the caller's samples must stay alive until encode returns.
  return {std::uint32_t(width), std::uint32_t(height), std::uint8_t(8 * sizeof(Pixel)), colour, channels,
          samples.data()};
}

}  // namespace

unsigned threadsFor(unsigned requested) {
  if (requested != 0) return requested;
  // The standard lets hardware_concurrency return 0 when the count is unknown; the result here is
  // still at least 1.
  const unsigned cores = std::thread::hardware_concurrency();
  return cores == 0 ? 1 : cores;
}

EncodeOptions optionsFor(PictureKind kind, unsigned threads) {
  EncodeOptions options;
  options.threads = threads;
  // Measured on generated, inverted and imported maps of 256 to 4096 and on
  // previews (docs/performance.md): the fastest choice whose files stay
  // within 1.05 x libpng's default output on every one.
  switch (kind) {
    case PictureKind::Heights:  // smooth 16-bit terrain: the row above predicts best
    case PictureKind::Levels:
      options.filter = RowFilter::Up;
      options.level = 6;
      break;
    case PictureKind::LandMask:  // long runs of 0 and 255: run lengths alone
      options.filter = RowFilter::None;
      options.level = 1;
      options.strategy = DeflateStrategy::Rle;
      break;
    case PictureKind::Preview:  // flat-shaded quads: repeats that level 1 finds
      options.filter = RowFilter::None;
      options.level = 1;
      break;
  }
  return options;
}

std::vector<std::uint8_t> encodeGray8(const Gray8& image, const EncodeOptions& options) {
  return encode(rowsOf<std::uint8_t>(image.width, image.height, ColourType::Gray, 1, image.pixels), options);
}

std::vector<std::uint8_t> encodeGray16(const Gray16& image, const EncodeOptions& options) {
  return encode(rowsOf<std::uint16_t>(image.width, image.height, ColourType::Gray, 1, image.pixels), options);
}

std::vector<std::uint8_t> encodeGray16(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint16_t> samples, std::uint16_t sampleXor,
                                       const EncodeOptions& options) {
  PngRows rows = rowsOf<std::uint16_t>(width, height, ColourType::Gray, 1, samples);
  // With 0x8000 the height -1, bits 0xFFFF, is written as 0x7FFF = 32767, which is -1 + 32768.
  rows.sampleXor = sampleXor;
  return encode(rows, options);
}

std::vector<std::uint8_t> encodeRgb(std::int32_t width, std::int32_t height, std::span<const std::uint8_t> rgb,
                                    const EncodeOptions& options) {
  return encode(rowsOf<std::uint8_t>(width, height, ColourType::Rgb, 3, rgb), options);
}

}  // namespace qz::png
