/* The exports found at run time by decorated name, as a plugin host does. */
#include "host_exports.h"
#include "host_kernel32.h"

/* The table is static, so the returned pointer stays valid after the call. Null comes back only
   after qzHostError has been given the reason. */
const QzExports *qzHostExports(void) {
  static QzExports loaded;
  void *const library = LoadLibraryW(L"QZRandomMapFuncs.dll");
  if (library == NULL) {
    qzHostError("QZRandomMapFuncs.dll does not load", "");
    return NULL;
  }
/* Returns at the first export not found, so a non-null result has every pointer of the list set. */
#define QZ_LOOKUP(ordinal, name, argumentBytes, bufferCount)                          \
  loaded.name = (__typeof__(&name))GetProcAddress(library,                            \
                                                  QZ_DECORATED_NAME(name, argumentBytes)); \
  if (loaded.name == NULL) {                                                          \
    qzHostError("no export named ", QZ_DECORATED_NAME(name, argumentBytes));          \
    return NULL;                                                                      \
  }
  QZ_EXPORT_LIST(QZ_LOOKUP)
#undef QZ_LOOKUP
  return &loaded;
}
