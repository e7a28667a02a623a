// One function per subcommand; each reads its inputs whole, calls the
// library, and writes its outputs atomically. Failures throw ToolError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "height_exports.hpp"
#include "map_edits.hpp"
#include "relief_render.hpp"

namespace qz::tool {

struct GenerateArgs {
  std::filesystem::path out;
  std::int32_t size = 512;
  std::int32_t seaLevel = 128;
  std::optional<std::uint32_t> seed;  // default: the library's clock, as QZGenRandom seeds
};

struct ImportArgs {
  std::filesystem::path image;
  std::filesystem::path out;
  std::optional<std::int32_t> heightRange;  // default: as a generated map of that size
  std::int32_t seaLevel = 128;
};

struct EditArgs {
  std::filesystem::path map;
  std::optional<std::filesystem::path> out;  // default: the map itself
  SeaTarget sea;                             // "sea" only
};

struct PreviewArgs {
  std::filesystem::path map;
  std::filesystem::path png;
  std::int32_t width = 1024;
  std::int32_t height = 768;
  std::optional<float> exaggeration;  // default: defaultExaggeration()
  CameraAngles angles;
};

enum class ExportFormat { raw, png, obj };

struct ExportArgs {
  std::filesystem::path map;
  std::filesystem::path file;
  std::optional<ExportFormat> format;      // default: from the file's extension
  HeightExtent extent = HeightExtent::grid;  // raw and PNG
  std::optional<std::int32_t> rawOffset;   // default: defaultRawOffset()
  std::optional<float> exaggeration;       // OBJ; default: defaultExaggeration()
};

struct InfoArgs {
  std::filesystem::path map;
  bool json = false;
};

// A preview rendered in memory, to be written once it is wanted.
struct PreviewPicture {
  std::filesystem::path png;
  std::vector<std::uint8_t> bytes;
  std::string description;
};

// Throws UsageError for a picture size, a camera angle or an exaggeration
// out of range.
void checkPreviewArgs(const PreviewArgs& args);
// The relief of map as args ask (checked), described as the relief of `of`.
PreviewPicture renderPreview(const QzLibrary& lib, const MapData& map, const PreviewArgs& args,
                             const std::string& of);
void writePreview(const PreviewPicture& picture, std::ostream& out);

// Reads the map, applies edit and writes the result to `out` (default: the
// map itself), in place holding the map's lock from the read to the end of
// the write; then reports "wrote" with `what`.
void editMap(const std::filesystem::path& map, const std::optional<std::filesystem::path>& out,
             std::ostream& notes, const std::string& what, const MapEdit& edit);

void runGenerate(const GenerateArgs& args, std::ostream& out);
void runImport(const ImportArgs& args, std::ostream& out);
void runInvert(const EditArgs& args, std::ostream& out);
void runSea(const EditArgs& args, std::ostream& out);
void runFlip(const EditArgs& args, std::ostream& out);
void runPreview(const PreviewArgs& args, std::ostream& out);
void runInfo(const InfoArgs& args, std::ostream& out);
void runExport(const ExportArgs& args, std::ostream& out);  // export_command.cpp

}  // namespace qz::tool
