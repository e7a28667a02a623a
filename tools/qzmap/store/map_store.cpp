#include "store/map_store.hpp"

#include <algorithm>
#include <ostream>
#include <span>
#include <vector>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/paths.hpp"
#include "store/file_io.hpp"
#include "store/output_path.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

// The folder a new map NAME is written into before it is renamed NAME:
// .qzmap-new-NAME, or for a name too long to take the prefix within the
// 255 bytes a file system allows, its start and a hash of the whole name.
fs::path newFolderStaging(const fs::path& folder) {
  const std::string prefix = std::string(kStagingFolder) + "-";
  return folder.parent_path() /
         pathFromUtf8(prefix + nameWithin(utf8Text(folder.filename()), kNameMax - prefix.size()));
}

// A failure of the system while a map is written, told of the map as it
// was typed ("m: cannot be changed: No space left on device"), never of
// the staging names the tool writes through. `notWritable` says what a
// refused permission means there; the system's reason follows it.
template <class Steps>
void tellingOf(const fs::path& map, const std::string& doing, const std::string& notWritable, const Steps& steps) {
  try {
    steps();
  } catch (const SystemCallError& e) {
    throw ToolError(displayName(map), doing + ": " + (e.denied() ? notWritable + " (" + e.reason() + ")" : e.reason()));
  }
}

// A map with a file this user may not write (its mode, its read-only
// attribute) is not changed at all: the mark keeps the whole map.
void refuseReadOnlyFiles(const fs::path& folder) {
  for (const MapFileName& file : kMapFileNames) {
    if (isReadOnlyFile(folder / file.name)) {
      throw ToolError(displayName(folder / file.name), "is read-only; the map is not changed");
    }
  }
}

bool isToolsOwn(const fs::path& name) {
  return name == kStagingFolder || name == kCommitFolder || name == kLockName;
}

// Looks at the entry itself without following links, so a dangling symbolic link counts as there.
bool isThere(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

// What a failed write leaves in its staging folder, removed: the map's
// files by name first, as the mingw build's folder walk cannot reach the
// long paths a long map name makes, then whatever else there is.
void removeStaging(const fs::path& staging) {
  for (const MapFileName& file : kMapFileNames) {
    try {
      if (isThere(staging / file.name)) removeEntry(staging / file.name);
    } catch (const ToolError&) {
      // the walk below tries again
    }
  }
  try {
    removeEntry(staging);
  } catch (const ToolError&) {
    // not empty: the walk below tries again
  }
  std::error_code ignored;
  fs::remove_all(staging, ignored);
}

void removeTree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throw ToolError(displayName(path), "cannot be removed: " + ec.message());
}

// Step 3 of a write: every file still in .qzmap-commit over its name.
void finishCommit(const fs::path& folder) {
  const fs::path commit = folder / kCommitFolder;
  for (const MapFileName& file : kMapFileNames) {
    // A file already moved is no longer in the commit folder and is skipped, so this can be run
    // again after stopping at any file. A write that changed one picture leaves just that one to
    // move.
    if (isThere(commit / file.name)) renameOver(commit / file.name, folder / file.name);
  }
  // The renames are flushed before the commit folder goes, since that folder is what tells the
  // next run there is work left.
  syncFolder(folder);
  removeEntry(commit);
  syncFolder(folder);
}

// What an earlier run left behind, finished or removed; empty when none.
std::string recover(const fs::path& folder) {
  const fs::path staging = folder / kStagingFolder;
  // The commit folder is looked at first: once it exists the new map is decided and must be
  // carried through, while a staging folder was never committed and is dropped.
  if (isThere(folder / kCommitFolder)) {
    if (isThere(staging)) removeTree(staging);
    finishCommit(folder);
    return "finished an interrupted write: the new map is in place";
  }
  if (!isThere(staging)) return "";
  removeTree(staging);
  syncFolder(folder);
  return "removed an unfinished write: the map is as it was";
}

bool needsRecovery(const fs::path& folder) {
  return isThere(folder / kStagingFolder) || isThere(folder / kCommitFolder);
}

// An empty folder may become a map; a folder of other things never does.
bool holdsOnlyToolsOwn(const fs::path& folder) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    if (!isToolsOwn(it->path().filename())) return false;
  }
  // A listing that broke off proves nothing about the rest of the folder, so it is an error rather
  // than a yes.
  if (ec) throw ToolError(displayName(folder), "cannot be read: " + ec.message());
  return true;
}

