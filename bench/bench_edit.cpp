// The conversion and editing exports, as a host calls them (working copies
// included), against memcpy of the bytes each call must move at the least.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "boundary/map_model.hpp"
#include "generate/generate_map.hpp"

namespace {

struct Terrain {
  std::int32_t side;
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  explicit Terrain(std::int32_t side)
      : side(side), grid(qz::mapSizes(side, side)->samples),
        mask(qz::mapSizes(side, side)->cells), levels(qz::mapSizes(side, side)->cells) {
    qz::generateSeeded({grid, mask, levels}, side, side, side, 128, 1700000000u);
  }
};

// Copies `bytes` once: the floor under any call that reads or writes them.
void BM_Memcpy(benchmark::State& state, std::size_t bytes) {
  std::vector<char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
  }
}

void BM_MemcpyImport(benchmark::State& state) {  // level map in, grid out
  const std::size_t side = state.range(0);
  BM_Memcpy(state, side * side + 2 * (side + 1) * (side + 1));
}

void BM_MemcpyInvert(benchmark::State& state) {  // grid in, grid, mask, levels out
  const std::size_t side = state.range(0);
  BM_Memcpy(state, 4 * (side + 1) * (side + 1) + 2 * side * side);
}

void BM_MemcpyByteMap(benchmark::State& state) {  // level map in, mask out
  const std::size_t side = state.range(0);
  BM_Memcpy(state, 2 * side * side);
}

void BM_ProcessAfterLoadBMP(benchmark::State& state) {
  Terrain t(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state)
    QZProcessAfterLoadBMP(t.grid.data(), t.levels.data(), t.mask.data(), t.side, t.side, t.side, 128);
}

void BM_InvertHeightMap(benchmark::State& state) {
  Terrain t(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state)
    QZInvertHeightMap(t.grid.data(), t.mask.data(), t.levels.data(), t.side, t.side, t.side, 128);
}

void BM_MoveSeaLevel(benchmark::State& state) {
  Terrain t(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) QZMoveSeaLevel(t.mask.data(), t.levels.data(), t.side, t.side, 100);
}

void BM_SwapRows(benchmark::State& state) {
  Terrain t(static_cast<std::int32_t>(state.range(0)));
  for (auto _ : state) QZSwapRows(t.levels.data(), t.side, t.side);
}

BENCHMARK(BM_MemcpyImport)->Arg(2048);
BENCHMARK(BM_MemcpyInvert)->Arg(2048);
BENCHMARK(BM_MemcpyByteMap)->Arg(2048);
BENCHMARK(BM_ProcessAfterLoadBMP)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InvertHeightMap)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveSeaLevel)->Arg(2048)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SwapRows)->Arg(2048)->Unit(benchmark::kMicrosecond);

}  // namespace
