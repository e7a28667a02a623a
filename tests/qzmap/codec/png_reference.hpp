// libpng used directly, as any other program would use it, to check the
// codec against: a decoder that applies no transform and an encoder for the
// kinds of PNG the codec itself never writes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace qz::png::testing {

struct RawPng {
  std::uint32_t width = 0, height = 0;
  int bitDepth = 0, colourType = 0, interlace = 0;
  std::vector<std::uint8_t> rows;  // every row's bytes as the format has them, unfiltered
};

// Throws std::runtime_error with libpng's reason when libpng refuses it.
RawPng referenceDecode(std::span<const std::uint8_t> png);

struct PngSpec {
  std::uint32_t width = 1, height = 1;
  int bitDepth = 8, colourType = 0;
  bool interlaced = false;
  std::vector<std::uint8_t> rows;     // packed rows as the format has them
  std::vector<std::uint8_t> palette;  // RGB triples, for colour type 3
  std::vector<std::uint8_t> trns;     // the tRNS chunk's bytes, when not empty
};
std::vector<std::uint8_t> referenceEncode(const PngSpec& spec);

// The samples big-endian, as PNG rows hold them.
std::vector<std::uint8_t> bigEndian(std::span<const std::uint16_t> samples);

// The chunks of a PNG: type and data, checked against their CRC.
struct Chunk {
  std::string type;
  std::vector<std::uint8_t> data;
  bool crcMatches = false;
};
std::vector<Chunk> chunksOf(std::span<const std::uint8_t> png);

}  // namespace qz::png::testing
