#include "commands/import_command.hpp"

#include <algorithm>
#include <ostream>
#include <string>

#include "map/map_data.hpp"
#include "platform/qz_library.hpp"
#include "store/file_io.hpp"
#include "store/map_store.hpp"
#include "store/picture_files.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// A picture's side is a bad file, not a bad command line.
void checkSide(std::int32_t side, const std::string& file, const char* what) {
  if (const auto problem = sideProblem(side)) {
    throw ToolError(file, std::string(what) + " " + std::to_string(side) + " " + *problem);
  }
}

}  // namespace

void runImport(const ImportArgs& args, std::ostream& out) {
  checkSeaLevel(args.seaLevel, "--sea-level");
  checkMapTarget(args.out, args.write);
  const Gray8 picture = readPictureAsGray(args.image);
  const std::string file = displayName(args.image);
  checkSide(picture.width, file, "width");
  checkSide(picture.height, file, "height");
  const std::int32_t heightRange =
      args.heightRange.value_or(std::max({picture.width, picture.height, kMinHeightRange}));
  if (heightRange < kMinHeightRange || heightRange > kMaxHeightRange) {
    throw UsageError("--height-range " + std::to_string(heightRange),
                     "is out of range " + std::to_string(kMinHeightRange) + ".." +
                         std::to_string(kMaxHeightRange));
  }

  const QzLibrary& lib = qzLibrary();
  MapData map = MapData::sized(picture.height, picture.width, heightRange,
                               std::uint32_t(args.seaLevel));
  map.levels = picture.pixels;
  lib.need(lib.QZProcessAfterLoadBMP)(map.grid.data(), map.levels.data(), map.landMask.data(),
                                      map.rows, map.cols, map.heightRange, map.seaLevel);
  OpenMap(args.out, OpenMap::Access::create, out, args.write).save(map);
  reportWritten(out, args.out, "imported from " + file + ", " + sizeText(map) + ", height range " +
                                   std::to_string(heightRange));
}

}  // namespace qz::tool
