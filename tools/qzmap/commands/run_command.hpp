// qzmap run MAP STEP...: edits and previews of one map applied in memory,
// in order, with the map read once and written once. The command line
// (cli/command_line.cpp) parses and checks every step's words before this
// runs; every export a step needs is found before the map is read, and a
// step that fails leaves everything as it was. The map is committed after
// the last step, then the pictures of the preview steps are written, each
// whole, in order.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "commands/edit_commands.hpp"
#include "commands/preview_command.hpp"

namespace qz::tool {

enum class StepKind { invert, sea, flip, preview };

// One step with the arguments its subcommand would have had.
struct RunStep {
  StepKind kind = StepKind::invert;
  std::string name;   // "sea"
  std::string label;  // "step 2 (sea)", for messages
  EditArgs edit;        // sea: its target
  PreviewArgs preview;  // preview: its picture and view
};

struct RunArgs {
  std::filesystem::path map;
  std::optional<std::filesystem::path> out;  // default: the map itself
  MapWrite write;                            // with out: --force; --parents for out and pictures
  std::vector<RunStep> steps;                // at least one, each checked
};

void runSteps(const RunArgs& args, std::ostream& out);

}  // namespace qz::tool
