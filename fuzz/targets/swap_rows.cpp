// QZSwapRows over any sizes and map contents, the map anywhere in the
// arena, against the baseline.
#include <array>

#include "QZRandomMapFuncs.h"
#include "baseline/swap_rows.hpp"
#include "checked_call.hpp"
#include "map_shapes.hpp"

using namespace qz::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const MapShape shape = takeShape(in, SizeRule::kByteMap);
  // A second buffer that the call must leave alone gives the map room to
  // sit anywhere in the arena.
  const std::array<BufferSpec, 2> specs{byteMapSpec(shape), BufferSpec{in.pick(16), 1}};
  const ArenaLayout layout = takeLayout(in, specs);
  const HostArena arena = takeArena(in, layout);
  const Placement& map = layout.buffers[0];

  checkAgainstBaseline(
      in, arena, [&](HostArena& a) { QZSwapRows(a.at<std::uint8_t>(map), shape.rows, shape.cols); },
      [&](HostArena& a) {
        // A map of 0 cells moves no byte; the baseline would still walk all
        // of its up to 2^31 empty rows.
        if (!shape.refused && shape.cells == 0) return;
        qz::baseline::swapRows(a.at<std::uint8_t>(map), shape.rows, shape.cols);
      });
  return 0;
}
