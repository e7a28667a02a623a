// QZInvertHeightMap over any sizes, height ranges, sea levels, grid contents
// and placements of its three buffers, against the baseline.
#include <array>

#include "QZRandomMapFuncs.h"
#include "baseline/invert_height_map.hpp"
#include "checked_call.hpp"
#include "map_shapes.hpp"

using namespace qz::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const MapShape shape = takeShape(in, SizeRule::kWholeMap);
  const std::int32_t heightRange = takeHeightRange(in);
  const std::uint32_t seaLevel = takeSeaLevel(in);
  const std::array<BufferSpec, 3> specs{heightGridSpec(shape), byteMapSpec(shape), byteMapSpec(shape)};
  const ArenaLayout layout = takeLayout(in, specs);
  const HostArena arena = takeArena(in, layout);
  const Placement& grid = layout.buffers[0];
  const Placement& mask = layout.buffers[1];
  const Placement& levels = layout.buffers[2];

  checkAgainstBaseline(
      in, arena,
      [&](HostArena& a) {
        QZInvertHeightMap(a.at<std::int16_t>(grid), a.at<std::uint8_t>(mask), a.at<std::uint8_t>(levels),
                          shape.rows, shape.cols, heightRange, seaLevel);
      },
      [&](HostArena& a) {
        qz::baseline::invertHeightMap(a.at<std::int16_t>(grid), a.at<std::uint8_t>(mask),
                                      a.at<std::uint8_t>(levels), shape.rows, shape.cols, heightRange,
                                      seaLevel);
      });
  return 0;
}
