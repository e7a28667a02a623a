// Console output plus, at the end, each benchmark's time as a ratio to the
// baselines measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

namespace qz::bench {

struct Comparison {
  std::string subject;   // benchmark name, e.g. "BM_Generate/512"
  std::string baseline;  // e.g. "BM_Mt19937Words/512"
};

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit RatioReporter(std::vector<Comparison> comparisons)
      : comparisons_(std::move(comparisons)) {}

  void ReportRuns(const std::vector<Run>& runs) override;
  void Finalize() override;

 private:
  std::vector<Comparison> comparisons_;
  std::map<std::string, double> secondsPerIteration_;
};

// Runs the registered benchmarks with this reporter; returns main's status.
int runWithRatios(int argc, char** argv, std::vector<Comparison> comparisons);

}  // namespace qz::bench
