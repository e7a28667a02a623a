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
#include <type_traits>

#include "cli/decimal_numbers.hpp"
#include "cli/nearest_word.hpp"
#include "cli/unknown_options.hpp"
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

constexpr const char* kSeaHelp = "highest level that is still sea";
constexpr const char* kOutHelp = "write the result to this map folder instead of changing MAP";
constexpr const char* kPngHelp =
    "picture to write (.png), or - for the standard output; a pipe or a device is written as it is";
constexpr const char* kForceHelp = "replace the map that is there already";
constexpr const char* kParentsHelp = "make the missing folders above the output";

// --force and --parents of a command that writes a map folder.
void addMapWriteOptions(CLI::App* cmd, MapWrite& write, CLI::Option* out = nullptr) {
  CLI::Option* force = cmd->add_flag("--force", write.force, kForceHelp);
  CLI::Option* parents = cmd->add_flag("--parents", write.parents, kParentsHelp);
  // An edit without --out changes MAP itself, so there --force and --parents are refused unless
  // --out is given. generate and import pass no option here: their output folder is a required
  // argument, and both flags stand alone.
  if (out) {
    force->needs(out);
    parents->needs(out);
  }
}

// ---- Options shared by subcommands and the steps of run ----

// Arguments are UTF-8; a path is made from them as UTF-8 on every platform.
CLI::Option* addPath(CLI::App* cmd, const char* name, std::filesystem::path& path,
                     const char* description) {
  // The lambda keeps a reference to path, so the path must outlive the parse.
  return cmd->add_option_function<std::string>(
      name, [&path](const std::string& text) { path = pathFromUtf8(text); }, description);
}

CLI::Option* addPath(CLI::App* cmd, const char* name, std::optional<std::filesystem::path>& path,
                     const char* description) {
  // The optional stays empty when the argument is not on the line, which is how a command can tell
  // "no --out" from a given one.
  return cmd->add_option_function<std::string>(
      name, [&path](const std::string& text) { path = pathFromUtf8(text); }, description);
}

// "--sea-level" of "-l,--sea-level": the name messages give an option.
std::string longName(const std::string& names) { return names.substr(names.rfind(',') + 1); }

// Every number option is read by decimal_numbers.hpp against its own
// range, which its help gives: CLI11's own conversion would take an empty
// text as 0, 0x10 as sixteen, 010 as eight and +5 for an option that is
// never negative.
struct WholeRange {
  std::int64_t lo, hi;
};
template <std::integral Number>
constexpr WholeRange kTypeRange{std::numeric_limits<Number>::min(), std::numeric_limits<Number>::max()};

template <class Number>
using RangeOf = std::conditional_t<std::integral<Number>, WholeRange, RealRange>;

template <class Number>
Number numberFromText(const std::string& option, const std::string& text, const RangeOf<Number>& range) {
  if constexpr (std::integral<Number>) {
    return Number(decimalInteger(option, text, range.lo, range.hi));
  } else if constexpr (std::same_as<Number, float>) {
    return decimalFloat(option, text, range);
  } else {
    return decimalReal(option, text, range);
  }
}

std::string rangeHelp(const WholeRange& range) {
  return std::to_string(range.lo) + ".." + std::to_string(range.hi);
}
std::string rangeHelp(const RealRange& range) { return rangeText(range); }

// The description with the range where it says {range}, else at its end.
std::string describedWithRange(std::string description, const std::string& range) {
  const std::size_t at = description.find("{range}");
  if (at == std::string::npos) return description + ", " + range;
  return description.replace(at, 7, range);
}

