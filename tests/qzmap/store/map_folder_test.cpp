/*
 * Checks that a map folder survives saving and loading, and that a bad one is refused with a
 * message naming the file at fault. Each test works in its own scratch folder, saving a small map
 * there and then loading it, editing it or spoiling one of its files. Saving must also replace an
 * older map completely, yet leave alone a folder that holds no map.
 */
#include "store/map_folder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/system_files.hpp"
#include "store/file_io.hpp"
#include "store/picture_files.hpp"
#include "store/map_store.hpp"
#include "scratch_folder.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// A 2 x 3 map with heights at both ends of the 16-bit range.
MapData smallMap() {
  MapData map = MapData::sized(2, 3, 512, 100);
  // Heights belong to samples, one more each way than cells: 3 x 4 = 12 heights against 2 x 3 = 6
  // levels.
  map.grid = {-32768, -1, 0, 1, 200, 32767, -300, 7, 8, 9, 10, 11};
  map.levels = {0, 100, 101, 255, 7, 200};
  // Loading checks the mask against the levels, so it has to follow the same rule: land is
  // strictly above the sea level. Levels 100 and 101 test both sides of that border, giving 0 and
  // 255.
  for (std::size_t i = 0; i < map.levels.size(); ++i) map.landMask[i] = map.levels[i] > 100 ? 255 : 0;
  return map;
}

// The keys the tool does not know are not compared here; the test that uses them does so itself.
void expectEqualMaps(const MapData& a, const MapData& b) {
  EXPECT_EQ(a.rows, b.rows);
  EXPECT_EQ(a.cols, b.cols);
  EXPECT_EQ(a.heightRange, b.heightRange);
  EXPECT_EQ(a.seaLevel, b.seaLevel);
  EXPECT_EQ(a.seed, b.seed);
  EXPECT_EQ(a.grid, b.grid);
  EXPECT_EQ(a.levels, b.levels);
  EXPECT_EQ(a.landMask, b.landMask);
}

// Returns an empty text when the folder loads, so a search for an expected message then fails.
// Exceptions of other types pass through and fail the test.
std::string errorOf(const fs::path& folder) {
  try {
    loadMap(folder);
  } catch (const ToolError& e) {
    return e.what();
  }
  return "";
}

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(MapFolder, SavesAndLoadsEveryBuffer) {
  ScratchFolder scratch;
  saveMap(smallMap(), scratch / "m");
  expectEqualMaps(loadMap(scratch / "m"), smallMap());
  // The height file holds height + 32768.
  const Gray16 heights = readGray16(scratch / "m" / kHeightsPng);
  EXPECT_EQ(heights.width, 4);
  EXPECT_EQ(heights.height, 3);
  // Pixels 0, 2 and 5 hold the heights -32768, 0 and 32767, which shows that the offset uses the
  // whole unsigned range without wrapping.
  EXPECT_EQ(heights.pixels[0], 0);
  EXPECT_EQ(heights.pixels[2], 32768);
  EXPECT_EQ(heights.pixels[5], 65535);
}

// A generated map keeps its seed, across the whole 32-bit range; a map
// without one, as imported and older maps are, stays without.
TEST(MapFolder, KeepsASeedWhereThereIsOne) {
  // Seed 0 is a real seed and must not be taken for a missing one.
  for (const std::optional<std::uint32_t> seed :
       {std::optional<std::uint32_t>(), std::optional<std::uint32_t>(0u),
        std::optional<std::uint32_t>(4294967295u)}) {
    ScratchFolder scratch;
    MapData map = smallMap();
    map.seed = seed;
    saveMap(map, scratch / "m");
    EXPECT_EQ(loadMap(scratch / "m").seed, seed);
    const auto json = readFileAtMost(scratch / "m" / kMapJson, 4096, "a map description");
    // A map without a seed must not write the key at all, not even as null or 0.
    EXPECT_EQ(contains(std::string(json.begin(), json.end()), "\"seed\""), seed.has_value());
  }
}

// Keys of map.json the tool does not know travel with the map, values as
// they were; the same name in different objects is no duplicate.
TEST(MapFolder, KeepsKeysItDoesNotKnow) {
  ScratchFolder scratch;
  saveMap(smallMap(), scratch / "m");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before loadMap reads it.
  std::ofstream(scratch / "m" / kMapJson)
      << R"({"rows": 2, "cols": 3, "author": "Ann", "heightRange": 512, "seaLevel": 100,)"
      << R"( "notes": {"rows": [1, 2.5, null], "é": true}, "zero": 0})";
  MapData map = loadMap(scratch / "m");
  // The three are author, notes and zero. The rows inside notes belongs to that object and must
  // not disturb the map's own.
  ASSERT_EQ(map.otherKeys.size(), 3u);
  map.seaLevel = 0;  // an edit
  // The mask has to follow the new sea level, or the saved map would be refused on loading. At sea
  // level 0 every cell but the one at level 0 is land.
  map.landMask.assign(map.levels.size(), 255);
  map.landMask[0] = 0;  // level 0
  saveMap(map, scratch / "m");
  const MapData again = loadMap(scratch / "m");
  EXPECT_EQ(again.seaLevel, 0u);
  EXPECT_EQ(again.otherKeys, map.otherKeys);
  const auto bytes = readFileAtMost(scratch / "m" / kMapJson, 4096, "a map description");
  const std::string text(bytes.begin(), bytes.end());
  // Looks at the raw text as well, since comparing parsed keys would not show, for instance, that
  // the accented key had been escaped.
  for (const char* part : {"\"author\": \"Ann\"", "\"zero\": 0", "\"é\": true", "2.5", "null"}) {
    EXPECT_TRUE(contains(text, part)) << part << " not in " << text;
  }
}

