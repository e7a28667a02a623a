#include "commands/export_command.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>

#include "render/relief_camera.hpp"
#include "store/file_io.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

ExportFormat formatOf(const ExportArgs& args) {
  if (args.format) return *args.format;
  std::string extension = displayName(args.file.extension());
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char ch) { return char(std::tolower(ch)); });
  if (extension == ".r16" || extension == ".raw") return ExportFormat::raw;
  if (extension == ".png") return ExportFormat::png;
  if (extension == ".obj") return ExportFormat::obj;
  throw UsageError(displayName(args.file), "has no extension that names a format (.r16, .raw, "
                                           ".png, .obj): give --format");
}

std::string extentText(const HeightPlane& plane, HeightExtent extent) {
  return std::to_string(plane.width) + " x " + std::to_string(plane.height) +
         (extent == HeightExtent::grid ? " samples (the whole grid)"
                                       : " samples (one per cell, without the border)");
}

std::string exportRaw(const MapData& map, const ExportArgs& args) {
  const HeightPlane plane = heightPlane(map, args.extent);
  const std::int32_t offset = args.rawOffset.value_or(defaultRawOffset(plane));
  if (const auto problem = rawOffsetProblem(plane, offset)) {
    throw UsageError("--offset " + std::to_string(offset), *problem);
  }
  writeFileAtomically(args.file, encodeRawHeights(plane, offset));
  return "raw 16-bit unsigned little-endian, " + extentText(plane, args.extent) +
         ", row 0 first, no header; sample = height + " + std::to_string(offset) +
         "; heights " + std::to_string(plane.lowest) + " .. " + std::to_string(plane.highest);
}

std::string exportPng(const MapData& map, const ExportArgs& args) {
  const HeightPlane plane = heightPlane(map, args.extent);
  writeFileAtomically(args.file, encodeScaledHeightPng(plane));
  const std::string scale =
      plane.lowest == plane.highest
          ? "flat at height " + std::to_string(plane.lowest) + ", every pixel 0"
          : "0 = lowest height " + std::to_string(plane.lowest) + ", 65535 = highest height " +
                std::to_string(plane.highest);
  return "16-bit grayscale PNG, " + extentText(plane, args.extent) + "; " + scale;
}

// Its size alone refuses a map, before its pictures are read.
void checkObjSize(const MapData& description, const ExportArgs& args) {
  if (std::int64_t{description.rows} * description.cols > kMaxObjCells) {
    throw ToolError(displayName(args.map),
                    "is " + std::to_string(description.rows) + " x " +
                        std::to_string(description.cols) +
                        " cells; an OBJ mesh is written for at most 2048 x 2048 cells");
  }
}

std::string exportObj(const MapData& map, const ExportArgs& args) {
  const float exaggeration = args.exaggeration.value_or(defaultExaggeration(map));
  if (!(exaggeration > 0.0f) || !std::isfinite(exaggeration)) {
    throw UsageError("--exaggeration", "must be a positive number");
  }
  std::ostringstream shown;  // as the preview prints it
  shown << exaggeration;
  const std::string title = "qzmap mesh of " + displayName(args.map) + ", " +
                            std::to_string(map.rows) + " x " + std::to_string(map.cols) +
                            " cells, exaggeration " + shown.str();
  writeFileAtomically(args.file, [&](const ByteWriter& write) {
    writeObjMesh(map, exaggeration, title, [&write](std::string_view piece) {
      write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    });
  });
  return "Wavefront OBJ, " + std::to_string(map.grid.size()) + " vertices, " +
         std::to_string(2 * std::int64_t{map.rows} * map.cols) + " triangles, exaggeration " +
         shown.str();
}

}  // namespace

void runExport(const ExportArgs& args, std::ostream& out) {
  const ExportFormat format = formatOf(args);
  if (format != ExportFormat::raw && args.rawOffset) {
    throw UsageError("--offset", "applies to raw exports only");
  }
  if (format != ExportFormat::obj && args.exaggeration) {
    throw UsageError("--exaggeration", "applies to OBJ exports only");
  }
  if (format == ExportFormat::obj && args.extent == HeightExtent::cells) {
    throw UsageError("--cells", "applies to raw and PNG exports only");
  }
  const OpenMap open(args.map, OpenMap::Access::read, out);
  if (format == ExportFormat::obj) checkObjSize(open.describe(), args);
  const MapData map = open.load();
  const std::string what = format == ExportFormat::raw   ? exportRaw(map, args)
                           : format == ExportFormat::png ? exportPng(map, args)
                                                         : exportObj(map, args);
  reportWritten(out, args.file, what);
}

}  // namespace qz::tool
