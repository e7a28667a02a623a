// qzmap: makes, edits and previews terrain maps with QZRandomMapFuncs, one
// subcommand per job of the library (cli/command_line.hpp).
#include "cli/command_line.hpp"
#include "platform/utf8_args.hpp"

int main(int argc, char** argv) {
  qz::tool::useUtf8Console();
  return qz::tool::runCommandLine(qz::tool::utf8Arguments(argc, argv));
}
