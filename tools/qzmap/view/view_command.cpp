/*
 * Adds the view subcommand and runs it: the options are checked, the map is loaded, the camera is
 * tried out, and only then does the window open.
 */
#include "view_command.hpp"

#include "command_options.hpp"
#include "file_io.hpp"
#include "map_store.hpp"
#include "view_window.hpp"

namespace qz::tool {
namespace {

// The factor 1.25 repeats kExaggerationStep in view_window.cpp, so the two must change together.
constexpr const char* kViewKeys = R"(
Mouse and keys:
  left drag            turn the map (sideways) and raise or lower the camera
  right or middle drag move the map with the cursor
  wheel                come closer or go farther
  Home                 back to the first framing (the options' camera)
  t                    the top view (again: back to the first framing)
  + or =, -            more or less vertical exaggeration (x 1.25)
  Esc                  close
The window opens on the framing of `qzmap preview` with the same options, and
its first picture is preview's. While the map moves a coarse copy of it is
drawn; the full map follows once it stands still. The title shows the map,
its size, seed and sea level, the last frame's time, and the sample under
the cursor: its row and column, its height and its cell's level.)";

}  // namespace

// The options and the callback hold references to args, which must therefore outlive the parsing
// of the command line.
void addView(CLI::App& app, ViewArgs& args) {
  CLI::App* cmd = app.add_subcommand("view", "show the 3D relief in a window to turn it around");
  addPath(cmd, "MAP", args.picture.map, "map folder")->required();
  addPreviewOptions(cmd, args.picture);
  cmd->footer(kViewKeys);
  cmd->callback([&args] { runView(args, std::cout); });
}

void runView(const ViewArgs& args, std::ostream& out) {
  const PreviewArgs& picture = args.picture;
  checkPreviewArgs(picture);
  const QzLibrary& lib = qzLibrary();
  const auto draw = lib.need(lib.drawPic3D);
  // The OpenMap is a temporary that ends with this statement; the window works from the loaded
  // MapData alone.
  const MapData map = OpenMap(picture.map, OpenMap::Access::read, out).load();
  const ReliefView view{picture.width, picture.height,
                        picture.exaggeration.value_or(defaultExaggeration(map)), picture.angles};
  // The result is dropped: the call is here to throw on a camera that cannot work, while there is
  // still no window.
  reliefCamera(map, view);  // the preview's checks of the camera
  runViewWindow(draw, map,
                {displayName(picture.map), view.width, view.height, view.exaggeration, view.angles});
}

}  // namespace qz::tool
