// The library's exports as a host sees them: one member per export of the
// list in qz/export_names.h, named after it and typed with the public
// header's declaration; found at run time on Win32, linked natively.
#pragma once

#include <string>

#include "QZRandomMapFuncs.h"
#include "qz/export_names.h"
#include "tool_error.hpp"

namespace qz::tool {

// One export: its address, or null when the library does not have it.
template <class Function>
struct Export {
  Function address = nullptr;
  const char* name = "";
};

struct QzLibrary {
  std::string fileName;
#define QZMAP_EXPORT_MEMBER(ordinal, name, argumentBytes, bufferCount) Export<decltype(&::name)> name;
  QZ_EXPORT_LIST(QZMAP_EXPORT_MEMBER)
#undef QZMAP_EXPORT_MEMBER

  // The export's address; a library without it cannot do the job.
  template <class Function>
  Function need(const Export<Function>& e) const {
    if (!e.address) throw ToolError(fileName, std::string("has no export ") + e.name);
    return e.address;
  }
};

// Loads the library (Win32: the DLL beside the program) and finds every
// export; throws ToolError when the library itself cannot be loaded.
const QzLibrary& qzLibrary();

}  // namespace qz::tool
