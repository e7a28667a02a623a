// qzmap view's window: the map drawn by the library every frame in a GLFW
// window (GLX on X11, WGL on Windows), turned with the mouse and keys. The
// window knows no file: what the editing keys do to the map, and where a
// picture goes, is the business of the command that opened it (ViewedMap).
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "render/relief_camera.hpp"
#include "render/view/relief_drawing.hpp"

namespace qz::tool {

struct ViewSettings {
  std::string mapName;
  std::int32_t width = 1024;
  std::int32_t height = 768;
  float exaggeration = 0.5f;
  CameraAngles angles;  // the framing Home returns to
};

// The keys that change the map or keep it.
enum class MapKey { invert, flip, seaUp, seaDown, seaUpTen, seaDownTen, generate, undo, save };

// The map a window shows and what its keys do with it.
class ViewedMap {
 public:
  virtual ~ViewedMap() = default;
  virtual const MapData& map() const = 0;
  // Another number whenever map() changes; the window then draws it anew.
  virtual std::uint64_t version() const = 0;
  virtual bool unsaved() const = 0;
  // What the title says of the last thing done, or of the map on disk.
  virtual std::string note() const = 0;
  virtual void press(MapKey key) = 0;
  // p: the still picture in the window, RGB, top row first.
  virtual void keepPicture(std::int32_t width, std::int32_t height,
                           const std::vector<std::uint8_t>& rgb) = 0;
  // Called every kWatchSeconds while the window is open: the map on disk
  // may have changed.
  virtual void watch() = 0;
};

// How long after the last input the full map replaces the moving picture.
inline constexpr double kSettleSeconds = 0.15;
// How often the window asks its map to look at the disk.
inline constexpr double kWatchSeconds = 0.25;

// Opens the window on the preview's framing and runs it until it is
// closed. Throws ToolError("window", ...) when no window can be opened, and
// ToolError("view", ...) as preview does when the first frame covers no
// pixel. A frame that cannot be drawn is said in the title and on notes,
// and the window stays with its map (drawable_limit.hpp).
void runViewWindow(DrawPic3D draw, ViewedMap& map, const ViewSettings& settings,
                   std::ostream& notes);

}  // namespace qz::tool
