/*
 * Counts a map's cells, land, heights and levels in one gathering step, then renders the result as
 * JSON. The counts come from the buffers, while sizes and scalars are taken from the map again, so
 * both arguments must describe the same map.
 */
#include "map_facts.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace qz::tool {

MapFacts gatherMapFacts(const MapData& map) {
  MapFacts facts;
  facts.cells = map.levels.size();
  facts.landCells = std::size_t(std::count(map.landMask.begin(), map.landMask.end(), 255));
  facts.heights = takeHeightCensus(map);
  // Level 37 falls in bin 2 and level 255 in bin 15, the last.
  for (const std::uint8_t level : map.levels) ++facts.levelBins[level / kLevelsPerBin];
  return facts;
}

double landPercent(const MapFacts& facts) {
  // A map without cells gives 0 rather than a division by zero.
  return facts.cells ? 100.0 * double(facts.landCells) / double(facts.cells) : 0.0;
}

std::string mapFactsJson(const std::string& name, const MapData& map, const MapFacts& facts) {
  const nlohmann::ordered_json doc = {  // in the order of the text
      {"map", name},
      {"rows", map.rows},
      {"cols", map.cols},
      {"sampleRows", map.rows + 1},
      {"sampleCols", map.cols + 1},
      {"heightRange", map.heightRange},
      {"heightScale", map.heightRange >> 8},
      {"seaLevel", map.seaLevel},
      {"seed", map.seed ? nlohmann::ordered_json(*map.seed) : nullptr},
      {"cells", facts.cells},
      {"landCells", facts.landCells},
      {"landPercent", landPercent(facts)},
      {"lowestHeight", facts.heights.lowest},
      {"highestHeight", facts.heights.highest},
      {"samplesBelowZero", facts.heights.samplesBelowZero},
      {"samplesAtOrAboveHeightRange", facts.heights.samplesAtOrAboveRange},
      {"cellsWrappedByInversion", facts.heights.cellsWrappedByInversion},
      {"levelsPerBin", kLevelsPerBin},
      {"levelHistogram", facts.levelBins},
  };
  // Indented by two spaces; dump throws when the name is not valid UTF-8.
  return doc.dump(2) + "\n";
}

}  // namespace qz::tool
