/*
 * A crash as a host author meets it: loads the DLL, installs a vectored
 * exception handler, and calls one export with every buffer argument a
 * non-null address that is not mapped (0x10) and small valid sizes, so the
 * export faults on its first access. The handler reports the faulting
 * instruction relative to the DLL's base, which a host would send home with
 * its crash report, and ends the process. Where the fault is in a function
 * the DLL called (msvcrt's memcpy copying a host buffer), it reports the
 * DLL's frame instead, as a debugger's stack walk shows it: found by
 * unwinding on x64, and on x86 as the first return address into the DLL on
 * the stack that follows a call (what a walk with the PDB's frame data
 * finds through a function without one).
 *
 * usage: fault_host DLL EXPORT
 * prints "EXPORT fault at RVA 0x..." or "EXPORT fault in a callee, called
 * from RVA 0x..." (the call instruction) and exits 0; exits 1 if the export
 * returns, or no frame of the DLL is found; 2 if the DLL or export is
 * missing.
 */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "QZRandomMapFuncs.h"
#include "qz/export_names.h"

static HMODULE dll;
static const char *exportName;

static uintptr_t dllBase(void) { return (uintptr_t)dll; }

static int inDll(uintptr_t address) {
  IMAGE_NT_HEADERS *headers = (IMAGE_NT_HEADERS *)(dllBase() + ((IMAGE_DOS_HEADER *)dll)->e_lfanew);
  return address >= dllBase() && address < dllBase() + headers->OptionalHeader.SizeOfImage;
}

/* The instruction of the DLL's innermost frame that led to the fault
   (the call into the callee), or 0. */
static uintptr_t callerInDll(const CONTEXT *faulting) {
#ifdef _WIN64
  CONTEXT context = *faulting;
  int depth;
  for (depth = 0; depth < 32; ++depth) {
    DWORD64 imageBase = 0, establisher = 0;
    PVOID handlerData = NULL;
    PRUNTIME_FUNCTION function = RtlLookupFunctionEntry(context.Rip, &imageBase, NULL);
    if (function == NULL) {
      /* A leaf: the return address is on top of the stack. */
      context.Rip = *(DWORD64 *)context.Rsp;
      context.Rsp += 8;
    } else {
      RtlVirtualUnwind(UNW_FLAG_NHANDLER, imageBase, context.Rip, function, &context,
                       &handlerData, &establisher, NULL);
    }
    if (context.Rip == 0) return 0;
    if (inDll(context.Rip)) return context.Rip - 1;
  }
  return 0;
#else
  const uintptr_t *slot = (const uintptr_t *)faulting->Esp;
  int i;
  for (i = 0; i < 256; ++i) {
    const unsigned char *after = (const unsigned char *)slot[i];
    if (!inDll((uintptr_t)after) || !inDll((uintptr_t)after - 6)) continue;
    /* call rel32, call *reg, call *[reg], call *[reg+disp8], call *[abs32] */
    if (after[-5] == 0xE8 || (after[-2] == 0xFF && (after[-1] & 0x38) == 0x10) ||
        (after[-3] == 0xFF && (after[-2] & 0x38) == 0x10) ||
        (after[-6] == 0xFF && (after[-5] & 0x38) == 0x10)) {
      return (uintptr_t)after - 1;
    }
  }
  return 0;
#endif
}

static LONG CALLBACK reportFault(EXCEPTION_POINTERS *info) {
  const EXCEPTION_RECORD *record = info->ExceptionRecord;
  uintptr_t at = (uintptr_t)record->ExceptionAddress;
  uintptr_t caller;
  if (record->ExceptionCode != EXCEPTION_ACCESS_VIOLATION) return EXCEPTION_CONTINUE_SEARCH;
  if (inDll(at)) {
    printf("%s fault at RVA 0x%lx\n", exportName, (unsigned long)(at - dllBase()));
  } else if ((caller = callerInDll(info->ContextRecord)) != 0) {
    printf("%s fault in a callee, called from RVA 0x%lx\n", exportName,
           (unsigned long)(caller - dllBase()));
  } else {
    printf("%s fault at %p, outside the DLL, with no frame of it found\n", exportName,
           record->ExceptionAddress);
    fflush(stdout);
    TerminateProcess(GetCurrentProcess(), 1);
  }
  fflush(stdout);
  TerminateProcess(GetCurrentProcess(), 0);
  return EXCEPTION_CONTINUE_SEARCH;
}

/* The export's address by its decorated name, as a host looks it up. */
static FARPROC lookUp(const char *name) {
#define QZ_FAULT_LOOKUP(ordinal, n, argumentBytes, bufferCount) \
  if (strcmp(name, #n) == 0) return GetProcAddress(dll, QZ_DECORATED_NAME(n, argumentBytes));
  QZ_EXPORT_LIST(QZ_FAULT_LOOKUP)
#undef QZ_FAULT_LOOKUP
  return NULL;
}

int main(int argc, char **argv) {
  void *bad = (void *)(uintptr_t)0x10;
  FARPROC function;
  if (argc != 3) return 2;
  exportName = argv[2];
  dll = LoadLibraryA(argv[1]);
  if (dll == NULL || (function = lookUp(exportName)) == NULL) {
    printf("%s: no %s\n", argv[1], exportName);
    return 2;
  }
  AddVectoredExceptionHandler(1, reportFault);
  /* A 4 x 4 map; heightRange 4 for the generation (at most the side), 4096
     where heightScale 0 would skip the work. */
  if (strcmp(exportName, "QZDrawPic3D") == 0) {
    ((void(QZ_CALL *)(const int16_t *, int32_t, int32_t, int32_t, int32_t, float))(void (*)(void))function)(
        bad, 4, 4, 4096, 1, 1.0f);
  } else if (strcmp(exportName, "QZGenRandom") == 0 || strcmp(exportName, "QZInvertHeightMap") == 0) {
    int32_t heightRange = strcmp(exportName, "QZGenRandom") == 0 ? 4 : 4096;
    ((void(QZ_CALL *)(int16_t *, uint8_t *, uint8_t *, int32_t, int32_t, int32_t, uint32_t))(void (*)(void))function)(
        bad, bad, bad, 4, 4, heightRange, 1);
  } else if (strcmp(exportName, "QZMoveSeaLevel") == 0) {
    ((void(QZ_CALL *)(uint8_t *, const uint8_t *, int32_t, int32_t, uint32_t))(void (*)(void))function)(bad, bad, 4, 4, 1);
  } else if (strcmp(exportName, "QZProcessAfterLoad") == 0) {
    ((void(QZ_CALL *)(int16_t *, const uint8_t *, int32_t, int32_t, int32_t))(void (*)(void))function)(bad, bad, 4, 4, 4096);
  } else if (strcmp(exportName, "QZProcessAfterLoadBMP") == 0) {
    ((void(QZ_CALL *)(int16_t *, const uint8_t *, uint8_t *, int32_t, int32_t, int32_t, uint32_t))(void (*)(void))function)(
        bad, bad, bad, 4, 4, 4096, 1);
  } else if (strcmp(exportName, "QZSwapRows") == 0) {
    ((void(QZ_CALL *)(uint8_t *, int32_t, int32_t))(void (*)(void))function)(bad, 4, 4);
  }
  printf("%s returned without a fault\n", exportName);
  return 1;
}
