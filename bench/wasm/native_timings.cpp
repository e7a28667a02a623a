// The native side of the WebAssembly benchmark (bench/wasm/bench_wasm.mjs):
// the operations it times, on the same inputs, with the core's SSE2 and
// AVX2 kernels each, best of a few runs, one line of JSON per result.
//   qz_wasm_bench_native RUNS
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "generate_map.hpp"
#include "height_inversion.hpp"
#include "isa.hpp"
#include "level_import.hpp"
#include "map_model.hpp"
#include "qz/relief_stream.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"

namespace {

constexpr std::int32_t kSide = 4096, kReliefSide = 1024;
constexpr std::uint32_t kSeaLevel = 100, kSeed = 20270104;

template <class Work>
double bestMilliseconds(int runs, Work&& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) {
    const auto start = std::chrono::steady_clock::now();
    work();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

void print(const char* operation, qz::Isa isa, double ms) {
  std::printf("{\"operation\":\"%s\",\"isa\":\"%s\",\"ms\":%.3f}\n", operation, qz::isaName(isa), ms);
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
  const qz::MapSizes sizes = *qz::mapSizes(kSide, kSide);
  std::vector<std::int16_t> grid(sizes.samples), inverted(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells), flipped(sizes.cells);
  for (const qz::Isa isa : {qz::Isa::sse2, qz::Isa::avx2}) {
    if (!qz::isaSupported(isa)) continue;
    print("QZGenRandom 4096", isa, bestMilliseconds(runs, [&] {
      qz::generateSeeded({grid, mask, levels}, kSide, kSide, kSide, kSeaLevel, kSeed, isa);
    }));
    // In place, as the export inverts a grid (and as bench_wasm.mjs calls it).
    print("QZInvertHeightMap 4096", isa, bestMilliseconds(runs, [&] {
      qz::invertHeightMap(grid, kSide, kSide, kSide, kSeaLevel, {grid, mask, flipped}, isa);
    }));
    print("QZMoveSeaLevel 4096", isa, bestMilliseconds(runs, [&] {
      qz::maskLevelMap(levels, kSeaLevel, mask, isa);
    }));
    print("QZProcessAfterLoad 4096", isa, bestMilliseconds(runs, [&] {
      qz::importLevelMap(levels, kSide, kSide, kSide, inverted, isa);
    }));
    print("QZProcessAfterLoadBMP 4096", isa, bestMilliseconds(runs, [&] {
      qz::importLevelMapWithMask(levels, kSide, kSide, kSide, kSeaLevel, inverted, mask, isa);
    }));
    print("QZSwapRows 4096", isa, bestMilliseconds(runs, [&] {
      qz::flipRowsInPlace(flipped, kSide, kSide, isa);
    }));
  }
  // The preview has one set of kernels (SSE2, the floor of every x86 build).
  std::vector<std::int16_t> reliefGrid(qz::mapSizes(kReliefSide, kReliefSide)->samples);
  qz::generateSeeded({reliefGrid, std::span(mask).first(kReliefSide * kReliefSide),
                      std::span(levels).first(kReliefSide * kReliefSide)},
                     kReliefSide, kReliefSide, kReliefSide, kSeaLevel, kSeed);
  qz::relief::Recording recording;
  print("relief stream 1024", qz::Isa::sse2, bestMilliseconds(runs, [&] {
    qz::relief::record(reliefGrid, kReliefSide, kReliefSide, kReliefSide, kSeaLevel, 0.5f, recording);
  }));
  return 0;
}
