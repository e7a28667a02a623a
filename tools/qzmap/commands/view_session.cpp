#include "commands/view_session.hpp"

#include <algorithm>
#include <ostream>
#include <sstream>
#include <utility>

#include "codec/images.hpp"
#include "map/map_generation.hpp"
#include "platform/paths.hpp"
#include "platform/fresh_seed.hpp"
#include "store/file_io.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {

ViewSession::ViewSession(const QzLibrary& lib, fs::path folder, StampedMap read,
                         std::ostream& out, std::ostream& notes)
    : lib_(lib),
      folder_(std::move(folder)),
      history_(std::move(read.map)),
      loaded_(read.stamp),
      out_(out),
      notes_(notes) {}

std::string ViewSession::note() const {
  // A failure is said until the next key, over the change on disk too.
  if (changedOnDisk_ && unsaved() && !failed_) return "changed on disk, not read: s saves over it";
  return note_;
}

void ViewSession::press(MapKey key) {
  failed_ = false;
  try {
    edit(key);
  } catch (const ToolError& e) {
    report(e.what());
  } catch (const std::bad_alloc&) {
    report("out of memory");
  }
}

void ViewSession::edit(MapKey key) {
  switch (key) {
    case MapKey::invert:
      // The edit adds its census to wraps_, so without this a second inversion would warn about
      // the first one again.
      wraps_.clear();
      history_.apply(invertEdit(lib_, wraps_));
      warnOfWraps(wraps_, notes_);
      note_ = "inverted";
      break;
    case MapKey::flip:
      history_.apply(flipEdit(lib_));
      note_ = "flipped";
      break;
    case MapKey::seaUp: return moveSeaLevel(1);
    case MapKey::seaDown: return moveSeaLevel(-1);
    case MapKey::seaUpTen: return moveSeaLevel(10);
    case MapKey::seaDownTen: return moveSeaLevel(-10);
    case MapKey::generate: return generate();
    case MapKey::undo:
      note_ = history_.undo() ? "undone" : "nothing to undo";
      break;
    case MapKey::save: return save();
  }
}

void ViewSession::moveSeaLevel(int by) {
  const int now = int(map().seaLevel);
  // A step past an end stops at it: from level 4, ten down gives 0, not -6.
  const int level = std::clamp(now + by, 0, int(kMaxSeaLevel));
  // At an end nothing is applied, so undo gets no step that changes nothing.
  if (level == now) {
    note_ = "sea level already " + std::to_string(now);
    return;
  }
  history_.apply(seaEdit(lib_, SeaTarget{level, std::nullopt}));
  note_ = "sea level " + std::to_string(level);
}

// A new map of the same size and sea level, as `generate` makes one: a
// fresh seed for the seeded generation, QZGenRandom's map of that second.
// The generator makes square maps whose height range is at most their
// side; for a map of another shape it refuses, naming the map.
void ViewSession::generate() {
  const MapData& now = map();
  // Built apart from the history, so a refusal by the generator leaves the shown map and its undo
  // steps alone. The reference now points into the history and must not be used after replace.
  MapData next = MapData::sized(now.rows, now.cols, now.heightRange, now.seaLevel);
  generateFromSeed(next, freshSeed(), folder_);
  note_ = "new map, seed " + std::to_string(*next.seed);
  history_.replace(std::move(next));
}

void ViewSession::save() {
  loaded_ = saveStamped(folder_, map(), out_);
  history_.markSaved();
  changedOnDisk_ = false;
  failedAt_.reset();
  reportWritten(out_, folder_, "saved from the view, " + sizeText(map()) + ", sea level " +
                                   std::to_string(map().seaLevel));
  out_.flush();  // as it happens, also into a file or a pipe
  note_ = "saved";
}

// Beside the map folder, named after it: m-view-1.png, m-view-2.png, ...
void ViewSession::keepPicture(std::int32_t width, std::int32_t height,
                              const std::vector<std::uint8_t>& rgb) {
  try {
    fs::path map = withoutTrailingSeparator(folder_);
    if (map.filename() == "." || map.filename() == "..") {
      map = withoutTrailingSeparator(fs::absolute(map));
    }
    const fs::path written = writeFileUnderFreeName(
        map.parent_path(), displayName(map.filename()) + "-view", ".png",
        encodeRgbPng(width, height, rgb));
    std::ostringstream what;
    what << "view of " << displayName(folder_) << ", " << width << " x " << height;
    reportWritten(out_, written, what.str());
    out_.flush();
    note_ = "wrote " + displayName(written);
  } catch (const ToolError& e) {
    report(e.what());
  } catch (const std::bad_alloc&) {
    report("the picture of the view: out of memory");
  }
}

void ViewSession::watch() {
  const MapStamp now = stampMap(folder_);
  if (now == loaded_ || now == failedAt_) return;
  if (unsaved()) {
    if (!changedOnDisk_) notes_ << "qzmap: " << displayName(folder_) << ": changed on disk; the view keeps its unsaved edits and reads nothing\n";
    changedOnDisk_ = true;
    return;
  }
  try {
    StampedMap read = readStamped(folder_, out_);
    out_.flush();  // what recovering it wrote
    history_.reload(std::move(read.map));
    loaded_ = read.stamp;
    changedOnDisk_ = false;
    failedAt_.reset();
    note_ = "read again";
  } catch (const MapInUse&) {
    // A writer is between its steps: look again next time.
  } catch (const ToolError& e) {
    failedAt_ = now;
    report(e.what());
  } catch (const std::bad_alloc&) {
    failedAt_ = now;
    report(displayName(folder_) + ": out of memory");
  }
}

void ViewSession::report(const std::string& failure) {
  notes_ << "qzmap: " << failure << "\n" << std::flush;
  note_ = failure;
  failed_ = true;
}

}  // namespace qz::tool
