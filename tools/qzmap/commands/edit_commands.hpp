// The edit subcommands, qzmap invert|sea|flip MAP [-o OUT]: each reads the
// map, applies its one edit (map/map_edits.hpp) and writes the map back.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "map/map_edits.hpp"

namespace qz::tool {

struct EditArgs {
  std::filesystem::path map;
  std::optional<std::filesystem::path> out;  // default: the map itself
  SeaTarget sea;                             // "sea" only
};

void runInvert(const EditArgs& args, std::ostream& out);
void runSea(const EditArgs& args, std::ostream& out);
void runFlip(const EditArgs& args, std::ostream& out);

}  // namespace qz::tool
