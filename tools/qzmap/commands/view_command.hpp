// qzmap view MAP: the map in a window, drawn by the library every frame,
// turned with the mouse and edited with keys (commands/view_session.hpp).
#pragma once

#include <iosfwd>

#include "commands/preview_command.hpp"

namespace qz::tool {

// The picture and camera options are the preview's; PNG is not used.
struct ViewArgs {
  PreviewArgs picture;
};

// The mouse and keys, for --help.
extern const char* const kViewKeysHelp;

// Reads and checks everything before a window opens: a bad map or option
// fails as in the other commands, with no window. Closing with unsaved
// edits leaves the map on disk as it was and says so on notes.
void runView(const ViewArgs& args, std::ostream& out, std::ostream& notes);

}  // namespace qz::tool
