/*
 * Registers command-line options on a CLI11 command and binds them to the fields of argument
 * structs. Parsing happens later and writes through those references, so the structs must outlive
 * it. Conflicts between options are declared here, while the ranges given in the help texts are
 * not enforced here.
 */
#include "command_options.hpp"

#include <string>

#include "file_io.hpp"

namespace qz::tool {

// The text is taken as a string and converted by pathFromUtf8, rather than letting CLI11 build the
// path itself. The callback holds a reference to path, which must still exist when the command
// line is parsed.
CLI::Option* addPath(CLI::App* cmd, const char* name, std::filesystem::path& path,
                     const char* description) {
  return cmd->add_option_function<std::string>(
      name, [&path](const std::string& text) { path = pathFromUtf8(text); }, description);
}

// As above, but path stays empty when the option is not given, so the command can tell a missing
// path from a given one.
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
  // No default is captured, since it depends on the map, which is not known while options are
  // parsed; the field stays empty until then.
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
  // Only options actually given conflict with --top, so the defaults of --elevation and --fov do
  // no harm. --azimuth may still be combined with it.
  cmd->add_flag("--top", angles.top,
                "look straight down without perspective: row 0 at the top, column 0 on "
                "the left, as in levels.png")
      ->excludes(elevation)
      ->excludes(fov);
}

}  // namespace qz::tool
