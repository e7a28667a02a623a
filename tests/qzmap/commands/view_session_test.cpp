/*
 * Drives a ViewSession without a window: keys arrive through press, and watch is called by hand to
 * look for changes on disk. Each test saves a map into a scratch folder, opens a session over it,
 * and compares the session's map, note, version and unsaved state with what the folder and the two
 * streams then hold. An unchanged version is the sign that the session's map was left alone. Most
 * of the cases turn on one rule: a change on disk is taken in only while the session has no
 * unsaved edits.
 */
#include "commands/view_session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/system_files.hpp"
#include "qz/seeded_generation.hpp"
#include "scratch_folder.hpp"
#include "store/map_folder.hpp"
#include "store/map_store.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

MapData generated(std::uint32_t seaLevel) {
  MapData map = MapData::sized(256, 256, 256, seaLevel);
  // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
  // stand in a function that returns a map.
  EXPECT_EQ(seeded::generate({map.grid, map.landMask, map.levels}, 256, 256, 256, seaLevel, 7),
            seeded::Status::generated);
  // generate is handed only the arrays, so the seed has to be recorded here.
  map.seed = 7;
  return map;
}

bool sameMap(const MapData& a, const MapData& b) {
  return a.rows == b.rows && a.cols == b.cols && a.heightRange == b.heightRange &&
         a.seaLevel == b.seaLevel && a.grid == b.grid && a.levels == b.levels &&
         a.landMask == b.landMask && a.seed == b.seed;
}

// A map on disk and a view's session over it.
struct Viewed {
  ScratchFolder scratch;
  fs::path folder = scratch / "m";
  std::ostringstream out, notes;
  // Optional, because the map must be saved before a session can read it, which happens in the
  // constructor's body. Declared last, it is destroyed before the streams it writes to and before
  // the folder.
  std::optional<ViewSession> session;

  explicit Viewed(const MapData& map) {
    saveMap(map, folder);
    session.emplace(qzLibrary(), folder, readStamped(folder, notes), out, notes);
  }
  MapData onDisk() const { return loadMap(folder); }
};

// The same edit as the command's, through the same rule.
MapData edited(MapData map, const MapEdit& edit) {
  edit.apply(map);
  return map;
}

TEST(ViewSession, KeysEditThroughTheCommandsRulesAndSSaves) {
  const MapData original = generated(128);
  Viewed v(original);
  std::vector<InversionWraps> wraps;
  v.session->press(MapKey::invert);
  EXPECT_TRUE(v.session->unsaved());
  EXPECT_EQ(v.session->note(), "inverted");
  EXPECT_TRUE(sameMap(v.session->map(), edited(original, invertEdit(qzLibrary(), wraps))));
  EXPECT_TRUE(sameMap(v.onDisk(), original)) << "nothing is written before s";
  v.session->press(MapKey::seaUpTen);
  v.session->press(MapKey::seaDown);
  // 128 + 10 - 1.
  EXPECT_EQ(v.session->map().seaLevel, 137u);
  v.session->press(MapKey::save);
  EXPECT_FALSE(v.session->unsaved());
  EXPECT_TRUE(sameMap(v.onDisk(), v.session->map()));
  EXPECT_NE(v.out.str().find("(saved from the view, 256 x 256, sea level 137)"), std::string::npos)
      << v.out.str();
  v.session->press(MapKey::flip);
  v.session->press(MapKey::undo);
  EXPECT_FALSE(v.session->unsaved()) << "undone back to the saved map";
  // From 137, eleven presses reach 247 and the twelfth stops at 255 instead of 257; the rest find
  // the level already at its limit, which the note then says.
  for (int i = 0; i < 30; ++i) v.session->press(MapKey::seaUpTen);
  EXPECT_EQ(v.session->map().seaLevel, 255u);
  EXPECT_EQ(v.session->note(), "sea level already 255");
}

