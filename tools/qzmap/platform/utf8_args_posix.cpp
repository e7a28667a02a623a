// POSIX: arguments arrive as the bytes typed, which are UTF-8 already.
#include "platform/utf8_args.hpp"

namespace qz::tool {

std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void useUtf8Console() {}

}  // namespace qz::tool
