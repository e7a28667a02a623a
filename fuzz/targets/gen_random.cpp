// QZGenRandom's generation against the baseline: the seeded core with the
// seed taken from the input, and the export itself, seeded from the clock,
// over any sizes, height ranges, sea levels and placements of its three
// buffers.
#include <array>
#include <iterator>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "baseline/gen_random.hpp"
#include "clock.hpp"
#include "checked_call.hpp"
#include "generate_map.hpp"
#include "isa.hpp"
#include "map_shapes.hpp"

using namespace qz::fuzz;

namespace {

// Mostly maps that the subdivision covers (side = heightRange, a power of
// two), also smaller height ranges, and anything at all.
struct Generation {
  MapShape shape;
  std::int32_t heightRange;
};

Generation takeGeneration(FuzzInput& in) {
  switch (in.pick(4)) {
    case 0: {
      const std::int32_t side = 1 << in.pick(7);
      return {describe(side, side, SizeRule::kWholeMap), side};
    }
    case 1: {
      const MapShape shape = takeShape(in, SizeRule::kWholeMap, true);
      // Up to rows + 1, counted unsigned: rows may be INT32_MAX.
      const std::uint32_t bound = shape.rows < 0 ? 1u : std::uint32_t(shape.rows) + 2u;
      return {shape, std::int32_t(in.below(bound))};
    }
    case 2: {
      const MapShape shape = takeShape(in, SizeRule::kWholeMap, true);
      return {shape, shape.rows};
    }
    default: return {takeShape(in, SizeRule::kWholeMap, in.flag()), takeHeightRange(in)};
  }
}

bool withinLimits(const Generation& g) {
  const MapShape& s = g.shape;
  return !s.refused && s.rows >= 1 && s.cols >= 1 &&
         (g.heightRange < 2 || (s.cols == s.rows && g.heightRange <= s.rows));
}

// Any instruction set this CPU runs.
qz::Isa takeIsa(FuzzInput& in) {
  const qz::Isa isa = qz::kIsas[in.pick(std::size(qz::kIsas))];
  return qz::isaSupported(isa) ? isa : qz::Isa::scalar;
}

// The core as the export runs it, on separate buffers, for a seed and an
// instruction set of the input's choosing.
void checkSeededCore(const Generation& g, std::uint32_t seaLevel, std::uint32_t seed, qz::Isa isa) {
  const MapShape& s = g.shape;
  std::vector<std::int16_t> grid(s.samples), expectedGrid(s.samples);
  std::vector<std::uint8_t> mask(s.cells), levels(s.cells), expectedMask(s.cells), expectedLevels(s.cells);
  qz::generateSeeded({grid, mask, levels}, s.rows, s.cols, g.heightRange, seaLevel, seed, isa);
  qz::baseline::genRandom(expectedGrid.data(), expectedMask.data(), expectedLevels.data(), s.rows, s.cols,
                          g.heightRange, seaLevel, seed);
  QZ_FUZZ_CHECK(grid == expectedGrid);
  QZ_FUZZ_CHECK(mask == expectedMask);
  QZ_FUZZ_CHECK(levels == expectedLevels);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const Generation g = takeGeneration(in);
  const std::uint32_t seaLevel = takeSeaLevel(in);
  const auto seed = in.take<std::uint32_t>();
  const qz::Isa isa = takeIsa(in);
  if (withinLimits(g)) checkSeededCore(g, seaLevel, seed, isa);

  const MapShape& shape = g.shape;
  const std::array<BufferSpec, 3> specs{heightGridSpec(shape), byteMapSpec(shape), byteMapSpec(shape)};
  const ArenaLayout layout = takeLayout(in, specs);
  const HostArena arena = takeArena(in, layout);
  const Placement& grid = layout.buffers[0];
  const Placement& mask = layout.buffers[1];
  const Placement& levels = layout.buffers[2];
  auto baselineFor = [&](std::uint32_t clockSeed) {
    return [&, clockSeed](HostArena& a) {
      qz::baseline::genRandom(a.at<std::int16_t>(grid), a.at<std::uint8_t>(mask), a.at<std::uint8_t>(levels),
                              shape.rows, shape.cols, g.heightRange, seaLevel, clockSeed);
    };
  };
  // The export reads the clock itself: a call that straddles a second may
  // have used either reading.
  const std::uint32_t seedBefore = qz::clockSeed();
  const CallOutcome outcome = runChecked(in, arena, [&](HostArena& a) {
    QZGenRandom(a.at<std::int16_t>(grid), a.at<std::uint8_t>(mask), a.at<std::uint8_t>(levels), shape.rows,
                shape.cols, g.heightRange, seaLevel);
  });
  const std::uint32_t seedAfter = qz::clockSeed();
  QZ_FUZZ_CHECK(outcome.matches(arena, baselineFor(seedBefore)) ||
                (seedAfter != seedBefore && outcome.matches(arena, baselineFor(seedAfter))));
  return 0;
}
