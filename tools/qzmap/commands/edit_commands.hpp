// The edit subcommands, qzmap invert|sea|flip MAP [-o OUT]: each reads the
// map, applies its one edit (map/map_edits.hpp) and writes the map back.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "map/map_edits.hpp"
#include "store/map_store.hpp"

namespace qz::tool {

struct EditArgs {
  std::filesystem::path map;
  std::optional<std::filesystem::path> out;  // default: the map itself
  MapWrite write;                            // with out: --force, --parents
  SeaTarget sea;                             // "sea" only
};

void runInvert(const EditArgs& args, std::ostream& out);
void runSea(const EditArgs& args, std::ostream& out);
void runFlip(const EditArgs& args, std::ostream& out);

}  // namespace qz::tool
