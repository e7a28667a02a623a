#include "map/map_data.hpp"

#include "tool_error.hpp"

namespace qz::tool {

MapData MapData::sized(std::int32_t rows, std::int32_t cols, std::int32_t heightRange,
                       std::uint32_t seaLevel) {
  MapData map{rows, cols, heightRange, seaLevel, {}, {}, {}, {}, {}};
  map.grid.assign((std::size_t(rows) + 1) * (std::size_t(cols) + 1), 0);
  map.levels.assign(std::size_t(rows) * std::size_t(cols), 0);
  map.landMask.assign(map.levels.size(), 0);
  return map;
}

std::string sizeText(const MapData& map) {
  return std::to_string(map.rows) + " x " + std::to_string(map.cols);
}

std::optional<std::string> sideProblem(std::int64_t side) {
  if (side < 1) return "has no cells (sides from 1 to " + std::to_string(kMaxSide) + ")";
  if (side > kMaxSide) {
    // The same bound in every build, so that a map opens in the 32-bit tool too.
    // Built by appending: GCC 12 warns falsely (-Wrestrict) on a literal
    // plus a temporary string here.
    std::string problem = "is above ";
    problem += std::to_string(kMaxSide);
    problem += ", the largest side qzmap makes or reads (in every build, the 32-bit one included)";
    return problem;
  }
  return std::nullopt;
}

void checkSeaLevel(std::int32_t seaLevel, const char* option) {
  if (seaLevel < 0 || std::uint32_t(seaLevel) > kMaxSeaLevel) {
    throw UsageError(std::string(option) + " " + std::to_string(seaLevel),
                     "is out of range 0.." + std::to_string(kMaxSeaLevel));
  }
}

}  // namespace qz::tool
