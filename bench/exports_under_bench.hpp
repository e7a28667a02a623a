// The seven exports as the benchmarks call them: natively the shared
// library's entry points, on Win32 the real DLL loaded with LoadLibrary and
// looked up by decorated name, as a host does.
#pragma once

#include "QZRandomMapFuncs.h"

namespace qz::bench {

struct Exports {
  decltype(&QZDrawPic3D) drawPic3D;
  decltype(&QZGenRandom) genRandom;
  decltype(&QZInvertHeightMap) invertHeightMap;
  decltype(&QZMoveSeaLevel) moveSeaLevel;
  decltype(&QZProcessAfterLoad) processAfterLoad;
  decltype(&QZProcessAfterLoadBMP) processAfterLoadBmp;
  decltype(&QZSwapRows) swapRows;

  bool complete() const {
    return drawPic3D && genRandom && invertHeightMap && moveSeaLevel && processAfterLoad &&
           processAfterLoadBmp && swapRows;
  }
};

// Loaded once; check complete() before use.
const Exports& exportsUnderBench();

// "native" or "win32-dll": the build whose exports are measured.
const char* buildUnderBench();

}  // namespace qz::bench
