// What qzmap view's keys do to the map it shows: each edit through the same
// rule as its command (map/map_edits.hpp, map/map_generation.hpp), undone
// from the map's history, saved through the store's write protocol, and the
// map read again when another program writes it.
//
// The map on disk changes only by `s`. When it changes under the window:
// without unsaved edits the window reads it within kWatchSeconds (under the
// map's shared lock, so never a half-written map; while a writer holds the
// lock it tries again at the next look); with unsaved edits it keeps them,
// reads nothing, and says so in the title: `s` then saves the window's map
// over the other, and undoing back to the map last read lets the other in.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "map/map_edits.hpp"
#include "map/map_history.hpp"
#include "platform/qz_library.hpp"
#include "render/view/view_window.hpp"
#include "store/map_watch.hpp"

namespace qz::tool {

class ViewSession final : public ViewedMap {
 public:
  // out: what was written ("wrote ..."), flushed line by line; notes:
  // warnings and failures.
  ViewSession(const QzLibrary& lib, std::filesystem::path folder, StampedMap read,
              std::ostream& out, std::ostream& notes);

  const MapData& map() const override { return history_.current(); }
  std::uint64_t version() const override { return history_.version(); }
  bool unsaved() const override { return history_.unsaved(); }
  std::string note() const override;
  void press(MapKey key) override;
  void keepPicture(std::int32_t width, std::int32_t height,
                   const std::vector<std::uint8_t>& rgb) override;
  void watch() override;

 private:
  void edit(MapKey key);
  void moveSeaLevel(int by);
  void generate();
  void save();
  void report(const std::string& failure);

  const QzLibrary& lib_;
  std::filesystem::path folder_;
  MapHistory history_;
  MapStamp loaded_;                   // the files the window's map was last read or saved as
  std::optional<MapStamp> failedAt_;  // files that could not be read, not tried again
  bool changedOnDisk_ = false;        // by another program, under unsaved edits
  bool failed_ = false;               // the note is a failure since the last key
  std::vector<InversionWraps> wraps_;
  std::string note_;
  std::ostream& out_;
  std::ostream& notes_;
};

}  // namespace qz::tool
