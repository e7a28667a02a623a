// The version of the library the tool runs on, read from the library that
// is loaded: on Win32 the DLL's version resource, natively the version in
// the shared object's real file name (libQZRandomMapFuncs.so.1.0.0).
#pragma once

#include <string>

namespace qz::tool {

struct LibraryVersion {
  std::string version;  // "1.0.0"; on Win32 the resource's four parts
  std::string file;     // the loaded file, as a path a person can read
};

// Loads the library when it is not loaded yet; throws ToolError when it
// cannot be loaded or carries no version.
LibraryVersion loadedLibraryVersion();

}  // namespace qz::tool
