// The map in memory, the host buffers of the library's header, and the
// limits of the maps the tool makes and reads.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qz::tool {

// The largest side: the buffers of a 4096 x 4096 map, the library's working
// copies of them and the encoded files together stay far below what a 32-bit
// process can address.
inline constexpr std::int32_t kMaxSide = 4096;
// The most pixels a picture may have: those of the height grid of the
// largest map. A picture's header may claim any size; larger ones are
// refused before they are decoded.
inline constexpr std::int64_t kMaxPicturePixels = std::int64_t{kMaxSide + 1} * (kMaxSide + 1);
// heightScale from 1 to 128, so every level x heightScale is a 16-bit height.
inline constexpr std::int32_t kMinHeightRange = 256;
inline constexpr std::int32_t kMaxHeightRange = 32768;
inline constexpr std::uint32_t kMaxSeaLevel = 255;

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
  // The keys of map.json that the tool does not know, each with its value
  // as JSON text: kept as they were when the map is written again.
  std::vector<std::pair<std::string, std::string>> otherKeys;

  // Zero-filled buffers for a rows x cols map.
  static MapData sized(std::int32_t rows, std::int32_t cols, std::int32_t heightRange,
                       std::uint32_t seaLevel);
};

// Which of a map's three pictures: those a command reads, those an edit
// changes.
struct MapParts {
  bool heights = false;
  bool levels = false;
  bool landMask = false;

  static constexpr MapParts all() { return {true, true, true}; }
  constexpr MapParts operator|(MapParts o) const {
    return {heights || o.heights, levels || o.levels, landMask || o.landMask};
  }
  // These parts but those of o.
  constexpr MapParts without(MapParts o) const {
    return {heights && !o.heights, levels && !o.levels, landMask && !o.landMask};
  }
  constexpr bool any() const { return heights || levels || landMask; }
};

// A change of a map in memory (map/map_edits.hpp makes them): the pictures
// it needs read, and those whose samples it may change (map.json's values
// may always change). A part it changes without reading it sizes itself.
struct MapEdit {
  MapParts reads;
  MapParts changes;
  std::function<void(MapData&)> apply;
};

// "rows x cols".
std::string sizeText(const MapData& map);

// Why a map cannot have this many rows or columns, or nothing.
std::optional<std::string> sideProblem(std::int64_t side);

// Throws UsageError naming option for a sea level out of 0..kMaxSeaLevel.
void checkSeaLevel(std::int32_t seaLevel, const char* option);

}  // namespace qz::tool
