#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "commands/edit_commands.hpp"
#include "commands/export_command.hpp"
#include "commands/generate_command.hpp"
#include "commands/import_command.hpp"
#include "commands/info_command.hpp"
#include "commands/preview_command.hpp"
#include "commands/run_command.hpp"
#include "platform/library_version.hpp"
#include "platform/paths.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

constexpr const char* kSeaHelp = "highest level that is still sea, 0..255";
constexpr const char* kOutHelp = "write the result to this map folder instead of changing MAP";
constexpr const char* kPngHelp =
    "picture to write (.png), or - for the standard output; a pipe or a device is written as it is";
constexpr const char* kForceHelp = "replace the map that is there already";
constexpr const char* kParentsHelp = "make the missing folders above the output";

// --force and --parents of a command that writes a map folder.
void addMapWriteOptions(CLI::App* cmd, MapWrite& write, CLI::Option* out = nullptr) {
  CLI::Option* force = cmd->add_flag("--force", write.force, kForceHelp);
  CLI::Option* parents = cmd->add_flag("--parents", write.parents, kParentsHelp);
  if (out) {
    force->needs(out);
    parents->needs(out);
  }
}

// ---- Options shared by subcommands and the steps of run ----

// Arguments are UTF-8; a path is made from them as UTF-8 on every platform.
CLI::Option* addPath(CLI::App* cmd, const char* name, std::filesystem::path& path,
                     const char* description) {
  return cmd->add_option_function<std::string>(
      name, [&path](const std::string& text) { path = pathFromUtf8(text); }, description);
}

CLI::Option* addPath(CLI::App* cmd, const char* name, std::optional<std::filesystem::path>& path,
                     const char* description) {
  return cmd->add_option_function<std::string>(
      name, [&path](const std::string& text) { path = pathFromUtf8(text); }, description);
}

// A seed in decimal, as map.json writes it: CLI11's own conversion would
// also take an empty text, blanks, hexadecimal 0x10, or 012 as octal.
std::uint32_t seedFromText(const std::string& text) {
  std::uint32_t seed = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
    throw UsageError("--seed " + text, "is not a whole number from 0 to 4294967295");
  }
  return seed;
}

// invert and flip have no options of their own.
void addSeaOptions(CLI::App* cmd, EditArgs& args) {
  CLI::Option* level = cmd->add_option("-l,--level", args.sea.level, "the new sea level, 0..255");
  CLI::Option* land = cmd->add_option(
      "--land", args.sea.landPercent,
      "instead of --level: the lowest sea level that leaves at most this percentage land");
  level->excludes(land);
  land->excludes(level);
}

// The picture and camera options of a preview, wherever one is rendered.
void addPreviewOptions(CLI::App* cmd, PreviewArgs& args) {
  cmd->add_option("-W,--width", args.width, "picture width in pixels, 16..4096")
      ->capture_default_str();
  cmd->add_option("-H,--height", args.height, "picture height in pixels, 16..4096")
      ->capture_default_str();
  cmd->add_option("-e,--exaggeration", args.exaggeration,
                  "vertical exaggeration: grid steps of height per level "
                  "(default: the map's side / 1024)");
  CameraAngles& angles = args.angles;
  cmd->add_option("--azimuth", angles.azimuthDegrees,
                  "turn the map counter-clockwise seen from above, -360..360 degrees "
                  "(90 brings row 0 to the left)")
      ->capture_default_str();
  CLI::Option* elevation =
      cmd->add_option("--elevation", angles.elevationDegrees,
                      "camera height above the horizon, 0..90 degrees")
          ->capture_default_str();
  CLI::Option* fov = cmd->add_option("--fov", angles.fovDegrees,
                                     "vertical field of view, 1..120 degrees")
                         ->capture_default_str();
  cmd->add_flag("--top", angles.top,
                "look straight down without perspective: row 0 at the top, column 0 on "
                "the left, as in levels.png")
      ->excludes(elevation)
      ->excludes(fov);
  cmd->add_flag("--parents", args.parents, kParentsHelp);
}

// ---- The steps of run ----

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

// "invert, sea, flip, preview": the words that start a step.
std::string stepNames() {
  std::string names;
  for (const StepName& step : kStepNames) names += (names.empty() ? "" : ", ") + std::string(step.name);
  return names;
}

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
std::unique_ptr<CLI::App> stepParser(RunStep& step) {
  auto parser = std::make_unique<CLI::App>("", step.name);
  parser->allow_windows_style_options(false);
  if (step.kind == StepKind::sea) addSeaOptions(parser.get(), step.edit);
  if (step.kind == StepKind::preview) {
    addPath(parser.get(), "PNG", step.preview.png, kPngHelp)->required();
    addPreviewOptions(parser.get(), step.preview);
  }
  return parser;
}

