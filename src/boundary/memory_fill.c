/* memset for the DLL's own code. clang clears a large local table (the
   preview's) with a call to memset where GCC wrote the stores inline; this
   definition keeps that call inside the DLL, which imports nothing more of
   msvcrt than memcpy, memmove, calloc and free. rep stosb is as fast as a
   loop of wide stores on every CPU with fast string operations, and the
   compiler cannot turn it back into a call of memset. */
#include <stddef.h>

void *memset(void *destination, int value, size_t count) {
  void *at = destination;
  __asm__ volatile("rep stosb" : "+D"(at), "+c"(count) : "a"(value) : "memory");
  return destination;
}
