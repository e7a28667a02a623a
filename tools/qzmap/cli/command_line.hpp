// qzmap's command line: every subcommand and every option, the steps of
// `run` among them, registered in one place; parsing only, in decimal, and
// one error form: "qzmap: <subject>: <problem>" on stderr.
#pragma once

#include <string>
#include <vector>

namespace qz::tool {

// Parses the arguments (UTF-8, the program's name first), runs the command
// they name and returns the exit status: 0 done, 1 a failed job, 2 a bad
// command line. Help and versions go to stdout, errors to stderr.
int runCommandLine(const std::vector<std::string>& args);

}  // namespace qz::tool
