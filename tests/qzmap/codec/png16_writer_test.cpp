/*
 * Tests writeGray16Png in two ways: by decoding its output with readGray16 and comparing size and
 * pixels, and by walking the chunks to check their types, lengths and checksums with zlib's crc32,
 * without a PNG decoder.
 */
#include "codec/png16_writer.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

#include "store/file_io.hpp"
#include "store/picture_files.hpp"
#include "scratch_folder.hpp"

namespace qz::tool {
namespace {

std::uint32_t bigEndian32(const std::vector<std::uint8_t>& b, std::size_t at) {
  return std::uint32_t(b[at]) << 24 | std::uint32_t(b[at + 1]) << 16 |
         std::uint32_t(b[at + 2]) << 8 | b[at + 3];
}

TEST(Png16Writer, DecodesToTheSamePixels) {
  struct Case { std::uint32_t width, height; };
  for (const Case size : {Case{1, 1}, Case{3, 2}, Case{257, 5}, Case{7, 300}}) {
    std::vector<std::uint16_t> samples(size.width * size.height);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::uint16_t>(i * 40503u + (i % 3 == 0 ? 0xFF00u : 0u));
    }
    samples.front() = 0;
    // In the 1 x 1 case this is the same sample as the front one, and 65535 is what remains.
    samples.back() = 65535;
    ScratchFolder scratch;
    writeFileAtomically(scratch / "h.png", writeGray16Png(size.width, size.height, samples));
    const Gray16 read = readGray16(scratch / "h.png");
    EXPECT_EQ(read.width, std::int32_t(size.width));
    EXPECT_EQ(read.height, std::int32_t(size.height));
    EXPECT_EQ(read.pixels, samples) << size.width << " x " << size.height;
  }
}

// Every chunk's length and checksum hold, so strict readers accept the file.
TEST(Png16Writer, ChunksAreWellFormed) {
  const std::vector<std::uint16_t> samples{1, 2, 3, 4, 5, 6};
  const auto png = writeGray16Png(3, 2, samples);
  ASSERT_GT(png.size(), 8u);
  const std::vector<std::string> expectedTypes{"IHDR", "IDAT", "IEND"};
  std::vector<std::string> types;
  std::size_t at = 8;
  // A chunk takes 12 bytes besides its data: length, type and checksum, 4 each.
  while (at + 12 <= png.size()) {
    const std::uint32_t length = bigEndian32(png, at);
    types.emplace_back(png.begin() + at + 4, png.begin() + at + 8);
    // The checksum covers the type and the data but not the length field.
    const uLong crc = crc32(0L, png.data() + at + 4, length + 4);
    EXPECT_EQ(bigEndian32(png, at + 8 + length), crc) << types.back();
    at += 12 + length;
  }
  EXPECT_EQ(at, png.size());
  EXPECT_EQ(types, expectedTypes);
  // IHDR: 3 x 2, bit depth 16, grayscale.
  EXPECT_EQ(bigEndian32(png, 16), 3u);
  // The data of IHDR starts at 16, after the 8-byte signature and the chunk's length and type, so
  // the height is at 20, the bit depth at 24 and the colour type at 25.
  EXPECT_EQ(bigEndian32(png, 20), 2u);
  EXPECT_EQ(png[24], 16);
  EXPECT_EQ(png[25], 0);
}

}  // namespace
}  // namespace qz::tool
