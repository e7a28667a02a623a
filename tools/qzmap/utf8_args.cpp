/*
 * On Windows takes the arguments anew from the system's wide command line, as the narrow argv can
 * lose characters; elsewhere copies argv unchanged.
 */
#include "utf8_args.hpp"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>

#include "file_io.hpp"
#endif

namespace qz::tool {

#ifdef _WIN32
std::vector<std::string> utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(displayName(std::filesystem::path(wide[i])));
  // The array and its strings are one block, freed by this single call.
  LocalFree(wide);
  return args;
}

void useUtf8Console() { SetConsoleOutputCP(CP_UTF8); }
#else
std::vector<std::string> utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

void useUtf8Console() {}
#endif

}  // namespace qz::tool
