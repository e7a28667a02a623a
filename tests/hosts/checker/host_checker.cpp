// Reads a Win32 host's report on stdin and recomputes every line with the
// native core: exits 0 when every case of host_cases.h is reported and
// agrees, else prints each missing, differing or unexpected line and exits 1.
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "expected_lines.hpp"
#include "host_cases.h"
#include "host_report.hpp"

namespace qz::hosts {
namespace {

class Verdict {
 public:
  explicit Verdict(const HostReport& report) : report_(report), problems_(report.problems) {}

  // The host's clock line of a generation case, whose seed it returns.
  std::optional<std::uint32_t> seedOf(const QzHostCase& c) {
    const std::string key = std::string(c.name) + " clock";
    const auto reported = find(key);
    if (!reported) {
      problems_.push_back("missing: " + key);
      return std::nullopt;
    }
    const SeedOrProblem seed = seedOfClockLine(*reported);
    if (!seed.seed) problems_.push_back(c.name + std::string(": ") + seed.problem);
    return seed.seed;
  }

  void expect(const std::string& line) {
    const std::string key = lineKey(line);
    const auto reported = find(key);
    if (!reported) {
      problems_.push_back("missing: " + line);
    } else if (*reported != line) {
      problems_.push_back(key + " differs\n  host: " + *reported + "\n  core: " + line);
    } else {
      ++agreeing_;
    }
  }

  // Marks the case's lines as seen without comparing them.
  void skip(const std::string& line) { find(lineKey(line)); }

  int finish(std::ostream& out, std::ostream& err) {
    for (const auto& [key, line] : report_.lines) {
      if (!seen_.contains(key)) problems_.push_back("unexpected: " + line);
    }
    if (problems_.empty()) {
      out << "host report: all " << agreeing_ << " lines of " << QZ_HOST_CASE_COUNT
          << " cases agree with the native core\n";
      return 0;
    }
    for (const std::string& problem : problems_) err << problem << "\n";
    err << "host report: " << problems_.size() << " problems, " << agreeing_
        << " lines agree\n";
    return 1;
  }

 private:
  std::optional<std::string> find(const std::string& key) {
    seen_.insert(key);
    const auto it = report_.lines.find(key);
    if (it == report_.lines.end()) return std::nullopt;
    return it->second;
  }

  const HostReport& report_;
  std::vector<std::string> problems_;
  std::set<std::string> seen_;
  std::size_t agreeing_ = 0;
};

}  // namespace
}  // namespace qz::hosts

int main() {
  using namespace qz::hosts;
  const HostReport report = readHostReport(std::cin);
  Verdict verdict(report);
  for (const QzHostCase& c : qzHostCases) {
    std::optional<std::uint32_t> seed = 0;
    if (c.exportId == QZ_ID_QZGenRandom) seed = verdict.seedOf(c);
    for (const std::string& line : expectedLines(c, seed.value_or(0))) {
      if (seed) {
        verdict.expect(line);
      } else {
        verdict.skip(line);
      }
    }
  }
  return verdict.finish(std::cout, std::cerr);
}
