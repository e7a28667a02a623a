// qzmap run beside the same edits as single commands, on one map (4096 x
// 4096 by default): each single command decodes and encodes the map's PNGs,
// a run does so once for all its steps. After the table it prints, per
// number of steps, the ratio of the single commands' time to the run's.
//
// Usage: qzmap_run_bench [--qzmap_side=N] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Edit {
  const char* name;
  const char* options;
};
// A map maker's round of edits; N steps take them in turn.
constexpr Edit kEdits[] = {{"invert", ""}, {"sea", "--land 65"}, {"flip", ""}};
constexpr int kStepCounts[] = {1, 3, 6};

std::string gMap;  // a generated map, edited again and again

std::string shellWord(const std::string& text) { return "'" + text + "'"; }

bool shell(const std::string& command) { return std::system((command + " >/dev/null").c_str()) == 0; }

void singleEdits(benchmark::State& state) {
  for (auto _ : state) {
    for (int i = 0; i < state.range(0); ++i) {
      const Edit& edit = kEdits[i % std::size(kEdits)];
      if (!shell(shellWord(QZMAP_PROGRAM) + " " + edit.name + " " + shellWord(gMap) + " " + edit.options)) {
        state.SkipWithError("a single edit failed");
      }
    }
  }
}

void oneRun(benchmark::State& state) {
  std::string steps;
  for (int i = 0; i < state.range(0); ++i) {
    const Edit& edit = kEdits[i % std::size(kEdits)];
    steps += std::string(" ") + edit.name + " " + edit.options;
  }
  for (auto _ : state) {
    if (!shell(shellWord(QZMAP_PROGRAM) + " run " + shellWord(gMap) + steps)) {
      state.SkipWithError("the run failed");
    }
  }
}

// The console table, then single/run for each number of steps.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (!run.error_occurred) {
        seconds_[{run.run_name.function_name, run.run_name.args}] = run.GetAdjustedRealTime();
      }
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const int steps : kStepCounts) {
      const auto single = seconds_.find({"single_edits", std::to_string(steps)});
      const auto run = seconds_.find({"run", std::to_string(steps)});
      if (single == seconds_.end() || run == seconds_.end()) continue;
      std::printf("%d steps: %d single edits / one run = %.2f\n", steps, steps,
                  single->second / run->second);
    }
  }

 private:
  std::map<std::pair<std::string, std::string>, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  int side = 4096;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--qzmap_side=", 13) == 0)
      side = std::atoi(argv[i] + 13);
    else
      argv[kept++] = argv[i];
  }
  argc = kept;
  const fs::path folder = fs::temp_directory_path() / ("qzmap-run-bench-" + std::to_string(::getpid()));
  gMap = (folder / "map").string();
  if (!shell(shellWord(QZMAP_PROGRAM) + " generate --parents " + shellWord(gMap) + " --size " + std::to_string(side))) {
    std::fprintf(stderr, "qzmap_run_bench: cannot generate a %d map\n", side);
    return 1;
  }
  for (const int steps : kStepCounts) {
    for (const auto& [name, function] : {std::pair{"single_edits", &singleEdits}, std::pair{"run", &oneRun}}) {
      benchmark::RegisterBenchmark(name, function)
          ->Arg(steps)
          ->Iterations(2)
          ->UseRealTime()
          ->Unit(benchmark::kMillisecond);
    }
  }
  benchmark::AddCustomContext("map side", std::to_string(side));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(folder, ignored);
  return 0;
}
