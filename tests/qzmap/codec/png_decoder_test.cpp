// The decoders: which PNGs each accepts, what it makes of them, and the
// reason it gives for each refusal.
#include "codec/png_decoder.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codec/png_encoder.hpp"
#include "codec/png_header.hpp"
#include "png_reference.hpp"

namespace qz::png {
namespace {

using testing::PngSpec;
using testing::referenceEncode;

// 16,785,409 pixels. A picture of exactly this size is within the limit, and one more column, 4098
// x 4097, is past it.
constexpr std::uint64_t kMapPixels = std::uint64_t{4097} * 4097;

// 2 x 2 pictures of each kind; rows as the format packs them.
PngSpec gray8() { return {2, 2, 8, 0, false, {7, 250, 0, 128}, {}, {}}; }
// The leftmost pixel sits in the highest bit and every row starts on a new byte, so 0x40 is 0 then
// 1, followed by six bits of padding.
PngSpec gray1() { return {2, 2, 1, 0, false, {0x40, 0x80}, {}, {}}; }   // 0 1 / 1 0
PngSpec gray2() { return {2, 2, 2, 0, false, {0x60, 0x30}, {}, {}}; }   // 1 2 / 0 3
PngSpec gray4() { return {2, 2, 4, 0, false, {0x1F, 0x80}, {}, {}}; }   // 1 15 / 8 0
// Samples are big-endian. The first, 0x12FF, tells cutting from rounding: its high byte is 0x12,
// while scaling by 255/65535 would round to 0x13.
PngSpec gray16() { return {2, 2, 16, 0, false, {0x12, 0xFF, 0xAB, 0x00, 0xFF, 0xFF, 0x00, 0x01}, {}, {}}; }
PngSpec grayAlpha() { return {2, 2, 8, 4, false, {7, 0, 250, 128, 1, 2, 3, 4}, {}, {}}; }
PngSpec rgb8() { return {2, 2, 8, 2, false, {255, 0, 0, 10, 20, 30, 0, 0, 255, 100, 100, 100}, {}, {}}; }
// The first pixel is green with alpha 0. It must still come out as 150, which shows that alpha is
// neither multiplied in nor blended.
PngSpec rgba8() { return {2, 2, 8, 6, false, {0, 255, 0, 0, 0, 0, 255, 255, 1, 1, 0, 9, 255, 255, 255, 0}, {}, {}}; }
// The high bytes are the first two pixels of rgb8, so the expected luma is the same 76 and 18. The
// low bytes differ from them and must not count.
PngSpec rgb16() {
  return {2, 1, 16, 2, false, {255, 1, 0, 2, 0, 3, 10, 0xFF, 20, 0xFF, 30, 0xFF}, {}, {}};
}
// 16-bit gray with alpha; 16-bit RGBA.
PngSpec grayAlpha16() {
  return {2, 2, 16, 4, false,
          {0x12, 0xFF, 0, 0, 0xAB, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0x00, 0x01, 0, 7}, {}, {}};
}
PngSpec rgba16() { return {1, 1, 16, 6, false, {0x12, 0xFF, 0xAB, 0x00, 0xFF, 0xFF, 0, 0}, {}, {}}; }
// Rows hold indices: 0 is red, 1 is 10,20,30. The last list gives one alpha per entry, making red
// fully transparent.
PngSpec palette() { return {2, 2, 8, 3, false, {0, 1, 1, 0}, {255, 0, 0, 10, 20, 30}, {0, 255}}; }
// For gray, tRNS names one transparent sample in two bytes, whatever the depth. Both values are
// the first pixel of gray8 or gray16, so a decoder that applied the transparency would have a
// pixel to change.
PngSpec withTrns(PngSpec spec) {
  spec.trns = spec.bitDepth == 16 ? std::vector<std::uint8_t>{0x12, 0xFF} : std::vector<std::uint8_t>{0, 7};
  return spec;
}
// The rows stay in picture order; only the flag changes. A 2 x 2 picture has pixels in Adam7
// passes 1, 6 and 7 alone, which is why bigInterlacedRgb exists as well.
PngSpec interlaced(PngSpec spec) {
  spec.interlaced = true;
  return spec;
}

// A picture larger than Adam7's 8 x 8 block, so every pass has pixels.
PngSpec bigInterlacedRgb() {
  PngSpec spec{19, 11, 8, 2, true, {}, {}, {}};
  // The i / 7 term keeps the bytes from simply repeating every 256, so misplaced pixels show up.
  for (std::uint32_t i = 0; i < 19 * 11 * 3; ++i) spec.rows.push_back(std::uint8_t(i * 37 + i / 7));
  return spec;
}
// Takes whole RGB triples; a length that is not a multiple of 3 would index past the end.
std::vector<std::uint8_t> lumaOf(const std::vector<std::uint8_t>& rgb) {
  std::vector<std::uint8_t> gray;
  for (std::size_t i = 0; i < rgb.size(); i += 3) gray.push_back(luma(rgb[i], rgb[i + 1], rgb[i + 2]));
  return gray;
}

// Returns the refusal's text, or "(accepted)" when decode returns, so one string comparison covers
// both outcomes. An exception that is not a PngError passes through and fails the test.
std::string refusal(auto decode, const std::vector<std::uint8_t>& file, std::uint64_t maxPixels = kMapPixels) {
  try {
    decode(file, maxPixels);
  } catch (const PngError& e) {
    return e.what();
  }
  return "(accepted)";
}

// Shallow samples are stretched to the full range: 2 bits multiply by 85, so 1 becomes 0x55 and 3
// becomes 0xFF; 4 bits multiply by 17, so 8 becomes 0x88.
TEST(DecodeAsGray, GrayKeptColourAsLumaAlphaIgnoredDepthsTo8Bits) {
  struct Case {
    const char* name;
    PngSpec spec;
    std::vector<std::uint8_t> gray;
  };
  const std::vector<Case> cases{
      {"gray 8", gray8(), {7, 250, 0, 128}},
      {"gray 1", gray1(), {0, 255, 255, 0}},
      {"gray 2", gray2(), {0x55, 0xAA, 0, 0xFF}},
      {"gray 4", gray4(), {0x11, 0xFF, 0x88, 0}},
      {"gray 16: high byte", gray16(), {0x12, 0xAB, 0xFF, 0x00}},
      {"gray + alpha", grayAlpha(), {7, 250, 1, 3}},
      {"gray + tRNS", withTrns(gray8()), {7, 250, 0, 128}},
      {"rgb", rgb8(), {76, 18, 29, 100}},
      {"rgba", rgba8(), {150, 29, 1, 255}},
      {"rgb 16: high bytes", rgb16(), {76, 18}},
      {"palette with tRNS", palette(), {76, 18, 18, 76}},
      {"interlaced gray", interlaced(gray8()), {7, 250, 0, 128}},
      {"interlaced rgb", interlaced(rgb8()), {76, 18, 29, 100}},
      {"interlaced rgb, every pass", bigInterlacedRgb(), lumaOf(bigInterlacedRgb().rows)},
  };
  for (const Case& c : cases) {
    const Gray8 image = decodeAsGray(referenceEncode(c.spec), kMapPixels);
    EXPECT_EQ(image.width, std::int32_t(c.spec.width)) << c.name;
    EXPECT_EQ(image.height, std::int32_t(c.spec.height)) << c.name;
    EXPECT_EQ(image.pixels, c.gray) << c.name;
  }
}

TEST(MapDecoders, TakeExactlyOneGrayChannelOfTheirDepth) {
  EXPECT_EQ(decodeGray8(referenceEncode(gray8()), kMapPixels).pixels, (std::vector<std::uint8_t>{7, 250, 0, 128}));
  // Depths below 8 count as 8-bit gray once stretched, whereas decodeGray16 below refuses to widen
  // 8-bit samples.
  EXPECT_EQ(decodeGray8(referenceEncode(gray4()), kMapPixels).pixels, (std::vector<std::uint8_t>{0x11, 0xFF, 0x88, 0}));
  EXPECT_EQ(decodeGray8(referenceEncode(interlaced(gray8())), kMapPixels).pixels,
            (std::vector<std::uint8_t>{7, 250, 0, 128}));
  EXPECT_EQ(decodeGray16(referenceEncode(gray16()), kMapPixels).pixels,
            (std::vector<std::uint16_t>{0x12FF, 0xAB00, 0xFFFF, 0x0001}));
  EXPECT_EQ(decodeGray16(referenceEncode(interlaced(gray16())), kMapPixels).pixels,
            (std::vector<std::uint16_t>{0x12FF, 0xAB00, 0xFFFF, 0x0001}));

  const std::string not8 = "is not an 8-bit grayscale image", not16 = "is not a 16-bit grayscale image";
  // withTrns(gray8()) has one gray channel of the right depth and is still refused, because its
  // transparency would be lost unnoticed.
  for (const PngSpec& spec : {gray16(), grayAlpha(), rgb8(), rgba8(), palette(), withTrns(gray8())}) {
    EXPECT_EQ(refusal(decodeGray8, referenceEncode(spec)), not8) << spec.bitDepth << "/" << spec.colourType;
  }
  for (const PngSpec& spec : {gray8(), gray4(), rgb16(), withTrns(gray16()), grayAlpha16()}) {
    EXPECT_EQ(refusal(decodeGray16, referenceEncode(spec)), not16) << spec.bitDepth << "/" << spec.colourType;
  }
}

// Another tool's heightmap may mark nodata by alpha or by a transparent
// gray: its gray samples are the heights, all 16 bits, and what was left
// unread is told. Colour and 8-bit pictures are no heights.
TEST(HeightDecoder, TakesSixteenBitGrayWithAlphaOrTrnsLeavingThemUnread) {
  struct Case {
    const char* name;
    PngSpec spec;
    GrayExtra ignored;
  };
  const std::vector<std::uint16_t> samples{0x12FF, 0xAB00, 0xFFFF, 0x0001};
  const std::vector<Case> cases{
      {"gray 16", gray16(), GrayExtra::None},
      {"gray 16 + tRNS", withTrns(gray16()), GrayExtra::Transparency},
      {"gray 16 + alpha", grayAlpha16(), GrayExtra::Alpha},
      {"interlaced gray 16 + alpha", interlaced(grayAlpha16()), GrayExtra::Alpha},
      {"interlaced gray 16 + tRNS", interlaced(withTrns(gray16())), GrayExtra::Transparency},
  };
  for (const Case& c : cases) {
    const GrayHeights heights = decodeGrayHeights(referenceEncode(c.spec), kMapPixels);
    EXPECT_EQ(heights.image.width, 2) << c.name;
    EXPECT_EQ(heights.image.height, 2) << c.name;
    EXPECT_EQ(heights.image.pixels, samples) << c.name;
    EXPECT_EQ(heights.ignored, c.ignored) << c.name;
  }
  const auto decode = [](std::span<const std::uint8_t> f, std::uint64_t m) { decodeGrayHeights(f, m); };
  // Neither condition is enough alone: rgb16 and rgba16 have the depth but not the gray, grayAlpha
  // has the gray but not the depth.
  for (const PngSpec& spec :
       {gray8(), gray4(), grayAlpha(), withTrns(gray8()), rgb16(), rgba16(), rgb8(), palette()}) {
    EXPECT_EQ(refusal(decode, referenceEncode(spec)), "is not a 16-bit grayscale image")
        << spec.bitDepth << "/" << spec.colourType;
  }
}

// The files a map folder holds today (heights by the tool's own 16-bit
// writer, levels and land mask by stb) read as libpng reads them.
TEST(MapDecoders, ReadTheMapsWrittenBeforeByteForByte) {
  const std::string folder = std::string(QZ_FIXTURES_DIR) + "/written-before/";
  // A file that cannot be opened gives an empty vector, which the ASSERT_FALSE checks catch before
  // anything is decoded.
  auto fileBytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  const std::vector<std::uint8_t> heightsFile = fileBytes(folder + "heights.png");
  ASSERT_FALSE(heightsFile.empty());
  const Gray16 h = decodeGray16(heightsFile, kMapPixels);
  // The reference rows are bytes as the file orders them, so the 16-bit samples are turned back to
  // big-endian before comparing.
  EXPECT_EQ(testing::bigEndian(h.pixels), testing::referenceDecode(heightsFile).rows);
  EXPECT_EQ(h.width, 257);
  EXPECT_EQ(h.height, 257);
  for (const char* name : {"levels.png", "land.png"}) {
    const std::vector<std::uint8_t> file = fileBytes(folder + name);
    ASSERT_FALSE(file.empty()) << name;
    const Gray8 image = decodeGray8(file, kMapPixels);
    EXPECT_EQ(image.pixels, testing::referenceDecode(file).rows) << name;
    EXPECT_EQ(image.width, 256) << name;
    EXPECT_EQ(decodeAsGray(file, kMapPixels).pixels, image.pixels) << name;
  }
}

// A copy of png with one byte changed (index from the end when negative).
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> png, std::ptrdiff_t at, std::uint8_t value) {
  // A negative index wraps in unsigned arithmetic to the right place: size 70 and at -12 give 58.
  // The index must fall inside the file.
  png[at < 0 ? png.size() + at : std::size_t(at)] = value;
  return png;
}

// Overwrites IHDR fields in a valid 2 x 2 file: width at 16, height at 20, depth at 24, colour
// type at 25. The IHDR checksum stays that of the original, so the size refusals expected below
// must come before any complaint about the checksum.
std::vector<std::uint8_t> pngHeader(std::uint32_t width, std::uint32_t height, std::uint8_t depth = 8,
                                    std::uint8_t colour = 0) {
  std::vector<std::uint8_t> png = referenceEncode(gray8());
  for (int i = 0; i < 4; ++i) {
    // Big-endian, highest byte first: 4098 is written as 0, 0, 0x10, 0x02.
    png[16 + i] = std::uint8_t(width >> (24 - 8 * i));
    png[20 + i] = std::uint8_t(height >> (24 - 8 * i));
  }
  png[24] = depth;
  png[25] = colour;
  return png;
}

// png with an ancillary chunk of its own ("qaNt", no data) before IHDR.
std::vector<std::uint8_t> ancillaryChunkFirst(const std::vector<std::uint8_t>& png) {
  // Laid out as a zero length, the type and a checksum. The lowercase first letter marks the chunk
  // as ancillary.
  static constexpr std::uint8_t kChunk[] = {0, 0, 0, 0, 'q', 'a', 'N', 't', 0x82, 0x40, 0x6E, 0x5C};
  std::vector<std::uint8_t> out = png;
  // Goes right after the 8-byte signature, where IHDR has to be.
  out.insert(out.begin() + 8, std::begin(kChunk), std::end(kChunk));
  return out;
}

TEST(Decoders, RefusalsNameTheRealReason) {
  const std::vector<std::uint8_t> good = referenceEncode(gray8());
  // 8 bytes of signature, then IHDR: 4 of length, 4 of type, 13 of data and 4 of checksum.
  const std::size_t idatAt = 8 + 25;  // the first chunk after IHDR
  ASSERT_EQ(std::string(good.begin() + idatAt + 4, good.begin() + idatAt + 8), "IDAT");
  // The lowest byte of the length is enough, since the data of a 2 x 2 picture is far shorter than
  // 256 bytes.
  const std::size_t idatLength = good[idatAt + 3];
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::string reason;  // the whole text, or its start when it ends in "("
  };
  const std::string text = "hello";
  // Damage is placed by offset: 8 + 21 is the first checksum byte of IHDR, idatAt + 8 + idatLength
  // that of IDAT, and idatAt + 9 the second byte of the compressed data. Dropping the last 12
  // bytes removes exactly IEND, which has no data. XOR with a nonzero value guarantees that the
  // byte changes.
  const std::vector<Case> cases{
      {"empty", {}, "is not an image (empty file)"},
      {"text", {text.begin(), text.end()}, "is not an image (not a PNG file)"},
      {"0 x 0", pngHeader(0, 0), "has no pixels (its header says 0 x 0 pixels)"},
      {"7 x 0", pngHeader(7, 0), "has no pixels (its header says 7 x 0 pixels)"},
      {"100000 x 100000", pngHeader(100000, 100000), "is 100000 x 100000 pixels, more than any map needs"},
      {"4098 x 4097", pngHeader(4098, 4097), "is 4098 x 4097 pixels, more than any map needs"},
      {"signature alone", std::vector<std::uint8_t>(good.begin(), good.begin() + 8),
       "is not an image (its first chunk is not IHDR)"},
      {"a chunk before IHDR", ancillaryChunkFirst(good), "is not an image (its first chunk is not IHDR)"},
      {"bit depth 3", pngHeader(2, 2, 3), "is not an image ("},
      {"colour type 5", pngHeader(2, 2, 8, 5), "is not an image ("},
      {"IHDR checksum", withByte(good, 8 + 21, good[8 + 21] ^ 1), "is not an image ("},
      {"IDAT checksum", withByte(good, idatAt + 8 + idatLength, good[idatAt + 8 + idatLength] ^ 1),
       "cannot be decoded ("},
      {"IDAT data", withByte(good, idatAt + 9, good[idatAt + 9] ^ 0x55), "cannot be decoded ("},
      {"cut inside IDAT", std::vector<std::uint8_t>(good.begin(), good.begin() + idatAt + 10), "cannot be decoded ("},
      {"no IEND", std::vector<std::uint8_t>(good.begin(), good.end() - 12), "cannot be decoded ("},
  };
  for (const Case& c : cases) {
    // Both decoders must give the same reason. The unary plus turns each lambda into a function
    // pointer; without it the two would have different types and the list could not be deduced.
    for (const auto& decode : {+[](std::span<const std::uint8_t> f, std::uint64_t m) { decodeAsGray(f, m); },
                               +[](std::span<const std::uint8_t> f, std::uint64_t m) { decodeGray8(f, m); }}) {
      const std::string got = refusal(decode, c.file);
      if (c.reason.back() == '(') {
        EXPECT_EQ(got.substr(0, c.reason.size()), c.reason) << c.what << ": " << got;
        // More than one character must follow the parenthesis, so an empty "()" fails.
        EXPECT_GT(got.size(), c.reason.size() + 1) << c.what << ": libpng's reason is missing";
      } else {
        EXPECT_EQ(got, c.reason) << c.what;
      }
    }
  }
}

