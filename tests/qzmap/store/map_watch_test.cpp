/*
 * Checks the stamps that tell whether a map on disk has changed, and the reads and writes that
 * return them. A stamp from saveStamped or readStamped must equal the one stampMap takes of the
 * same files, so stamps from different sources can be compared directly. Further tests cover the
 * modes of replaced files, a map locked by a writer, and two helpers that must not replace an
 * existing file.
 */
#include "store/map_watch.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/system_files.hpp"
#include "scratch_folder.hpp"
#include "store/file_io.hpp"
#include "store/map_folder.hpp"
#include "store/map_store.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// Grid and levels do not depend on the sea level, so two of these maps differ in the sea level
// and, where a level lies between the two values, in the mask.
MapData mapWithSeaLevel(std::uint32_t seaLevel) {
  MapData map = MapData::sized(2, 3, 256, seaLevel);
  map.levels = {0, 50, 100, 150, 200, 250};
  for (std::size_t i = 0; i < map.levels.size(); ++i) map.landMask[i] = map.levels[i] > seaLevel ? 255 : 0;
  return map;
}

TEST(MapStamp, ChangesWithEveryWriteOfTheMapOnly) {
  ScratchFolder scratch;
  const fs::path m = scratch / "m";
  // The folder itself does not exist yet, and that is no error.
  EXPECT_EQ(stampMap(m), MapStamp{}) << "no files, no stamps";
  saveMap(mapWithSeaLevel(100), m);
  const MapStamp first = stampMap(m);
  for (const auto& file : first.files) EXPECT_TRUE(file);
  // Stamping reads without changing anything, so a second stamp is equal.
  EXPECT_EQ(stampMap(m), first);
  std::ofstream(m / "notes.txt") << "a person's file";
  EXPECT_EQ(stampMap(m), first) << "other files are not the map";
  std::ostringstream notes;
  const MapStamp saved = saveStamped(m, mapWithSeaLevel(20), notes);
  EXPECT_NE(saved, first);
  EXPECT_EQ(stampMap(m), saved);
  const StampedMap read = readStamped(m, notes);
  EXPECT_EQ(read.map.seaLevel, 20u);
  EXPECT_EQ(read.stamp, saved);
  // The same bytes written again: no file changes, so none is written and
  // the stamp stays; other bytes give another.
  EXPECT_EQ(saveStamped(m, mapWithSeaLevel(20), notes), saved);
  // Levels from 50 up lie above both 20 and 21, so the masks are the same and the sea level alone
  // must change the stamp.
  EXPECT_NE(saveStamped(m, mapWithSeaLevel(21), notes), saved);
}

// The view saves through the store: the files it replaces keep their
// modes (POSIX; Windows has none to keep).
#ifndef _WIN32
TEST(SaveStamped, KeepsEachFilesMode) {
  ScratchFolder scratch;
  const fs::path m = scratch / "m";
  saveMap(mapWithSeaLevel(100), m);
  using fs::perms;
  // The modes are 0600, 0640, 0604 and 0760, in the order of kMapFileNames. They differ so that a
  // mode carried to the wrong file shows.
  const perms modes[] = {perms::owner_read | perms::owner_write,
                         perms::owner_read | perms::owner_write | perms::group_read,
                         perms::owner_read | perms::owner_write | perms::others_read,
                         perms::owner_all | perms::group_read | perms::group_write};
  for (std::size_t i = 0; i < std::size(kMapFileNames); ++i) fs::permissions(m / kMapFileNames[i].name, modes[i]);
  const MapStamp old = stampMap(m);
  std::ostringstream notes;
  const MapStamp saved = saveStamped(m, mapWithSeaLevel(20), notes);
  // Files whose bytes stay the same are not written, and their modes would prove nothing. Going
  // from 100 to 20 changes the sea level and turns the mask of levels 50 and 100 from 0 to 255, so
  // these two files really are replaced.
  EXPECT_NE(saved.files[0], old.files[0]) << "map.json is written";
  EXPECT_NE(saved.files[3], old.files[3]) << "land.png is written";
  for (std::size_t i = 0; i < std::size(kMapFileNames); ++i) {
    EXPECT_EQ(fs::status(m / kMapFileNames[i].name).permissions(), modes[i]) << kMapFileNames[i].name;
  }
}
#endif

TEST(ReadStamped, TellsAMapInUseApart) {
  ScratchFolder scratch;
  const fs::path m = scratch / "m";
  saveMap(mapWithSeaLevel(100), m);
  std::ostringstream notes;
  {
    // Stands in for another program that is writing the map. The lock ends with this block, and
    // the same read must then succeed.
    FolderLock writer;
    ASSERT_TRUE(writer.tryLock(m, FolderLock::Kind::exclusive));
    EXPECT_THROW(readStamped(m, notes), MapInUse);
    EXPECT_THROW(saveStamped(m, mapWithSeaLevel(1), notes), MapInUse);
  }
  EXPECT_EQ(readStamped(m, notes).map.seaLevel, 100u);
  // MapInUse is caught by itself ahead of ToolError, so that a missing map reported as one in use
  // fails the test.
  try {
    readStamped(scratch / "nowhere", notes);
    FAIL() << "read a missing map";
  } catch (const MapInUse&) {
    FAIL() << "a missing map is not in use";
  } catch (const ToolError& e) {
    EXPECT_NE(std::string(e.what()).find("no such map folder"), std::string::npos) << e.what();
  }
}

// Numbers 1 and 3 are taken, so the first write fills the gap at 2 and the second goes on to 4.
// The sizes tell whose file is whose: 3 bytes for the written ones, 4 and 8 for the two that were
// there.
TEST(WriteFileUnderFreeName, TakesTheFirstFreeNameAndNeverReplacesAFile) {
  ScratchFolder scratch;
  std::ofstream(scratch / "m-view-1.png") << "mine";
  std::ofstream(scratch / "m-view-3.png") << "mine too";
  const std::vector<std::uint8_t> bytes{1, 2, 3};
  EXPECT_EQ(writeFileUnderFreeName(scratch.path(), "m-view", ".png", bytes), scratch / "m-view-2.png");
  EXPECT_EQ(writeFileUnderFreeName(scratch.path(), "m-view", ".png", bytes), scratch / "m-view-4.png");
  EXPECT_EQ(fs::file_size(scratch / "m-view-2.png"), 3u);
  EXPECT_EQ(fs::file_size(scratch / "m-view-1.png"), 4u);
  EXPECT_EQ(fs::file_size(scratch / "m-view-3.png"), 8u);
  std::size_t entries = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(scratch.path())) ++entries;
  EXPECT_EQ(entries, 4u) << "no temporary file is left";
}

// A plain POSIX rename silently replaces its target. The files have 1 and 2 bytes, so the sizes
// show that the refused rename left b alone and that c is the former a.
TEST(RenameIfFree, RefusesAnExistingName) {
  ScratchFolder scratch;
  std::ofstream(scratch / "a") << "a";
  std::ofstream(scratch / "b") << "bb";
  EXPECT_FALSE(renameIfFree(scratch / "a", scratch / "b"));
  EXPECT_EQ(fs::file_size(scratch / "b"), 2u);
  EXPECT_TRUE(fs::exists(scratch / "a"));
  EXPECT_TRUE(renameIfFree(scratch / "a", scratch / "c"));
  EXPECT_FALSE(fs::exists(scratch / "a"));
  EXPECT_EQ(fs::file_size(scratch / "c"), 1u);
}

}  // namespace
}  // namespace qz::tool
