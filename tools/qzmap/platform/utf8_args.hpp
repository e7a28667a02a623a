// The program's arguments in UTF-8. Windows hands main() its arguments in
// the ANSI code page, which has no letters for most of the world's names,
// so there they are taken from the wide command line instead.
#pragma once

#include <string>
#include <vector>

namespace qz::tool {

std::vector<std::string> utf8Arguments(int argc, char** argv);

// Text printed to a Windows console is shown as UTF-8.
void useUtf8Console();

}  // namespace qz::tool
