// The library's seven exports as a host sees them: typed with the public
// header's function types, found at run time on Win32 and linked natively.
#pragma once

#include <string>

#include "QZRandomMapFuncs.h"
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
  Export<decltype(&QZDrawPic3D)> drawPic3D;
  Export<decltype(&QZGenRandom)> genRandom;
  Export<decltype(&QZInvertHeightMap)> invertHeightMap;
  Export<decltype(&QZMoveSeaLevel)> moveSeaLevel;
  Export<decltype(&QZProcessAfterLoad)> processAfterLoad;
  Export<decltype(&QZProcessAfterLoadBMP)> processAfterLoadBMP;
  Export<decltype(&QZSwapRows)> swapRows;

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
