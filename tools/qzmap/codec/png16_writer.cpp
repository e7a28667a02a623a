/*
 * Builds a complete 16-bit grayscale PNG in memory. rawRows lays the samples out as PNG rows, one
 * zlib call compresses them all, and putChunk frames the header, the compressed data and the end
 * marker in the order the format demands. The raw and compressed pictures are both held whole
 * while this runs.
 */
#include "codec/png16_writer.hpp"

#include <zlib.h>

#include <array>
#include <string_view>

#include "tool_error.hpp"

namespace qz::tool {
namespace {

void putBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type,
              std::span<const std::uint8_t> data) {
  putBigEndian32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum leaves the length out.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the chunk type and its data.
  const uLong crc = crc32(0L, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  putBigEndian32(out, static_cast<std::uint32_t>(crc));
}

// Each row: filter byte 0, then the samples, most significant byte first.
std::vector<std::uint8_t> rawRows(std::uint32_t width, std::uint32_t height,
                                  std::span<const std::uint16_t> samples) {
  std::vector<std::uint8_t> raw;
  // One filter byte and two bytes a sample: 3 x 2 samples take 2 * (1 + 6) = 14 bytes.
  raw.reserve(std::size_t(height) * (1 + 2 * std::size_t(width)));
  for (std::uint32_t r = 0; r < height; ++r) {
    raw.push_back(0);
    for (std::uint32_t c = 0; c < width; ++c) {
      const std::uint16_t v = samples[std::size_t(r) * width + c];
      // Split by shifting, so the order does not depend on the machine: 300 becomes 1, then 44.
      raw.push_back(std::uint8_t(v >> 8));
      raw.push_back(std::uint8_t(v));
    }
  }
  return raw;
}

}  // namespace

std::vector<std::uint8_t> writeGray16Png(std::uint32_t width, std::uint32_t height,
                                         std::span<const std::uint16_t> samples) {
  const std::vector<std::uint8_t> raw = rawRows(width, height, samples);
  // compressBound gives the worst case, so the output buffer is large enough even for rows that do
  // not shrink. compress2 then replaces packedSize with the size really used.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()),
                Z_DEFAULT_COMPRESSION) != Z_OK) {
    throw ToolError("PNG", "cannot be compressed");
  }
  // Cuts off the unused tail, which would otherwise be written as part of IDAT.
  packed.resize(packedSize);

  std::vector<std::uint8_t> header;
  putBigEndian32(header, width);
  putBigEndian32(header, height);
  // bit depth 16, colour type 0 (grayscale), deflate, filter set 0, no interlace
  header.insert(header.end(), {16, 0, 0, 0, 0});

  constexpr std::array<std::uint8_t, 8> signature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> png(signature.begin(), signature.end());
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", packed);
  // No data: the length is 0 and the checksum covers the type alone.
  putChunk(png, "IEND", {});
  return png;
}

}  // namespace qz::tool