// The stream drops trailing zeros, so help shows 0.5 where std::to_string would give 0.500000.
template <class Number>
std::string defaultText(Number value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

template <class T>
struct NumberOf {
  using type = T;
};
template <class T>
struct NumberOf<std::optional<T>> {
  using type = T;
};

// An option of a number (or of an optional one, with no default shown).
template <class Target, class Number = typename NumberOf<Target>::type>
CLI::Option* addNumber(CLI::App* cmd, const std::string& names, Target& target,
                       const RangeOf<Number>& range, const std::string& description) {
  CLI::Option* option =
      cmd->add_option_function<std::string>(
             names,
             [&target, range, option = longName(names)](const std::string& text) {
               target = numberFromText<Number>(option, text, range);
             },
             describedWithRange(description, rangeHelp(range)))
          ->type_name(std::integral<Number> ? "INT" : "NUMBER");
  if constexpr (std::same_as<Target, Number>) option->default_str(defaultText(target));
  return option;
}

// A number of the option's own type, whose range the command checks
// against what it reads (an offset against the file's samples).
template <class Target, class Number = typename NumberOf<Target>::type>
CLI::Option* addNumber(CLI::App* cmd, const std::string& names, Target& target,
                       const std::string& description) {
  CLI::Option* option =
      cmd->add_option_function<std::string>(
             names,
             [&target, option = longName(names)](const std::string& text) {
               target = numberFromText<Number>(option, text, kTypeRange<Number>);
             },
             description)
          ->type_name("INT");
  if constexpr (std::same_as<Target, Number>) option->default_str(defaultText(target));
  return option;
}

constexpr WholeRange kSeaLevels{0, kMaxSeaLevel};
constexpr WholeRange kPictureSides{16, kMaxSide};
constexpr RealRange kExaggerations{.lo = 0.0, .hi = 3.4e38, .loExcluded = true};

// --threads N on every command that writes: the threads that encode its
// PNG files, in decimal, 1 to 1024 (default: one per core).
void addThreads(CLI::App* cmd) {
  static constexpr WholeRange kThreads{1, 1024};
  cmd->add_option_function<std::string>(
         "--threads",
         [](const std::string& text) {
           setCodingThreads(unsigned(numberFromText<std::int32_t>("--threads", text, kThreads)));
         },
         describedWithRange("threads that encode the PNG files, {range} (default: one per core); "
                            "the files are the same for any number",
                            rangeHelp(kThreads)))
      ->type_name("N");
}

// invert and flip have no options of their own.
void addSeaOptions(CLI::App* cmd, EditArgs& args) {
  CLI::Option* level = addNumber(cmd, "-l,--level", args.sea.level, kSeaLevels, "the new sea level");
  CLI::Option* land = addNumber(
      cmd, "--land", args.sea.landPercent, RealRange{.lo = 0.0, .hi = 100.0, .unit = "percent"},
      "instead of --level: the lowest sea level that leaves at most this percentage land, {range}");
  level->excludes(land);
  land->excludes(level);
}

// The picture and camera options of a preview and of the view's window.
void addPictureOptions(CLI::App* cmd, PreviewArgs& args) {
  addNumber(cmd, "-W,--width", args.width, kPictureSides, "picture width in pixels");
  addNumber(cmd, "-H,--height", args.height, kPictureSides, "picture height in pixels");
  addNumber(cmd, "-e,--exaggeration", args.exaggeration, kExaggerations,
            "vertical exaggeration: grid steps of height per level, {range} "
            "(default: the map's side / 1024)");
  CameraAngles& angles = args.angles;
  addNumber(cmd, "--azimuth", angles.azimuthDegrees,
            RealRange{.lo = -360.0, .hi = 360.0, .unit = "degrees"},
            "turn the map counter-clockwise seen from above, {range} "
            "(90 brings row 0 to the left)");
  CLI::Option* elevation =
      addNumber(cmd, "--elevation", angles.elevationDegrees,
                RealRange{.lo = 0.0, .hi = 90.0, .unit = "degrees"}, "camera height above the horizon");
  CLI::Option* fov = addNumber(cmd, "--fov", angles.fovDegrees,
                               RealRange{.lo = 1.0, .hi = 120.0, .unit = "degrees"},
                               "vertical field of view");
  cmd->add_flag("--top", angles.top,
                "look straight down without perspective: row 0 at the top, column 0 on "
                "the left, as in levels.png")
      ->excludes(elevation)
      ->excludes(fov);
}

// A preview's: the picture's options and --parents for its folders.
void addPreviewOptions(CLI::App* cmd, PreviewArgs& args) {
  addPictureOptions(cmd, args);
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
// The one list of step words: recognising a step, naming the steps in messages and printing their
// help all read it. A new step that takes arguments also needs its branch in stepParser, and one
// in parseStep if its values are to be checked.
constexpr StepName kStepNames[] = {{"invert", StepKind::invert},
                                   {"sea", StepKind::sea},
                                   {"flip", StepKind::flip},
                                   {"preview", StepKind::preview}};

// The match is exact, so "Flip" and "./flip" are ordinary words and give nullopt.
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

std::vector<std::string> stepWords() {
  std::vector<std::string> words;
  for (const StepName& step : kStepNames) words.emplace_back(step.name);
  return words;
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
      throw UsageError(word, "is not a step (" + stepNames() + ")" + didYouMean(word, stepWords()));
    }
    steps.back().push_back(word);
  }
  return steps;
}

