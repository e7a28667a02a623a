// qzmap info MAP [--json]: what a map holds, gathered once and told as
// text or as one JSON object with the same facts.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <string>

#include "map/height_census.hpp"
#include "map/map_data.hpp"

namespace qz::tool {

struct InfoArgs {
  std::filesystem::path map;
  bool json = false;
};

inline constexpr std::size_t kLevelsPerBin = 16;

struct MapFacts {
  std::size_t cells = 0;
  std::size_t landCells = 0;
  HeightCensus heights;
  std::array<std::size_t, 256 / kLevelsPerBin> levelBins{};  // cells per kLevelsPerBin levels
};

MapFacts gatherMapFacts(const MapData& map);

double landPercent(const MapFacts& facts);

// The text: one fact a line, then the histogram of levels.
std::string mapFactsText(const std::string& name, const MapData& map, const MapFacts& facts);
// One JSON object: the map's name, its sizes and scalars and every fact.
std::string mapFactsJson(const std::string& name, const MapData& map, const MapFacts& facts);

void runInfo(const InfoArgs& args, std::ostream& out);

}  // namespace qz::tool
