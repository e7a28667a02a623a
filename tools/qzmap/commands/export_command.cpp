/*
 * Writes a map's heights as raw samples, a PNG, an OBJ mesh or a glTF binary, and reports what it
 * wrote. runExport settles the format, refuses options that do not belong to it and fixes the
 * output place before it opens the map. The mesh formats then check the cell count from the map's
 * description, ahead of the load. Each exporter encodes the loaded map, writes it to that place
 * and returns a line of text, which reaches reportWritten only if the write did not throw.
 */
#include "commands/export_command.hpp"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <ostream>
#include <sstream>

#include "codec/glb_writer.hpp"
#include "codec/images.hpp"
#include "commands/background_writer.hpp"
#include "render/relief_camera.hpp"
#include "store/file_io.hpp"
#include "store/map_store.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// Indexed by int(ExportFormat), so the order here must stay that of the enum.
constexpr const char* kFormatNames[] = {"raw", "png", "obj", "glb"};

// The format a file's extension names, if it is one export writes.
std::optional<ExportFormat> formatNamedBy(const std::string& extension) {
  if (extension == ".r16" || extension == ".raw") return ExportFormat::raw;
  if (extension == ".png") return ExportFormat::png;
  if (extension == ".obj") return ExportFormat::obj;
  if (extension == ".glb") return ExportFormat::glb;
  return std::nullopt;
}

// Picture and mesh formats that a person would expect a file of that name
// to be in, and export does not write.
bool namesAnotherFormat(const std::string& extension) {
  for (const char* other : {".jpg", ".jpeg", ".bmp", ".gif", ".tga", ".tif", ".tiff", ".webp",
                            ".pgm", ".pnm", ".ppm", ".exr", ".hdr", ".stl", ".ply", ".fbx", ".gltf"}) {
    if (extension == other) return true;
  }
  return false;
}

// --format, or the one FILE's extension names; never data under a name
// that promises another format.
ExportFormat formatOf(const ExportArgs& args) {
  const std::string extension = lowerExtension(args.file);
  const std::string name = displayName(args.file);
  // Comes before --format is looked at, so a file named .jpg is refused even with --format png.
  if (namesAnotherFormat(extension)) {
    throw UsageError(name, "is named as a " + extension.substr(1) +
                               " file; export writes .r16 or .raw, .png, .obj and .glb");
  }
  const std::optional<ExportFormat> named = formatNamedBy(extension);
  // An extension in neither list, such as .dat, leaves named empty and passes here with --format.
  // Past this check --format and the name agree, or at most one of them is set.
  if (args.format && named && *named != *args.format) {
    throw UsageError(name, "is named as a " + std::string(kFormatNames[int(*named)]) +
                               " file, but --format asks for " + kFormatNames[int(*args.format)] +
                               " (rename the file or leave --format out)");
  }
  if (args.format) return *args.format;
  if (named) return *named;
  throw UsageError(name, "has no extension that names a format (.r16, .raw, .png, .obj, .glb): give "
                         "--format");
}

std::string extentText(const HeightPlane& plane, HeightExtent extent) {
  return std::to_string(plane.width) + " x " + std::to_string(plane.height) +
         (extent == HeightExtent::grid ? " samples (the whole grid)"
                                       : " samples (one per cell, without the border)");
}

std::string exportRaw(const MapData& map, const ExportArgs& args, const OutputPlace& place) {
  const HeightPlane plane = heightPlane(map, args.extent);
  const std::int32_t offset = args.rawOffset.value_or(defaultRawOffset(plane));
  // A sample is height + offset: heights -20 .. 500 with offset 20 become samples 0 .. 520. The
  // test stands before writeOutput so that a refused offset writes no samples.
  if (const auto problem = rawOffsetProblem(plane, offset)) {
    throw UsageError("--offset " + std::to_string(offset), *problem);
  }
  writeOutput(place, encodeRawHeights(plane, offset));
  return "raw 16-bit unsigned little-endian, " + extentText(plane, args.extent) +
         ", row 0 first, no header; sample = height + " + std::to_string(offset) +
         "; heights " + std::to_string(plane.lowest) + " .. " + std::to_string(plane.highest);
}

std::string exportPng(const MapData& map, const ExportArgs& args, const OutputPlace& place) {
  const HeightPlane plane = heightPlane(map, args.extent);
  writeOutput(place, encodeScaledHeightPng(plane));
  // These are the heights that pixels 0 and 65535 stand for. An import needs them as --lowest and
  // --highest to get the same heights back, since its own defaults are 0 and the height range less
  // 1.
  const std::string scale =
      plane.lowest == plane.highest
          ? "flat at height " + std::to_string(plane.lowest) + ", every pixel 0"
          : "0 = lowest height " + std::to_string(plane.lowest) + ", 65535 = highest height " +
                std::to_string(plane.highest);
  return "16-bit grayscale PNG, " + extentText(plane, args.extent) + "; " + scale;
}

// Its size alone refuses a map, before its pictures are read.
void checkObjSize(const MapData& description, const ExportArgs& args) {
  // Widened before the multiplication: 50000 x 50000 is 2.5 billion, more than a signed 32-bit
  // integer holds. The limit is on the product, not on either side.
  if (std::int64_t{description.rows} * description.cols > kMaxObjCells) {
    throw ToolError(displayName(args.map),
                    "is " + std::to_string(description.rows) + " x " +
                        std::to_string(description.cols) +
                        " cells; an OBJ mesh is written for at most 2048 x 2048 cells");
  }
}

