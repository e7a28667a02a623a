// qzmap generate MAP: a random square map, from the library's clock or
// for a given seed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>

#include "store/map_store.hpp"

namespace qz::tool {

struct GenerateArgs {
  std::filesystem::path out;
  std::int32_t size = 512;
  std::int32_t seaLevel = 128;
  std::optional<std::uint32_t> seed;  // default: the library's clock, as QZGenRandom seeds
  MapWrite write;                     // --force, --parents
};

void runGenerate(const GenerateArgs& args, std::ostream& out);

}  // namespace qz::tool