void lockOrRefuse(FolderLock& lock, const fs::path& folder, FolderLock::Kind kind) {
  if (!lock.tryLock(folder, kind)) {
    throw MapInUse(displayName(folder), "is in use by another qzmap (try again when it is done)");
  }
}

void makeParents(const fs::path& folder, bool parents) {
  std::error_code ec;
  if (parents && folder.has_parent_path()) {
    // Only the folders above are made. The map folder itself must stay absent, since it is to
    // appear by a rename.
    fs::create_directories(folder.parent_path(), ec);
    if (ec) throw ToolError(displayName(folder.parent_path()), "cannot be created: " + ec.message());
  }
}

// A bare name such as alps has no parent path; its parent is the current folder.
fs::path parentOf(const fs::path& folder) { return folder.has_parent_path() ? folder.parent_path() : fs::path("."); }

// Whether path holds exactly these bytes.
bool holds(const fs::path& path, std::span<const std::uint8_t> bytes) {
  std::error_code ec;
  // The size is compared first, so most changed files are told apart without being read. A file
  // that cannot be read counts as different, and save then writes it anew.
  if (!fs::is_regular_file(path, ec) || fs::file_size(path, ec) != bytes.size() || ec) return false;
  try {
    const std::vector<std::uint8_t> there = readFileAtMost(path, bytes.size(), "the file");
    return std::equal(there.begin(), there.end(), bytes.begin(), bytes.end());
  } catch (const ToolError&) {
    return false;
  }
}

}  // namespace

// The place is checked first, then the lock is taken, then leftovers are recovered, and only then
// is the content judged for create: an interrupted commit may be what brings map.json into place.
OpenMap::OpenMap(const fs::path& folder, Access access, std::ostream& notes, const MapWrite& write)
    : folder_(withoutTrailingSeparator(folder)) {
  std::error_code ec;
  if (access == Access::create) {
    checkMapOutputPlace(folder_, write.parents);
    if (!isThere(folder_)) {
      openNewFolder(notes, write.parents);
      return;
    }
    if (!fs::is_directory(folder_, ec)) {
      throw ToolError(displayName(folder_), "exists and is not a map folder; not replaced");
    }
  } else if (!isThere(folder_)) {
    throw ToolError(displayName(folder_), "no such map folder");
  } else if (!fs::is_directory(folder_, ec)) {
    throw ToolError(displayName(folder_), "is not a map folder");
  }
  const bool reads = access == Access::read;
  lockOrRefuse(lock_, folder_, reads ? FolderLock::Kind::shared : FolderLock::Kind::exclusive);
  if (needsRecovery(folder_)) {
    // Recovery changes the folder, so a reader needs the exclusive lock for it and is refused
    // while another reader is there. Another run may have done the work in between; recover then
    // returns an empty text and nothing is noted.
    if (reads) lockOrRefuse(lock_, folder_, FolderLock::Kind::exclusive);
    const std::string done = recover(folder_);
    if (!done.empty()) notes << "recovered " << displayName(folder_) << ": " << done << "\n";
  }
  if (access != Access::create) return;
  if (isMapFolder(folder_)) {
    if (!write.force) checkMapTarget(folder_, write);
  } else if (!holdsOnlyToolsOwn(folder_)) {
    throw ToolError(displayName(folder_), "exists and is not a map folder; not replaced");
  }
}

// The folder beside the map to be, locked; one a killed run left is
// removed first.
void OpenMap::openNewFolder(std::ostream& notes, bool parents) {
  makeParents(folder_, parents);
  const fs::path staging = newFolderStaging(folder_);
  const auto inUse = [&] {
    return MapInUse(displayName(folder_), "is in use by another qzmap (try again when it is done)");
  };
  if (isThere(staging)) {
    if (!lock_.tryLock(staging, FolderLock::Kind::exclusive)) throw inUse();
    lock_.unlock();
    removeTree(staging);
    syncFolder(parentOf(folder_));
    notes << "recovered " << displayName(folder_) << ": removed an unfinished new map\n";
  }
  tellingOf(folder_, "cannot be made", notWritableParent(), [&] { makeFolder(staging); });
  if (!lock_.tryLock(staging, FolderLock::Kind::exclusive)) throw inUse();
  newFolder_ = staging;
}

std::string OpenMap::notWritableParent() const {
  return "its folder " + displayName(parentOf(folder_)) + " is not writable";
}

OpenMap::~OpenMap() {
  if (!newFolder_) return;
  lock_.unlock();
  removeStaging(*newFolder_);
}

