/*
 * Feeds small pictures to the readers of picture files and checks the samples they return or the
 * reason they refuse with. The pictures are built in memory, by PNG encoders or from header text
 * and bytes, written to a scratch folder and read back by path. Three ways of reading are covered:
 * a picture turned into 8-bit gray, a map's own image that must have one channel of the right
 * depth, and a picture to import, which becomes either levels or heights. Oversized pictures are
 * mere headers or padded files, so a reader that decoded first would fail with another reason than
 * the one expected.
 */
#include "store/picture_files.hpp"

#include "map/map_data.hpp"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "codec/images.hpp"
#include "png_reference.hpp"
#include "store/file_io.hpp"
#include "scratch_folder.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// An 8-bit PNG of 1 (gray), 2 (gray and alpha), 3 (RGB) or 4 (RGBA) channels.
std::vector<std::uint8_t> png(int w, int h, int channels, const std::vector<std::uint8_t>& px) {
  // Indexed by the number of channels; entry 0 is a filler. PNG's colour types do not follow the
  // channel count: two channels are type 4, three are type 2.
  static constexpr int kColourType[] = {0, 0, 4, 2, 6};
  return png::testing::referenceEncode({std::uint32_t(w), std::uint32_t(h), 8, kColourType[channels], false, px, {}, {}});
}

// Copies the string's full length, zero bytes included. A plain literal turned into a std::string
// ends at its first \0, so the cases whose zero samples matter carry the s suffix.
std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Alpha is dropped, not multiplied in: gray 7 with alpha 0 stays 7, and green with alpha 0 still
// gives 150. The colour values agree with the usual weights 0.299, 0.587 and 0.114: pure green is
// 149.7, rounded to 150, and (10, 20, 30) is 2.99 + 11.74 + 3.42 = 18.15, rounded to 18.
TEST(ReadPictureAsGray, GrayKeptColourAsLumaAlphaIgnored) {
  struct Case {
    const char* name;
    int channels;
    std::vector<std::uint8_t> pixels;  // 2 x 1
    std::vector<std::uint8_t> gray;
  };
  const std::vector<Case> cases{
      {"gray", 1, {7, 250}, {7, 250}},
      {"gray+alpha", 2, {7, 0, 250, 128}, {7, 250}},
      {"rgb", 3, {255, 0, 0, 10, 20, 30}, {76, 18}},
      {"rgba", 4, {0, 255, 0, 0, 0, 0, 255, 255}, {150, 29}},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    writeFileAtomically(scratch / "p.png", png(2, 1, c.channels, c.pixels));
    const Gray8 read = readPictureAsGray(scratch / "p.png");
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 1);
    EXPECT_EQ(read.pixels, c.gray) << c.name;
  }
}

TEST(ReadPictureAsGray, SixteenBitKeepsTheHighByte) {
  ScratchFolder scratch;
  // The samples tell the high byte from scaling: dividing by 257 and rounding would turn 0x12FF
  // into 0x13 and 0xAB00 into 0xAA.
  writeFileAtomically(scratch / "p.png", encodeGray16Png({3, 1, {0x12FF, 0xAB00, 0xFFFF}}));
  EXPECT_EQ(readPictureAsGray(scratch / "p.png").pixels, (std::vector<std::uint8_t>{0x12, 0xAB, 0xFF}));
}

// Where a picture to be turned gray is converted, a map's own image is refused if its channels or
// depth do not fit. The last two checks show that the same files read well with the matching
// reader, and that the 16-bit sample 9 comes back as 9, unscaled.
TEST(MapImages, MustBeSingleChannelOfTheRightDepth) {
  ScratchFolder scratch;
  writeFileAtomically(scratch / "rgb.png", png(1, 1, 3, {1, 2, 3}));
  writeFileAtomically(scratch / "g8.png", png(1, 1, 1, {9}));
  writeFileAtomically(scratch / "g16.png", encodeGray16Png({1, 1, {9}}));
  EXPECT_THROW(readGray8(scratch / "rgb.png"), ToolError);
  EXPECT_THROW(readGray8(scratch / "g16.png"), ToolError);
  EXPECT_THROW(readGray16(scratch / "g8.png"), ToolError);
  EXPECT_EQ(readGray8(scratch / "g8.png").pixels, std::vector<std::uint8_t>{9});
  EXPECT_EQ(readGray16(scratch / "g16.png").pixels, std::vector<std::uint16_t>{9});
}

