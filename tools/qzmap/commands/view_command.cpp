/*
 * Runs the interactive view of one map, from checked options to the closing message. The options
 * are checked first, then the draw export is looked up, the map is read with its stamp, and the
 * framing and camera are worked out from it. A ViewSession then takes the map over and serves the
 * window, which calls back into it for keys, pictures and disk changes.
 */
#include "commands/view_command.hpp"

#include <ostream>

#include "commands/view_session.hpp"
#include "platform/paths.hpp"
#include "platform/qz_library.hpp"
#include "render/view/view_window.hpp"
#include "store/map_watch.hpp"

namespace qz::tool {

// The delimiter `keys` is needed because the text itself holds a parenthesis followed by a quote,
// in "(unsaved)", which would end a plain raw string. The sea keys clamp to 0..255: at level 250 a
// step of ten up gives 255, and another only sets the note.
const char* const kViewKeysHelp = R"keys(
Mouse and keys:
  left drag            turn the map (sideways) and raise or lower the camera
  right or middle drag move the map with the cursor
  wheel                come closer or go farther
  Home                 back to the first framing (the options' camera)
  t                    the top view (again: back to the first framing)
  + or =, -            more or less vertical exaggeration (x 1.25)
  i                    invert the relief (as qzmap invert)
  f                    flip the map top to bottom (as qzmap flip)
  ] and [              sea level up or down by one; with shift (} and {) by ten
  n                    a new map of the same size and sea level, from a fresh
                       seed (as qzmap generate); the title shows its seed
  u                    undo the last edit (i, f, [, ], n), one at a time
  s                    save the map in place (as the edits save it: the whole
                       old or the whole new map on disk at every instant)
  p                    write the picture in the window as MAP-view-N.png
                       beside the map folder, under a name not yet taken,
                       one for each press
  Esc                  close; unsaved edits are dropped, the map on disk stays
                       as it was, and stderr says so
The window opens on the framing of `qzmap preview` with the same options, and
its first picture is preview's. While the map moves a coarse copy of it is
drawn; the full map follows once it stands still. The title shows the map,
"(unsaved)" while the window's map differs from the one on disk, its size,
seed and sea level, the last thing done, the last frame's time, and the
sample under the cursor: its row and column, its height and its cell's level.
When another qzmap writes the map, the window reads it again within a second;
with unsaved edits it keeps them and says so in the title. A window larger
than GL draws is held to the largest size it does; a frame that fails is
said in the title and on stderr, and the map and its edits stay.)keys";

void runView(const ViewArgs& args, std::ostream& out, std::ostream& notes) {
  const PreviewArgs& picture = args.picture;
  checkPreviewArgs(picture);
  const QzLibrary& lib = qzLibrary();
  // Looked up before the map is read, so a missing export fails without that work.
  const auto draw = lib.need(lib.QZDrawPic3D);
  StampedMap read = readStamped(picture.map, out);
  const ReliefView view = reliefView(picture, read.map);
  // Called only for its checks; the result is dropped.
  reliefCamera(read.map, view);  // the preview's checks of the camera
  // The map is moved out here, so whatever needs read.map has to come before this line.
  ViewSession session(lib, picture.map, std::move(read), out, notes);
  runViewWindow(draw, session,
                {displayName(picture.map), view.width, view.height, view.exaggeration, view.angles},
                notes);
  // Edits that were saved or undone back to the saved map give no message.
  if (session.unsaved()) {
    notes << "qzmap: " << displayName(picture.map)
          << ": closed with unsaved edits; the map on disk is as it was\n";
  }
}

}  // namespace qz::tool
