// The codec's writers, checked by decoding what they write with libpng
// itself: every sample back, for every filter, both writers, bands that
// split the rows anywhere, sides of 1 and odd sizes, and any thread count.
#include "codec/png_encoder.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png_reference.hpp"

namespace qz::png {
namespace {

using testing::bigEndian;
using testing::chunksOf;
using testing::referenceDecode;

// Terrain-like samples: a slope with structure on every scale and some
// noise, so every filter type has rows where it wins.
std::uint32_t sampleAt(std::uint32_t x, std::uint32_t y, std::uint32_t salt) {
  std::uint32_t h = x * 2654435761u ^ y * 40503u ^ salt * 977u;
  h ^= h >> 13;
  return 3000 * x + 1700 * y + (x * y) % 61 * 97 + (h & 0x3F);
}

Gray16 heights(std::int32_t w, std::int32_t h) {
  Gray16 image{w, h, {}};
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) image.pixels.push_back(std::uint16_t(sampleAt(x, y, 1)));
  return image;
}

Gray8 levels(std::int32_t w, std::int32_t h) {
  Gray8 image{w, h, {}};
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) image.pixels.push_back(std::uint8_t(sampleAt(x, y, 2) >> 6));
  return image;
}

std::vector<std::uint8_t> rgb(std::int32_t w, std::int32_t h) {
  std::vector<std::uint8_t> bytes;
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x)
      for (std::uint32_t c = 0; c < 3; ++c) bytes.push_back(std::uint8_t(sampleAt(x, y, 3 + c) >> (4 + c)));
  return bytes;
}

struct Size {
  std::int32_t width, height;
};

// 1 x 1, a single row, a single column, odd sides, one row per band and
// bands that end inside a row's worth of bytes.
constexpr Size kSizes[] = {{1, 1}, {1, 37}, {37, 1}, {3, 5}, {17, 13}, {64, 64}, {101, 67}};
constexpr std::size_t kBandBytes[] = {1, 40, 333, kDefaultBandBytes};

EncodeOptions options(RowFilter filter, EncoderRoute route, std::size_t bandBytes, unsigned threads) {
  EncodeOptions o;
  o.filter = filter;
  o.level = 6;
  o.route = route;
  o.bandBytes = bandBytes;
  o.threads = threads;
  return o;
}

std::string describe(Size s, RowFilter f, EncoderRoute route, std::size_t band) {
  return std::to_string(s.width) + "x" + std::to_string(s.height) + " " + filterName(f) +
         (route == EncoderRoute::Banded ? " banded " + std::to_string(band) : " libpng");
}

TEST(PngEncoder, LibpngDecodesEverySampleOfEveryPictureKind) {
  for (const Size s : kSizes) {
    const Gray16 h = heights(s.width, s.height);
    const Gray8 l = levels(s.width, s.height);
    const std::vector<std::uint8_t> colour = rgb(s.width, s.height);
    for (const RowFilter f : kEveryRowFilter) {
      for (const EncoderRoute route : {EncoderRoute::Libpng, EncoderRoute::Banded}) {
        for (const std::size_t band : kBandBytes) {
          if (route == EncoderRoute::Libpng && band != kDefaultBandBytes) continue;
          const EncodeOptions o = options(f, route, band, 3);
          const std::string what = describe(s, f, route, band);

          const testing::RawPng h16 = referenceDecode(encodeGray16(h, o));
          EXPECT_EQ(h16.bitDepth, 16) << what;
          EXPECT_EQ(h16.colourType, 0) << what;
          EXPECT_EQ(h16.width, std::uint32_t(s.width)) << what;
          EXPECT_EQ(h16.height, std::uint32_t(s.height)) << what;
          EXPECT_EQ(h16.rows, bigEndian(h.pixels)) << what;

          const testing::RawPng g8 = referenceDecode(encodeGray8(l, o));
          EXPECT_EQ(g8.bitDepth, 8) << what;
          EXPECT_EQ(g8.colourType, 0) << what;
          EXPECT_EQ(g8.rows, l.pixels) << what;

          const testing::RawPng c8 = referenceDecode(encodeRgb(s.width, s.height, colour, o));
          EXPECT_EQ(c8.colourType, 2) << what;
          EXPECT_EQ(c8.rows, colour) << what;
        }
      }
    }
  }
}

