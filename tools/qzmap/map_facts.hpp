// What `qzmap info` tells about a map, gathered once for its text and its
// JSON form.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "height_census.hpp"
#include "map_folder.hpp"

namespace qz::tool {

inline constexpr std::size_t kLevelsPerBin = 16;

struct MapFacts {
  std::size_t cells = 0;
  std::size_t landCells = 0;
  HeightCensus heights;
  std::array<std::size_t, 256 / kLevelsPerBin> levelBins{};  // cells per 16 levels
};

MapFacts gatherMapFacts(const MapData& map);

double landPercent(const MapFacts& facts);

// One JSON object: the map's name, its sizes and scalars and every fact.
std::string mapFactsJson(const std::string& name, const MapData& map, const MapFacts& facts);

}  // namespace qz::tool
