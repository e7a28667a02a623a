/*
 * Saves small maps into scratch folders and checks what saving, loading and opening leave on disk.
 * The sea level marks which map is found: 10 for the old one, 200 for the new. Interrupted writes
 * are imitated by building the staging or commit folder by hand and then opening the map. The
 * other tests block a save, open a map that is already held, and check that files which are not
 * the map's survive.
 */
#include "store/map_store.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "store/file_io.hpp"
#include "scratch_folder.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// Builds a map of 2 x 3 cells, with (2 + 1) * (3 + 1) = 12 grid samples and 6 levels. The mask is
// 255 strictly above the sea level: at 200 the level 200 gives 0 and 250 gives 255, at 10 just the
// first level gives 0. So the old and the new map differ in the mask as well as in the sea level.
MapData mapWithSeaLevel(std::uint32_t seaLevel) {
  MapData map = MapData::sized(2, 3, 256, seaLevel);
  map.grid = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  map.levels = {0, 50, 100, 150, 200, 250};
  for (std::size_t i = 0; i < map.levels.size(); ++i) map.landMask[i] = map.levels[i] > seaLevel ? 255 : 0;
  return map;
}

// Binary mode keeps line ends as they are on Windows. A file that cannot be opened gives an empty
// string, so a lost file shows as a mismatch with the expected text.
std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// mingw's copy_file cannot overwrite.
void copyOver(const fs::path& from, const fs::path& to) {
  fs::remove(to);
  fs::copy_file(from, to);
}

// The stream is a temporary, closed at the end of the statement, so the text is in the file when
// this returns. An existing file is emptied first.
void put(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// What a run killed at some point of a write leaves, and what the next
// opening makes of it: the old map (sea level 10) or the new one (200).
TEST(MapStore, OpeningFinishesOrRemovesAnInterruptedWrite) {
  struct Case {
    const char* what;
    void (*leave)(const fs::path& map, const fs::path& newFiles);  // newFiles: a saved new map
    std::uint32_t seaLevel;
    const char* note;
  };
  // The folder's name decides the outcome: a staging folder is thrown away though it holds a
  // finished file, and a commit folder is carried through though nothing is left in it.
  const Case cases[] = {
      {"staging folder made, nothing in it", [](const fs::path& m, const fs::path&) { fs::create_directory(m / kStagingFolder); },
       10, "removed an unfinished write"},
      {"staging folder half written",
       [](const fs::path& m, const fs::path& n) {
         // map.json is whole and already says 200 here, so taking over single files from the
         // staging folder would show as the wrong sea level.
         fs::create_directory(m / kStagingFolder);
         fs::copy_file(n / kMapJson, m / kStagingFolder / kMapJson);
         put(m / kStagingFolder / kHeightsPng, "\x89PNG half");
       },
       10, "removed an unfinished write"},
      {"committed, no file moved yet",
       [](const fs::path& m, const fs::path& n) {
         fs::create_directory(m / kCommitFolder);
         for (const char* f : {kMapJson, kHeightsPng, kLevelsPng, kLandPng}) fs::copy_file(n / f, m / kCommitFolder / f);
       },
       200, "finished an interrupted write"},
      {"committed, two files moved",
       [](const fs::path& m, const fs::path& n) {
         // The two moved files are gone from the commit folder, so the map folder mixes new and
         // old files until the opening moves the other two.
         fs::create_directory(m / kCommitFolder);
         for (const char* f : {kMapJson, kHeightsPng}) copyOver(n / f, m / f);
         for (const char* f : {kLevelsPng, kLandPng}) fs::copy_file(n / f, m / kCommitFolder / f);
       },
       200, "finished an interrupted write"},
      {"committed, every file moved", [](const fs::path& m, const fs::path& n) {
         // Nothing is left to move; the empty commit folder still has to go, and the opening still
         // reports a finished write.
         fs::create_directory(m / kCommitFolder);
         for (const char* f : {kMapJson, kHeightsPng, kLevelsPng, kLandPng}) copyOver(n / f, m / f);
       },
       200, "finished an interrupted write"},
  };
  for (const Case& c : cases) {
    ScratchFolder scratch;
    saveMap(mapWithSeaLevel(10), scratch / "m");
    // The new map is saved in a folder of its own, so that the cases copy real, complete files
    // from it.
    saveMap(mapWithSeaLevel(200), scratch / "new");
    put(scratch / "m" / "NOTES.txt", "mine");
    c.leave(scratch / "m", scratch / "new");
    std::ostringstream notes;
    // Read access is enough for the recovery to run; it reports what it did to notes.
    const MapData map = OpenMap(scratch / "m", OpenMap::Access::read, notes).load();
    EXPECT_EQ(map.seaLevel, c.seaLevel) << c.what;
    EXPECT_NE(notes.str().find(c.note), std::string::npos) << c.what << ": " << notes.str();
    EXPECT_FALSE(fs::exists(scratch / "m" / kStagingFolder)) << c.what;
    EXPECT_FALSE(fs::exists(scratch / "m" / kCommitFolder)) << c.what;
    EXPECT_EQ(contents(scratch / "m" / "NOTES.txt"), "mine") << c.what;
  }
}

// Saves a second map over a first one in a folder that also holds a subfolder and a dot file.
// Counting the entries catches a leftover of the write under whatever name, which looking for
// known names would miss.
TEST(MapStore, ReplacesOnlyTheFourFiles) {
  ScratchFolder scratch;
  saveMap(mapWithSeaLevel(10), scratch / "m");
  fs::create_directory(scratch / "m" / "notes");
  put(scratch / "m" / "notes" / "a.txt", "kept");
  put(scratch / "m" / ".hidden", "kept too");
  saveMap(mapWithSeaLevel(200), scratch / "m");
  EXPECT_EQ(loadMap(scratch / "m").seaLevel, 200u);
  EXPECT_EQ(contents(scratch / "m" / "notes" / "a.txt"), "kept");
  EXPECT_EQ(contents(scratch / "m" / ".hidden"), "kept too");
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch / "m")) ++entries;
  EXPECT_EQ(entries, 6u);  // the four files, notes/ and .hidden
}

