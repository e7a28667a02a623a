// A preview as a picture: the relief rendered in memory and encoded as a
// PNG, to be written once it is wanted (a run writes its pictures after
// the map).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

#include "map/map_data.hpp"
#include "platform/qz_library.hpp"
#include "render/relief_render.hpp"
#include "store/output_path.hpp"

namespace qz::tool {

struct PreviewPicture {
  std::filesystem::path png;
  std::vector<std::uint8_t> bytes;
  std::string description;  // "relief of OF, W x H, exaggeration E"
};

// The relief of map seen as view asks, for the file png, described as the
// relief of `of`.
PreviewPicture renderPreview(const QzLibrary& lib, const MapData& map, const ReliefView& view,
                             const std::filesystem::path& png, const std::string& of);

// Writes the picture where place says and reports it.
void writePreview(const PreviewPicture& picture, const OutputPlace& place, std::ostream& out);

}  // namespace qz::tool
