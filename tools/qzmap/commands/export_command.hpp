// qzmap export MAP FILE: a map's heights as a raw file, a 16-bit PNG or an
// OBJ mesh (codec/height_exports.hpp encodes them), or its coloured relief
// as a glTF binary (codec/glb_writer.hpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "codec/height_exports.hpp"

namespace qz::tool {

enum class ExportFormat { raw, png, obj, glb };

struct ExportArgs {
  std::filesystem::path map;
  std::filesystem::path file;
  std::optional<ExportFormat> format;        // default: from the file's extension
  HeightExtent extent = HeightExtent::grid;  // raw and PNG
  std::optional<std::int32_t> rawOffset;     // default: defaultRawOffset()
  std::optional<float> exaggeration;         // OBJ, glb; default: defaultExaggeration()
  bool geometryOnly = false;                 // glb: the mesh without the library's colours
  bool parents = false;                      // --parents: make FILE's missing folders
};

void runExport(const ExportArgs& args, std::ostream& out);

}  // namespace qz::tool
