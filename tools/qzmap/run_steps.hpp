// `qzmap run MAP STEP...`: edits and previews of one map applied in memory,
// in order, with the map read once and written once. Every step's words are
// parsed and checked, and every export it needs found, before the map is
// read; a step that fails leaves everything as it was. The map is committed
// after the last step, then the pictures of the preview steps are written,
// each whole, in order.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qz::tool {

struct RunArgs {
  std::filesystem::path map;
  std::optional<std::filesystem::path> out;  // default: the map itself
  std::vector<std::string> words;            // the steps, as typed after MAP
};

// "invert, sea, flip, preview": the words that start a step.
std::string stepNames();
// Each step's usage and options, as its words are parsed.
std::string stepsHelp();

void runSteps(const RunArgs& args, std::ostream& out);

}  // namespace qz::tool
