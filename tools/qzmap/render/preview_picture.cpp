/*
 * Makes a preview in two steps: one renders the relief and encodes it as a PNG in memory, the
 * other writes those bytes and needs neither the map nor OpenGL.
 */
#include "render/preview_picture.hpp"

#include <sstream>

#include "codec/images.hpp"
#include "store/file_io.hpp"

namespace qz::tool {

PreviewPicture renderPreview(const QzLibrary& lib, const MapData& map, const ReliefView& view,
                             const std::filesystem::path& png, const std::string& of) {
  const auto rgb = renderRelief(lib, map, view);
  std::ostringstream what;
  what << "relief of " << of << ", " << view.width << " x " << view.height << ", exaggeration "
       << view.exaggeration;
  return {png, encodeRgbPng(view.width, view.height, rgb), what.str()};
}

void writePreview(const PreviewPicture& picture, const OutputPlace& place, std::ostream& out) {
  writeOutput(place, picture.bytes);
  // Comes after the write, so an exception there leaves nothing reported.
  reportWritten(out, picture.png, picture.description);
}

}  // namespace qz::tool
