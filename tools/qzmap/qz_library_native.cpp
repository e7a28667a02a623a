// Native: the tool is linked against libQZRandomMapFuncs.so, so every
// export is simply the function the header declares.
#include "qz_library.hpp"

namespace qz::tool {

const QzLibrary& qzLibrary() {
  static const QzLibrary lib{
      "libQZRandomMapFuncs.so",
      {&QZDrawPic3D, "QZDrawPic3D"},
      {&QZGenRandom, "QZGenRandom"},
      {&QZInvertHeightMap, "QZInvertHeightMap"},
      {&QZMoveSeaLevel, "QZMoveSeaLevel"},
      {&QZProcessAfterLoad, "QZProcessAfterLoad"},
      {&QZProcessAfterLoadBMP, "QZProcessAfterLoadBMP"},
      {&QZSwapRows, "QZSwapRows"},
  };
  return lib;
}

}  // namespace qz::tool
