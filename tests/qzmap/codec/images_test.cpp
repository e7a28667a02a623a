/*
 * Pins the weights that turn colour into gray, then checks which encoded pictures are read as
 * heights. The two overloads of encoded build the input for decodeHeightPicture: raw bytes, plus
 * the header that readPictureHeader finds in them.
 */
#include "codec/images.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tool_error.hpp"

namespace qz::tool {
namespace {

// Pure red gives 255 x 0.299 = 76.245, so 76; 10,20,30 gives 2.99 + 11.74 + 3.42 = 18.15, so 18.
TEST(Luma, Bt601WeightsRoundedHalfUp) {
  struct Case { std::uint8_t r, g, b, y; };
  for (const Case c : {Case{0, 0, 0, 0}, Case{255, 255, 255, 255}, Case{255, 0, 0, 76},
                       Case{0, 255, 0, 150}, Case{0, 0, 255, 29}, Case{100, 100, 100, 100},
                       Case{10, 20, 30, 18}, Case{1, 1, 0, 1}}) {
    EXPECT_EQ(luma(c.r, c.g, c.b), c.y) << int(c.r) << "," << int(c.g) << "," << int(c.b);
  }
}

EncodedPicture encoded(std::vector<std::uint8_t> bytes) {
  EncodedPicture picture{std::move(bytes), {}};
  // Reads the member, because the parameter was emptied by the move above.
  picture.header = readPictureHeader(picture.bytes, "p");
  return picture;
}
EncodedPicture encoded(const std::string& text) {
  return encoded(std::vector<std::uint8_t>(text.begin(), text.end()));
}

// Heights come from one gray channel of two bytes a sample, in either
// format; the PGM's maximum travels with its samples.
TEST(HeightPictures, GrayOfTwoBytesASampleInEitherFormat) {
  using namespace std::string_literals;
  // The s suffix keeps the zero byte inside the samples; a plain literal would end there.
  const HeightPicture pgm = decodeHeightPicture(encoded("P5 2 1 4095\n\x0f\xff\x00\x07"s), "p");
  EXPECT_EQ(pgm.samples.pixels, (std::vector<std::uint16_t>{4095, 7}));
  EXPECT_EQ(pgm.maxSample, 4095);
  EXPECT_EQ(pgm.ignored, nullptr);
  const HeightPicture png = decodeHeightPicture(encoded(encodeGray16Png({2, 1, {0x8001, 0xFFFF}})), "p");
  EXPECT_EQ(png.samples.pixels, (std::vector<std::uint16_t>{0x8001, 0xFFFF}));
  EXPECT_EQ(png.maxSample, 65535);
  // Three channels, a one-byte PGM and a one-byte PNG: each breaks one condition.
  for (const EncodedPicture& levels :
       {encoded("P6 1 1 65535\n\x0f\xff\x00\x07\x00\x00"s), encoded("P5 1 1 255\n\x07"s),
        encoded(encodeGray8Png({1, 1, {7}}))}) {
    try {
      decodeHeightPicture(levels, "p");
      ADD_FAILURE() << "taken for heights: " << levels.header.channels << " channels";
    } catch (const ToolError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a 16-bit grayscale image"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace qz::tool
