/*
 * Encodes and decodes PNGs in memory by calling libpng directly, and splits a PNG into its chunks
 * with zlib's CRC as the check. The libpng callbacks move bytes between the library and a span or
 * vector. On an error recordError keeps the text and jumps back to the setjmp of the running call,
 * which frees the libpng structures and throws. That text sits in one buffer shared by both
 * directions, so calls must not overlap on several threads.
 */
#include "png_reference.hpp"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstring>
#include <stdexcept>
#include <string>

namespace qz::png::testing {
namespace {

struct Source {
  // A view only: the caller's bytes must stay alive until decoding ends. at never passes the size,
  // which keeps the subtraction in readFrom from wrapping.
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

void readFrom(png_structp png, png_bytep out, png_size_t count) {
  auto* source = static_cast<Source*>(png_get_io_ptr(png));
  // png_error does not return, so a short file never reaches the copy.
  if (count > source->bytes.size() - source->at) png_error(png, "file ends early");
  std::memcpy(out, source->bytes.data() + source->at, count);
  source->at += count;
}

void writeTo(png_structp png, png_bytep data, png_size_t size) {
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + size);
}

// Warnings are dropped, so only errors make a file fail.
void quiet(png_structp, png_const_charp) {}

// Test code only: the vectors touched below outlive the jumps, and a
// failure is turned into an exception once the jump has landed.
char lastError[200];
void recordError(png_structp png, png_const_charp text) {
  // The text is copied before the jump, since libpng's string need not outlive it. Longer texts
  // are cut to 199 characters.
  std::snprintf(lastError, sizeof lastError, "%s", text);
  png_longjmp(png, 1);
}

}  // namespace

RawPng referenceDecode(std::span<const std::uint8_t> bytes) {
  Source source{bytes};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, recordError, quiet);
  png_infop info = png_create_info_struct(png);
  RawPng raw;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw std::runtime_error(lastError);
  }
  png_set_read_fn(png, &source, readFrom);
  // Lifts libpng's own default limits on width and height up to the largest side the format
  // allows.
  png_set_user_limits(png, 0x7fffffff, 0x7fffffff);
  // With no transform, samples below 8 bits stay packed and 16-bit ones stay big-endian.
  // Interlaced passes are still merged into whole rows.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  raw.width = png_get_image_width(png, info);
  raw.height = png_get_image_height(png, info);
  raw.bitDepth = png_get_bit_depth(png, info);
  raw.colourType = png_get_color_type(png, info);
  raw.interlace = png_get_interlace_type(png, info);
  const std::size_t rowBytes = png_get_rowbytes(png, info);
  png_bytepp rows = png_get_rows(png, info);
  raw.rows.resize(rowBytes * raw.height);
  // The row pointers belong to info, so the bytes must be copied before the structures are
  // destroyed.
  for (std::uint32_t r = 0; r < raw.height; ++r) std::memcpy(raw.rows.data() + r * rowBytes, rows[r], rowBytes);
  png_destroy_read_struct(&png, &info, nullptr);
  return raw;
}

std::vector<std::uint8_t> referenceEncode(const PngSpec& spec) {
  std::vector<std::uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, recordError, quiet);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error(lastError);
  }
  png_set_write_fn(png, &out, writeTo, nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colourType,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  // Takes whole RGB triples only, so one or two leftover bytes are ignored.
  for (std::size_t i = 0; i + 2 < spec.palette.size(); i += 3) {
    palette.push_back({spec.palette[i], spec.palette[i + 1], spec.palette[i + 2]});
  }
  if (!palette.empty()) png_set_PLTE(png, info, palette.data(), int(palette.size()));
  png_color_16 trnsColour{};
  if (!spec.trns.empty()) {
    if (spec.colourType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, spec.trns.data(), int(spec.trns.size()), nullptr);
    } else {
      // The two bytes form one big-endian sample: 0x12 and 0xFF give 0x12FF.
      trnsColour.gray = trnsColour.red = std::uint16_t(spec.trns[0] << 8 | spec.trns[1]);
      png_set_tRNS(png, info, nullptr, 0, &trnsColour);
    }
  }
  png_write_info(png, info);
  // The row length follows from the data, so height must not be 0 and rows must hold equally long
  // packed rows. For the 1-bit 2 x 2 picture that is 2 / 2 = 1 byte.
  const std::size_t rowBytes = spec.rows.size() / spec.height;
  std::vector<png_bytep> rows(spec.height);
  for (std::uint32_t r = 0; r < spec.height; ++r) {
    rows[r] = const_cast<png_bytep>(spec.rows.data() + r * rowBytes);
  }
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::vector<std::uint8_t> bigEndian(std::span<const std::uint16_t> samples) {
  std::vector<std::uint8_t> bytes;
  for (const std::uint16_t v : samples) bytes.insert(bytes.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
  return bytes;
}

std::vector<Chunk> chunksOf(std::span<const std::uint8_t> png) {
  std::vector<Chunk> chunks;
  auto big32 = [&](std::size_t at) {
    return std::uint32_t(png[at]) << 24 | std::uint32_t(png[at + 1]) << 16 | std::uint32_t(png[at + 2]) << 8 |
           png[at + 3];
  };
  // Starts behind the 8-byte signature. 12 bytes is the smallest chunk: length, type and CRC with
  // no data.
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big32(at);
    // A chunk that runs past the end stops the walk, and the whole chunks before it are still
    // returned.
    if (at + 12 + length > png.size()) break;
    Chunk chunk{std::string(png.begin() + at + 4, png.begin() + at + 8),
                std::vector<std::uint8_t>(png.begin() + at + 8, png.begin() + at + 8 + length), false};
    // A chunk's CRC covers its type and data but not its length field, hence length + 4 bytes from
    // at + 4.
    chunk.crcMatches = crc32(0, png.data() + at + 4, length + 4) == big32(at + 8 + length);
    chunks.push_back(std::move(chunk));
    at += 12 + length;
  }
  return chunks;
}

}  // namespace qz::png::testing
