// The relief preview: a camera framed on the relief's extent looks at the
// centred map, depth test on, and the library's QZDrawPic3D draws the relief.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "platform/qz_library.hpp"
#include "render/relief_camera.hpp"

namespace qz::tool {

struct ReliefView {
  std::int32_t width = 1024;
  std::int32_t height = 768;
  float exaggeration = 0.5f;  // scene units (grid steps) per level
  CameraAngles angles;
};

// The preview's camera for the view, checked.
Camera reliefCamera(const MapData& map, const ReliefView& view);
// Throws UsageError for a camera that cannot frame the relief in a picture
// of that height.
void checkReliefCamera(const Camera& camera, std::int32_t pictureHeight);

// The GL state every relief picture is drawn in, in the current context:
// the viewport cleared to the sky, then depth test and smooth shading, then
// the camera's matrices.
void clearReliefFrame(std::int32_t width, std::int32_t height);
void setReliefState();
void loadCamera(const Camera& camera);

// The clear colour as the frame holds it, read back from the current read
// buffer after clearReliefFrame and before anything is drawn.
using SkyColour = std::array<std::uint8_t, 3>;
SkyColour readSkyColour();
// Whether any pixel of the current read buffer differs from the sky.
bool frameCovered(std::int32_t width, std::int32_t height, const SkyColour& sky);
// "the relief covers no pixel of the WHERE from this view (...)", with
// advice that fits the map and the view.
std::string coversNoPixel(const MapData& map, const ReliefView& view, const std::string& where);

// RGB pixels, row after row, top row first. Throws ToolError when the
// relief covers no pixel.
std::vector<std::uint8_t> renderRelief(const QzLibrary& lib, const MapData& map,
                                       const ReliefView& view);

}  // namespace qz::tool