// A PGM header for width x height pixels, followed by only a few of them.
std::vector<std::uint8_t> pgmHeader(std::uint32_t width, std::uint32_t height) {
  return bytesOf("P5\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n\1\2\3\4");
}

TEST(Pictures, AHeaderLargerThanAnyMapIsRefusedBeforeDecoding) {
  ScratchFolder scratch;
  writeFileAtomically(scratch / "huge.pgm", pgmHeader(40000, 40000));  // 1.6e9 pixels claimed
  // The unary plus turns each lambda into a plain function pointer. The lambdas have different
  // types, and the list needs one.
  for (const auto& read : {+[](const std::filesystem::path& p) { readPictureAsGray(p); },
                           +[](const std::filesystem::path& p) { readGray8(p); },
                           +[](const std::filesystem::path& p) { readGray16(p); }}) {
    try {
      read(scratch / "huge.pgm");
      FAIL() << "no error";
    } catch (const ToolError& e) {
      // The file holds just four sample bytes, so a reader that went on to decode would complain
      // of missing samples instead of naming the claimed sides.
      EXPECT_NE(std::string(e.what()).find("40000 x 40000 pixels"), std::string::npos) << e.what();
    }
  }
  // The limit is on pixels, so a long thin picture still reads; the commands
  // check the sides they need.
  std::vector<std::uint8_t> longPicture = bytesOf("P5 5000 1 255\n");
  // A single whitespace byte ends the header, here the newline; the 5000 samples start right after
  // it.
  longPicture.resize(longPicture.size() + 5000, 7);
  writeFileAtomically(scratch / "long.pgm", longPicture);
  EXPECT_EQ(readPictureAsGray(scratch / "long.pgm").pixels, std::vector<std::uint8_t>(5000, 7));
  // 4097 * 4097 = 16785409 is exactly kMaxPicturePixels, so this shows that the limit itself is
  // still allowed.
  std::vector<std::uint8_t> limit = bytesOf("P5 4097 4097 255\n");
  limit.resize(limit.size() + std::size_t(kMaxPicturePixels), 9);
  writeFileAtomically(scratch / "limit.pgm", limit);
  EXPECT_EQ(readGray8(scratch / "limit.pgm").pixels.size(), std::size_t(kMaxPicturePixels));
}

// The start of a PNG whose IHDR claims width x height, with no pixel data.
std::vector<std::uint8_t> pngHeader(std::uint32_t width, std::uint32_t height) {
  // The PNG signature, then the IHDR chunk's length 13 as four bytes and its type.
  std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  for (const std::uint32_t v : {width, height}) {
    // PNG numbers have their high byte first: 100000 is 0x000186A0 and goes out as 00 01 86 A0.
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(std::uint8_t(v >> shift));
  }
  // Bit depth 8, colour type 0 and three zero bytes complete the 13; the last four zeros fill the
  // place of the chunk's CRC, which is not computed.
  png.insert(png.end(), {8, 0, 0, 0, 0, 0, 0, 0, 0});
  return png;
}

