/*
 * Checks how names are shortened, how oversized input is refused and how a file gets a free
 * numbered name. Shortened names are examined byte by byte for a split UTF-8 character. Refusals
 * and write failures are caught and their text compared, since the wording is what the user sees.
 */
#include "store/file_io.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/paths.hpp"
#include "scratch_folder.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// Whether text is whole UTF-8: no character cut at its end.
bool endsOnACharacter(const std::string& text) {
  std::size_t i = text.size();
  std::size_t continuations = 0;
  while (i > 0 && (static_cast<unsigned char>(text[i - 1]) & 0xC0) == 0x80) --i, ++continuations;
  // Empty text is whole; text made of continuation bytes alone is not.
  if (i == 0) return continuations == 0;
  const auto lead = static_cast<unsigned char>(text[i - 1]);
  // For \xC3\xA9 the loop counts one continuation and 0xC3 gives length 2, so 1 + 1 matches; with
  // \xA9 cut off, 0 + 1 does not.
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  return continuations + 1 == length;
}

TEST(NameWithin, KeepsWhatFitsAndShortensTheRestApart) {
  const std::string wide = [] {
    std::string s;
    for (int i = 0; i < 127; ++i) s += "\xC3\xA9";  // é
    return s + "x";
  }();
  struct Case {
    std::string name;
    std::size_t max;
  };
  // wide is 127 * 2 + 1 = 255 bytes. Less a 17-byte tail, limits 244, 243 and 242 leave 227, 226
  // and 225 bytes, so the cut falls both inside and between the two-byte characters.
  const Case cases[] = {{"m", 244}, {std::string(244, 'a'), 244}, {std::string(245, 'a'), 244},
                        {std::string(255, 'b'), 244}, {wide, 244}, {wide, 243}, {wide, 242}};
  for (const Case& c : cases) {
    const std::string within = nameWithin(c.name, c.max);
    EXPECT_LE(within.size(), c.max) << c.name;
    // The last 17 bytes count as the tail that sets shortened names apart; what stands before it
    // must not end inside a character.
    EXPECT_TRUE(endsOnACharacter(within.substr(0, within.size() > 17 ? within.size() - 17 : 0)) ||
                within == c.name)
        << within;
    if (c.name.size() <= c.max) EXPECT_EQ(within, c.name);
    else EXPECT_EQ(within.substr(0, 8), c.name.substr(0, 8)) << "its start shows which name it was";
    EXPECT_EQ(within, nameWithin(c.name, c.max)) << "the same name, the same short name";
  }
  // Long names alike but for their ends stay apart.
  EXPECT_NE(nameWithin(std::string(250, 'a') + "1", 244), nameWithin(std::string(250, 'a') + "2", 244));
}

TEST(RefuseLargerThan, GivesBytesWhereTheRoundedSizesAgree) {
  const auto refusal = [](std::uint64_t size, std::uint64_t limit) {
    try {
      refuseLargerThan("f.r16", limit, "a raw height file", size);
    } catch (const ToolError& e) {
      return std::string(e.what());
    }
    return std::string("no refusal");
  };
  // Both numbers round to 32.0 MiB, which would read as a contradiction.
  EXPECT_EQ(refusal(33570820, 33570818),
            "f.r16: is 33570820 bytes, more than a raw height file can be (at most 33570818 bytes)");
  EXPECT_EQ(refusal(std::uint64_t{1} << 31, 33570818),
            "f.r16: is 2.0 GiB, more than a raw height file can be (at most 32.0 MiB)");
  // Size 0 is refused too, with no figure for the file; 1638400 / 1048576 = 1.5625 shows as 1.6.
  EXPECT_EQ(refusal(0, 1638400), "f.r16: is larger, more than a raw height file can be (at most 1.6 MiB)");
}

// A picture kept under a free name that cannot be written is told under
// the names it would take, never its temporary one.
TEST(WriteFileUnderFreeName, AFailureNamesThePicturesNotTheTemporaryFile) {
  ScratchFolder scratch;
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  try {
    // The folder does not exist, so the write fails before a number is settled, and the subject
    // has N in its place.
    writeFileUnderFreeName(scratch / "missing", "m-view", ".png", bytes);
    FAIL() << "no error";
  } catch (const ToolError& e) {
    EXPECT_EQ(e.subject(), utf8Text(scratch / "missing" / "m-view-N.png")) << e.what();
    EXPECT_EQ(std::string(e.what()).find(".tmp-"), std::string::npos) << e.what();
  }
  // The result is 248 + 6 = 254 bytes long, so a temporary name that added much to it would pass
  // the usual limit of 255.
  EXPECT_EQ(writeFileUnderFreeName(scratch.path(), std::string(248, 'v'), ".png", bytes),
            scratch.path() / (std::string(248, 'v') + "-1.png"))
      << "a stem as long as a name may be leaves room for a short temporary name";
}

}  // namespace
}  // namespace qz::tool
