// qzmap export MAP FILE: a map's heights as a raw file, a 16-bit PNG or an
// OBJ mesh (codec/height_exports.hpp encodes them).
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "codec/height_exports.hpp"

namespace qz::tool {

enum class ExportFormat { raw, png, obj };

struct ExportArgs {
  std::filesystem::path map;
  std::filesystem::path file;
  std::optional<ExportFormat> format;        // default: from the file's extension
  HeightExtent extent = HeightExtent::grid;  // raw and PNG
  std::optional<std::int32_t> rawOffset;     // default: defaultRawOffset()
  std::optional<float> exaggeration;         // OBJ; default: defaultExaggeration()
  bool parents = false;                      // --parents: make FILE's missing folders
};

void runExport(const ExportArgs& args, std::ostream& out);

}  // namespace qz::tool
