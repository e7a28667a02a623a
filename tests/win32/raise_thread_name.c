/*
 * A host's own handler must see the exceptions the host raises after it has
 * loaded a DLL. Raises 0x406D1388, the exception a program raises to name a
 * thread for a debugger, after loading the DLL named on the command line,
 * and reports whether the host's top-level filter received it. A DLL that
 * installs a process-wide vectored handler for it (as winpthreads does)
 * swallows it first.
 *
 * usage: raise_thread_name DLL
 * prints "reached the host's handler" or "swallowed"; exits 0 either way
 * once the DLL has loaded, 2 if it does not load.
 */
#include <windows.h>

#include <stdio.h>

#define THREAD_NAME_EXCEPTION 0x406D1388u

static volatile LONG seen = 0;

static LONG WINAPI hostFilter(EXCEPTION_POINTERS *info) {
  if (info->ExceptionRecord->ExceptionCode != THREAD_NAME_EXCEPTION) return EXCEPTION_CONTINUE_SEARCH;
  seen = 1;
  return EXCEPTION_CONTINUE_EXECUTION;
}

int main(int argc, char **argv) {
  /* THREADNAME_INFO: type 0x1000, the name, the thread (-1: this one), flags. */
  ULONG_PTR threadName[4];
  HMODULE dll;
  if (argc != 2) return 2;
  dll = LoadLibraryA(argv[1]);
  if (dll == NULL) {
    printf("%s does not load\n", argv[1]);
    return 2;
  }
  SetUnhandledExceptionFilter(hostFilter);
  threadName[0] = 0x1000;
  threadName[1] = (ULONG_PTR) "host thread";
  threadName[2] = (ULONG_PTR)-1;
  threadName[3] = 0;
  RaiseException(THREAD_NAME_EXCEPTION, 0, 4, threadName);
  printf("%s\n", seen ? "reached the host's handler" : "swallowed");
  FreeLibrary(dll);
  return 0;
}
