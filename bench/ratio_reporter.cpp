/*
 * Collects benchmark timings while the normal console table prints, then prints quotients of
 * chosen pairs. ReportRuns fills a map keyed by run name, which Finalize reads once all runs are
 * in. runWithRatios drives both through Google Benchmark.
 */
#include "ratio_reporter.hpp"

#include <cstdio>

namespace qz::bench {

void RatioReporter::ReportRuns(const std::vector<Run>& runs) {
  ConsoleReporter::ReportRuns(runs);
  // Single runs, or the mean when repetitions are aggregated.
  for (const Run& run : runs) {
    // Aggregates share the run name as key, so median or stddev would overwrite the mean if let
    // in.
    const bool mean = run.run_type == Run::RT_Aggregate && run.aggregate_name == "mean";
    // Dividing by the unit's multiplier gives seconds: 2 ms becomes 2 / 1000 = 0.002, so pairs in
    // different units compare correctly.
    if (run.run_type == Run::RT_Iteration || mean)
      secondsPerIteration_[run.run_name.str()] =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
  }
}

void RatioReporter::Finalize() {
  ConsoleReporter::Finalize();
  std::printf("\nRatios (time of subject / time of baseline, same run):\n");
  for (const Comparison& c : comparisons_) {
    const auto subject = secondsPerIteration_.find(c.subject);
    const auto baseline = secondsPerIteration_.find(c.baseline);
    // A pair with a side that was not run, say filtered out, is skipped.
    if (subject == secondsPerIteration_.end() || baseline == secondsPerIteration_.end()) continue;
    std::printf("  %-40s / %-40s = %8.3f\n", c.subject.c_str(), c.baseline.c_str(),
                subject->second / baseline->second);
  }
}

int runWithRatios(int argc, char** argv, std::vector<Comparison> comparisons) {
  benchmark::Initialize(&argc, argv);
  // Initialize has already removed the flags it knows, so leftovers end the program with status 1
  // before anything is timed.
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter(std::move(comparisons));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace qz::bench
