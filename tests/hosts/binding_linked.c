/* The exports bound by the linker, through an import library. */
#include "host_exports.h"

const QzExports *qzHostExports(void) {
  static const QzExports linked = {
#define QZ_LINKED(ordinal, name, argumentBytes, bufferCount) &name,
      QZ_EXPORT_LIST(QZ_LINKED)
#undef QZ_LINKED
  };
  return &linked;
}
