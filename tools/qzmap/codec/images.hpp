// Pictures as bytes and pixels, as the tool reads and writes them: PNG
// through libpng (codec/png_decoder.hpp) and the codec's own banded writer
// (codec/png_encoder.hpp), and binary PGM and PPM (codec/netpbm_reader.hpp)
// for import. Other formats are refused from their first bytes, naming what
// is read and how to convert. Errors name the picture as the caller calls
// it (its file's name).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "codec/png_encoder.hpp"
#include "codec/png_image.hpp"

namespace qz::tool {

using png::Gray16;
using png::Gray8;
using png::Image;
using png::luma;

enum class PictureFormat : std::uint8_t { Png, Netpbm };

struct PictureHeader {
  int width = 0, height = 0, channels = 0;
  bool sixteenBit = false;
  PictureFormat format = PictureFormat::Png;
};

// The header of an encoded picture, from its first bytes (a PGM's may be
// long with comments: up to all of them). Throws for no image, a format
// the tool does not read, or a picture of no pixels or of more than
// kMaxPicturePixels, before any pixel is decoded.
PictureHeader readPictureHeader(std::span<const std::uint8_t> head, const std::string& name);

// The most bytes a picture of that many pixels may take: uncompressed at 8
// bytes a pixel (16-bit RGBA), an eighth more for the format's own bytes
// (row filters, chunk headers, palettes) and 1 MiB for what rides along
// (colour profiles, text).
std::uint64_t encodedSizeLimit(std::uint64_t pixels);

struct EncodedPicture {
  std::vector<std::uint8_t> bytes;
  PictureHeader header;  // readPictureHeader(bytes)
};

// Any picture as one byte per pixel: grayscale as it is, colour through
// luma(), alpha ignored, 16-bit samples reduced to their high byte, other
// maxima of a PGM or PPM scaled to 0..255 (import reads the pictures of
// heights below as heights instead).
Gray8 decodeAsGray(const EncodedPicture& picture, const std::string& name);

// A picture of heights: one gray channel of more than 8 bits, a 16-bit
// PNG (an alpha channel or a transparent gray, the usual nodata mark, left
// unread) or a PGM of a maximum above 255 (two bytes a sample).
struct HeightPicture {
  Gray16 samples;                   // as the file has them: 0 ... maxSample
  std::uint16_t maxSample = 65535;  // the PGM's maximum; 65535 for a PNG
  const char* ignored = nullptr;    // what was left unread: "its alpha channel", ...
};
HeightPicture decodeHeightPicture(const EncodedPicture& picture, const std::string& name);

// A map file: exactly an 8-bit (or 16-bit) single-channel image.
Gray8 decodeGray8(const EncodedPicture& picture, const std::string& name);
Gray16 decodeGray16(const EncodedPicture& picture, const std::string& name);
// heights.png straight into the grid: pixel = height + 32768. The grid
// holds exactly the picture's pixels (the caller checked its header).
void decodeHeightsInto(const EncodedPicture& picture, const std::string& name, std::span<std::int16_t> grid);

// The threads the encoders use: one per core the process may run on,
// unless set (--threads sets it once for the run). A file's bytes do not
// depend on it.
void setCodingThreads(unsigned threads);
unsigned codingThreads();

// Each kind of file with the filter and level chosen for it.
std::vector<std::uint8_t> encodeGray8Png(const Gray8& image, png::PictureKind kind = png::PictureKind::Levels);
std::vector<std::uint8_t> encodeRgbPng(std::int32_t width, std::int32_t height,
                                       std::span<const std::uint8_t> rgb);
std::vector<std::uint8_t> encodeGray16Png(const Gray16& image);
// A grid of width x height heights as heights.png: pixel = height + 32768.
std::vector<std::uint8_t> encodeHeightsPng(std::int32_t width, std::int32_t height,
                                           std::span<const std::int16_t> grid);

}  // namespace qz::tool