bool OpenMap::save(const MapData& map, MapParts changed, const std::optional<fs::path>& unchangedIn) {
  if (newFolder_) {
    saveNewFolder(map, changed, unchangedIn);
    return true;
  }
  const bool inPlace = unchangedIn && *unchangedIn == folder_;
  const fs::path staging = folder_ / kStagingFolder;
  bool staged = false;
  try {
    tellingOf(folder_, "cannot be changed", "its folder is not writable", [&] {
      // One file at a time, so one encoded file is held at once.
      for (const MapFileName& file : kMapFileNames) {
        const bool encoded = !file.part || changed.*(*file.part) || !unchangedIn;
        if (!encoded && inPlace) continue;
        const std::vector<std::uint8_t> bytes =
            encoded ? encodeMapFile(map, file)
                    : readFileAtMost(*unchangedIn / file.name, mapFileLimit(map, file), "a map file");
        const fs::path old = folder_ / file.name;
        if (holds(old, bytes)) continue;
        if (!staged) {
          refuseReadOnlyFiles(folder_);
          makeFolder(staging);
        }
        staged = true;
        writeFileDurably(staging / file.name, bytes, filePermissions(old));
      }
      if (!staged) return;
      syncFolder(staging);
      renameOver(staging, folder_ / kCommitFolder);
    });
  } catch (...) {
    removeStaging(staging);
    throw;
  }
  if (!staged) return false;
  // Committed: a failure from here on leaves the new map for the next
  // command that opens it to put in place.
  tellingOf(folder_, "is written but not yet in place (the next qzmap command on it finishes that)",
            "its folder is not writable", [&] {
              syncFolder(folder_);
              finishCommit(folder_);
            });
  return true;
}

// The whole map into the folder beside it, then one rename makes it.
void OpenMap::saveNewFolder(const MapData& map, MapParts changed, const std::optional<fs::path>& unchangedIn) {
  tellingOf(folder_, "cannot be made", notWritableParent(), [&] {
    for (const MapFileName& file : kMapFileNames) {
      const bool encoded = !file.part || changed.*(*file.part) || !unchangedIn;
      writeFileDurably(*newFolder_ / file.name,
                       encoded ? encodeMapFile(map, file)
                               : readFileAtMost(*unchangedIn / file.name, mapFileLimit(map, file), "a map file"));
    }
    syncFolder(*newFolder_);
    lock_.unlock();  // on Windows the lock's file inside would keep the folder from moving
    renameOver(*newFolder_, folder_);
  });
  newFolder_.reset();
  syncFolder(parentOf(folder_));
}

void saveMap(const MapData& map, const fs::path& folder) {
  // Recovery notes go into this local stream and are discarded.
  std::ostringstream notes;
  OpenMap(folder, OpenMap::Access::create, notes, {.force = true, .parents = true}).save(map);
}

// editMap calls this before reading the source, so a refusal comes early; the constructor checks
// again under the lock.
void checkMapTarget(const fs::path& folder, const MapWrite& write) {
  checkMapOutputPlace(folder, write.parents);
  if (!write.force && isMapFolder(folder)) {
    throw ToolError(displayName(withoutTrailingSeparator(folder)),
                    "is a map already; not replaced (give --force to replace it)");
  }
}

bool isEditInPlace(const fs::path& map, const std::optional<fs::path>& out) {
  std::error_code ec;
  // An out that does not exist yet gives false, so it is treated as another map.
  return !out || fs::equivalent(*out, map, ec);
}

void editMap(const fs::path& folder, const std::optional<fs::path>& out, const MapWrite& write,
             std::ostream& notes, const EditReport& report, const MapEdit& edit) {
  const fs::path target = out.value_or(folder);
  MapData map;
  bool wrote = false;
  if (isEditInPlace(folder, out)) {
    OpenMap open(folder, OpenMap::Access::edit, notes);
    map = open.load(edit.reads);
    edit.apply(map);
    wrote = open.save(map, edit.changes, open.folder());
  } else {
    checkMapTarget(target, write);
    // The source stays locked until its unchanged files are copied.
    const OpenMap source(folder, OpenMap::Access::read, notes);
    map = source.load(edit.reads);
    edit.apply(map);
    wrote = OpenMap(target, OpenMap::Access::create, notes, write).save(map, edit.changes, source.folder());
  }
  if (!wrote) {
    notes << displayName(target) << ": unchanged ("
          << (report.unchanged ? report.unchanged(map) : report.what + ", the same map") << ")\n";
    return;
  }
  reportWritten(notes, target, report.what + ", " + sizeText(map) + ", sea level " + std::to_string(map.seaLevel));
}

}  // namespace qz::tool
