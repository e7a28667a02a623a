// The relief preview into a sink that only counts, against a plain pass
// over the same grid: what the arithmetic costs before any OpenGL call.
#include <benchmark/benchmark.h>

#include <vector>

#include "generate/generate_map.hpp"
#include "preview/relief_preview.hpp"

namespace {

class CountingSink final : public qz::ReliefSink {
 public:
  void beginStrip() override { ++calls; }
  void colour(float r, float g, float b) override { calls += 1, sum += r + g + b; }
  void vertex(std::int32_t x, std::int32_t y, std::int32_t z) override { calls += 1, sum += x + y + z; }
  void endStrip() override { ++calls; }
  std::int64_t calls = 0;
  double sum = 0;
};

std::vector<std::int16_t> terrain(std::int32_t side) {
  const qz::MapSizes sizes = *qz::mapSizes(side, side);
  std::vector<std::int16_t> grid(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
  qz::generateSeeded({grid, mask, levels}, side, side, side, 128, 1700000000u);
  return grid;
}

// Reads every sample once, as the preview must at the least.
void BM_GridSum(benchmark::State& state) {
  const auto grid = terrain(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (std::int16_t h : grid) sum += h;
    benchmark::DoNotOptimize(sum);
  }
}

void BM_DrawRelief(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  const auto grid = terrain(side);
  for (auto _ : state) {
    CountingSink sink;
    qz::drawRelief(grid, side, side, side, 128, 0.5f, sink);
    benchmark::DoNotOptimize(sink.sum);
  }
}

BENCHMARK(BM_GridSum)->Arg(512)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawRelief)->Arg(512)->Unit(benchmark::kMicrosecond);

}  // namespace
