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
// Only the files whose bytes change are written (an edit in place that
// changes nothing writes nothing). Opening a map first finishes step 3 of
// a .qzmap-commit that is there (roll forward) and removes a .qzmap-new
// (roll back), so a map is read as the whole old or the whole new one
// whenever the writer stopped.
//
// A map made in a folder that does not exist yet is written whole into
// .qzmap-new-NAME beside it, which is renamed NAME once complete: a
// generate or import that fails or is killed leaves no folder NAME (a
// killed one leaves .qzmap-new-NAME, which the next run on NAME removes).
#pragma once

#include <filesystem>
#include <functional>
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

  ~OpenMap();
  OpenMap(const OpenMap&) = delete;
  OpenMap& operator=(const OpenMap&) = delete;

  const std::filesystem::path& folder() const { return folder_; }
  MapData load(MapParts parts = MapParts::all()) const { return loadMap(folder_, parts); }
  // map.json alone: the size, height range, sea level and seed, no buffers.
  MapData describe() const { return readMapDescription(folder_); }
  // Writes map.json and the pictures of `changed` from map; the other
  // pictures are taken as they are in the map folder `unchangedIn` (left
  // untouched when that is this one). A file is written only when its bytes
  // differ from the file already there; false when none does. A file
  // replaced keeps its permissions (platform/system_files.hpp); a map
  // with a read-only file is refused before anything is written. Failures
  // name the map as it was typed, never the staging folders.
  bool save(const MapData& map, MapParts changed = MapParts::all(),
            const std::optional<std::filesystem::path>& unchangedIn = std::nullopt);

 private:
  void openNewFolder(std::ostream& notes, bool parents);
  void saveNewFolder(const MapData& map, MapParts changed,
                     const std::optional<std::filesystem::path>& unchangedIn);
  std::string notWritableParent() const;

  std::filesystem::path folder_;
  // A map being made where no folder was: its files go here first.
  std::optional<std::filesystem::path> newFolder_;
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

// What an edit reports: "wrote m (WHAT, 256 x 256, sea level 90)", or,
// when no byte changes, "m: unchanged (UNCHANGED)", by default "WHAT, the
// same map".
struct EditReport {
  std::string what;
  std::function<std::string(const MapData&)> unchanged = {};
};

// Reads the map, applies edit and writes the result to `out` (default: the
// map itself; another map as `write` allows), in place holding the map's
// lock from the read to the end of the write, so no other edit comes in
// between. Only the files the edit needs are read, only those it changes
// are written. Then reports it as `report` says.
void editMap(const std::filesystem::path& map, const std::optional<std::filesystem::path>& out,
             const MapWrite& write, std::ostream& notes, const EditReport& report,
             const MapEdit& edit);

}  // namespace qz::tool
