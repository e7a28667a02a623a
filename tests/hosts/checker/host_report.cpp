/*
 * Splits a host's report into lines by key, collecting malformed and repeated lines as problems
 * instead of stopping at them.
 */
#include "host_report.hpp"

namespace qz::hosts {

// Empty unless a space follows the second word, so "gen-37 grid" alone has no key.
std::string lineKey(const std::string& line) {
  const auto first = line.find(' ');
  if (first == std::string::npos || first == 0) return {};
  const auto second = line.find(' ', first + 1);
  if (second == std::string::npos || second == first + 1) return {};
  return line.substr(0, second);
}

HostReport readHostReport(std::istream& in) {
  HostReport report;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::string key = lineKey(line);
    if (key.empty()) {
      report.problems.push_back("not a report line: \"" + line + "\"");
    } else if (!report.lines.emplace(key, line).second) {
      // emplace keeps the first line of a key.
      report.problems.push_back("reported twice: " + key);
    }
  }
  return report;
}

}  // namespace qz::hosts
