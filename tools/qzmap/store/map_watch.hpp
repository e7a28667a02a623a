// A map on disk watched from a window (qzmap view). Every write of a map
// puts four new files in place (store/map_store.hpp), so a stamp of the
// four files (each one's identity: a new file has a new index, whatever
// its time and size) changes with every write. A change is read only under the map's shared lock: a writer holds
// the exclusive lock from before its first file until its commit is
// finished, so what is read then is one whole map, never a mixture.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "map/map_data.hpp"
#include "platform/system_files.hpp"

namespace qz::tool {

// One entry per file of the map, none for a file that is not there.
struct MapStamp {
  std::array<std::optional<FileIdentity>, 4> files;
  bool operator==(const MapStamp&) const = default;
};

// The stamp as the files are now, without a lock: cheap enough to take a
// few times a second, to see whether anything was written.
MapStamp stampMap(const std::filesystem::path& folder);

struct StampedMap {
  MapData map;
  MapStamp stamp;  // of the files that were read
};

// Reads the map as the commands do (finishing an interrupted write first)
// and stamps it while still holding the lock. Throws MapInUse while another
// qzmap holds the map; any other failure as the commands report it.
StampedMap readStamped(const std::filesystem::path& folder, std::ostream& notes);

// Saves the map in place through the store's write protocol, holding the
// map's exclusive lock, and returns the stamp of what it wrote.
MapStamp saveStamped(const std::filesystem::path& folder, const MapData& map,
                     std::ostream& notes);

}  // namespace qz::tool
