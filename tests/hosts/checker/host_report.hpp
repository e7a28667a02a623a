// A host's report as the checker reads it: one line per key, "case field".
#pragma once

#include <istream>
#include <map>
#include <string>
#include <vector>

namespace qz::hosts {

struct HostReport {
  std::map<std::string, std::string> lines;  // by key
  std::vector<std::string> problems;         // lines that are not report lines
};

// The key of a report line: its first two words.
std::string lineKey(const std::string& line);

HostReport readHostReport(std::istream& in);

}  // namespace qz::hosts