float meshExaggeration(const MapData& map, const ExportArgs& args) {
  const float exaggeration = args.exaggeration.value_or(defaultExaggeration(map));
  // Written as a negated > so that NaN, for which every such comparison is false, is refused too;
  // infinity passes that half and is caught by isfinite.
  if (!(exaggeration > 0.0f) || !std::isfinite(exaggeration)) {
    throw UsageError("--exaggeration", "must be a positive number");
  }
  return exaggeration;
}

std::string shownNumber(float v) {  // as the preview prints it
  // A stream's default format has six significant digits and no trailing zeros, so 1.5 shows as
  // 1.5 where std::to_string would give 1.500000.
  std::ostringstream shown;
  shown << v;
  return shown.str();
}

// Its size alone refuses a map, before its pictures are read.
void checkGlbSize(const MapData& description, const ExportArgs& args) {
  if (std::int64_t{description.rows} * description.cols > kMaxGlbCells) {
    throw ToolError(displayName(args.map),
                    "is " + std::to_string(description.rows) + " x " +
                        std::to_string(description.cols) +
                        " cells; a glTF mesh is written for at most 2048 x 2048 cells");
  }
}

std::string exportGlb(const MapData& map, const ExportArgs& args, const OutputPlace& place) {
  const float exaggeration = meshExaggeration(map, args);
  const std::vector<std::uint8_t> texels =
      args.geometryOnly ? std::vector<std::uint8_t>{} : reliefTexels(map, exaggeration, codingThreads());
  const GlbRelief relief{exaggeration, std::string("qzmap ") + QZMAP_VERSION,
                         "qzmap relief of " + displayName(args.map), texels};
  // The file is written while the next pieces are made.
  writeOutput(place, [&](const ByteWriter& write) {
    // The writer lives inside this callback, as write does. finish() follows the last piece; if
    // writeReliefGlb throws, it is skipped and only the writer's destructor runs.
    BackgroundWriter background(write);
    writeReliefGlb(map, relief, [&background](std::span<const std::uint8_t> piece) { background(piece); });
    background.finish();
  });
  const GlbCounts counts = glbCounts(map.rows, map.cols);
  return "glTF 2.0 binary, " + std::to_string(counts.vertices) + " vertices, " +
         std::to_string(counts.triangles) + " triangles in " + std::to_string(counts.tiles) +
         (counts.tiles == 1 ? " tile" : " tiles") +
         (args.geometryOnly ? ", geometry only" : ", the library's colours as a " +
                                                     std::to_string(map.cols) + " x " +
                                                     std::to_string(map.rows) + " texture") +
         ", exaggeration " + shownNumber(exaggeration);
}

std::string exportObj(const MapData& map, const ExportArgs& args, const OutputPlace& place) {
  const float exaggeration = meshExaggeration(map, args);
  const std::string shownExaggeration = shownNumber(exaggeration);
  const std::string title = "qzmap mesh of " + displayName(args.map) + ", " +
                            std::to_string(map.rows) + " x " + std::to_string(map.cols) +
                            " cells, exaggeration " + shownExaggeration;
  // In pieces: a 2048 x 2048 mesh is some 280 MB of text.
  writeOutput(place, [&](const ByteWriter& write) {
    writeObjMesh(map, exaggeration, title, [&write](std::string_view piece) {
      write(std::span(reinterpret_cast<const std::uint8_t*>(piece.data()), piece.size()));
    });
  });
  // One vertex per grid sample and two triangles per cell: a 512 x 512 map has 513 x 513 = 263169
  // vertices and 524288 triangles.
  return "Wavefront OBJ, " + std::to_string(map.grid.size()) + " vertices, " +
         std::to_string(2 * std::int64_t{map.rows} * map.cols) + " triangles, exaggeration " +
         shownExaggeration;
}

}  // namespace

void runExport(const ExportArgs& args, std::ostream& out) {
  const ExportFormat format = formatOf(args);
  // rawOffset and exaggeration are tested for presence, not value: --offset is refused for a PNG
  // even if it equals the default.
  if (format != ExportFormat::raw && args.rawOffset) {
    throw UsageError("--offset", "applies to raw exports only");
  }
  const bool mesh = format == ExportFormat::obj || format == ExportFormat::glb;
  if (!mesh && args.exaggeration) {
    throw UsageError("--exaggeration", "applies to OBJ and glb exports only");
  }
  if (mesh && args.extent == HeightExtent::cells) {
    throw UsageError("--cells", "applies to raw and PNG exports only");
  }
  if (format != ExportFormat::glb && args.geometryOnly) {
    throw UsageError("--geometry-only", "applies to glb exports only");
  }
  const OutputPlace place = placeOutput(args.file, {{args.map}, args.parents});
  // With the data on standard output, text there would end up among the exported bytes, so the
  // notes go to standard error; OpenMap gets the same stream.
  std::ostream& notes = place.way == OutputPlace::Way::standardOutput ? std::cerr : out;
  const OpenMap open(args.map, OpenMap::Access::read, notes);
  if (format == ExportFormat::obj) checkObjSize(open.describe(), args);
  if (format == ExportFormat::glb) checkGlbSize(open.describe(), args);
  const MapData map = open.load({.heights = true});
  // exportGlb is the last branch and has no test of its own, so a new ExportFormat would land
  // there until it gets a branch here.
  const std::string what = format == ExportFormat::raw   ? exportRaw(map, args, place)
                           : format == ExportFormat::png ? exportPng(map, args, place)
                           : format == ExportFormat::obj ? exportObj(map, args, place)
                                                         : exportGlb(map, args, place);
  reportWritten(notes, args.file, what);
}

}  // namespace qz::tool
