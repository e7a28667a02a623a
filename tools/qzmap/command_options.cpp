#include "command_options.hpp"

#include <string>

#include "file_io.hpp"

namespace qz::tool {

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

void addSeaOptions(CLI::App* cmd, EditArgs& args) {
  CLI::Option* level = cmd->add_option("-l,--level", args.sea.level, "the new sea level, 0..255");
  CLI::Option* land = cmd->add_option(
      "--land", args.sea.landPercent,
      "instead of --level: the lowest sea level that leaves at most this percentage land");
  level->excludes(land);
  land->excludes(level);
}

void addPreviewOptions(CLI::App* cmd, PreviewArgs& args) {
  cmd->add_option("-W,--width", args.width, "picture width in pixels, 16..4096")
      ->capture_default_str();
  cmd->add_option("-H,--height", args.height, "picture height in pixels, 16..4096")
      ->capture_default_str();
  cmd->add_option("-e,--exaggeration", args.exaggeration,
                  "vertical exaggeration: grid steps of height per level "
                  "(default: the map's side / 1024)");
}

}  // namespace qz::tool
