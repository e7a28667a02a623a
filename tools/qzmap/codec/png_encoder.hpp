// Encoding pictures as PNG. A small picture goes through libpng; a large
// one is filtered and deflated in bands of rows on several threads, the
// bands joined into one zlib stream, each band one IDAT chunk. The bands
// are fixed by the picture and the band size alone, so the file's bytes do
// not depend on the number of threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "codec/png_image.hpp"
#include "codec/row_filters.hpp"

namespace qz::png {

enum class DeflateStrategy : std::uint8_t { Default, Filtered, Rle };

// Which writer encodes: by the picture's size, or always one of them.
enum class EncoderRoute : std::uint8_t { BySize, Libpng, Banded };

inline constexpr std::size_t kDefaultBandBytes = std::size_t{256} << 10;

struct EncodeOptions {
  RowFilter filter = RowFilter::Adaptive;
  int level = 6;  // zlib's 0 (stored) ... 9
  DeflateStrategy strategy = DeflateStrategy::Default;
  unsigned threads = 0;  // 0: one per core
  // Filtered bytes per band (whole rows, at least one); a picture of no
  // more than one band goes through libpng when routed by size.
  std::size_t bandBytes = kDefaultBandBytes;
  EncoderRoute route = EncoderRoute::BySize;
};

// The files of a map and its preview, each with the filter and level that
// pay for it (docs/performance.md has the measurements).
enum class PictureKind : std::uint8_t { Heights, Levels, LandMask, Preview };
EncodeOptions optionsFor(PictureKind kind, unsigned threads = 0);

std::vector<std::uint8_t> encodeGray8(const Gray8& image, const EncodeOptions& options);
std::vector<std::uint8_t> encodeGray16(const Gray16& image, const EncodeOptions& options);
// samples: width x height values, each written with sampleXor's bits
// flipped (0x8000 writes an int16_t h as h + 32768).
std::vector<std::uint8_t> encodeGray16(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint16_t> samples, std::uint16_t sampleXor,
                                       const EncodeOptions& options);
// rgb: width x height x 3 bytes, R, G, B, row after row, top row first.
std::vector<std::uint8_t> encodeRgb(std::int32_t width, std::int32_t height,
                                    std::span<const std::uint8_t> rgb, const EncodeOptions& options);

// The threads a count of 0 stands for: one per core.
unsigned threadsFor(unsigned requested);

}  // namespace qz::png
