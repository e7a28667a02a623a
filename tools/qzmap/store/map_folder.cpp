#include "store/map_folder.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "store/file_io.hpp"
#include "codec/images.hpp"
#include "qz/map_rules.h"
#include "store/picture_files.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qz::tool {
namespace {

std::int64_t integerField(const json& doc, const char* key, std::int64_t lo, std::int64_t hi,
                          const std::string& file) {
  const auto it = doc.find(key);
  if (it == doc.end()) throw ToolError(file, std::string("has no \"") + key + "\"");
  if (!it->is_number_integer()) throw ToolError(file, std::string("\"") + key + "\" is not an integer");
  const std::int64_t v = it->get<std::int64_t>();
  if (v < lo || v > hi) {
    throw ToolError(file, std::string("\"") + key + "\" is " + std::to_string(v) + ", not in " +
                              std::to_string(lo) + ".." + std::to_string(hi));
  }
  return v;
}

constexpr const char* kKnownKeys[] = {"rows", "cols", "heightRange", "seaLevel", "heightOffset", "seed"};

bool isKnownKey(const std::string& key) {
  return std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) != std::end(kKnownKeys);
}

// map.json as a JSON object; a key given twice in any object is refused,
// since which of its values counts would be a guess.
json parseDescription(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  std::vector<std::set<std::string>> keysOfObjects;  // one set per open object
  std::optional<std::string> duplicate;
  const json::parser_callback_t noteKeys = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) keysOfObjects.emplace_back();
    if (event == json::parse_event_t::object_end && !keysOfObjects.empty()) keysOfObjects.pop_back();
    if (event == json::parse_event_t::key && !keysOfObjects.empty() &&
        !keysOfObjects.back().insert(parsed.get<std::string>()).second && !duplicate) {
      duplicate = parsed.get<std::string>();
    }
    return true;
  };
  const json doc = json::parse(bytes.begin(), bytes.end(), noteKeys, false);
  if (doc.is_discarded() || !doc.is_object()) throw ToolError(file, "is not a JSON object");
  if (duplicate) throw ToolError(file, "has the key \"" + *duplicate + "\" twice");
  return doc;
}

MapData readDescription(const fs::path& folder) {
  const fs::path path = folder / kMapJson;
  const std::string file = displayName(path);
  // No description of a map is near this long; anything longer is no map.
  const json doc = parseDescription(readFileAtMost(path, 64 * 1024, "a map description"), file);
  MapData map;
  map.rows = std::int32_t(integerField(doc, "rows", 1, kMaxSide, file));
  map.cols = std::int32_t(integerField(doc, "cols", 1, kMaxSide, file));
  map.heightRange = std::int32_t(integerField(doc, "heightRange", kMinHeightRange, kMaxHeightRange, file));
  map.seaLevel = std::uint32_t(integerField(doc, "seaLevel", 0, kMaxSeaLevel, file));
  if (doc.contains("heightOffset")) integerField(doc, "heightOffset", kHeightOffset, kHeightOffset, file);
  if (doc.contains("seed")) map.seed = std::uint32_t(integerField(doc, "seed", 0, UINT32_MAX, file));
  for (const auto& [key, value] : doc.items()) {
    if (!isKnownKey(key)) map.otherKeys.emplace_back(key, value.dump());
  }
  return map;
}

template <class Pixel>
void checkSize(const Image<Pixel>& image, const fs::path& path, std::int32_t width,
               std::int32_t height) {
  if (image.width != width || image.height != height) {
    throw ToolError(displayName(path), "is " + std::to_string(image.width) + " x " +
                                           std::to_string(image.height) + " pixels, " + kMapJson +
                                           " asks for " + std::to_string(width) + " x " +
                                           std::to_string(height));
  }
}

// The land mask must be the land-mask rule applied to the level map.
void checkLandMask(const MapData& map, const fs::path& path) {
  for (std::int32_t r = 0; r < map.rows; ++r) {
    for (std::int32_t c = 0; c < map.cols; ++c) {
      const std::size_t i = qzCellIndex(r, c, map.cols);
      const std::uint8_t expected = qzLandMark(map.levels[i], map.seaLevel);
      if (map.landMask[i] != expected) {
        throw ToolError(displayName(path),
                        "disagrees with " + std::string(kLevelsPng) + " at sea level " +
                            std::to_string(map.seaLevel) + " (row " + std::to_string(r) +
                            ", column " + std::to_string(c) + ")");
      }
    }
  }
}

}  // namespace

MapData readMapDescription(const fs::path& folder) { return readDescription(folder); }

bool isMapFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / kMapJson, ec);
}

MapData loadMap(const fs::path& folder) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) throw ToolError(displayName(folder), "no such map folder");
  if (!fs::is_directory(folder, ec)) throw ToolError(displayName(folder), "is not a map folder");
  MapData map = readDescription(folder);

  Gray8 levels = readGray8(folder / kLevelsPng);
  checkSize(levels, folder / kLevelsPng, map.cols, map.rows);
  Gray8 land = readGray8(folder / kLandPng);
  checkSize(land, folder / kLandPng, map.cols, map.rows);
  const Gray16 heights = readGray16(folder / kHeightsPng);
  checkSize(heights, folder / kHeightsPng, map.cols + 1, map.rows + 1);

  map.levels = std::move(levels.pixels);
  map.landMask = std::move(land.pixels);
  checkLandMask(map, folder / kLandPng);
  map.grid.resize(heights.pixels.size());
  for (std::size_t i = 0; i < heights.pixels.size(); ++i) {
    map.grid[i] = static_cast<std::int16_t>(std::int32_t(heights.pixels[i]) - kHeightOffset);
  }
  return map;
}

std::vector<MapFile> encodeMap(const MapData& map) {
  json doc = {{"rows", map.rows},
              {"cols", map.cols},
              {"heightRange", map.heightRange},
              {"seaLevel", map.seaLevel},
              {"heightOffset", kHeightOffset}};
  if (map.seed) doc["seed"] = *map.seed;
  for (const auto& [key, value] : map.otherKeys) {
    if (!isKnownKey(key)) doc[key] = json::parse(value);
  }
  const std::string text = doc.dump(2) + "\n";

  Gray16 heights{map.cols + 1, map.rows + 1, std::vector<std::uint16_t>(map.grid.size())};
  for (std::size_t i = 0; i < map.grid.size(); ++i) {
    heights.pixels[i] = static_cast<std::uint16_t>(std::int32_t(map.grid[i]) + kHeightOffset);
  }
  std::vector<MapFile> files;
  files.push_back({kMapJson, std::vector<std::uint8_t>(text.begin(), text.end())});
  files.push_back({kHeightsPng, encodeGray16Png(heights)});
  files.push_back({kLevelsPng, encodeGray8Png({map.cols, map.rows, map.levels})});
  files.push_back({kLandPng, encodeGray8Png({map.cols, map.rows, map.landMask})});
  return files;
}

}  // namespace qz::tool
