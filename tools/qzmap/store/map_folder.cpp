/*
 * Reads a map folder into a MapData and turns a MapData back into the bytes of its files. Control
 * starts at map.json: its rows and cols fix the size that each picture's header must have, and
 * only after all headers pass are the wanted pictures decoded, side by side, and the land mask
 * compared with the levels. Encoding takes one file at a time and hands back bytes, leaving the
 * disk alone. Keys of map.json that have no field in MapData travel along as text, so a load
 * followed by an encode keeps them.
 */
#include "store/map_folder.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include "store/file_io.hpp"
#include "codec/band_threads.hpp"
#include "codec/images.hpp"
#include "qz/map_rules.h"
#include "store/picture_files.hpp"
#include "tool_error.hpp"

namespace fs = std::filesystem;
using nlohmann::json;

namespace qz::tool {
namespace {

// No description of a map is near this long; anything longer is no map.
constexpr std::uint64_t kMapJsonLimit = 64 * 1024;

// A signed height is stored as its bits with the top one flipped.
static_assert(kHeightOffset == 0x8000);

// Both bounds are allowed values. Callers narrow the result to 32 bits straight away, so the range
// they pass is what keeps that cast lossless, as 0..UINT32_MAX does for the seed.
std::int64_t integerField(const json& doc, const char* key, std::int64_t lo, std::int64_t hi,
                          const std::string& file) {
  const auto it = doc.find(key);
  if (it == doc.end()) throw ToolError(file, std::string("has no \"") + key + "\"");
  // A number written with a fraction is refused even when it is whole: 512 passes, 512.0 does not.
  if (!it->is_number_integer()) throw ToolError(file, std::string("\"") + key + "\" is not an integer");
  const std::int64_t v = it->get<std::int64_t>();
  if (v < lo || v > hi) {
    throw ToolError(file, std::string("\"") + key + "\" is " + std::to_string(v) + ", not in " +
                              std::to_string(lo) + ".." + std::to_string(hi));
  }
  return v;
}

// The keys that MapData has fields for. A new field must be listed here too, or its key would also
// land in otherKeys and the old text would overwrite the field's value when the map is encoded.
constexpr const char* kKnownKeys[] = {"rows", "cols", "heightRange", "seaLevel", "heightOffset", "seed"};

bool isKnownKey(const std::string& key) {
  return std::find(std::begin(kKnownKeys), std::end(kKnownKeys), key) != std::end(kKnownKeys);
}

// map.json as a JSON object; a key given twice in any object is refused,
// since which of its values counts would be a guess.
json parseDescription(const std::vector<std::uint8_t>& bytes, const std::string& file) {
  // Used as a stack, so equal keys clash only within one object: {"a": {"x": 1}, "b": {"x": 2}}
  // passes, {"x": 1, "x": 2} does not.
  std::vector<std::set<std::string>> keysOfObjects;  // one set per open object
  std::optional<std::string> duplicate;
  const json::parser_callback_t noteKeys = [&](int, json::parse_event_t event, json& parsed) {
    if (event == json::parse_event_t::object_start) keysOfObjects.emplace_back();
    if (event == json::parse_event_t::object_end && !keysOfObjects.empty()) keysOfObjects.pop_back();
    if (event == json::parse_event_t::key && !keysOfObjects.empty() &&
        !keysOfObjects.back().insert(parsed.get<std::string>()).second && !duplicate) {
      duplicate = parsed.get<std::string>();
    }
    // True keeps the value in the document; the callback only watches.
    return true;
  };
  // The last argument turns exceptions off: malformed text gives a discarded value, which the next
  // line reports as a ToolError with the file's name.
  const json doc = json::parse(bytes.begin(), bytes.end(), noteKeys, false);
  if (doc.is_discarded() || !doc.is_object()) throw ToolError(file, "is not a JSON object");
  if (duplicate) throw ToolError(file, "has the key \"" + *duplicate + "\" twice");
  return doc;
}

MapData readDescription(const fs::path& folder) {
  const fs::path path = folder / kMapJson;
  std::error_code ec;
  // The link itself is looked at, not its target, so a dangling map.json is not reported as a
  // missing one but left to the read below.
  if (!fs::exists(fs::symlink_status(path, ec))) {
    throw ToolError(displayName(folder), std::string("is not a map (it has no ") + kMapJson + ")");
  }
  const std::string file = displayName(path);
  const json doc = parseDescription(readFileAtMost(path, kMapJsonLimit, "a map description"), file);
  MapData map;
  map.rows = std::int32_t(integerField(doc, "rows", 1, kMaxSide, file));
  map.cols = std::int32_t(integerField(doc, "cols", 1, kMaxSide, file));
  map.heightRange = std::int32_t(integerField(doc, "heightRange", kMinHeightRange, kMaxHeightRange, file));
  map.seaLevel = std::uint32_t(integerField(doc, "seaLevel", 0, kMaxSeaLevel, file));
  // Called only for its check: the key may be absent, but when present it must equal
  // kHeightOffset, since both bounds are that value.
  if (doc.contains("heightOffset")) integerField(doc, "heightOffset", kHeightOffset, kHeightOffset, file);
  if (doc.contains("seed")) map.seed = std::uint32_t(integerField(doc, "seed", 0, UINT32_MAX, file));
  // Unknown values are kept as JSON text, nested ones included, for encodeMapFile to parse again.
  for (const auto& [key, value] : doc.items()) {
    if (!isKnownKey(key)) map.otherKeys.emplace_back(key, value.dump());
  }
  return map;
}

void checkSize(const PictureHeader& header, const fs::path& path, std::int32_t width,
               std::int32_t height) {
  if (header.width != width || header.height != height) {
    throw ToolError(displayName(path), "is " + std::to_string(header.width) + " x " +
                                           std::to_string(header.height) + " pixels, " + kMapJson +
                                           " asks for " + std::to_string(width) + " x " +
                                           std::to_string(height));
  }
}

// A map picture's kind from its header, before it is decoded.
void checkKind(const PictureHeader& header, const fs::path& path, bool sixteenBit) {
  if (header.channels != 1 || header.sixteenBit != sixteenBit) {
    throw ToolError(displayName(path), sixteenBit ? "is not a 16-bit grayscale image"
                                                  : "is not an 8-bit grayscale image");
  }
}

// A word of a command to paste into a POSIX shell: quoted unless plain.
std::string shellWord(const std::string& word) {
  // An empty word counts as not plain, because unquoted it would vanish from the command.
  const bool plain = !word.empty() && std::all_of(word.begin(), word.end(), [](char ch) {
    return std::isalnum(static_cast<unsigned char>(ch)) || std::strchr("._/-+,:@%", ch) != nullptr;
  });
  if (plain) return word;
  std::string quoted = "'";
  // A single quote cannot stand inside single quotes, so the quoting is closed, an escaped quote
  // added and the quoting reopened: it's becomes 'it'\''s'.
  for (const char ch : word) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

// The land mask must be the land-mask rule applied to the level map; sea
// at the same level remakes it from the levels.
void checkLandMask(const MapData& map, const fs::path& path) {
  for (std::int32_t r = 0; r < map.rows; ++r) {
    for (std::int32_t c = 0; c < map.cols; ++c) {
      const std::size_t i = qzCellIndex(r, c, map.cols);
      const std::uint8_t expected = qzLandMark(map.levels[i], map.seaLevel);
      if (map.landMask[i] != expected) {
        throw ToolError(displayName(path),
                        "disagrees with " + std::string(kLevelsPng) + " at sea level " +
                            std::to_string(map.seaLevel) + " (row " + std::to_string(r) +
                            ", column " + std::to_string(c) + "); qzmap sea " +
                            shellWord(displayName(path.parent_path())) + " -l " + std::to_string(map.seaLevel) +
                            " makes it again from the levels");
      }
    }
  }
}

}  // namespace

MapData readMapDescription(const fs::path& folder) { return readDescription(folder); }

// Tells only that map.json is there as a regular file, not that it is valid; a file system error
// counts as no.
bool isMapFolder(const fs::path& folder) {
  std::error_code ec;
  return fs::is_regular_file(folder / kMapJson, ec);
}

MapData loadMap(const fs::path& folder, MapParts parts) {
  std::error_code ec;
  if (!fs::exists(folder, ec)) throw ToolError(displayName(folder), "no such map folder");
  if (!fs::is_directory(folder, ec)) throw ToolError(displayName(folder), "is not a map folder");
  MapData map = readDescription(folder);

  // Each picture read and its header checked in turn, so the first file at
  // fault is the one named; then those wanted decoded side by side.
  struct Picture {
    const char* name;
    // Identifies the picture in the steps below, which compare it instead of the name.
    bool MapParts::*part;
    bool wanted;
    std::int32_t width, height;
    EncodedPicture encoded;
  };
  // Heights have one more pixel each way: 3 rows and 4 cols ask for 4 x 3 levels and 5 x 4
  // heights. The order here is also the order in which failures are reported, and the count must
  // match the 3 used for failures and runJobs.
  Picture pictures[] = {{kLevelsPng, &MapParts::levels, parts.levels, map.cols, map.rows, {}},
                        {kLandPng, &MapParts::landMask, parts.landMask, map.cols, map.rows, {}},
                        {kHeightsPng, &MapParts::heights, parts.heights, map.cols + 1, map.rows + 1, {}}};
  for (Picture& p : pictures) {
    const fs::path path = folder / p.name;
    // An unwanted picture still has its header read and checked, so a wrong size is found even
    // when its pixels are not needed.
    p.encoded = p.wanted ? readPicture(path) : EncodedPicture{{}, readPictureHeaderOf(path)};
    checkKind(p.encoded.header, path, p.part == &MapParts::heights);
    checkSize(p.encoded.header, path, p.width, p.height);
  }
  const std::size_t cells = std::size_t(map.rows) * std::size_t(map.cols);
  if (parts.levels) map.levels.resize(cells);
  if (parts.landMask) map.landMask.resize(cells);
  if (parts.heights) map.grid.resize(std::size_t(map.rows + 1) * std::size_t(map.cols + 1));
  // One slot per job, and each job fills a different buffer of map, so the jobs need no lock.
  std::exception_ptr failures[3];
  png::runJobs(3, 3, [&](std::size_t i) {
    const Picture& p = pictures[i];
    if (!p.wanted) return;
    const std::string name = displayName(folder / p.name);
    try {
      if (p.part == &MapParts::heights) {
        decodeHeightsInto(p.encoded, name, map.grid);
      } else {
        (p.part == &MapParts::levels ? map.levels : map.landMask) = decodeGray8(p.encoded, name).pixels;
      }
    } catch (...) {
      failures[i] = std::current_exception();
    }
  });
  // Rethrown in the order of pictures, not of time: if land and heights both fail, land is named
  // whichever failed first.
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
  // With either part left out its buffer is empty, and the comparison would index past its end.
  if (parts.levels && parts.landMask) checkLandMask(map, folder / kLandPng);
  return map;
}

// The part asked for must be loaded in map, since the picture's size comes from rows and cols and
// not from the buffer.
std::vector<std::uint8_t> encodeMapFile(const MapData& map, const MapFileName& file) {
  // By the part, not the name's address: each file may have its own copy
  // of a name's characters.
  if (file.part == &MapParts::heights) return encodeHeightsPng(map.cols + 1, map.rows + 1, map.grid);
  if (file.part == &MapParts::levels) return encodeGray8Png({map.cols, map.rows, map.levels}, png::PictureKind::Levels);
  if (file.part == &MapParts::landMask) {
    return encodeGray8Png({map.cols, map.rows, map.landMask}, png::PictureKind::LandMask);
  }
  json doc = {{"rows", map.rows},
              {"cols", map.cols},
              {"heightRange", map.heightRange},
              {"seaLevel", map.seaLevel},
              {"heightOffset", kHeightOffset}};
  if (map.seed) doc["seed"] = *map.seed;
  for (const auto& [key, value] : map.otherKeys) {
    // Known keys are skipped so that a stray entry cannot replace a value just written from its
    // field.
    if (!isKnownKey(key)) doc[key] = json::parse(value);
  }
  const std::string text = doc.dump(2) + "\n";
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// No part means map.json, held to the same limit its reader uses. Pictures are limited by pixel
// count: 3 rows and 4 cols give 20 for heights and 12 for the other two.
std::uint64_t mapFileLimit(const MapData& map, const MapFileName& file) {
  if (!file.part) return kMapJsonLimit;
  const std::uint64_t pixels = file.part == &MapParts::heights ? std::uint64_t(map.rows + 1) * std::uint64_t(map.cols + 1)
                                                        : std::uint64_t(map.rows) * std::uint64_t(map.cols);
  return encodedSizeLimit(pixels);
}

}  // namespace qz::tool