TEST(MapStore, AFailedWriteKeepsTheOldMapAndLeavesNothing) {
  ScratchFolder scratch;
  saveMap(mapWithSeaLevel(10), scratch / "m");
  std::ostringstream notes;
  // An opening clears away a leftover staging folder, so the obstacle is put there after it.
  OpenMap open(scratch / "m", OpenMap::Access::edit, notes);
  put(scratch / "m" / kStagingFolder, "in the way");  // so the staging folder cannot be made
  try {
    open.save(mapWithSeaLevel(200));
    FAIL() << "no error";
  } catch (const ToolError& e) {
    // Told of the map as typed, never of the staging folder.
    EXPECT_EQ(std::string(e.what()).find(utf8Text(scratch / "m") + ": cannot be changed: "), 0u) << e.what();
    EXPECT_EQ(std::string(e.what()).find(kStagingFolder), std::string::npos) << e.what();
  }
  EXPECT_EQ(loadMap(scratch / "m").seaLevel, 10u);
  // The blocking file itself is gone by now, whether the failed save or the load after it removed
  // it.
  EXPECT_FALSE(fs::exists(scratch / "m" / kStagingFolder));
}

// A writer excludes every other opening; readers exclude only writers.
TEST(MapStore, OneWriterOrManyReaders) {
  using Access = OpenMap::Access;
  struct Case {
    Access held, wanted;
    bool refused;
  };
  const Case cases[] = {{Access::edit, Access::edit, true},     {Access::edit, Access::read, true},
                        {Access::edit, Access::create, true},   {Access::read, Access::edit, true},
                        {Access::read, Access::read, false},    {Access::create, Access::read, true}};
  for (const Case& c : cases) {
    ScratchFolder scratch;
    saveMap(mapWithSeaLevel(10), scratch / "m");
    std::ostringstream notes;
    // The create cases meet a folder that already holds a map, hence force: the refusal looked for
    // is the one for a map in use.
    const MapWrite replace{.force = true};
    // held stays open while the second opening is tried, so the exclusion has to work between two
    // openings of one process too.
    const OpenMap held(scratch / "m", c.held, notes, replace);
    std::string error;
    try {
      OpenMap(scratch / "m", c.wanted, notes, replace);
    } catch (const ToolError& e) {
      error = e.what();
    }
    // Without an exception error stays empty and counts as not refused. In a case that must be
    // refused, an error for another reason fails the check, because its text lacks these words.
    EXPECT_EQ(error.find("is in use by another qzmap") != std::string::npos, c.refused)
        << int(c.held) << " then " << int(c.wanted) << ": " << error;
  }
}

// A folder with a foreign file in it is refused and left as it was; an existing but empty folder
// is accepted.
TEST(MapStore, MakesNoMapOfAFolderOfOtherThings) {
  ScratchFolder scratch;
  fs::create_directories(scratch / "keep");
  put(scratch / "keep" / "note.txt", "precious");
  fs::create_directories(scratch / "empty");
  EXPECT_THROW(saveMap(mapWithSeaLevel(10), scratch / "keep"), ToolError);
  EXPECT_EQ(contents(scratch / "keep" / "note.txt"), "precious");
  EXPECT_FALSE(fs::exists(scratch / "keep" / kMapJson));
  saveMap(mapWithSeaLevel(10), scratch / "empty");
  EXPECT_EQ(loadMap(scratch / "empty").seaLevel, 10u);
}

}  // namespace
}  // namespace qz::tool
