// The generator against the raw cost of its random words, a plain copy of
// its output, and a straightforward real-arithmetic implementation.
#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "generate/generate_map.hpp"
#include "generate/mt19937.hpp"
#include "reference_generator.hpp"

namespace {

constexpr std::uint32_t kSeed = 1700000000u;

std::int64_t drawsFor(std::int64_t side) { return 2 * (side - 1) + (side * side - 1); }

void BM_Mt19937Words(benchmark::State& state) {
  const std::int64_t draws = drawsFor(state.range(0));
  for (auto _ : state) {
    qz::Mt19937 random(kSeed);
    std::uint32_t sink = 0;
    for (std::int64_t i = 0; i < draws; ++i) sink ^= random();
    benchmark::DoNotOptimize(sink);
  }
}

void BM_GridMemcpy(benchmark::State& state) {
  const std::size_t bytes = 2 * qz::mapSizes(state.range(0), state.range(0))->samples;
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
}

void BM_Generate(benchmark::State& state) {
  const auto side = static_cast<std::int32_t>(state.range(0));
  const qz::MapSizes sizes = *qz::mapSizes(side, side);
  std::vector<std::int16_t> grid(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
  for (auto _ : state) {
    qz::generateSeeded({grid, mask, levels}, side, side, side, 128, kSeed);
    benchmark::DoNotOptimize(grid.data());
  }
}

void BM_ReferenceGenerate(benchmark::State& state) {
  for (auto _ : state) {
    auto map = qz::reference::generate(static_cast<int>(state.range(0)), 128, kSeed);
    benchmark::DoNotOptimize(map.grid.data());
  }
}

BENCHMARK(BM_Mt19937Words)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GridMemcpy)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Generate)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReferenceGenerate)->Arg(512)->Arg(2048)->Unit(benchmark::kMillisecond);

}  // namespace
