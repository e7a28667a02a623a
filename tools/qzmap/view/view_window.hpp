// qzmap view's window: the map drawn by the library every frame in a GLFW
// window (GLX on X11, WGL on Windows), turned with the mouse and keys.
#pragma once

#include <cstdint>
#include <string>

#include "map_folder.hpp"
#include "relief_camera.hpp"
#include "relief_drawing.hpp"

namespace qz::tool {

struct ViewSettings {
  std::string mapName;
  std::int32_t width = 1024;
  std::int32_t height = 768;
  float exaggeration = 0.5f;
  CameraAngles angles;  // the framing Home returns to
};

// How long after the last input the full map replaces the moving picture.
inline constexpr double kSettleSeconds = 0.15;

// Opens the window on the preview's framing and runs it until it is
// closed. Throws ToolError("window", ...) when no window can be opened.
void runViewWindow(DrawPic3D draw, const MapData& map, const ViewSettings& settings);

}  // namespace qz::tool
