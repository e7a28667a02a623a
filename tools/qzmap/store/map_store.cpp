#include "store/map_store.hpp"

#include <ostream>
#include <sstream>
#include <string>
#include <system_error>

#include "store/file_io.hpp"
#include "store/output_path.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;

namespace qz::tool {
namespace {

constexpr const char* kMapFiles[] = {kMapJson, kHeightsPng, kLevelsPng, kLandPng};

bool isToolsOwn(const fs::path& name) {
  return name == kStagingFolder || name == kCommitFolder || name == kLockName;
}

bool isThere(const fs::path& path) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(path, ec));
}

void removeTree(const fs::path& path) {
  std::error_code ec;
  fs::remove_all(path, ec);
  if (ec) throw ToolError(displayName(path), "cannot be removed: " + ec.message());
}

// Step 3 of a write: every file still in .qzmap-commit over its name.
void finishCommit(const fs::path& folder) {
  const fs::path commit = folder / kCommitFolder;
  for (const char* name : kMapFiles) {
    if (isThere(commit / name)) renameOver(commit / name, folder / name);
  }
  syncFolder(folder);
  removeEntry(commit);
  syncFolder(folder);
}

// What an earlier run left behind, finished or removed; empty when none.
std::string recover(const fs::path& folder) {
  const fs::path staging = folder / kStagingFolder;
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
  if (ec) throw ToolError(displayName(folder), "cannot be read: " + ec.message());
  return true;
}

void lockOrRefuse(FolderLock& lock, const fs::path& folder, FolderLock::Kind kind) {
  if (!lock.tryLock(folder, kind)) {
    throw MapInUse(displayName(folder), "is in use by another qzmap (try again when it is done)");
  }
}

void makeMissingFolder(const fs::path& folder, bool parents) {
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  if (isThere(folder)) throw ToolError(displayName(folder), "exists and is not a map folder; not replaced");
  if (parents && folder.has_parent_path()) {
    fs::create_directories(folder.parent_path(), ec);
    if (ec) throw ToolError(displayName(folder.parent_path()), "cannot be created: " + ec.message());
  }
  makeFolder(folder);
  syncFolder(folder.has_parent_path() ? folder.parent_path() : fs::path("."));
}

}  // namespace

OpenMap::OpenMap(const fs::path& folder, Access access, std::ostream& notes, const MapWrite& write)
    : folder_(withoutTrailingSeparator(folder)) {
  std::error_code ec;
  if (access == Access::create) {
    checkMapOutputPlace(folder_, write.parents);
    makeMissingFolder(folder_, write.parents);
  } else if (!isThere(folder_)) {
    throw ToolError(displayName(folder_), "no such map folder");
  } else if (!fs::is_directory(folder_, ec)) {
    throw ToolError(displayName(folder_), "is not a map folder");
  }
  const bool reads = access == Access::read;
  lockOrRefuse(lock_, folder_, reads ? FolderLock::Kind::shared : FolderLock::Kind::exclusive);
  if (needsRecovery(folder_)) {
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

void OpenMap::save(const MapData& map) {
  const std::vector<MapFile> files = encodeMap(map);
  const fs::path staging = folder_ / kStagingFolder;
  const fs::path commit = folder_ / kCommitFolder;
  try {
    makeFolder(staging);
    for (const MapFile& file : files) writeFileDurably(staging / file.name, file.bytes);
    syncFolder(staging);
    renameOver(staging, commit);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(staging, ignored);
    throw;
  }
  syncFolder(folder_);
  finishCommit(folder_);
}

void saveMap(const MapData& map, const fs::path& folder) {
  std::ostringstream notes;
  OpenMap(folder, OpenMap::Access::create, notes, {.force = true, .parents = true}).save(map);
}

void checkMapTarget(const fs::path& folder, const MapWrite& write) {
  checkMapOutputPlace(folder, write.parents);
  if (!write.force && isMapFolder(folder)) {
    throw ToolError(displayName(withoutTrailingSeparator(folder)),
                    "is a map already; not replaced (give --force to replace it)");
  }
}

bool isEditInPlace(const fs::path& map, const std::optional<fs::path>& out) {
  std::error_code ec;
  return !out || fs::equivalent(*out, map, ec);
}

void editMap(const fs::path& folder, const std::optional<fs::path>& out, const MapWrite& write,
             std::ostream& notes, const std::string& what, const MapEdit& edit) {
  const fs::path target = out.value_or(folder);
  MapData map;
  if (isEditInPlace(folder, out)) {
    OpenMap open(folder, OpenMap::Access::edit, notes);
    map = open.load();
    edit(map);
    open.save(map);
  } else {
    checkMapTarget(target, write);
    map = OpenMap(folder, OpenMap::Access::read, notes).load();
    edit(map);
    OpenMap(target, OpenMap::Access::create, notes, write).save(map);
  }
  reportWritten(notes, target, what + ", " + sizeText(map) + ", sea level " + std::to_string(map.seaLevel));
}

}  // namespace qz::tool