TEST(Decoders, ThePixelLimitIsOnPixelsNotOnSides) {
  // A long thin picture reads; the commands check the sides they need.
  Gray8 thin{5000, 1, std::vector<std::uint8_t>(5000, 9)};
  EncodeOptions o;
  o.route = EncoderRoute::Libpng;
  const std::vector<std::uint8_t> file = encodeGray8(thin, o);
  EXPECT_EQ(decodeGray8(file, kMapPixels).pixels, thin.pixels);
  // The limit is inclusive: 4999 refuses these 5000 pixels and 5000 takes them.
  EXPECT_EQ(refusal(decodeGray8, file, 4999), "is 5000 x 1 pixels, more than any map needs");
  EXPECT_EQ(decodeGray8(file, 5000).pixels.size(), 5000u);
}

TEST(ReadHeader, GivesTheIhdrOfAPngAndNothingElse) {
  const std::optional<Header> header = readHeader(referenceEncode(interlaced(rgb16())));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->width, 2u);
  EXPECT_EQ(header->height, 1u);
  EXPECT_EQ(header->bitDepth, 16);
  EXPECT_EQ(header->colourType, 2);
  EXPECT_EQ(header->interlace, 1);
  const std::vector<std::uint8_t> png = referenceEncode(gray8());
  // IHDR's data ends at byte 8 + 8 + 13 = 29, so 28 bytes are one too few.
  EXPECT_FALSE(readHeader(std::span(png).first(28)));
  // Byte 12 is the first letter of the chunk type, so the first chunk is no longer IHDR.
  EXPECT_FALSE(readHeader(withByte(png, 12, 'i')));
  // Spoils the first byte of the signature, which is 0x89.
  EXPECT_FALSE(readHeader(withByte(png, 0, 0x88)));
}

}  // namespace
}  // namespace qz::png
