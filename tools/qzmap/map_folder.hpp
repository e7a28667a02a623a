// A map on disk is a folder a person can open:
//   map.json     {"rows", "cols", "heightRange", "seaLevel", "heightOffset",
//                 and for a generated map "seed"}
//   levels.png   the level map, 8-bit grayscale, cols x rows pixels
//   land.png     the land mask, 8-bit grayscale (255 land, 0 sea)
//   heights.png  the height grid, 16-bit grayscale, (cols+1) x (rows+1)
//                pixels; pixel = height + 32768 (kHeightOffset)
// Image row r is map row r, image column c is map column c.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "images.hpp"

namespace qz::tool {

inline constexpr std::int32_t kHeightOffset = 32768;
// The largest side: the buffers of a 4096 x 4096 map, the library's working
// copies of them and the encoded files together stay far below what a 32-bit
// process can address.
inline constexpr std::int32_t kMaxSide = 4096;
static_assert(kMaxPicturePixels == std::int64_t{kMaxSide + 1} * (kMaxSide + 1));
// heightScale from 1 to 128, so every level x heightScale is a 16-bit height.
inline constexpr std::int32_t kMinHeightRange = 256;
inline constexpr std::int32_t kMaxHeightRange = 32768;
inline constexpr std::uint32_t kMaxSeaLevel = 255;

inline constexpr const char* kMapJson = "map.json";
inline constexpr const char* kLevelsPng = "levels.png";
inline constexpr const char* kLandPng = "land.png";
inline constexpr const char* kHeightsPng = "heights.png";

// The host buffers of one map, laid out as the library's header describes.
struct MapData {
  std::int32_t rows = 0;
  std::int32_t cols = 0;
  std::int32_t heightRange = 0;
  std::uint32_t seaLevel = 0;
  std::vector<std::int16_t> grid;     // (rows+1) x (cols+1)
  std::vector<std::uint8_t> levels;   // rows x cols
  std::vector<std::uint8_t> landMask; // rows x cols
  // The second of the library's clock that the generator was seeded with;
  // none for an imported map, a map written before seeds were recorded, or
  // a generation whose second is not known. Edits keep it: it names the
  // generation the map began as.
  std::optional<std::uint32_t> seed;

  // Zero-filled buffers for a rows x cols map.
  static MapData sized(std::int32_t rows, std::int32_t cols, std::int32_t heightRange,
                       std::uint32_t seaLevel);
};

// Reads and cross-checks a map folder; throws ToolError naming the file at
// fault when a file is missing, malformed or disagrees with the others.
// It neither locks nor recovers the folder: map_store.hpp opens maps.
MapData loadMap(const std::filesystem::path& folder);

// The map's four files, named and encoded, map.json first.
struct MapFile {
  const char* name;
  std::vector<std::uint8_t> bytes;
};
std::vector<MapFile> encodeMap(const MapData& map);

bool isMapFolder(const std::filesystem::path& folder);

}  // namespace qz::tool
