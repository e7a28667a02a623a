// The benchmark program: every export at every size beside its baseline and
// its limit. bench/run reads the JSON output and prints the ratios.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_cases.hpp"
#include "exports_under_bench.hpp"

// --qz_smoke (ours, not Google Benchmark's): one iteration of every case.
int main(int argc, char** argv) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--qz_smoke") == 0)
      qz::bench::smokeRun = true;
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  qz::bench::registerGenerateCases();
  qz::bench::registerEditCases();
  qz::bench::registerPreviewCases();
  benchmark::AddCustomContext("build", qz::bench::buildUnderBench());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
