// qzmap import IMAGE MAP: a map from a picture of its levels, through
// QZProcessAfterLoadBMP.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "store/map_store.hpp"

namespace qz::tool {

struct ImportArgs {
  std::filesystem::path image;
  std::filesystem::path out;
  std::optional<std::int32_t> heightRange;  // default: as a generated map of that size
  std::int32_t seaLevel = 128;
  MapWrite write;  // --force, --parents
};

void runImport(const ImportArgs& args, std::ostream& out);

}  // namespace qz::tool
