// QZProcessAfterLoadBMP over any sizes, height ranges, sea levels, level
// maps and placements of its three buffers (grid, level map, land mask),
// against the baseline.
#include "QZRandomMapFuncs.h"
#include "baseline/process_after_load_bmp.hpp"
#include "grid_and_two_byte_maps.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return qz::fuzz::fuzzGridAndTwoByteMaps(data, size, QZProcessAfterLoadBMP,
                                          qz::baseline::processAfterLoadBmp);
}