TEST(ViewSession, NMakesANewMapOfTheSameSizeOnlyWhereTheGeneratorCan) {
  Viewed v(generated(40));
  v.session->press(MapKey::generate);
  const MapData& next = v.session->map();
  EXPECT_EQ(next.rows, 256);
  EXPECT_EQ(next.seaLevel, 40u);
  ASSERT_TRUE(next.seed);
  EXPECT_EQ(v.session->note(), "new map, seed " + std::to_string(*next.seed));
  // The seed the session reports must be enough to make the same map again, so it is run through
  // the generator directly and the results compared.
  MapData again = MapData::sized(256, 256, 256, 40);
  ASSERT_EQ(seeded::generate({again.grid, again.landMask, again.levels}, 256, 256, 256, 40, *next.seed),
            seeded::Status::generated);
  EXPECT_EQ(again.grid, next.grid);
  EXPECT_EQ(again.levels, next.levels);
  // 256 x 512 is outside the generator's limits, so the key must leave the map and its version
  // alone and give the generator's own reason.
  MapData oblong = MapData::sized(256, 512, 256, 10);
  Viewed w(oblong);
  const auto before = w.session->version();
  w.session->press(MapKey::generate);
  EXPECT_EQ(w.session->version(), before);
  const std::string refusal = seeded::describe(seeded::Status::outsideGeneratorLimits);
  EXPECT_NE(w.session->note().find(refusal), std::string::npos) << w.session->note();
  EXPECT_NE(w.notes.str().find("qzmap: "), std::string::npos);
}

TEST(ViewSession, ReadsAChangeOnDiskOnceNoWriterHoldsTheMap) {
  Viewed v(generated(128));
  const auto first = v.session->version();
  v.session->watch();
  EXPECT_EQ(v.session->version(), first) << "nothing changed";
  saveMap(generated(90), v.folder);
  {
    // The lock lives only as long as this block. The watch inside it must pass over the change
    // silently without marking it as seen, or the watch after the block would have nothing left to
    // read.
    FolderLock writer;
    ASSERT_TRUE(writer.tryLock(v.folder, FolderLock::Kind::exclusive));
    v.session->watch();
    EXPECT_EQ(v.session->version(), first) << "read while a writer held the map";
    EXPECT_EQ(v.notes.str(), "") << "a writer at work is no failure";
  }
  v.session->watch();
  EXPECT_NE(v.session->version(), first);
  EXPECT_EQ(v.session->map().seaLevel, 90u);
  EXPECT_EQ(v.session->note(), "read again");
  EXPECT_FALSE(v.session->unsaved());
}

TEST(ViewSession, KeepsUnsavedEditsOverAChangeOnDisk) {
  Viewed v(generated(128));
  v.session->press(MapKey::flip);
  saveMap(generated(70), v.folder);
  const auto editedVersion = v.session->version();
  v.session->watch();
  EXPECT_EQ(v.session->version(), editedVersion);
  EXPECT_EQ(v.session->map().seaLevel, 128u);
  EXPECT_EQ(v.session->note(), "changed on disk, not read: s saves over it");
  EXPECT_NE(v.notes.str().find("m: changed on disk; the view keeps its unsaved edits"),
            std::string::npos);
  // Undo brings back the map as it was loaded, so nothing is unsaved any more. The change noticed
  // earlier must still be pending for the next watch to read it.
  v.session->press(MapKey::undo);
  v.session->watch();
  EXPECT_EQ(v.session->map().seaLevel, 70u) << "undone, the other map comes in";
  // s over a change on disk writes the window's map.
  v.session->press(MapKey::invert);
  saveMap(generated(60), v.folder);
  v.session->watch();
  v.session->press(MapKey::save);
  EXPECT_TRUE(sameMap(v.onDisk(), v.session->map()));
  // The save changed the files too; if the session did not count them as its own, this watch would
  // replace the note with "read again".
  v.session->watch();
  EXPECT_EQ(v.session->note(), "saved") << "its own save is not read again";
}