TEST(PngEncoder, TheBytesDoNotDependOnTheThreadCount) {
  const Gray16 h = heights(101, 67);
  for (const RowFilter f : {RowFilter::Paeth, RowFilter::Adaptive}) {
    const std::vector<std::uint8_t> one = encodeGray16(h, options(f, EncoderRoute::Banded, 333, 1));
    for (const unsigned threads : {2u, 3u, 7u, 64u, 0u}) {
      EXPECT_EQ(encodeGray16(h, options(f, EncoderRoute::Banded, 333, threads)), one)
          << filterName(f) << ", " << threads << " threads";
    }
  }
}

// The join itself: one IDAT per band, each with its CRC, holding one zlib
// stream whose header and Adler-32 are zlib's own.
TEST(PngEncoder, BandsJoinIntoOneZlibStreamWithOneChunkPerBand) {
  const Gray8 l = levels(50, 40);  // 51 filtered bytes a row
  const std::vector<std::uint8_t> png = encodeGray8(l, options(RowFilter::Up, EncoderRoute::Banded, 51 * 7, 4));
  std::vector<std::uint8_t> stream;
  std::size_t idats = 0;
  std::vector<std::string> types;
  for (const testing::Chunk& chunk : chunksOf(png)) {
    EXPECT_TRUE(chunk.crcMatches) << chunk.type;
    if (types.empty() || types.back() != chunk.type) types.push_back(chunk.type);
    if (chunk.type == "IDAT") ++idats, stream.insert(stream.end(), chunk.data.begin(), chunk.data.end());
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  EXPECT_EQ(idats, 6u);  // 40 rows, 7 a band
  ASSERT_GE(stream.size(), 6u);
  EXPECT_EQ((stream[0] << 8 | stream[1]) % 31, 0);
  EXPECT_EQ(stream[0], 0x78);

  // zlib inflates it in one go and checks the Adler-32 on the way.
  std::vector<std::uint8_t> filtered(40 * 51 + 1);
  uLongf size = uLongf(filtered.size());
  ASSERT_EQ(uncompress(filtered.data(), &size, stream.data(), uLong(stream.size())), Z_OK);
  ASSERT_EQ(size, 40u * 51u);
  for (std::size_t r = 0; r < 40; ++r) {
    EXPECT_EQ(filtered[r * 51], 2) << "row " << r;
    for (std::size_t x = 0; x < 50; ++x) {
      const std::uint8_t above = r == 0 ? 0 : l.pixels[(r - 1) * 50 + x];
      ASSERT_EQ(std::uint8_t(filtered[r * 51 + 1 + x] + above), l.pixels[r * 50 + x]) << r << "," << x;
    }
  }
}

TEST(PngEncoder, AdaptiveTakesTheRowsCheapestFilter) {
  // A ramp along the row is cheapest as Sub, a copy of the row above as Up.
  Gray8 image{64, 3, {}};
  for (int x = 0; x < 64; ++x) image.pixels.push_back(std::uint8_t(x * 3));
  for (int r = 1; r < 3; ++r) image.pixels.insert(image.pixels.end(), image.pixels.begin(), image.pixels.begin() + 64);
  const std::vector<std::uint8_t> png = encodeGray8(image, options(RowFilter::Adaptive, EncoderRoute::Banded, 1, 1));
  std::vector<std::uint8_t> types;
  for (const testing::Chunk& chunk : chunksOf(png)) {
    if (chunk.type != "IDAT") continue;
    std::vector<std::uint8_t> row(65 + 16);
    z_stream s{};
    // Each band is one row here; the first carries the zlib header.
    inflateInit2(&s, types.empty() ? 15 : -15);
    s.next_in = const_cast<Bytef*>(chunk.data.data());
    s.avail_in = uInt(chunk.data.size());
    s.next_out = row.data();
    s.avail_out = uInt(row.size());
    inflate(&s, Z_SYNC_FLUSH);
    inflateEnd(&s);
    types.push_back(row[0]);
  }
  EXPECT_EQ(types, (std::vector<std::uint8_t>{1, 2, 2}));
}

TEST(PngEncoder, RefusesWhatNoPngCanHold) {
  EXPECT_THROW(encodeGray8(Gray8{0, 3, {}}, EncodeOptions{}), std::invalid_argument);
  EXPECT_THROW(encodeGray8(Gray8{2, 2, {1, 2, 3}}, EncodeOptions{}), std::invalid_argument);
  EncodeOptions badLevel;
  badLevel.level = 10;
  EXPECT_THROW(encodeGray8(Gray8{1, 1, {1}}, badLevel), std::invalid_argument);
}

}  // namespace
}  // namespace qz::png