RunStep parseStep(const std::vector<std::string>& words, std::size_t index) {
  RunStep step{*stepKind(words.front()), words.front(),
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

std::vector<RunStep> parseSteps(const std::vector<std::string>& words) {
  std::vector<RunStep> steps;
  for (const auto& stepWords : splitSteps(words)) steps.push_back(parseStep(stepWords, steps.size()));
  return steps;
}

// Each step's usage and options, as its words are parsed.
std::string stepsHelp() {
  std::string help;
  for (const StepName& name : kStepNames) {
    RunStep step{name.kind, name.name, "", {}, {}};
    const auto parser = stepParser(step);
    parser->set_help_flag();  // every step has it; listing it four times says nothing
    help += "\n" + parser->help();
  }
  return help;
}

// ---- The subcommands ----

// The arguments of every subcommand, filled in by the parse.
struct Arguments {
  GenerateArgs generate;
  ImportArgs import;
  EditArgs invert, sea, flip;
  PreviewArgs preview;
  RunArgs run;
  InfoArgs info;
  ExportArgs exportArgs;
};

void addGenerate(CLI::App& app, GenerateArgs& args) {
  CLI::App* cmd = app.add_subcommand("generate", "generate a random square map");
  addPath(cmd, "MAP", args.out, "map folder to write")->required();
  cmd->add_option("-s,--size", args.size,
                  "side in cells, a power of two from 256 to 4096; also the height range")
      ->capture_default_str();
  cmd->add_option("-l,--sea-level", args.seaLevel, kSeaHelp)->capture_default_str();
  CLI::Option* seed =
      cmd->add_option_function<std::string>(
             "--seed", [&args](const std::string& text) { args.seed = seedFromText(text); },
             "the seed, 0..4294967295, as map.json's \"seed\" records it (default: a fresh "
             "one from the system's random source)")
          ->type_name("UINT");
  cmd->add_flag("--clock-seed", args.clockSeed,
                "call QZGenRandom as a host does: seeded from the library's clock, the "
                "second recorded when it is known")
      ->excludes(seed);
  addMapWriteOptions(cmd, args.write);
  cmd->callback([&args] { runGenerate(args, std::cout); });
}

void addImport(CLI::App& app, ImportArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "import", "make a map from a picture of its levels (grayscale as it is, colour as luma)");
  addPath(cmd, "IMAGE", args.image, "PNG, BMP, JPEG, TGA, GIF, PSD, HDR, PIC or PNM file")
      ->required();
  addPath(cmd, "MAP", args.out, "map folder to write")->required();
  cmd->add_option("-r,--height-range", args.heightRange,
                  "height range, 256..32768 (default: the larger side, at least 256)");
  cmd->add_option("-l,--sea-level", args.seaLevel, kSeaHelp)->capture_default_str();
  addMapWriteOptions(cmd, args.write);
  cmd->callback([&args] { runImport(args, std::cout); });
}

// One edit subcommand: MAP, -o/--out and the edit's own options, if any.
void addEdit(CLI::App& app, const char* name, const char* description, EditArgs& args,
             void (*addOptions)(CLI::App*, EditArgs&), void (*run)(const EditArgs&, std::ostream&)) {
  CLI::App* cmd = app.add_subcommand(name, description);
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addMapWriteOptions(cmd, args.write, addPath(cmd, "-o,--out", args.out, kOutHelp));
  if (addOptions) addOptions(cmd, args);
  cmd->callback([&args, run] { run(args, std::cout); });
}

void addPreview(CLI::App& app, PreviewArgs& args) {
  CLI::App* cmd = app.add_subcommand("preview", "render the 3D relief to a PNG");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "PNG", args.png, kPngHelp)->required();
  addPreviewOptions(cmd, args);
  cmd->callback([&args] { runPreview(args, std::cout); });
}

// run takes MAP and -o/--out itself; everything from its first step on is
// left to it (prefix_command) and split into steps here.
void addRun(CLI::App& app, RunArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "run", "apply several steps to a map in memory, reading and writing it once");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  CLI::Option* out = addPath(cmd, "-o,--out", args.out, kOutHelp);
  cmd->add_flag("--force", args.write.force, "with --out: " + std::string(kForceHelp))->needs(out);
  cmd->add_flag("--parents", args.write.parents,
                "make the missing folders above --out and the pictures");
  cmd->prefix_command();
  cmd->footer("\nSTEP...: after MAP (and -o), one or more of " + stepNames() +
              ", each followed by\n"
              "the arguments and options of its subcommand, as listed below, e.g.\n"
              "  qzmap run m invert sea --land 65 flip preview out.png -W 640 -H 480\n"
              "A word that names a step starts the next step; a file named like one is given\n"
              "as ./flip. Every step is checked before the map is read; the steps run in order\n"
              "and the map is written once, after the last. The pictures of preview steps (the\n"
              "map as it is at that step) are written after the map: a failed step writes nothing.\n" +
              stepsHelp());
  cmd->callback([&args, cmd] {
    args.steps = parseSteps(cmd->remaining());
    runSteps(args, std::cout);
  });
}

