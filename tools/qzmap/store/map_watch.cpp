#include "store/map_watch.hpp"

#include <system_error>

#include "store/map_folder.hpp"
#include "store/map_store.hpp"

namespace fs = std::filesystem;

namespace qz::tool {

MapStamp stampMap(const fs::path& folder) {
  constexpr const char* kFiles[] = {kMapJson, kHeightsPng, kLevelsPng, kLandPng};
  MapStamp stamp;
  for (std::size_t i = 0; i < stamp.files.size(); ++i) {
    std::error_code timeError, sizeError;
    const fs::path file = folder / kFiles[i];
    const auto modified = fs::last_write_time(file, timeError);
    const auto size = fs::file_size(file, sizeError);
    if (!timeError && !sizeError) stamp.files[i] = FileStamp{modified, size};
  }
  return stamp;
}

StampedMap readStamped(const fs::path& folder, std::ostream& notes) {
  const OpenMap open(folder, OpenMap::Access::read, notes);
  StampedMap read{open.load(), stampMap(open.folder())};
  return read;
}

MapStamp saveStamped(const fs::path& folder, const MapData& map, std::ostream& notes) {
  OpenMap open(folder, OpenMap::Access::edit, notes);
  open.save(map);
  return stampMap(open.folder());
}

}  // namespace qz::tool