// A parser of the step's words with its subcommand's own option definitions.
std::unique_ptr<CLI::App> stepParser(RunStep& step) {
  // The options added below hold references into step, so the caller must keep that object alive
  // and in place until it has finished parsing.
  auto parser = std::make_unique<CLI::App>("", step.name);
  // This parser is not a child of the main one and inherits nothing from it, so the setting is
  // repeated; otherwise /tmp/a.png would be read as an option on Windows.
  parser->allow_windows_style_options(false);
  if (step.kind == StepKind::sea) addSeaOptions(parser.get(), step.edit);
  if (step.kind == StepKind::preview) {
    addPath(parser.get(), "PNG", step.preview.png, kPngHelp)->required();
    addPreviewOptions(parser.get(), step.preview);
  }
  return parser;
}

// Recognises -o, -oOUT, --out and --out=OUT, so that refuseExtras can say where the option belongs
// instead of only refusing it.
bool isOutOption(const std::string& word) {
  return word == "-o" || word == "--out" || word.starts_with("--out=") ||
         (word.starts_with("-o") && !word.starts_with("--"));
}

// Words a step has no place for, named in the order they were typed.
[[noreturn]] void refuseExtras(const RunStep& step, const std::vector<std::string>& extras) {
  // Needs at least one extra word. Only the first decides which message is given.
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
    // -o of run, typed after a step, is told where it goes.
    const std::vector<std::string> own(words.begin() + 1, words.end());
    if (const auto unknown = firstUnknownOption(*parser, own); unknown && isOutOption(*unknown)) {
      refuseExtras(step, {*unknown});
    }
    refuseUnknownOptions(*parser, own, step.name);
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
  // The size before the push is the index of the step being parsed.
  for (const auto& stepWords : splitSteps(words)) steps.push_back(parseStep(stepWords, steps.size()));
  return steps;
}

// Each step's usage and options, as its words are parsed.
std::string stepsHelp() {
  std::string help;
  for (const StepName& name : kStepNames) {
    // A throwaway step that gives the options something to bind to; its initial values are the
    // defaults that the help prints.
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
  // The edits share a type but not an object, since the options of all subcommands are bound
  // before the parse shows which one was chosen.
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
  addNumber(cmd, "-s,--size", args.size, WholeRange{kMinHeightRange, kMaxSide},
            "side in cells, a power of two {range}; also the height range");
  addNumber(cmd, "-l,--sea-level", args.seaLevel, kSeaLevels, kSeaHelp);
  CLI::Option* seed = addNumber(
      cmd, "--seed", args.seed, kTypeRange<std::uint32_t>,
      "the seed, {range}, as map.json's \"seed\" records it (default: a fresh one from "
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
  addNumber(cmd, "-r,--height-range", args.heightRange, WholeRange{kMinHeightRange, kMaxHeightRange},
            "height range, {range} (default: the map's larger side rounded up to a "
            "multiple of 256, at least 256)");
  addNumber(cmd, "-l,--sea-level", args.seaLevel, kSeaLevels, kSeaHelp);
  addNumber(cmd, "--offset", args.offset,
            "raw heights (.r16, .raw): sample = height + OFFSET, as export printed it "
            "(default 0)");
  addNumber(cmd, "--lowest", args.lowest,
            "16-bit pictures: the height of sample 0, as export printed it (default 0)");
  addNumber(cmd, "--highest", args.highest,
            "16-bit pictures: the height of the highest sample (65535, or a PGM's "
            "maximum), as export printed it (default: the height range - 1)");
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
  // The --out option is created first, because --force and --parents are made to depend on it.
  addMapWriteOptions(cmd, args.write, addPath(cmd, "-o,--out", args.out, kOutHelp));
  // Null for an edit without options of its own.
  if (addOptions) addOptions(cmd, args);
  addThreads(cmd);
  // run is copied because it is a local parameter; args refers to the caller's struct.
  cmd->callback([&args, run] { run(args, std::cout); });
}

void addPreview(CLI::App& app, PreviewArgs& args) {
  CLI::App* cmd = app.add_subcommand("preview", "render the 3D relief to a PNG");
  // CLI11 fills positional arguments in the order they are added, so MAP has to come before PNG.
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "PNG", args.png, kPngHelp)->required();
  addPreviewOptions(cmd, args);
  addThreads(cmd);
  cmd->callback([&args] { runPreview(args, std::cout); });
}

void addView(CLI::App& app, ViewArgs& args) {
  CLI::App* cmd = app.add_subcommand("view", "show the 3D relief in a window to turn and edit it");
  addPath(cmd, "MAP", args.picture.map, "map folder")->required();
  // Its pictures go beside the map, and their files are the same for any
  // number of threads: no --parents, no --threads.
  addPictureOptions(cmd, args.picture);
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
  // --force concerns only a map written elsewhere and so needs --out. --parents does not, because
  // preview steps may need folders for their pictures even when MAP is changed in place.
  cmd->add_flag("--force", args.write.force, "with --out: " + std::string(kForceHelp))->needs(out);
  cmd->add_flag("--parents", args.write.parents,
                "make the missing folders above --out and the pictures");
  // Like -o, this has to stand before the first step: later words go to the step parsers, which do
  // not know it.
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
  // remaining() holds the words from the first step on. They are all parsed before runSteps is
  // called, so a mistake in the last step stops the run before the first one is applied.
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
  addNumber(cmd, "-e,--exaggeration", args.exaggeration, kExaggerations,
            "obj and glb: grid steps of height per level, {range} (default: the map's side / "
            "1024, as in preview)");
  cmd->add_flag("--geometry-only", args.geometryOnly,
                "glb: the surface alone, without the library's colours (no texture, no material)");
  addThreads(cmd);
  cmd->callback([&args] { runExport(args, std::cout); });
}

// Handed to CLI11 as a function, so the library is asked for its version only when --version is on
// the line.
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

// With a filter, get_subcommands searches all the declared subcommands; without one it returns
// just those found on the parsed line, and before the parse there are none.
bool isSubcommand(CLI::App& app, const std::string& name) {
  return !app.get_subcommands([&](CLI::App* sub) { return sub->get_name() == name; }).empty();
}

std::vector<std::string> subcommandNames(CLI::App& app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : app.get_subcommands({})) names.push_back(sub->get_name());
  return names;
}

