// A C++ host of qz/export_names.h in every C++ mode: qz::exportName's
// constants (constexpr from C++11 on) against the list's decorated names.
#include <cstdio>
#include <cstring>

#include "qz/export_names.h"

#if __cplusplus >= 201103L
static_assert(qz::exportName::QZSwapRows[0] == 'Q', "a constant expression");
#endif

int main() {
  int checked = 0;
#define QZ_CHECK(ordinal, name, argumentBytes, bufferCount)                          \
  if (std::strcmp(qz::exportName::name, QZ_DECORATED_NAME(name, argumentBytes)) != 0 || \
      (ordinal) != checked + 1) {                                                    \
    std::printf("%s\n", qz::exportName::name);                                       \
    return 1;                                                                        \
  }                                                                                  \
  ++checked;
  QZ_EXPORT_LIST(QZ_CHECK)
#undef QZ_CHECK
  std::printf("%d exports\n", checked);
  return checked == 7 ? 0 : 1;
}