TEST(MapFolder, ReplacesAMapWholeAndLeavesNothingBehind) {
  ScratchFolder scratch;
  // The first map has another size, so any file of it left behind would disagree with the new
  // map.json.
  saveMap(MapData::sized(4, 4, 256, 0), scratch / "m");
  saveMap(smallMap(), scratch / "m");
  expectEqualMaps(loadMap(scratch / "m"), smallMap());
  std::size_t entries = 0;
  // Counts what lies beside the map folder: a temporary or backup folder left by the save would
  // make it more than one.
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch.path())) ++entries;
  EXPECT_EQ(entries, 1u);
}

TEST(MapFolder, NeverReplacesAFolderThatIsNoMap) {
  ScratchFolder scratch;
  fs::create_directories(scratch / "keep");
  std::ofstream(scratch / "keep" / "note.txt") << "precious";
  EXPECT_THROW(saveMap(smallMap(), scratch / "keep"), ToolError);
  EXPECT_TRUE(fs::exists(scratch / "keep" / "note.txt"));
  // The refusal must come before anything is written, so not even a map.json may appear.
  EXPECT_FALSE(fs::exists(scratch / "keep" / kMapJson));
}

// Each way the files of a folder can disagree, and the file that is named.
TEST(MapFolder, NamesTheFileThatDisagrees) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*spoil)(const fs::path& folder);
    const char* file;
    const char* problem;
  };
  // Each case breaks one thing and leaves the rest valid, so that no other check can answer first.
  // The 8-bit height grid, for example, keeps the right 4 x 3 size. In the nested duplicate, the
  // key inside b is a different object's and only the second one in notes counts.
  const Case cases[] = {
      {"land mask of another sea level",
       [](const fs::path& m) {
         // copy_file fails on an existing target by default, so the mask is removed first. The
         // copied levels start with 0, which is also right for a mask, so the first disagreement
         // is level 100 in column 1, where 0 is due.
         fs::remove(m / kLandPng);
         fs::copy_file(m / kLevelsPng, m / kLandPng);
       },
       kLandPng, "disagrees with levels.png at sea level 100 (row 0, column 1)"},
      {"level map of another size",
       [](const fs::path& m) { writeFileDurably(m / kLevelsPng, encodeGray8Png({3, 3, std::vector<std::uint8_t>(9)})); },
       kLevelsPng, "is 3 x 3 pixels, map.json asks for 3 x 2"},
      {"8-bit height grid",
       [](const fs::path& m) { writeFileDurably(m / kHeightsPng, encodeGray8Png({4, 3, std::vector<std::uint8_t>(12)})); },
       kHeightsPng, "is not a 16-bit grayscale image"},
      {"missing level map", [](const fs::path& m) { fs::remove(m / kLevelsPng); }, kLevelsPng, "no such file"},
      {"truncated JSON", [](const fs::path& m) { std::ofstream(m / kMapJson) << "{\"rows\": 2,"; },
       kMapJson, "is not a JSON object"},
      {"rows not an integer",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": "2", "cols": 3, "heightRange": 512, "seaLevel": 100})"; },
       kMapJson, "\"rows\" is not an integer"},
      {"a key twice",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 100, "seaLevel": 7})"; },
       kMapJson, "has the key \"seaLevel\" twice"},
      {"a key twice in an object of the user's",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 100, "notes": {"a": 1, "b": {"a": 2}, "a": 3}})"; },
       kMapJson, "has the key \"a\" twice"},
      {"sea level out of range",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 256})"; },
       kMapJson, "\"seaLevel\" is 256, not in 0..255"},
      {"another height offset",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 100, "heightOffset": 0})"; },
       kMapJson, "\"heightOffset\" is 0"},
      {"negative seed",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 100, "seed": -1})"; },
       kMapJson, "\"seed\" is -1, not in 0..4294967295"},
      {"seed past 32 bits",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 100, "seed": 4294967296})"; },
       kMapJson, "\"seed\" is 4294967296, not in 0..4294967295"},
      {"seed as text",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "heightRange": 512, "seaLevel": 100, "seed": "7"})"; },
       kMapJson, "\"seed\" is not an integer"},
      {"no height range",
       [](const fs::path& m) { std::ofstream(m / kMapJson) << R"({"rows": 2, "cols": 3, "seaLevel": 100})"; },
       kMapJson, "has no \"heightRange\""},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    saveMap(smallMap(), scratch / "m");
    c.spoil(scratch / "m");
    const std::string error = errorOf(scratch / "m");
    // File name and problem are searched for as one text, so a right message about the wrong file
    // does not pass.
    EXPECT_TRUE(contains(error, displayName(scratch / "m" / c.file) + ": " + c.problem))
        << c.what << ": " << error;
  }
}

TEST(MapFolder, NamesAMissingFolder) {
  ScratchFolder scratch;
  EXPECT_TRUE(contains(errorOf(scratch / "none"), "no such map folder"));
}

}  // namespace
}  // namespace qz::tool
