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

#include "map/map_data.hpp"

namespace qz::tool {

inline constexpr std::int32_t kHeightOffset = 32768;

inline constexpr const char* kMapJson = "map.json";
inline constexpr const char* kLevelsPng = "levels.png";
inline constexpr const char* kLandPng = "land.png";
inline constexpr const char* kHeightsPng = "heights.png";

// Reads and cross-checks a map folder; throws ToolError naming the file at
// fault when a file is missing, malformed or disagrees with the others.
// Only the pictures in `parts` are decoded (on a thread each); the others'
// headers are checked against map.json and their buffers left empty. The
// land mask is checked against the levels when both are read.
// It neither locks nor recovers the folder: store/map_store.hpp opens maps.
MapData loadMap(const std::filesystem::path& folder, MapParts parts = MapParts::all());
// map.json alone, checked as loadMap checks it; the buffers stay empty.
MapData readMapDescription(const std::filesystem::path& folder);

// The map's four file names, map.json first, and which part each holds
// (none for map.json).
struct MapFileName {
  const char* name;
  std::optional<bool MapParts::*> part;
};
inline constexpr MapFileName kMapFileNames[] = {{kMapJson, std::nullopt},
                                                {kHeightsPng, &MapParts::heights},
                                                {kLevelsPng, &MapParts::levels},
                                                {kLandPng, &MapParts::landMask}};

// One of the map's files encoded: map.json, or the picture of a part.
std::vector<std::uint8_t> encodeMapFile(const MapData& map, const MapFileName& file);

// The most bytes a map file may take: what the reader accepts.
std::uint64_t mapFileLimit(const MapData& map, const MapFileName& file);

bool isMapFolder(const std::filesystem::path& folder);

}  // namespace qz::tool
