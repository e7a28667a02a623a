#include "run_steps.hpp"

#include <CLI/CLI.hpp>

#include <iostream>
#include <memory>
#include <ostream>

#include "command_options.hpp"
#include "commands.hpp"
#include "file_io.hpp"
#include "map_store.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

enum class StepKind { invert, sea, flip, preview };

struct StepName {
  const char* name;
  StepKind kind;
};
constexpr StepName kStepNames[] = {{"invert", StepKind::invert},
                                   {"sea", StepKind::sea},
                                   {"flip", StepKind::flip},
                                   {"preview", StepKind::preview}};

std::optional<StepKind> stepKind(const std::string& word) {
  for (const StepName& step : kStepNames) {
    if (word == step.name) return step.kind;
  }
  return std::nullopt;
}

// One step with the arguments its subcommand would have had.
struct Step {
  StepKind kind;
  std::string name;
  std::string label;  // "step 2 (sea)", for messages
  EditArgs edit;
  PreviewArgs preview;
};

// A word that names a step starts one; the words up to the next such word
// are its own. A file named like a step is given as ./flip.
std::vector<std::vector<std::string>> splitSteps(const std::vector<std::string>& words) {
  if (words.empty()) throw UsageError("run", "needs at least one step (" + stepNames() + ")");
  std::vector<std::vector<std::string>> steps;
  for (const std::string& word : words) {
    if (stepKind(word)) {
      steps.emplace_back();
    } else if (steps.empty()) {
      throw UsageError(word, "is not a step (" + stepNames() + ")");
    }
    steps.back().push_back(word);
  }
  return steps;
}

// A parser of the step's words with its subcommand's own option definitions.
std::unique_ptr<CLI::App> stepParser(Step& step) {
  auto parser = std::make_unique<CLI::App>("", step.name);
  parser->allow_windows_style_options(false);
  if (step.kind == StepKind::sea) addSeaOptions(parser.get(), step.edit);
  if (step.kind == StepKind::preview) {
    addPath(parser.get(), "PNG", step.preview.png, kPngHelp)->required();
    addPreviewOptions(parser.get(), step.preview);
  }
  return parser;
}

Step parseStep(const std::vector<std::string>& words, std::size_t index) {
  Step step{*stepKind(words.front()), words.front(),
            "step " + std::to_string(index + 1) + " (" + words.front() + ")", {}, {}};
  const auto parser = stepParser(step);
  std::vector<std::string> reversed(words.rbegin(), words.rend() - 1);  // as CLI11 wants them
  try {
    parser->parse(reversed);
  } catch (const CLI::Success&) {
    throw;  // --help
  } catch (const CLI::ParseError& e) {
    throw UsageError(step.label, e.what());
  }
  try {
    if (step.kind == StepKind::sea) checkSeaTarget(step.edit.sea);
    if (step.kind == StepKind::preview) checkPreviewArgs(step.preview);
  } catch (const UsageError& e) {
    throw UsageError(step.label, e.what());
  }
  return step;
}

// What a run's steps leave for after the map is written.
struct Afterwards {
  std::vector<InversionWraps> wraps;
  std::vector<PreviewPicture> pictures;
};

// What a step does to the map in memory; a preview renders the map as it
// is at that point and keeps the picture for later.
MapEdit prepare(const QzLibrary& lib, const Step& step, const std::string& of,
                Afterwards& afterwards) {
  try {
    switch (step.kind) {
      case StepKind::invert: return invertEdit(lib, afterwards.wraps);
      case StepKind::sea: return seaEdit(lib, step.edit.sea);
      case StepKind::flip: return flipEdit(lib);
      case StepKind::preview:
        lib.need(lib.drawPic3D);
        return [&lib, &pictures = afterwards.pictures, args = step.preview, of](MapData& map) {
          pictures.push_back(renderPreview(lib, map, args, of));
        };
    }
  } catch (const ToolError& e) {
    throw ToolError(step.label, e.what());
  }
  return {};
}

}  // namespace

std::string stepsHelp() {
  std::string help;
  for (const StepName& name : kStepNames) {
    Step step{name.kind, name.name, "", {}, {}};
    const auto parser = stepParser(step);
    parser->set_help_flag();  // every step has it; listing it four times says nothing
    help += "\n" + parser->help();
  }
  return help;
}

std::string stepNames() {
  std::string names;
  for (const StepName& step : kStepNames) names += (names.empty() ? "" : ", ") + std::string(step.name);
  return names;
}

void runSteps(const RunArgs& args, std::ostream& out) {
  std::vector<Step> steps;
  for (const auto& words : splitSteps(args.words)) steps.push_back(parseStep(words, steps.size()));

  const QzLibrary& lib = qzLibrary();
  Afterwards afterwards;
  std::vector<MapEdit> edits;
  std::string changes;  // "invert + sea + flip"
  for (const Step& step : steps) {
    const std::string of = displayName(args.map) + " at " + step.label;
    edits.push_back(prepare(lib, step, of, afterwards));
    if (step.kind != StepKind::preview) changes += (changes.empty() ? "" : " + ") + step.name;
  }
  const MapEdit all = [&edits](MapData& map) {
    for (const MapEdit& edit : edits) edit(map);
  };

  if (changes.empty() && !args.out) {
    // Pictures only: the map is read, never written.
    MapData map = OpenMap(args.map, OpenMap::Access::read, out).load();
    all(map);
  } else {
    editMap(args.map, args.out, out, changes.empty() ? "unchanged" : changes, all);
  }
  warnOfWraps(afterwards.wraps, std::cerr);
  for (const PreviewPicture& picture : afterwards.pictures) writePreview(picture, out);
}

}  // namespace qz::tool
