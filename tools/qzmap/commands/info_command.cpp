/*
 * Gathers counts from a loaded map and prints them as text or JSON. runInfo loads the map,
 * gatherMapFacts fills one MapFacts, and either formatter reads that together with the map's
 * scalars, so neither has to go over the cells again. The land share is the one fact they show
 * differently: rounded and clamped in the text, a plain double in the JSON.
 */
#include "commands/info_command.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iomanip>
#include <ostream>
#include <sstream>

#include "platform/paths.hpp"
#include "qz/map_rules.h"
#include "store/map_store.hpp"

namespace qz::tool {

MapFacts gatherMapFacts(const MapData& map) {
  MapFacts facts;
  facts.cells = map.levels.size();
  // Only cells holding exactly QZ_LAND_MARK count as land.
  facts.landCells = std::size_t(std::count(map.landMask.begin(), map.landMask.end(), QZ_LAND_MARK));
  facts.heights = takeHeightCensus(map);
  // A level is at most 255, and 255 / 16 = 15 is the last of the 16 bins, so the index stays in
  // the array.
  for (const std::uint8_t level : map.levels) ++facts.levelBins[level / kLevelsPerBin];
  return facts;
}

namespace {

// part of whole as a percentage with one decimal, rounded half up in
// integers, but never 100.0 unless part is whole, nor 0.0 unless it is
// nothing: 65535 of 65536 cells are 99.9%, not all of them.
std::string shareText(std::size_t part, std::size_t whole) {
  if (whole == 0) return "0.0%";
  // Adding whole before dividing by twice whole rounds to the nearest tenth: 2 of 3 gives 4003 / 6
  // = 667, shown as 66.7%. The next two lines then clamp: 65535 of 65536 comes out as 1000 and is
  // cut to 999, and 1 of 65536 comes out as 0 and is raised to 0.1%.
  std::uint64_t tenths = (std::uint64_t{part} * 2000 + whole) / (2 * std::uint64_t{whole});
  if (part < whole) tenths = std::min<std::uint64_t>(tenths, 999);
  if (part > 0) tenths = std::max<std::uint64_t>(tenths, 1);
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

}  // namespace

double landPercent(const MapFacts& facts) {
  // Without cells the division would be 0 / 0, a NaN, which the JSON would show as null.
  return facts.cells ? 100.0 * double(facts.landCells) / double(facts.cells) : 0.0;
}

std::string mapFactsText(const std::string& name, const MapData& map, const MapFacts& facts) {
  const HeightCensus& heights = facts.heights;
  const auto& bins = facts.levelBins;
  const std::size_t fullest = *std::max_element(bins.begin(), bins.end());
  const std::int32_t heightScale = qzHeightScale(map.heightRange);
  std::ostringstream out;
  out << "map           " << name << "\n"
      << "size          " << sizeText(map) << " cells, " << (map.rows + 1) << " x "
      << (map.cols + 1) << " height samples\n"
      << "height range  " << map.heightRange << " (" << heightScale
      << (heightScale == 1 ? " height unit" : " height units") << " per level)\n"
      << "sea level     " << map.seaLevel << "\n"
      << "seed          " << (map.seed ? std::to_string(*map.seed) : "none recorded") << "\n"
      << "land          " << shareText(facts.landCells, facts.cells) << " ("
      << facts.landCells << " of " << facts.cells << " cells)\n"
      << "heights       " << heights.lowest << " .. " << heights.highest << "\n"
      << "out of range  " << heights.samplesBelowZero << " samples below 0, "
      << heights.samplesAtOrAboveRange << " at or above " << map.heightRange << "\n"
      << "inverting     would wrap the levels of " << heights.cellsWrappedByInversion
      << " cells\n"
      << "levels        histogram, " << kLevelsPerBin << " levels a bin\n";
  for (std::size_t b = 0; b < bins.size(); ++b) {
    // Scaled so that the fullest bin gets 40 marks, and rounded up so that a bin with even one
    // cell shows a mark: 1 against 1000 gives 1039 / 1000 = 1. With no cells at all, fullest is 0
    // and must not divide.
    const std::size_t bar = fullest ? (bins[b] * 40 + fullest - 1) / fullest : 0;
    // setw lasts for one item but left and right stay in force, so right is set again before the
    // count.
    out << "  " << std::setw(3) << b * kLevelsPerBin << "-" << std::setw(3) << std::left
        << b * kLevelsPerBin + kLevelsPerBin - 1 << std::right << " " << std::setw(9) << bins[b]
        << " " << std::string(bar, '#') << "\n";
  }
  return out.str();
}

std::string mapFactsJson(const std::string& name, const MapData& map, const MapFacts& facts) {
  // An ordered_json keeps the keys as listed, where a plain json would sort them. A map without a
  // seed gets null, so the key is there either way.
  const nlohmann::ordered_json doc = {  // in the order of the text
      {"map", name},
      {"rows", map.rows},
      {"cols", map.cols},
      {"sampleRows", map.rows + 1},
      {"sampleCols", map.cols + 1},
      {"heightRange", map.heightRange},
      {"heightScale", qzHeightScale(map.heightRange)},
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
  // dump() throws on a string that is not valid UTF-8, so the name has to be.
  return doc.dump(2) + "\n";
}

void runInfo(const InfoArgs& args, std::ostream& out) {
  // The OpenMap is a temporary that ends with this statement; the facts are gathered from the
  // loaded MapData alone.
  const MapData map = OpenMap(args.map, OpenMap::Access::read, out).load();
  const MapFacts facts = gatherMapFacts(map);
  const std::string name = displayName(args.map);
  out << (args.json ? mapFactsJson(name, map, facts) : mapFactsText(name, map, facts));
}

}  // namespace qz::tool