// An option no one defined, before CLI11 takes the words around it for
// arguments: the tool's own (--help, --version) before a subcommand, the
// subcommand's after it; run's only up to its first step, whose words
// are its own.
void refuseUnknownWords(CLI::App& app, const std::vector<std::string>& args) {
  if (args.empty()) return;
  if (args.front().starts_with("-")) {
    refuseUnknownOptions(app, {args.front()}, "qzmap");
    return;
  }
  const CLI::App* sub = app.get_subcommand(args.front());
  refuseUnknownOptions(*sub, {args.begin() + 1, args.end()}, sub->get_name(),
                       sub->get_prefix_command() ? 2 : std::numeric_limits<std::size_t>::max());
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
    throw UsageError(args.front(), "is not a subcommand" + didYouMean(args.front(), subcommandNames(app)));
  }
  refuseUnknownWords(app, args);
  std::reverse(args.begin(), args.end());
  return args;
}

}  // namespace

// Returns 0 on success and for help or version output, 2 when the command line is at fault and 1
// when a command fails for another reason. Only the messages for a faulty line point to --help.
int runCommandLine(const std::vector<std::string>& arguments) {
  CLI::App app{"qzmap: generate, import, edit and preview terrain maps with QZRandomMapFuncs.\n"
               "A map is a folder: map.json, heights.png, levels.png, land.png.",
               "qzmap"};
  // Exactly one subcommand: a bare "qzmap" ends as a ParseError with exit code 2.
  app.require_subcommand(1);
  app.set_version_flag("--version", versionText, "print the tool's and the library's versions");
  // A path such as /tmp/map is a path on every platform, never an option.
  app.allow_windows_style_options(false);
  // The parser's callbacks write to and read from this object, so it has to exist until app.parse
  // returns.
  Arguments args;
  addSubcommands(app, args);

  try {
    std::vector<std::string> words = argumentsForParsing(app, arguments);
    // Parses and also runs the chosen command, so the handlers below see the command's failures
    // too. Those for help, version and extra words stand before the one for ParseError, their base
    // class, which would otherwise take them all.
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
    // The argument true makes remaining() include the words left over in the subcommand, not only
    // those of the main parser.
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
