// One function per subcommand; each reads its inputs whole, calls the
// library, and writes its outputs atomically. Failures throw ToolError.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "relief_render.hpp"

namespace qz::tool {

struct GenerateArgs {
  std::filesystem::path out;
  std::int32_t size = 512;
  std::int32_t seaLevel = 128;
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

void runGenerate(const GenerateArgs& args, std::ostream& out);
void runImport(const ImportArgs& args, std::ostream& out);
void runInvert(const EditArgs& args, std::ostream& out);
void runSea(const EditArgs& args, std::ostream& out);
void runFlip(const EditArgs& args, std::ostream& out);
void runPreview(const PreviewArgs& args, std::ostream& out);
void runInfo(const std::filesystem::path& map, std::ostream& out);

}  // namespace qz::tool
