#include "cli/command_line.hpp"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <concepts>
#include <exception>
#include <filesystem>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>

#include "cli/decimal_numbers.hpp"
#include "codec/images.hpp"
#include "commands/edit_commands.hpp"
#include "commands/export_command.hpp"
#include "commands/generate_command.hpp"
#include "commands/import_command.hpp"
#include "commands/info_command.hpp"
#include "commands/preview_command.hpp"
#include "commands/run_command.hpp"
#include "commands/view_command.hpp"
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

// "--sea-level" of "-l,--sea-level": the name messages give an option.
std::string longName(const std::string& names) { return names.substr(names.rfind(',') + 1); }

// Every number option is read by decimal_numbers.hpp: CLI11's own
// conversion would take an empty text as 0, 0x10 as sixteen and 010 as
// eight.
template <class Number>
Number numberFromText(const std::string& option, const std::string& text) {
  if constexpr (std::integral<Number>) {
    return decimalInteger<Number>(option, text);
  } else {
    return Number(decimalReal(option, text, double(std::numeric_limits<Number>::max())));
  }
}

template <class Number>
std::string defaultText(Number value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

template <class Number>
CLI::Option* addNumber(CLI::App* cmd, const std::string& names, Number& target,
                       const std::string& description) {
  return cmd
      ->add_option_function<std::string>(
          names,
          [&target, option = longName(names)](const std::string& text) {
            target = numberFromText<Number>(option, text);
          },
          description)
      ->type_name(std::integral<Number> ? "INT" : "NUMBER")
      ->default_str(defaultText(target));
}

template <class Number>
CLI::Option* addNumber(CLI::App* cmd, const std::string& names, std::optional<Number>& target,
                       const std::string& description) {
  return cmd
      ->add_option_function<std::string>(
          names,
          [&target, option = longName(names)](const std::string& text) {
            target = numberFromText<Number>(option, text);
          },
          description)
      ->type_name(std::integral<Number> ? "INT" : "NUMBER");
}

// --threads N on every command that writes: the threads that encode its
// PNG files, in decimal, 1 to 1024 (default: one per core).
void addThreads(CLI::App* cmd) {
  cmd->add_option_function<std::string>(
         "--threads",
         [](const std::string& text) { setCodingThreads(unsigned(decimalInteger("--threads", text, 1, 1024))); },
         "threads that encode the PNG files, 1..1024 (default: one per core); the files are the "
         "same for any number")
      ->type_name("N");
}

// invert and flip have no options of their own.
void addSeaOptions(CLI::App* cmd, EditArgs& args) {
  CLI::Option* level = addNumber(cmd, "-l,--level", args.sea.level, "the new sea level, 0..255");
  CLI::Option* land = addNumber(
      cmd, "--land", args.sea.landPercent,
      "instead of --level: the lowest sea level that leaves at most this percentage land");
  level->excludes(land);
  land->excludes(level);
}

// The picture and camera options of a preview, wherever one is rendered.
void addPreviewOptions(CLI::App* cmd, PreviewArgs& args) {
  addNumber(cmd, "-W,--width", args.width, "picture width in pixels, 16..4096");
  addNumber(cmd, "-H,--height", args.height, "picture height in pixels, 16..4096");
  addNumber(cmd, "-e,--exaggeration", args.exaggeration,
                  "vertical exaggeration: grid steps of height per level "
                  "(default: the map's side / 1024)");
  CameraAngles& angles = args.angles;
  addNumber(cmd, "--azimuth", angles.azimuthDegrees,
            "turn the map counter-clockwise seen from above, -360..360 degrees "
            "(90 brings row 0 to the left)");
  CLI::Option* elevation = addNumber(cmd, "--elevation", angles.elevationDegrees,
                                     "camera height above the horizon, 0..90 degrees");
  CLI::Option* fov =
      addNumber(cmd, "--fov", angles.fovDegrees, "vertical field of view, 1..120 degrees");
  cmd->add_flag("--top", angles.top,
                "look straight down without perspective: row 0 at the top, column 0 on "
                "the left, as in levels.png")
      ->excludes(elevation)
      ->excludes(fov);
  cmd->add_flag("--parents", args.parents, kParentsHelp);
}

// "a b c": words as they were typed.
std::string joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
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

bool isOutOption(const std::string& word) {
  return word == "-o" || word == "--out" || word.starts_with("--out=") ||
         (word.starts_with("-o") && !word.starts_with("--"));
}

// Words a step has no place for, named in the order they were typed.
[[noreturn]] void refuseExtras(const RunStep& step, const std::vector<std::string>& extras) {
  if (isOutOption(extras.front())) {
    throw UsageError(step.label, extras.front() + " belongs to run and comes before the first "
                                                  "step: qzmap run MAP -o OUT STEP...");
  }
  throw UsageError(step.label, "does not take " + joined(extras) +
                                   " (qzmap help run lists what each step takes)");
}

RunStep parseStep(const std::vector<std::string>& words, std::size_t index) {
  RunStep step{*stepKind(words.front()), words.front(),
               "step " + std::to_string(index + 1) + " (" + words.front() + ")", {}, {}};
  const auto parser = stepParser(step);
  parser->allow_extras();  // refused below, with the words as typed
  std::vector<std::string> reversed(words.rbegin(), words.rend() - 1);  // as CLI11 wants them
  try {
    parser->parse(reversed);
    if (!parser->remaining().empty()) refuseExtras(step, parser->remaining());
    if (step.kind == StepKind::sea) checkSeaTarget(step.edit.sea);
    if (step.kind == StepKind::preview) checkPreviewArgs(step.preview);
  } catch (const CLI::Success&) {
    throw;  // --help
  } catch (const CLI::ParseError& e) {
    throw UsageError(step.label, e.what());
  } catch (const UsageError& e) {
    if (e.subject() == step.label) throw;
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
  ViewArgs view;
  RunArgs run;
  InfoArgs info;
  ExportArgs exportArgs;
};

void addGenerate(CLI::App& app, GenerateArgs& args) {
  CLI::App* cmd = app.add_subcommand("generate", "generate a random square map");
  addPath(cmd, "MAP", args.out, "map folder to write")->required();
  addNumber(cmd, "-s,--size", args.size,
            "side in cells, a power of two from 256 to 4096; also the height range");
  addNumber(cmd, "-l,--sea-level", args.seaLevel, kSeaHelp);
  CLI::Option* seed = addNumber(
      cmd, "--seed", args.seed,
      "the seed, 0..4294967295, as map.json's \"seed\" records it (default: a fresh one from "
      "the system's random source)");
  cmd->add_flag("--clock-seed", args.clockSeed,
                "call QZGenRandom as a host does: seeded from the library's clock, the "
                "second recorded when it is known")
      ->excludes(seed);
  addMapWriteOptions(cmd, args.write);
  addThreads(cmd);
  cmd->callback([&args] { runGenerate(args, std::cout); });
}

void addImport(CLI::App& app, ImportArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "import", "make a map from a picture of its levels (8-bit grayscale as it is, colour "
                "as luma) or from a file of its heights (raw .r16/.raw, 16-bit grayscale)");
  addPath(cmd, "FILE", args.image,
          "levels: PNG, or binary PGM or PPM (P5, P6); heights: .r16 or .raw, or a 16-bit "
          "grayscale PNG or PGM")
      ->required();
  addPath(cmd, "MAP", args.out, "map folder to write")->required();
  addNumber(cmd, "-r,--height-range", args.heightRange,
            "height range, 256..32768 (default: the map's larger side rounded up to a "
            "multiple of 256, at least 256)");
  addNumber(cmd, "-l,--sea-level", args.seaLevel, kSeaHelp);
  addNumber(cmd, "--offset", args.offset,
            "raw heights (.r16, .raw): sample = height + OFFSET, as export printed it "
            "(default 0)");
  addNumber(cmd, "--lowest", args.lowest,
            "16-bit pictures: the height of sample 0, as export printed it (default 0)");
  addNumber(cmd, "--highest", args.highest,
            "16-bit pictures: the height of sample 65535, as export printed it "
            "(default: the height range - 1)");
  cmd->add_flag("--cells", args.cells,
                "heights: one sample per cell, as export --cells writes them (default: the "
                "whole grid, one more row and column than the map has cells)");
  addMapWriteOptions(cmd, args.write);
  addThreads(cmd);
  cmd->callback([&args] { runImport(args, std::cout); });
}

// One edit subcommand: MAP, -o/--out and the edit's own options, if any.
void addEdit(CLI::App& app, const char* name, const char* description, EditArgs& args,
             void (*addOptions)(CLI::App*, EditArgs&), void (*run)(const EditArgs&, std::ostream&)) {
  CLI::App* cmd = app.add_subcommand(name, description);
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addMapWriteOptions(cmd, args.write, addPath(cmd, "-o,--out", args.out, kOutHelp));
  if (addOptions) addOptions(cmd, args);
  addThreads(cmd);
  cmd->callback([&args, run] { run(args, std::cout); });
}

void addPreview(CLI::App& app, PreviewArgs& args) {
  CLI::App* cmd = app.add_subcommand("preview", "render the 3D relief to a PNG");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "PNG", args.png, kPngHelp)->required();
  addPreviewOptions(cmd, args);
  addThreads(cmd);
  cmd->callback([&args] { runPreview(args, std::cout); });
}

