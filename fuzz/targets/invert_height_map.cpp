// QZInvertHeightMap over any sizes, height ranges, sea levels, grid contents
// and placements of its three buffers (grid, land mask, level map), against
// the baseline.
#include "QZRandomMapFuncs.h"
#include "baseline/invert_height_map.hpp"
#include "grid_and_two_byte_maps.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qz::fuzz::fuzzGridAndTwoByteMaps(data, size, QZInvertHeightMap, qz::baseline::invertHeightMap);
}
