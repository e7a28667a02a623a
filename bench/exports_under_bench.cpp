/*
 * Builds the table of export pointers on first request and returns that same table afterwards. On
 * Win32 a missing library or name leaves null in its field, so the benchmarks test pointers before
 * calling; elsewhere the linker binds them.
 */
#include "qz/export_names.h"
#include "exports_under_bench.hpp"

#ifdef _WIN32
#include <windows.h>
#endif

namespace qz::bench {

#ifdef _WIN32

namespace {

template <class Fn>
Fn lookUp(HMODULE library, const char* decoratedName) {
  // Through void*: FARPROC's own type says nothing about the export's.
  return library ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(library, decoratedName)))
                 : nullptr;
}

Exports loadDll() {
  // Never freed, so the pointers taken from it stay valid until the process ends.
  const HMODULE dll = LoadLibraryW(L"QZRandomMapFuncs.dll");
  Exports e{};
  // The cast's type comes from the field, so it follows the header's declaration.
  e.drawPic3D = lookUp<decltype(e.drawPic3D)>(dll, qz::exportName::QZDrawPic3D);
  e.genRandom = lookUp<decltype(e.genRandom)>(dll, qz::exportName::QZGenRandom);
  e.invertHeightMap = lookUp<decltype(e.invertHeightMap)>(dll, qz::exportName::QZInvertHeightMap);
  e.moveSeaLevel = lookUp<decltype(e.moveSeaLevel)>(dll, qz::exportName::QZMoveSeaLevel);
  e.processAfterLoad = lookUp<decltype(e.processAfterLoad)>(dll, qz::exportName::QZProcessAfterLoad);
  e.processAfterLoadBmp = lookUp<decltype(e.processAfterLoadBmp)>(dll, qz::exportName::QZProcessAfterLoadBMP);
  e.swapRows = lookUp<decltype(e.swapRows)>(dll, qz::exportName::QZSwapRows);
  return e;
}

}  // namespace

const Exports& exportsUnderBench() {
  // A failed load is kept too: later calls don't retry.
  static const Exports exports = loadDll();
  return exports;
}

const char* buildUnderBench() { return "win32-dll"; }

#else

const Exports& exportsUnderBench() {
  // Filled by position: the order must follow the fields of Exports.
  static const Exports exports{&QZDrawPic3D,    &QZGenRandom,           &QZInvertHeightMap,
                               &QZMoveSeaLevel, &QZProcessAfterLoad,    &QZProcessAfterLoadBMP,
                               &QZSwapRows};
  return exports;
}

const char* buildUnderBench() { return "native"; }

#endif

}  // namespace qz::bench