void addInfo(CLI::App& app, InfoArgs& args) {
  CLI::App* cmd = app.add_subcommand("info", "print a map's size, sea level, land and levels");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  cmd->add_flag("--json", args.json, "the same facts as one JSON object");
  cmd->callback([&args] { runInfo(args, std::cout); });
}

void addExport(CLI::App& app, ExportArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "export", "write the heights as a raw file, a 16-bit PNG or an OBJ mesh");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "FILE", args.file,
          "file to write (.r16 or .raw, .png, .obj), or - for the standard output; a pipe or a "
          "device is written as it is")
      ->required();
  cmd->add_flag("--parents", args.parents, kParentsHelp);
  cmd->add_option_function<std::string>(
         "-f,--format",
         [&args](const std::string& name) {
           args.format = name == "raw" ? ExportFormat::raw
                         : name == "png" ? ExportFormat::png
                                         : ExportFormat::obj;
         },
         "raw, png or obj (default: from FILE's extension)")
      ->check(CLI::IsMember({"raw", "png", "obj"}));
  cmd->add_flag_callback(
      "--cells", [&args] { args.extent = HeightExtent::cells; },
      "raw and png: one sample per cell (rows x cols) instead of the whole grid");
  cmd->add_option("--offset", args.rawOffset,
                  "raw: sample = height + OFFSET (default: 0, or minus the lowest height "
                  "when it is negative)");
  cmd->add_option("-e,--exaggeration", args.exaggeration,
                  "obj: grid steps of height per level (default: the map's side / 1024, "
                  "as in preview)");
  cmd->callback([&args] { runExport(args, std::cout); });
}

std::string versionText() {
  const LibraryVersion lib = loadedLibraryVersion();
  return std::string("qzmap ") + QZMAP_VERSION + "\nQZRandomMapFuncs " + lib.version + " (" +
         lib.file + ")";
}

// Every subcommand, in the order --help lists them.
void addSubcommands(CLI::App& app, Arguments& args) {
  addGenerate(app, args.generate);
  addImport(app, args.import);
  addEdit(app, "invert", "turn the relief upside down", args.invert, nullptr, runInvert);
  addEdit(app, "sea", "give the map a new sea level", args.sea, addSeaOptions, runSea);
  addEdit(app, "flip", "flip the map top to bottom", args.flip, nullptr, runFlip);
  addPreview(app, args.preview);
  addRun(app, args.run);
  addInfo(app, args.info);
  addExport(app, args.exportArgs);
}

bool isSubcommand(CLI::App& app, const std::string& name) {
  return !app.get_subcommands([&](CLI::App* sub) { return sub->get_name() == name; }).empty();
}

// CLI11 wants the arguments without the program's name, last first; "help
// SUB" is "SUB --help", and a first word that names no subcommand is named.
std::vector<std::string> argumentsForParsing(CLI::App& app, std::vector<std::string> args) {
  if (!args.empty()) args.erase(args.begin());
  if (!args.empty() && args.front() == "help") {
    args.erase(args.begin());
    args.resize(std::min<std::size_t>(args.size(), 1));
    args.push_back("--help");
  }
  if (!args.empty() && !args.front().starts_with("-") && !isSubcommand(app, args.front())) {
    throw UsageError(args.front(), "is not a subcommand");
  }
  std::reverse(args.begin(), args.end());
  return args;
}

}  // namespace

int runCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app{"qzmap: generate, import, edit and preview terrain maps with QZRandomMapFuncs.\n"
               "A map is a folder: map.json, heights.png, levels.png, land.png.",
               "qzmap"};
  app.require_subcommand(1);
  app.set_version_flag("--version", versionText, "print the tool's and the library's versions");
  // A path such as /tmp/map is a path on every platform, never an option.
  app.allow_windows_style_options(false);
  Arguments args;
  addSubcommands(app, args);

  try {
    std::vector<std::string> words = argumentsForParsing(app, arguments);
    app.parse(words);
  } catch (const CLI::CallForHelp&) {
    // --help belongs to the innermost subcommand named on the line.
    const auto chosen = app.get_subcommands();
    std::cout << (chosen.empty() ? app.help() : chosen.back()->help());
    return 0;
  } catch (const CLI::CallForVersion& e) {
    std::cout << e.what() << "\n";
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "qzmap: " << e.what() << " (try qzmap --help)\n";
    return 2;
  } catch (const UsageError& e) {
    std::cerr << "qzmap: " << e.what() << " (try qzmap --help)\n";
    return 2;
  } catch (const ToolError& e) {
    std::cerr << "qzmap: " << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cerr << "qzmap: out of memory\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "qzmap: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace qz::tool
