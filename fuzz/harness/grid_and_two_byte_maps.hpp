// The fuzz body of the exports that take a height grid, two byte maps, the
// map size, a height range and a sea level (QZInvertHeightMap,
// QZProcessAfterLoadBMP): any sizes, scalars, contents and placements of the
// three buffers, the export against its baseline.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "checked_call.hpp"
#include "map_shapes.hpp"

namespace qz::fuzz {

// `exportCall` and `baselineCall` take (grid, first byte map, second byte
// map, rows, cols, heightRange, seaLevel).
template <class Export, class Baseline>
int fuzzGridAndTwoByteMaps(const std::uint8_t* data, std::size_t size, Export exportCall,
                           Baseline baselineCall) {
  FuzzInput in(data, size);
  const MapShape shape = takeShape(in, SizeRule::kWholeMap);
  const std::int32_t heightRange = takeHeightRange(in);
  const std::uint32_t seaLevel = takeSeaLevel(in);
  const std::array<BufferSpec, 3> specs{heightGridSpec(shape), byteMapSpec(shape), byteMapSpec(shape)};
  const ArenaLayout layout = takeLayout(in, specs);
  const HostArena arena = takeArena(in, layout);
  auto callOn = [&](auto call) {
    return [&, call](HostArena& a) {
      call(a.at<std::int16_t>(layout.buffers[0]), a.at<std::uint8_t>(layout.buffers[1]),
           a.at<std::uint8_t>(layout.buffers[2]), shape.rows, shape.cols, heightRange, seaLevel);
    };
  };
  checkAgainstBaseline(in, arena, callOn(exportCall), callOn(baselineCall));
  return 0;
}

}  // namespace qz::fuzz
