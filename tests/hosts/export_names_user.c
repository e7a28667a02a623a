/* A C host's table of lookups from qz/export_names.h, in every C mode: the
 * decorated names and ordinals, checked against the rule that makes them. */
#include <stdio.h>
#include <string.h>

#include "qz/export_names.h"

struct Entry {
  int ordinal;
  const char *decorated;
  const char *name;
  int argumentBytes;
};

#define QZ_ENTRY(ordinal, name, argumentBytes, bufferCount) \
  {ordinal, QZ_DECORATED_NAME(name, argumentBytes), #name, argumentBytes},
static const struct Entry entries[] = {QZ_EXPORT_LIST(QZ_ENTRY)};
#undef QZ_ENTRY

int main(void) {
  char expected[64];
  unsigned i;
  for (i = 0; i < sizeof entries / sizeof entries[0]; ++i) {
    sprintf(expected, "%s@%d", entries[i].name, entries[i].argumentBytes);
    if (entries[i].ordinal != (int)i + 1 || strcmp(entries[i].decorated, expected) != 0) {
      printf("entry %u: %d %s\n", i, entries[i].ordinal, entries[i].decorated);
      return 1;
    }
  }
  printf("%u exports\n", i);
  return i == 7 ? 0 : 1;
}
