/*
 * Pairs reading and saving a map with a stamp of its files, both taken under one lock.
 */
#include "store/map_watch.hpp"

#include "store/map_folder.hpp"
#include "store/map_store.hpp"

namespace fs = std::filesystem;

namespace qz::tool {

MapStamp stampMap(const fs::path& folder) {
  constexpr const char* kFiles[] = {kMapJson, kHeightsPng, kLevelsPng, kLandPng};
  MapStamp stamp;
  for (std::size_t i = 0; i < stamp.files.size(); ++i) stamp.files[i] = fileIdentity(folder / kFiles[i]);
  return stamp;
}

StampedMap readStamped(const fs::path& folder, std::ostream& notes) {
  const OpenMap open(folder, OpenMap::Access::read, notes);
  // Braces evaluate left to right: the map is loaded, then stamped, while open still holds the
  // lock, so the stamp matches what was read.
  StampedMap read{open.load(), stampMap(open.folder())};
  return read;
}

MapStamp saveStamped(const fs::path& folder, const MapData& map, std::ostream& notes) {
  OpenMap open(folder, OpenMap::Access::edit, notes);
  open.save(map);
  return stampMap(open.folder());
}

}  // namespace qz::tool
