// qzmap: makes, edits and previews terrain maps with QZRandomMapFuncs, one
// subcommand per job of the library. Errors are one line on stderr and a
// non-zero exit status: 1 for a failed job, 2 for a bad command line.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <exception>
#include <iostream>

#include "command_options.hpp"
#include "commands.hpp"
#include "library_version.hpp"
#include "run_steps.hpp"
#include "tool_error.hpp"
#include "utf8_args.hpp"
#include "view/view_command.hpp"

namespace {

using namespace qz::tool;

constexpr const char* kSeaHelp = "highest level that is still sea, 0..255";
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

constexpr const char* kOutHelp = "write the result to this map folder instead of changing MAP";

// One edit subcommand: MAP, -o/--out and the edit's own options, if any.
void addEdit(CLI::App& app, const char* name, const char* description, EditArgs& args,
             void (*addOptions)(CLI::App*, EditArgs&), void (*run)(const EditArgs&, std::ostream&)) {
  CLI::App* cmd = app.add_subcommand(name, description);
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "-o,--out", args.out, kOutHelp);
  if (addOptions) addOptions(cmd, args);
  cmd->callback([&args, run] { run(args, std::cout); });
}

void addExport(CLI::App& app, ExportArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "export", "write the heights as a raw file, a 16-bit PNG or an OBJ mesh");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "FILE", args.file, "file to write (.r16 or .raw, .png, .obj)")->required();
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

// run takes MAP and -o/--out itself; everything from its first step on is
// left to it (prefix_command) and split into steps there.
void addRun(CLI::App& app, RunArgs& args) {
  CLI::App* cmd = app.add_subcommand(
      "run", "apply several steps to a map in memory, reading and writing it once");
  addPath(cmd, "MAP", args.map, "map folder")->required();
  addPath(cmd, "-o,--out", args.out, kOutHelp);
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
    args.words = cmd->remaining();
    runSteps(args, std::cout);
  });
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

int main(int argc, char** argv) {
  useUtf8Console();
  CLI::App app{"qzmap: generate, import, edit and preview terrain maps with QZRandomMapFuncs.\n"
               "A map is a folder: map.json, heights.png, levels.png, land.png.",
               "qzmap"};
  app.require_subcommand(1);
  app.set_version_flag("--version", versionText, "print the tool's and the library's versions");
  // A path such as /tmp/map is a path on every platform, never an option.
  app.allow_windows_style_options(false);

  GenerateArgs generate;
  CLI::App* gen = app.add_subcommand("generate", "generate a random square map");
  addPath(gen, "MAP", generate.out, "map folder to write")->required();
  gen->add_option("-s,--size", generate.size,
                  "side in cells, a power of two from 256 to 4096; also the height range")
      ->capture_default_str();
  gen->add_option("-l,--sea-level", generate.seaLevel, kSeaHelp)->capture_default_str();
  gen->add_option_function<std::string>(
         "--seed", [&](const std::string& text) { generate.seed = seedFromText(text); },
         "the second of the library's clock to seed from, 0..4294967295, as map.json's "
         "\"seed\" records it (default: the clock now)")
      ->type_name("UINT");
  gen->callback([&] { runGenerate(generate, std::cout); });

  ImportArgs import;
  CLI::App* imp = app.add_subcommand(
      "import", "make a map from a picture of its levels (grayscale as it is, colour as luma)");
  addPath(imp, "IMAGE", import.image, "PNG, BMP, JPEG, TGA, GIF, PSD, HDR, PIC or PNM file")
      ->required();
  addPath(imp, "MAP", import.out, "map folder to write")->required();
  imp->add_option("-r,--height-range", import.heightRange,
                  "height range, 256..32768 (default: the larger side, at least 256)");
  imp->add_option("-l,--sea-level", import.seaLevel, kSeaHelp)->capture_default_str();
  imp->callback([&] { runImport(import, std::cout); });

  EditArgs invert, sea, flip;
  addEdit(app, "invert", "turn the relief upside down", invert, nullptr, runInvert);
  addEdit(app, "sea", "give the map a new sea level", sea, addSeaOptions, runSea);
  addEdit(app, "flip", "flip the map top to bottom", flip, nullptr, runFlip);

  PreviewArgs preview;
  CLI::App* pre = app.add_subcommand("preview", "render the 3D relief to a PNG");
  addPath(pre, "MAP", preview.map, "map folder")->required();
  addPath(pre, "PNG", preview.png, kPngHelp)->required();
  addPreviewOptions(pre, preview);
  pre->callback([&] { runPreview(preview, std::cout); });

  ViewArgs view;
  addView(app, view);

  RunArgs run;
  addRun(app, run);

  InfoArgs info;
  CLI::App* inf = app.add_subcommand("info", "print a map's size, sea level, land and levels");
  addPath(inf, "MAP", info.map, "map folder")->required();
  inf->add_flag("--json", info.json, "the same facts as one JSON object");
  inf->callback([&] { runInfo(info, std::cout); });

  ExportArgs exportArgs;
  addExport(app, exportArgs);

  try {
    std::vector<std::string> args = argumentsForParsing(app, utf8Arguments(argc, argv));
    app.parse(args);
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
