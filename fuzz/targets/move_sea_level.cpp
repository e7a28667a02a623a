// QZMoveSeaLevel over any sizes, sea levels, level maps and placements of
// its two buffers, against the baseline.
#include <array>

#include "QZRandomMapFuncs.h"
#include "baseline/move_sea_level.hpp"
#include "checked_call.hpp"
#include "map_shapes.hpp"

using namespace qz::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const MapShape shape = takeShape(in, SizeRule::kByteMap);
  const std::uint32_t seaLevel = takeSeaLevel(in);
  const std::array<BufferSpec, 2> specs{byteMapSpec(shape), byteMapSpec(shape)};
  const ArenaLayout layout = takeLayout(in, specs);
  const HostArena arena = takeArena(in, layout);
  const Placement& mask = layout.buffers[0];
  const Placement& levels = layout.buffers[1];

  checkAgainstBaseline(
      in, arena,
      [&](HostArena& a) {
        QZMoveSeaLevel(a.at<std::uint8_t>(mask), a.at<std::uint8_t>(levels), shape.rows, shape.cols, seaLevel);
      },
      [&](HostArena& a) {
        // A map of 0 cells moves no byte; the baseline would still walk all
        // of its up to 2^31 empty rows.
        if (!shape.refused && shape.cells == 0) return;
        qz::baseline::moveSeaLevel(a.at<std::uint8_t>(mask), a.at<std::uint8_t>(levels), shape.rows,
                                   shape.cols, seaLevel);
      });
  return 0;
}
