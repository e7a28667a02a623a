// QZDrawPic3D's preview recorded call by call against the baseline's, over
// any sizes, height ranges, sea levels, exaggerations and grid contents; and
// the export itself, which must leave the host's memory alone.
#include <array>
#include <cmath>
#include <limits>
#include <span>

#include "QZRandomMapFuncs.h"
#include "baseline/draw_pic3d.hpp"
#include "checked_call.hpp"
#include "map_shapes.hpp"
#include "relief_preview.hpp"
#include "recording_sink.hpp"

using namespace qz::fuzz;

namespace {

float takeExaggeration(FuzzInput& in) {
  static constexpr std::array<float, 12> kEdges{0.0f,  -0.0f, 0.1f, 0.5f,  1.0f, -1.0f,
                                                2.5f,  1e-3f, 1e9f, 3e38f, std::numeric_limits<float>::infinity(),
                                                std::numeric_limits<float>::quiet_NaN()};
  switch (in.pick(4)) {
    case 0: return in.take<float>();
    case 1: return kEdges[in.pick(kEdges.size())];
    default: return float(in.take<std::int8_t>()) / 16.0f;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzInput in(data, size);
  const MapShape shape = takeShape(in, SizeRule::kWholeMap);
  const std::int32_t heightRange = takeHeightRange(in);
  const auto seaLevel = static_cast<std::int32_t>(takeSeaLevel(in));
  const float exaggeration = takeExaggeration(in);
  const std::array<BufferSpec, 2> specs{heightGridSpec(shape), BufferSpec{in.pick(16), 1}};
  const ArenaLayout layout = takeLayout(in, specs);
  HostArena arena = takeArena(in, layout);
  const HostArena before = arena;
  const Placement& grid = layout.buffers[0];
  const std::int16_t* samples = arena.at<std::int16_t>(grid);

  qz::testing::RecordingSink drawn, expected;
  qz::drawRelief(std::span(samples, samples ? specs[0].bytes / 2 : 0), shape.rows, shape.cols, heightRange,
                 seaLevel, exaggeration, drawn);
  qz::baseline::drawPic3D(samples, shape.rows, shape.cols, heightRange, seaLevel, exaggeration, expected);
  QZ_FUZZ_CHECK(drawn.calls == expected.calls);
  QZ_FUZZ_CHECK(arena == before);

  // Natively no rendering context is current, so OpenGL ignores the drawing.
  const CallOutcome outcome = runChecked(in, before, [&](HostArena& a) {
    QZDrawPic3D(a.at<std::int16_t>(grid), shape.rows, shape.cols, heightRange, seaLevel, exaggeration);
  });
  QZ_FUZZ_CHECK(outcome.arena == before);
  return 0;
}
