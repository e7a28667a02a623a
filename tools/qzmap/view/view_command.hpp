// qzmap view MAP: the map in a window, drawn by the library every frame.
#pragma once

#include <CLI/CLI.hpp>

#include <iosfwd>

#include "commands.hpp"

namespace qz::tool {

// The picture and camera options are the preview's; PNG is not used.
struct ViewArgs {
  PreviewArgs picture;
};

void addView(CLI::App& app, ViewArgs& args);
// Reads and checks everything before a window opens: a bad map or option
// fails as in the other commands, with no window.
void runView(const ViewArgs& args, std::ostream& out);

}  // namespace qz::tool
