// Maps opened the way the commands use them: locked against other writers,
// brought back to one whole map when an earlier run was killed mid-write,
// and replaced file by file so that nothing else in the folder is touched.
//
// A write, inside the map folder itself:
//   1. the four files go into the folder .qzmap-new, each flushed to disk,
//      then .qzmap-new itself is flushed;
//   2. .qzmap-new is renamed .qzmap-commit: this one rename commits the new
//      map; the map folder is flushed;
//   3. each file is renamed from .qzmap-commit over its name in the map,
//      the map folder is flushed, and the empty .qzmap-commit is removed.
// Opening a map first finishes step 3 of a .qzmap-commit that is there
// (roll forward) and removes a .qzmap-new (roll back), so a map is read as
// the whole old or the whole new one whenever the writer stopped.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>

#include "store/map_folder.hpp"
#include "platform/system_files.hpp"
#include "tool_error.hpp"

namespace qz::tool {

inline constexpr const char* kStagingFolder = ".qzmap-new";
inline constexpr const char* kCommitFolder = ".qzmap-commit";
inline constexpr const char* kLockName = ".qzmap-lock";  // Windows: the lock file

// How a command writes a map folder other than the one it edits in place.
struct MapWrite {
  bool force = false;    // --force: an existing map may be replaced
  bool parents = false;  // --parents: missing folders above it are made
};

// "is in use by another qzmap": a ToolError that a caller which can try
// again later (the view's reload) tells apart from the others.
class MapInUse : public ToolError {
 public:
  using ToolError::ToolError;
};

class OpenMap {
 public:
  enum class Access {
    read,    // a map that exists; other readers may read it at the same time
    edit,    // a map that exists, to be changed
    create,  // made when missing; an empty folder, or a map with write.force
  };
  // Throws MapInUse ("is in use by another qzmap") when another run holds a lock that
  // excludes this one, without waiting. Recovery is reported on notes.
  // create refuses what store/output_path.hpp refuses, and a map without
  // write.force.
  OpenMap(const std::filesystem::path& folder, Access access, std::ostream& notes,
          const MapWrite& write = {});

  const std::filesystem::path& folder() const { return folder_; }
  MapData load() const { return loadMap(folder_); }
  // map.json alone: the size, height range, sea level and seed, no buffers.
  MapData describe() const { return readMapDescription(folder_); }
  void save(const MapData& map);

 private:
  std::filesystem::path folder_;
  FolderLock lock_;
};

// Refuses, before anything is read, a map folder that `write` may not
// write: a place no output may take (store/output_path.hpp), a missing
// parent without parents, an existing map without force.
void checkMapTarget(const std::filesystem::path& folder, const MapWrite& write);

// Whether an edit with this --out changes the map itself.
bool isEditInPlace(const std::filesystem::path& map, const std::optional<std::filesystem::path>& out);

// Opens folder for creating, as --force --parents, and saves map in it.
void saveMap(const MapData& map, const std::filesystem::path& folder);

// Reads the map, applies edit and writes the result to `out` (default: the
// map itself; another map as `write` allows), in place holding the map's
// lock from the read to the end of the write, so no other edit comes in
// between; then reports "wrote" with `what`, the map's size and sea level.
void editMap(const std::filesystem::path& map, const std::optional<std::filesystem::path>& out,
             const MapWrite& write, std::ostream& notes, const std::string& what,
             const MapEdit& edit);

}  // namespace qz::tool