void addView(CLI::App& app, ViewArgs& args) {
  CLI::App* cmd = app.add_subcommand("view", "show the 3D relief in a window to turn and edit it");
  addPath(cmd, "MAP", args.picture.map, "map folder")->required();
  addPreviewOptions(cmd, args.picture);
  addThreads(cmd);  // the map and pictures it saves
  cmd->footer(kViewKeysHelp);
  cmd->callback([&args] { runView(args, std::cout, std::cerr); });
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
  addThreads(cmd);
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
      "export", "write the heights as a raw file, a 16-bit PNG or an OBJ mesh, or the coloured "
                "relief as a glTF binary");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "FILE", args.file,
          "file to write (.r16 or .raw, .png, .obj, .glb), or - for the standard output; a pipe or a "
          "device is written as it is")
      ->required();
  cmd->add_flag("--parents", args.parents, kParentsHelp);
  cmd->add_option_function<std::string>(
         "-f,--format",
         [&args](const std::string& name) {
           args.format = name == "raw"   ? ExportFormat::raw
                         : name == "png" ? ExportFormat::png
                         : name == "obj" ? ExportFormat::obj
                                         : ExportFormat::glb;
         },
         "raw, png, obj or glb (default: from FILE's extension)")
      ->check(CLI::IsMember({"raw", "png", "obj", "glb"}));
  cmd->add_flag_callback(
      "--cells", [&args] { args.extent = HeightExtent::cells; },
      "raw and png: one sample per cell (rows x cols) instead of the whole grid");
  addNumber(cmd, "--offset", args.rawOffset,
                  "raw: sample = height + OFFSET (default: 0, or minus the lowest height "
                  "when it is negative)");
  addNumber(cmd, "-e,--exaggeration", args.exaggeration,
                  "obj and glb: grid steps of height per level (default: the map's side / "
                  "1024, as in preview)");
  cmd->add_flag("--geometry-only", args.geometryOnly,
                "glb: the surface alone, without the library's colours (no texture, no material)");
  addThreads(cmd);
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
  addView(app, args.view);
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
  } catch (const CLI::ExtrasError&) {
    // CLI11 names extra words last first; they are named as typed.
    const auto chosen = app.get_subcommands();
    std::cerr << "qzmap: " << (chosen.empty() ? "qzmap" : chosen.back()->get_name())
              << ": does not take " << joined(app.remaining(true)) << " (try qzmap --help)\n";
    return 2;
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
