// Registration of every benchmark case. Names are "<export>/<variant>/<size>"
// with the variants ours (the export), baseline (the straightforward
// version), limit, and for some exports peer (see each file); bench/run
// turns them into ratios.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace qz::bench {

void registerGenerateCases();
void registerEditCases();
void registerPreviewCases();

// Heavy cases (whole generations, whole previews) get fixed iterations at
// the large sizes, so a full run stays within a few minutes.
enum class Cost { kLight, kHeavy };

// Set by --qz_smoke: one iteration of every case, for the test suite.
inline bool smokeRun = false;

inline benchmark::internal::Benchmark* sized(benchmark::internal::Benchmark* b, std::int32_t side,
                                              Cost cost = Cost::kHeavy) {
  b->Unit(benchmark::kMillisecond)->UseRealTime();
  if (smokeRun) return b->Iterations(1);
  if (cost == Cost::kHeavy && side >= 8192) return b->Iterations(1)->Repetitions(2);
  if (cost == Cost::kHeavy && side >= 4096) return b->Iterations(2);
  return b->MinTime(0.2);
}

inline std::string caseName(const char* exportName, const char* variant, std::int32_t side) {
  return std::string(exportName) + "/" + variant + "/" + std::to_string(side);
}

}  // namespace qz::bench
