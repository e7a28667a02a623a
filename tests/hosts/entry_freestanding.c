/*
 * The entry point of a host without a C runtime, and what the compiler
 * expects a runtime to provide: _fltused, referenced by any code using
 * floating point, and memset/memcpy, which it may call for copies and fills.
 */
#include <stddef.h>

#include "host_exports.h"
#include "host_kernel32.h"

int _fltused;

void *memset(void *target, int value, size_t count) {
  unsigned char *bytes = (unsigned char *)target;
  while (count-- > 0) *bytes++ = (unsigned char)value;
  return target;
}

void *memcpy(void *target, const void *source, size_t count) {
  unsigned char *to = (unsigned char *)target;
  const unsigned char *from = (const unsigned char *)source;
  while (count-- > 0) *to++ = *from++;
  return target;
}

void mainCRTStartup(void) { ExitProcess((uint32_t)qzHostMain()); }
