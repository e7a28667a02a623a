// Windows: the arguments from the wide command line, the console in UTF-8.
#include <windows.h>
#include <shellapi.h>

#include "platform/paths.hpp"
#include "platform/utf8_args.hpp"

namespace qz::tool {

std::vector<std::string> utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(utf8Text(std::filesystem::path(wide[i])));
  LocalFree(wide);
  return args;
}

void useUtf8Console() { SetConsoleOutputCP(CP_UTF8); }

}  // namespace qz::tool
