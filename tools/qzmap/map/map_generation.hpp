// A new map's buffers filled by the library's generator: by QZGenRandom,
// which seeds from the clock, or for a given seed through the seeded
// interface beside the DLL (include/qz/seeded_generation.hpp), which makes
// the map QZGenRandom makes in that second.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>

#include "map/map_data.hpp"
#include "platform/qz_library.hpp"

namespace qz::tool {

// Fills map (sized, with its sea level) through QZGenRandom and records
// its seed when the clock names it; otherwise says so on out.
void generateFromClock(const QzLibrary& lib, MapData& map, std::ostream& out);

// Fills map with the generation for `seed` and records it; a refusal is a
// ToolError naming folder.
void generateFromSeed(MapData& map, std::uint32_t seed, const std::filesystem::path& folder);

}  // namespace qz::tool
