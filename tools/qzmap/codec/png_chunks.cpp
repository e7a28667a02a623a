/*
 * Appends PNG framing to a growing byte vector. A chunk is opened by beginChunk, filled by
 * appending to the same vector, and closed by finishChunk, which works out the length from how far
 * the vector has grown. Nothing else may be appended between the two calls, or it would count as
 * chunk data. appendChunk wraps that sequence for data already at hand.
 */
#include "codec/png_chunks.hpp"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace qz::png {
namespace {

std::uint32_t crcOf(const std::uint8_t* bytes, std::size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB at a time (uInt); chunks are far smaller.
  return std::uint32_t(crc32(crc, bytes, uInt(size)));
}

}  // namespace

void appendSignature(std::vector<std::uint8_t>& out) {
  static constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  out.insert(out.end(), kSignature.begin(), kSignature.end());
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(value >> shift));
}

void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  const std::size_t start = beginChunk(out, type);
  out.insert(out.end(), data.begin(), data.end());
  finishChunk(out, start);
}

void appendHeaderChunk(std::vector<std::uint8_t>& out, const Header& header) {
  std::vector<std::uint8_t> data;
  appendBigEndian32(data, header.width);
  appendBigEndian32(data, header.height);
  // compression method 0 (deflate), filter method 0, no interlace
  data.insert(data.end(), {header.bitDepth, header.colourType, 0, 0, 0});
  appendChunk(out, "IHDR", data);
}

std::size_t beginChunk(std::vector<std::uint8_t>& out, std::string_view type) {
  // An index and not a pointer, since appending may move the vector's storage.
  const std::size_t start = out.size();
  appendBigEndian32(out, 0);
  out.insert(out.end(), type.begin(), type.end());
  return start;
}

void finishChunk(std::vector<std::uint8_t>& out, std::size_t start) {
  // The 8 bytes are the length field and the type: an IHDR grown to 21 bytes holds 13 of data.
  const std::size_t length = out.size() - start - 8;
  // The format's own limit on a chunk's length: 2^31 - 1.
  if (length > 0x7fffffffu) throw std::length_error("PNG chunk of more than 2 GiB");
  // Overwrites the zero placeholder, high byte first: 300 is stored as 0, 0, 1, 44.
  for (int i = 0; i < 4; ++i) out[start + i] = std::uint8_t(length >> (24 - 8 * i));
  // Starts past the length field; the extra 4 bytes are the type.
  appendBigEndian32(out, crcOf(out.data() + start + 4, length + 4));
}

}  // namespace qz::png
