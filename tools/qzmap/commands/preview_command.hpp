// qzmap preview MAP PNG: the 3D relief, rendered offscreen and written as
// a PNG; also a step of `run`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "map/map_data.hpp"
#include "render/relief_camera.hpp"
#include "render/relief_render.hpp"

namespace qz::tool {

struct PreviewArgs {
  std::filesystem::path map;
  std::filesystem::path png;
  std::int32_t width = 1024;
  std::int32_t height = 768;
  std::optional<float> exaggeration;  // default: defaultExaggeration()
  CameraAngles angles;
  bool parents = false;  // --parents: make the picture's missing folders
};

// Throws UsageError for a picture size, a camera angle or an exaggeration
// out of range, or a picture named for a format other than PNG.
void checkPreviewArgs(const PreviewArgs& args);

// The view args ask for, of this map.
ReliefView reliefView(const PreviewArgs& args, const MapData& map);

void runPreview(const PreviewArgs& args, std::ostream& out);

}  // namespace qz::tool