// Each picture that no map could hold is refused, before decoding, for the
// reason its header or its size gives.
TEST(Pictures, RefusalsNameTheRealReason) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    std::uint64_t padTo;  // the file's size, when larger than the bytes
    // A part of the message that is enough to tell this refusal from the others.
    const char* reason;
  };
  // The size limit depends on what the header tells: the 1 x 1 PNG is held to 1.0 MiB, while bytes
  // of no known type are held to 145.1 MiB. The 100000 zero bytes stay below that and are refused
  // for their type. Among the PGM cases, the one cut short has 2 of its 4 samples, and \x65 is
  // 101, one above the maximum of 100.
  const std::vector<Case> cases{
      {"PNG of 100000 x 100000", pngHeader(100000, 100000), 0, "is 100000 x 100000 pixels, more than any map needs"},
      {"PNG of 0 x 0", pngHeader(0, 0), 0, "has no pixels (its header says 0 x 0 pixels)"},
      {"PNG of 7 x 0", pngHeader(7, 0), 0, "has no pixels (its header says 7 x 0 pixels)"},
      {"1 x 1 PNG of 3 MiB", png(1, 1, 1, {9}), 3u << 20, "is 3.0 MiB, more than a 1 x 1 picture can be (at most 1.0 MiB)"},
      {"no picture, 200 MiB", std::vector<std::uint8_t>(16, 'x'), 200u << 20,
       "is 200.0 MiB, more than any picture of a map can be (at most 145.1 MiB)"},
      {"no picture, 64 KiB and more", std::vector<std::uint8_t>(100000, 0), 0, "is not an image (unknown image type"},
      {"a JPEG", {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F'}, 0,
       "is a JPEG picture; qzmap reads PNG and binary PGM and PPM (P5, P6): convert it first"},
      {"a BMP", bytesOf("BM\x36\0\0\0"), 0, "is a BMP picture; qzmap reads PNG"},
      {"a GIF", bytesOf("GIF89a"), 0, "is a GIF picture; qzmap reads PNG"},
      {"a plain-text PGM", bytesOf("P2 2 1 255 1 2"), 0, "is a plain-text PGM picture; qzmap reads PNG"},
      {"a PGM of maximum 0", bytesOf("P5 1 1 0\n\0"), 0, "a maximum value of 0, not 1 to 65535"},
      {"a PGM cut short", bytesOf("P5 2 2 255\nab"), 0, "cannot be decoded (the file ends before its last sample)"},
      {"a PGM sample above its maximum", bytesOf("P5 1 1 100\n\x65"), 0, "a sample above the maximum value 100"},
      {"a PGM header cut short", bytesOf("P5 2 2"), 0, "a PGM or PPM header that ends early"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    writeFileAtomically(scratch / "p", c.bytes);
    // Growing the file on disk spares the test a vector of 200 MiB. The added bytes read as zeros.
    if (c.padTo) std::filesystem::resize_file(scratch / "p", c.padTo);
    try {
      readPictureAsGray(scratch / "p");
      // Unlike FAIL, this does not leave the function, so the remaining cases still run.
      ADD_FAILURE() << c.what << ": no error";
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(Pictures, APnmHeaderNumberTooLongIsRefused) {
  ScratchFolder scratch;
  // The width has 31 digits, more than a 64-bit number can hold, and must be refused rather than
  // wrapped round to some small value.
  const std::string pnm = "P5\n# a comment\n4" + std::string(30, '8') + " 3\n255\n" + std::string(12, 'x');
  writeFileAtomically(scratch / "long.pgm", {reinterpret_cast<const std::uint8_t*>(pnm.data()), pnm.size()});
  try {
    readPictureAsGray(scratch / "long.pgm");
    FAIL() << "no error";
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find("number too long"), std::string::npos) << e.what();
  }
  // The same layout with a comment in the header and a width of 4 does read, so it was the number
  // and not the comment that was refused. 4 * 3 = 12 samples follow.
  const std::string fine = "P5 #c\n4 3\n255\n" + std::string(12, 'x');
  writeFileAtomically(scratch / "fine.pgm", {reinterpret_cast<const std::uint8_t*>(fine.data()), fine.size()});
  EXPECT_EQ(readGray8(scratch / "fine.pgm").pixels, std::vector<std::uint8_t>(12, 'x'));
}

// Binary PGM and PPM: gray as it is, colour as luma, other maxima scaled
// to 0..255 rounded half up, 65535 by the high byte; map files only of
// maximum 255 (8-bit) or 65535 (16-bit).
TEST(Pictures, NetpbmSamplesAsGray) {
  using namespace std::string_literals;
  struct Case {
    const char* what;
    std::string file;
    std::vector<std::uint8_t> gray;
  };
  // With maximum 1 the sample 1 becomes 1 * 255 / 1 = 255. The PPM pixels are (255, 0, 0) and (10,
  // 20, 30), the same as in the RGB PNG above, and must give the same 76 and 18. The last case has
  // comments straight after the magic number, after a number and on a line of their own.
  const std::vector<Case> cases{
      {"PGM 255", "P5 3 1 255\n\0\x7f\xff"s, {0, 127, 255}},
      {"PGM 1", "P5 2 1 1\n\0\1"s, {0, 255}},
      {"PGM 100", "P5 3 1 100\n\0\x32\x64"s, {0, 128, 255}},  // 50 * 255 / 100 = 127.5
      {"PGM 65535", "P5 2 1 65535\n\x12\xff\xab\x00"s, {0x12, 0xAB}},
      {"PPM 255", "P6 2 1 255\n\xff\0\0\x0a\x14\x1e"s, {76, 18}},
      {"comments", "P5#a\n2#b\n#c\n1 255\n\3\4", {3, 4}},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    writeFileAtomically(scratch / "p.pnm", bytesOf(c.file));
    EXPECT_EQ(readPictureAsGray(scratch / "p.pnm").pixels, c.gray) << c.what;
  }
  ScratchFolder scratch;
  // Samples of maximum 100 would have to be scaled to fit 0 to 255, and a map's own image is never
  // scaled, so the file is refused.
  writeFileAtomically(scratch / "g100.pgm", bytesOf("P5 1 1 100\n\1"));
  EXPECT_THROW(readGray8(scratch / "g100.pgm"), ToolError);
  writeFileAtomically(scratch / "g16.pgm", bytesOf("P5 2 1 65535\n\x12\xff\xab\x00"s));
  // Samples of two bytes have the high byte first: 12 ff is 0x12FF.
  EXPECT_EQ(readGray16(scratch / "g16.pgm").pixels, (std::vector<std::uint16_t>{0x12FF, 0xAB00}));
  EXPECT_THROW(readGray8(scratch / "g16.pgm"), ToolError);
}

// A 16-bit PNG of colour type 0 (gray), 4 (gray and alpha), 2 (RGB) or 6
// (RGBA), its samples given channel after channel.
std::vector<std::uint8_t> png16(int w, int colourType, const std::vector<std::uint16_t>& samples,
                                std::vector<std::uint8_t> trns = {}) {
  // The picture is one row high, so samples must hold w times the number of channels: 2 RGB pixels
  // take 6. PNG stores 16-bit samples high byte first, hence bigEndian.
  return png::testing::referenceEncode(
      {std::uint32_t(w), 1, 16, colourType, false, png::testing::bigEndian(samples), {}, std::move(trns)});
}

// What import makes of each kind of picture: gray of more than 8 bits
// (alpha or a transparent gray aside) holds heights with all its bits;
// colour of any depth, and gray of 8 bits or fewer, holds levels, colour
// through the luma of its samples' 8 bits.
TEST(ReadPictureToImport, GrayOfMoreThan8BitsHoldsHeightsColourAndTheRestLevels) {
  using namespace std::string_literals;
  // A case expects either heights or levels and leaves the other empty; the loop picks its checks
  // by whether heights is empty.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> file;
    std::vector<std::uint16_t> heights;  // empty: levels
    // Heights keep the file's own numbers, and maxSample gives their range: in PGM 4095 the bytes
    // 08 01 are 8 * 256 + 1 = 2049 and stay 2049. It is 0 where levels are expected. PGM 256 and
    // PGM 255 stand on the two sides of the divide.
    std::uint16_t maxSample;
    // What the file held beside its gray and the heights leave out. It is compared for heights
    // alone, so the RGBA case leaves it empty although it has alpha.
    std::string ignored;
    std::vector<std::uint8_t> levels;
  };
  // luma(0x12, 0xAB, 0xFF) = 135, luma(0xFF, 0, 0) = 76 : the high bytes.
  const std::vector<Case> cases{
      {"PNG RGB 16", png16(2, 2, {0x12FF, 0xAB00, 0xFFFF, 0xFFFF, 0x00FF, 0x0001}), {}, 0, "", {135, 76}},
      {"PNG RGBA 16", png16(2, 6, {0x12FF, 0xAB00, 0xFFFF, 0, 0xFFFF, 0x00FF, 0x0001, 9}), {}, 0, "", {135, 76}},
      {"PPM 65535", bytesOf("P6 2 1 65535\n\x12\xff\xab\x00\xff\xff\xff\xff\x00\xff\x00\x01"s), {}, 0, "", {135, 76}},
      // 4095 / 4095 -> 255, 2048 -> 127.53 -> 128, 0 -> 0: luma(255, 128, 0) = 151
      {"PPM 4095", bytesOf("P6 1 1 4095\n\x0f\xff\x08\x00\x00\x00"s), {}, 0, "", {151}},
      {"PNG gray 16", png16(2, 0, {0x12FF, 0xAB00}), {0x12FF, 0xAB00}, 65535, "", {}},
      {"PNG gray 16 + alpha", png16(2, 4, {0x12FF, 0, 0xAB00, 0xFFFF}), {0x12FF, 0xAB00}, 65535,
       "its alpha channel", {}},
      {"PNG gray 16 + tRNS", png16(2, 0, {0x12FF, 0xAB00}, {0x12, 0xFF}), {0x12FF, 0xAB00}, 65535,
       "its transparent gray (tRNS)", {}},
      {"PGM 65535", bytesOf("P5 2 1 65535\n\x12\xff\xab\x00"s), {0x12FF, 0xAB00}, 65535, "", {}},
      {"PGM 4095", bytesOf("P5 3 1 4095\n\x00\x00\x08\x01\x0f\xff"s), {0, 2049, 4095}, 4095, "", {}},
      {"PGM 1000", bytesOf("P5 2 1 1000\n\x01\xf4\x03\xe8"s), {500, 1000}, 1000, "", {}},
      {"PGM 256", bytesOf("P5 2 1 256\n\x00\xff\x01\x00"s), {255, 256}, 256, "", {}},
      {"PGM 255", bytesOf("P5 2 1 255\n\x07\xfa"s), {}, 0, "", {7, 250}},
      {"PGM 100", bytesOf("P5 2 1 100\n\x32\x64"s), {}, 0, "", {128, 255}},
      {"PNG gray 8 + alpha", png(2, 1, 2, {7, 0, 250, 128}), {}, 0, "", {7, 250}},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    writeFileAtomically(scratch / "p", c.file);
    const auto read = readPictureToImport(scratch / "p");
    if (c.heights.empty()) {
      // An ASSERT, because std::get throws when the variant holds the other kind.
      ASSERT_TRUE(std::holds_alternative<Gray8>(read)) << c.what << ": read as heights, not levels";
      EXPECT_EQ(std::get<Gray8>(read).pixels, c.levels) << c.what;
      // The pictures are one row high, so the width equals the number of samples.
      EXPECT_EQ(std::get<Gray8>(read).width, std::int32_t(c.levels.size())) << c.what;
    } else {
      ASSERT_TRUE(std::holds_alternative<HeightPicture>(read)) << c.what << ": read as levels, not heights";
      const HeightPicture& h = std::get<HeightPicture>(read);
      EXPECT_EQ(h.samples.pixels, c.heights) << c.what;
      EXPECT_EQ(h.samples.width, std::int32_t(c.heights.size())) << c.what;
      EXPECT_EQ(h.maxSample, c.maxSample) << c.what;
      // ignored is null when nothing was left out, and a std::string must not be made from a null
      // pointer.
      EXPECT_EQ(h.ignored ? std::string(h.ignored) : "", c.ignored) << c.what;
    }
  }
}

// The file is called .png but holds text, so its content decides, not its ending. A file that does
// not exist must end in a ToolError as well.
TEST(ReadPictureAsGray, NamesTheFileThatIsNoImage) {
  ScratchFolder scratch;
  const std::string text = "hello";
  writeFileAtomically(scratch / "t.png", {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  try {
    readPictureAsGray(scratch / "t.png");
    FAIL() << "no error";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.subject(), displayName(scratch / "t.png"));
    EXPECT_NE(std::string(e.what()).find("is not an image"), std::string::npos) << e.what();
  }
  EXPECT_THROW(readPictureAsGray(scratch / "missing.png"), ToolError);
}

}  // namespace
}  // namespace qz::tool
