/*
 * Finds the shared object that holds a known export, follows its links to the real file and takes
 * the version from the end of that file's name.
 */
#include <dlfcn.h>

#include <filesystem>

#include "platform/paths.hpp"
#include "platform/library_version.hpp"
#include "platform/qz_library.hpp"

namespace qz::tool {

LibraryVersion loadedLibraryVersion() {
  const QzLibrary& lib = qzLibrary();
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(lib.need(lib.QZGenRandom)), &info) || !info.dli_fname) {
    throw ToolError(lib.fileName, "cannot be found among the loaded libraries");
  }
  // The SONAME is a link to the real file, which carries the full version.
  std::error_code ec;
  // If the path cannot be resolved, the loader's own name is used instead.
  std::filesystem::path file = std::filesystem::canonical(info.dli_fname, ec);
  if (ec) file = info.dli_fname;
  const std::string name = displayName(file.filename());
  const std::string prefix = lib.fileName + ".";
  // A name that ends at the prefix has nothing after it to report.
  if (!name.starts_with(prefix) || name.size() == prefix.size()) {
    throw ToolError(displayName(file), "carries no version in its name");
  }
  return {name.substr(prefix.size()), displayName(file)};
}

}  // namespace qz::tool
