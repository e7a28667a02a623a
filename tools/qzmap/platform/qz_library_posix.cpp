// Natively the tool is linked against libQZRandomMapFuncs.so, so every
// export is simply the function the header declares.
#include "platform/qz_library.hpp"

namespace qz::tool {
namespace {

QzLibrary linked() {
  QzLibrary lib;
  lib.fileName = "libQZRandomMapFuncs.so";
#define QZMAP_LINK_EXPORT(ordinal, name, argumentBytes, bufferCount) lib.name = {&::name, #name};
  QZ_EXPORT_LIST(QZMAP_LINK_EXPORT)
#undef QZMAP_LINK_EXPORT
  return lib;
}

}  // namespace

const QzLibrary& qzLibrary() {
  static const QzLibrary lib = linked();
  return lib;
}

}  // namespace qz::tool
