// qzmap generate MAP: a random square map, for a fresh seed, a given one,
// or the library's clock.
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
  // Default: a fresh seed from the system's random source (platform/fresh_seed.hpp).
  std::optional<std::uint32_t> seed;
  // Instead: QZGenRandom itself, seeded from the library's clock.
  bool clockSeed = false;
  MapWrite write;  // --force, --parents
};

void runGenerate(const GenerateArgs& args, std::ostream& out);

}  // namespace qz::tool