TEST(ViewSession, ASaveThatFailsSaysWhyOverAChangeOnDisk) {
  Viewed v(generated(128));
  v.session->press(MapKey::invert);
  // A vanished folder counts as a change on disk as well, and gives the save below nowhere to
  // write.
  fs::remove_all(v.folder);
  v.session->watch();
  EXPECT_EQ(v.session->note(), "changed on disk, not read: s saves over it");
  v.session->press(MapKey::save);
  EXPECT_TRUE(v.session->unsaved()) << "the edits stay";
  EXPECT_NE(v.session->note().find("no such map folder"), std::string::npos) << v.session->note();
  EXPECT_NE(v.notes.str().find("qzmap: " + v.session->note() + "\n"), std::string::npos) << v.notes.str();
  // Until the next key: then the map on disk is news again.
  v.session->press(MapKey::seaUp);
  // No watch is called since the failed save, so the note about the disk comes back with the key
  // press itself, in place of one about the sea level.
  EXPECT_EQ(v.session->note(), "changed on disk, not read: s saves over it");
  // A folder made again takes the save.
  saveMap(generated(60), v.folder);
  v.session->press(MapKey::save);
  EXPECT_EQ(v.session->note(), "saved");
  // 128 plus the one seaUp: the edit made after the failed save is in the file.
  EXPECT_EQ(v.onDisk().seaLevel, 129u);
}

// What a stream's sink holds whenever it is flushed.
class FlushRecorder : public std::stringbuf {
 public:
  std::string flushed;

 protected:
  // An ostream's flush ends up here. Copying the whole buffer at that moment lets a test compare
  // flushed with str(): they differ as soon as something was written after the last flush.
  int sync() override {
    flushed = str();
    return 0;
  }
};

TEST(ViewSession, WroteLinesAreFlushedAsTheyAreWritten) {
  Viewed v(generated(128));
  FlushRecorder sink;
  std::ostream out(&sink);
  // A second session over the same folder, because the string stream in Viewed cannot show whether
  // it was flushed.
  ViewSession session(qzLibrary(), v.folder, readStamped(v.folder, v.notes), out, v.notes);
  session.press(MapKey::flip);
  session.press(MapKey::save);
  EXPECT_NE(sink.flushed.find("wrote "), std::string::npos) << "not flushed: " << sink.str();
  EXPECT_EQ(sink.flushed, sink.str());
  session.keepPicture(16, 8, std::vector<std::uint8_t>(16 * 8 * 3, 90));
  EXPECT_NE(sink.flushed.find("m-view-1.png (view of "), std::string::npos) << "not flushed: " << sink.str();
  EXPECT_EQ(sink.flushed, sink.str());
}

TEST(ViewSession, ABrokenMapOnDiskIsReportedOnceAndKeptOut) {
  Viewed v(generated(128));
  const auto first = v.session->version();
  // The temporary stream closes at the end of this statement, so the broken text is on disk before
  // the first watch.
  std::ofstream(v.folder / kMapJson) << "{ not json";
  v.session->watch();
  v.session->watch();
  EXPECT_EQ(v.session->version(), first);
  const std::string notes = v.notes.str();
  EXPECT_NE(notes.find("map.json"), std::string::npos) << notes;
  // The first and the last place of the prefix coincide only if the second watch added no report.
  EXPECT_EQ(notes.find("qzmap:"), notes.rfind("qzmap:")) << "reported more than once: " << notes;
}

TEST(ViewSession, PWritesThePictureBesideTheMapUnderAFreeName) {
  Viewed v(generated(128));
  // Takes the first name the session would choose. The picture must go to the next number, and the
  // 4 bytes written here must survive.
  std::ofstream(v.scratch / "m-view-1.png") << "mine";
  const std::vector<std::uint8_t> rgb(16 * 8 * 3, 200);
  v.session->keepPicture(16, 8, rgb);
  EXPECT_TRUE(fs::exists(v.scratch / "m-view-2.png"));
  EXPECT_EQ(fs::file_size(v.scratch / "m-view-1.png"), 4u);
  EXPECT_EQ(v.session->note().rfind("wrote ", 0), 0u) << v.session->note();
  EXPECT_NE(v.out.str().find("m-view-2.png (view of "), std::string::npos) << v.out.str();
}

}  // namespace
}  // namespace qz::tool
