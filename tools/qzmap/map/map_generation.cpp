#include "map/map_generation.hpp"

#include <ostream>

#include "platform/paths.hpp"
#include "qz/seeded_generation.hpp"
#include "store/map_folder.hpp"
#include "tool_error.hpp"

namespace qz::tool {

// QZGenRandom seeds from the library's clock, in whole seconds: when the
// clock reads the same second just before and just after the call, that
// second is the map's seed, and generateFromSeed makes the map again.
void generateFromClock(const QzLibrary& lib, MapData& map, std::ostream& out) {
  const auto genRandom = lib.need(lib.QZGenRandom);
  const std::uint32_t before = seeded::clockSeed();
  genRandom(map.grid.data(), map.landMask.data(), map.levels.data(), map.rows, map.cols,
            map.heightRange, map.seaLevel);
  const std::uint32_t after = seeded::clockSeed();
  if (before == after) {
    map.seed = before;
  } else {
    out << "the clock's second changed during the generation (" << before << " to " << after
        << "), so its seed is not known: " << kMapJson << " records none\n";
  }
}

// The map that QZGenRandom makes when its clock reads `seed` seconds.
void generateFromSeed(MapData& map, std::uint32_t seed, const std::filesystem::path& folder) {
  const seeded::Status status =
      seeded::generate({map.grid, map.landMask, map.levels}, map.rows, map.cols,
                       map.heightRange, map.seaLevel, seed);
  if (status != seeded::Status::generated) {
    throw ToolError(displayName(folder), seeded::describe(status));
  }
  map.seed = seed;
}

}  // namespace qz::tool
