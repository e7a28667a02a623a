// One function per subcommand; each reads its inputs whole, calls the
// library, and writes its outputs atomically. Failures throw ToolError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "height_exports.hpp"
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
  std::optional<std::int32_t> seaLevel;      // "sea": the new sea level,
  std::optional<double> landPercent;         // or the land share to aim at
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

void runGenerate(const GenerateArgs& args, std::ostream& out);
void runImport(const ImportArgs& args, std::ostream& out);
void runInvert(const EditArgs& args, std::ostream& out);
void runSea(const EditArgs& args, std::ostream& out);
void runFlip(const EditArgs& args, std::ostream& out);
void runPreview(const PreviewArgs& args, std::ostream& out);
void runInfo(const InfoArgs& args, std::ostream& out);
void runExport(const ExportArgs& args, std::ostream& out);  // export_command.cpp

}  // namespace qz::tool
