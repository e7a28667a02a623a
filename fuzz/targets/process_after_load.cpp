// QZProcessAfterLoad over any sizes, height ranges, level maps and
// placements of its two buffers, against the baseline.
#include <array>

#include "QZRandomMapFuncs.h"
#include "baseline/process_after_load.hpp"
#include "checked_call.hpp"
#include "map_shapes.hpp"

using namespace qz::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const MapShape shape = takeShape(in, SizeRule::kWholeMap);
  const std::int32_t heightRange = takeHeightRange(in);
  // The order here is the order of the indices into layout.buffers below: 0 is the 16-bit grid, 1
  // the byte map.
  const std::array<BufferSpec, 2> specs{heightGridSpec(shape), byteMapSpec(shape)};
  const ArenaLayout layout = takeLayout(in, specs);
  const HostArena arena = takeArena(in, layout);
  const Placement& grid = layout.buffers[0];
  const Placement& levels = layout.buffers[1];

  checkAgainstBaseline(
      in, arena,
      [&](HostArena& a) {
        // Pointers are resolved from the arena passed in, not from the const one outside, so each
        // call writes to the arena it was handed.
        QZProcessAfterLoad(a.at<std::int16_t>(grid), a.at<std::uint8_t>(levels), shape.rows, shape.cols,
                           heightRange);
      },
      [&](HostArena& a) {
        // No shortcut for 0 cells here: 3 x 0 still has 4 x 1 border samples, 8 bytes to fill with
        // midHeight.
        qz::baseline::processAfterLoad(a.at<std::int16_t>(grid), a.at<std::uint8_t>(levels), shape.rows,
                                       shape.cols, heightRange);
      });
  return 0;
}
