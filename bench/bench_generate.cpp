// QZGenRandom against the straightforward generator, against std::mt19937
// producing the same number of words into a buffer (peer), and against the
// block SIMD twist of the library's MT19937 into a buffer plus one 16-bit
// store per word (limit): no generation can draw its words for less.
// Two more cases split a generation's time without entering the table:
// words, the same words drawn chunk by chunk into one small buffer as the
// generator draws them; free-words, the same generation with words that cost
// nothing (the subdivision, levels and land mask alone).
#include <algorithm>
#include <cstring>
#include <random>
#include <span>
#include <vector>

#include "baseline/gen_random.hpp"
#include "bench_cases.hpp"
#include "bench_sizes.hpp"
#include "exports_under_bench.hpp"
#include "generate_map.hpp"
#include "mt19937.hpp"

namespace qz::bench {
namespace {

struct HostMap {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
  explicit HostMap(std::int32_t side)
      : grid(gridBytes(side) / 2), mask(mapBytes(side)), levels(mapBytes(side)) {}
};

void ours(benchmark::State& state, std::int32_t side) {
  const auto gen = exportsUnderBench().genRandom;
  if (!gen) return state.SkipWithError("QZGenRandom@28 not found");
  HostMap host(side);
  for (auto _ : state) {
    gen(host.grid.data(), host.mask.data(), host.levels.data(), side, side, side, kSeaLevel);
    benchmark::DoNotOptimize(host.grid.data());
    benchmark::ClobberMemory();
  }
  state.counters["words"] = double(generatorWords(side));
}

void baseline(benchmark::State& state, std::int32_t side) {
  HostMap host(side);
  for (auto _ : state) {
    qz::baseline::genRandom(host.grid.data(), host.mask.data(), host.levels.data(), side, side, side,
                            kSeaLevel, kSeed);
    benchmark::DoNotOptimize(host.grid.data());
    benchmark::ClobberMemory();
  }
}

void peer(benchmark::State& state, std::int32_t side) {
  std::vector<std::uint32_t> words(generatorWords(side));
  for (auto _ : state) {
    std::mt19937 engine(kSeed);
    for (std::uint32_t& w : words) w = engine();
    benchmark::DoNotOptimize(words.data());
    benchmark::ClobberMemory();
  }
  state.counters["words"] = double(words.size());
}

void limit(benchmark::State& state, std::int32_t side) {
  std::vector<std::uint32_t> words(generatorWords(side));
  std::vector<std::int16_t> grid(words.size());
  for (auto _ : state) {
    qz::Mt19937 engine(kSeed);
    engine.fill(words);
    for (std::size_t i = 0; i < words.size(); ++i) grid[i] = static_cast<std::int16_t>(words[i]);
    benchmark::DoNotOptimize(grid.data());
    benchmark::ClobberMemory();
  }
  state.counters["words"] = double(words.size());
}

// The largest chunk of words the subdivision draws at once.
constexpr std::size_t kChunkWords = 2 + 3 * qz::SubdivisionPass::kSquaresPerChunk;

void words(benchmark::State& state, std::int32_t side) {
  const std::size_t count = generatorWords(side);
  std::vector<std::uint32_t> chunk(kChunkWords);
  for (auto _ : state) {
    qz::Mt19937 engine(kSeed);
    for (std::size_t drawn = 0; drawn < count; drawn += chunk.size())
      engine.fill(std::span(chunk).first(std::min(chunk.size(), count - drawn)));
    benchmark::DoNotOptimize(chunk.data());
    benchmark::ClobberMemory();
  }
  state.counters["words"] = double(count);
}

// Leaves the buffer as it was but for one bit, so each draw costs nothing.
struct FreeWords {
  void fill(std::span<std::uint32_t> out) { out[0] ^= 0x80000000u; }
};

void freeWords(benchmark::State& state, std::int32_t side) {
  HostMap host(side);
  for (auto _ : state) {
    FreeWords source;
    qz::generateMap({host.grid, host.mask, host.levels}, side, side, side, kSeaLevel, source);
    benchmark::DoNotOptimize(host.grid.data());
    benchmark::ClobberMemory();
  }
}

}  // namespace

// The ratios to the limit and the peer are targets at the large sizes, where
// a single timing is at the mercy of whatever else the machine runs: the
// median of several is taken there.
benchmark::internal::Benchmark* targeted(benchmark::internal::Benchmark* b, std::int32_t side) {
  sized(b, side);
  return smokeRun || side < 4096 ? b : b->Repetitions(5);
}

void registerGenerateCases() {
  for (const std::int32_t side : kGeneratorSizes) {
    targeted(benchmark::RegisterBenchmark(caseName("QZGenRandom", "ours", side).c_str(), ours, side), side);
    sized(benchmark::RegisterBenchmark(caseName("QZGenRandom", "baseline", side).c_str(), baseline, side),
          side);
    targeted(benchmark::RegisterBenchmark(caseName("QZGenRandom", "peer", side).c_str(), peer, side), side);
    targeted(benchmark::RegisterBenchmark(caseName("QZGenRandom", "limit", side).c_str(), limit, side), side);
    targeted(benchmark::RegisterBenchmark(caseName("QZGenRandom", "words", side).c_str(), words, side), side);
    targeted(benchmark::RegisterBenchmark(caseName("QZGenRandom", "free-words", side).c_str(), freeWords,
                                          side),
             side);
  }
}

}  // namespace qz::bench
