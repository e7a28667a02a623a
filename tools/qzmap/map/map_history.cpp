/*
 * Keeps undo as whole maps, each paired with a version number that travels with it.
 */
#include "map/map_history.hpp"

#include <utility>

namespace qz::tool {

std::size_t mapBytes(const MapData& map) {
  return map.grid.size() * sizeof(std::int16_t) + map.levels.size() + map.landMask.size();
}

MapHistory::MapHistory(MapData map, std::size_t undoBytes)
    : current_{std::move(map), 0}, undoBytes_(undoBytes) {}

// Only earlier maps count towards the limit. With a limit of 100 and maps of 60 bytes, a second
// earlier map makes 120 and drops the oldest.
void MapHistory::push(MapData next) {
  earlier_.push_back(std::move(current_));
  current_ = {std::move(next), nextVersion_++};
  std::size_t bytes = 0;
  for (const Version& v : earlier_) bytes += mapBytes(v.map);
  while (earlier_.size() > 1 && bytes > undoBytes_) {
    bytes -= mapBytes(earlier_.front().map);
    earlier_.pop_front();
  }
}

void MapHistory::apply(const MapEdit& edit) {
  MapData next = current_.map;
  edit.apply(next);
  push(std::move(next));
}

void MapHistory::replace(MapData map) { push(std::move(map)); }

bool MapHistory::undo() {
  if (earlier_.empty()) return false;
  // The old number returns with the map, so undoing to the saved map clears unsaved.
  current_ = std::move(earlier_.back());
  earlier_.pop_back();
  return true;
}

void MapHistory::reload(MapData map) {
  earlier_.clear();
  current_ = {std::move(map), nextVersion_++};
  savedVersion_ = current_.version;
}

}  // namespace qz::tool
