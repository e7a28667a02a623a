// qzmap: makes, edits and previews terrain maps with QZRandomMapFuncs, one
// subcommand per job of the library. Errors are one line on stderr and a
// non-zero exit status: 1 for a failed job, 2 for a bad command line.
#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>

#include "commands.hpp"
#include "tool_error.hpp"

namespace {

using namespace qz::tool;

constexpr const char* kSeaHelp = "highest level that is still sea, 0..255";
constexpr const char* kOutHelp = "write the result to this map folder instead of changing MAP";

void addEdit(CLI::App& app, const char* name, const char* description, EditArgs& args,
             void (*run)(const EditArgs&, std::ostream&)) {
  CLI::App* cmd = app.add_subcommand(name, description);
  cmd->add_option("MAP", args.map, "map folder")->required();
  cmd->add_option("-o,--out", args.out, kOutHelp);
  if (std::string(name) == "sea") {
    CLI::Option* level = cmd->add_option("-l,--level", args.seaLevel, "the new sea level, 0..255");
    CLI::Option* land = cmd->add_option(
        "--land", args.landPercent,
        "instead of --level: the lowest sea level that leaves at most this percentage land");
    level->excludes(land);
    land->excludes(level);
  }
  cmd->callback([&args, run] { run(args, std::cout); });
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"qzmap: generate, import, edit and preview terrain maps with QZRandomMapFuncs.\n"
               "A map is a folder: map.json, heights.png, levels.png, land.png.",
               "qzmap"};
  app.require_subcommand(1);

  GenerateArgs generate;
  CLI::App* gen = app.add_subcommand("generate", "generate a random square map");
  gen->add_option("MAP", generate.out, "map folder to write")->required();
  gen->add_option("-s,--size", generate.size,
                  "side in cells, a power of two from 256 to 4096; also the height range")
      ->capture_default_str();
  gen->add_option("-l,--sea-level", generate.seaLevel, kSeaHelp)->capture_default_str();
  gen->callback([&] { runGenerate(generate, std::cout); });

  ImportArgs import;
  CLI::App* imp = app.add_subcommand(
      "import", "make a map from a picture of its levels (grayscale as it is, colour as luma)");
  imp->add_option("IMAGE", import.image, "PNG, BMP, JPEG, TGA, GIF, PSD, HDR, PIC or PNM file")
      ->required();
  imp->add_option("MAP", import.out, "map folder to write")->required();
  imp->add_option("-r,--height-range", import.heightRange,
                  "height range, 256..32768 (default: the larger side, at least 256)");
  imp->add_option("-l,--sea-level", import.seaLevel, kSeaHelp)->capture_default_str();
  imp->callback([&] { runImport(import, std::cout); });

  EditArgs invert, sea, flip;
  addEdit(app, "invert", "turn the relief upside down", invert, runInvert);
  addEdit(app, "sea", "give the map a new sea level", sea, runSea);
  addEdit(app, "flip", "flip the map top to bottom", flip, runFlip);

  PreviewArgs preview;
  CLI::App* pre = app.add_subcommand("preview", "render the 3D relief to a PNG");
  pre->add_option("MAP", preview.map, "map folder")->required();
  pre->add_option("PNG", preview.png, "picture to write")->required();
  pre->add_option("-W,--width", preview.width, "picture width in pixels, 16..4096")
      ->capture_default_str();
  pre->add_option("-H,--height", preview.height, "picture height in pixels, 16..4096")
      ->capture_default_str();
  pre->add_option("-e,--exaggeration", preview.exaggeration,
                  "vertical exaggeration: grid steps of height per level "
                  "(default: the map's side / 1024)");
  pre->callback([&] { runPreview(preview, std::cout); });

  std::filesystem::path infoMap;
  CLI::App* inf = app.add_subcommand("info", "print a map's size, sea level, land and levels");
  inf->add_option("MAP", infoMap, "map folder")->required();
  inf->callback([&] { runInfo(infoMap, std::cout); });

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // --help belongs to the innermost subcommand named on the line.
    const auto chosen = app.get_subcommands();
    std::cout << (chosen.empty() ? app.help() : chosen.back()->help());
    return 0;
  } catch (const CLI::ParseError& e) {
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
