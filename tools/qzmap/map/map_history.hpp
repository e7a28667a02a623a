// A map being edited in a window: the map as it is now, the maps before its
// last edits (to undo them one by one), and whether it is still the map on
// disk. Pure memory: saving and reading belong to the store.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "map/map_data.hpp"

namespace qz::tool {

// Undo keeps earlier maps up to this many bytes in all (the oldest dropped
// first), and always the last one: three of the largest maps, little
// beside what a 32-bit process holds for the map and its drawing.
inline constexpr std::size_t kUndoBytes = std::size_t{256} << 20;

class MapHistory {
 public:
  // A map as read from disk: nothing to undo, nothing unsaved.
  explicit MapHistory(MapData map, std::size_t undoBytes = kUndoBytes);

  const MapData& current() const { return current_.map; }
  // Another number after every change of current(): edit, undo, reload.
  std::uint64_t version() const { return current_.version; }

  // Applies the edit to a copy of the current map; the map before it can be
  // undone. An edit that throws leaves everything as it was.
  void apply(const MapEdit& edit);
  // Replaces the map (a new generation); undo gives back the one before.
  void replace(MapData map);
  // Back to the map before the last edit; false when there is none.
  bool undo();
  std::size_t undoSteps() const { return earlier_.size(); }

  // Whether the current map differs from the map last read or saved.
  bool unsaved() const { return current_.version != savedVersion_; }
  // The current map is now the one on disk.
  void markSaved() { savedVersion_ = current_.version; }
  // A map read from disk replaces everything: no undo, nothing unsaved.
  void reload(MapData map);

 private:
  struct Version {
    MapData map;
    std::uint64_t version = 0;
  };
  void push(MapData next);

  Version current_;
  std::deque<Version> earlier_;
  std::size_t undoBytes_;
  std::uint64_t savedVersion_ = 0;
  std::uint64_t nextVersion_ = 1;
};

// The bytes a map's buffers take.
std::size_t mapBytes(const MapData& map);

}  // namespace qz::tool
