/*
 * Checks the picture options, loads the map's heights, renders them and writes a PNG. runPreview
 * validates its arguments before it places the output or opens the map, so a bad option fails
 * early. The view is built last because its default exaggeration depends on the loaded map.
 */
#include "commands/preview_command.hpp"

#include <cmath>
#include <iostream>
#include <sstream>
#include <string>
#include <utility>

#include "platform/paths.hpp"
#include "platform/qz_library.hpp"
#include "render/preview_picture.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

void checkAngle(const char* option, double degrees, double lowest, double highest) {
  // Negating the in-range test also refuses NaN, which fails both comparisons; testing for below
  // or above would let it through. Both bounds are allowed.
  if (!(degrees >= lowest && degrees <= highest)) {
    std::ostringstream range;
    range << "is out of range " << lowest << ".." << highest << " degrees";
    throw UsageError(std::string(option), range.str());
  }
}

}  // namespace

void checkPreviewArgs(const PreviewArgs& args) {
  // One loop gives both sides the same limits and puts the option's own name in the message.
  for (const auto& [name, v] : {std::pair{"--width", args.width}, std::pair{"--height", args.height}}) {
    if (v < 16 || v > kMaxSide) {
      throw UsageError(std::string(name) + " " + std::to_string(v),
                       "is out of range 16.." + std::to_string(kMaxSide));
    }
  }
  // A name with no extension (a pipe, a device, "-") names no format.
  if (const std::string ext = lowerExtension(args.png); !ext.empty() && ext != ".png") {
    throw UsageError(displayName(args.png), "is not named as a PNG; preview writes PNG pictures only "
                                            "(name it .png)");
  }
  checkAngle("--azimuth", args.angles.azimuthDegrees, -360.0, 360.0);
  checkAngle("--elevation", args.angles.elevationDegrees, 0.0, 90.0);
  checkAngle("--fov", args.angles.fovDegrees, 1.0, 120.0);
  // Zero, negative values and NaN fail the first test, infinity the second. An absent option is
  // skipped here, and reliefView fills in the default.
  if (args.exaggeration && (!(*args.exaggeration > 0.0f) || !std::isfinite(*args.exaggeration))) {
    throw UsageError("--exaggeration", "must be a positive number");
  }
}

ReliefView reliefView(const PreviewArgs& args, const MapData& map) {
  return {args.width, args.height, args.exaggeration.value_or(defaultExaggeration(map)),
          args.angles};
}

void runPreview(const PreviewArgs& args, std::ostream& out) {
  checkPreviewArgs(args);
  const OutputPlace place = placeOutput(args.png, {{args.map}, args.parents});
  // With the picture going to standard output, notes go to standard error so that they do not
  // corrupt the PNG stream.
  std::ostream& notes = place.way == OutputPlace::Way::standardOutput ? std::cerr : out;
  const MapData map = OpenMap(args.map, OpenMap::Access::read, notes).load({.heights = true});
  writePreview(renderPreview(qzLibrary(), map, reliefView(args, map), args.png, displayName(args.map)),
               place, notes);
}

}  // namespace qz::tool
