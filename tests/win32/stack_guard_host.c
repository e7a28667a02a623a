/*
 * The stack guard of the loaded DLL has been seeded: found, as a loader
 * finds it, through the load configuration's SecurityCookie, it holds
 * neither MSVC's default (which tells a loader to seed it) nor 0. Loads the
 * DLL twice in separate runs to compare: prints the value.
 *
 * usage: stack_guard_host DLL
 * prints "stack guard 0x..." and exits 0 when seeded; 1 when not; 2 when
 * the DLL does not load or has no load configuration.
 */
#include <windows.h>

#include <stdint.h>
#include <stdio.h>

#ifdef _WIN64
#define DEFAULT_COOKIE ((uintptr_t)0x00002B992DDFA232ull)
typedef IMAGE_LOAD_CONFIG_DIRECTORY64 LoadConfig;
#else
#define DEFAULT_COOKIE ((uintptr_t)0xBB40E64Eu)
typedef IMAGE_LOAD_CONFIG_DIRECTORY32 LoadConfig;
#endif

int main(int argc, char **argv) {
  HMODULE dll;
  uintptr_t base, guard;
  IMAGE_NT_HEADERS *headers;
  IMAGE_DATA_DIRECTORY *entry;
  const LoadConfig *config;
  if (argc != 2 || (dll = LoadLibraryA(argv[1])) == NULL) return 2;
  base = (uintptr_t)dll;
  headers = (IMAGE_NT_HEADERS *)(base + ((IMAGE_DOS_HEADER *)dll)->e_lfanew);
  entry = &headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_LOAD_CONFIG];
  if (entry->VirtualAddress == 0) {
    printf("%s has no load configuration\n", argv[1]);
    return 2;
  }
  config = (const LoadConfig *)(base + entry->VirtualAddress);
  if (config->SecurityCookie == 0) {
    printf("%s names no security cookie\n", argv[1]);
    return 2;
  }
  /* SecurityCookie is a virtual address, relocated with the image. */
  guard = *(const uintptr_t *)(uintptr_t)config->SecurityCookie;
  printf("stack guard 0x%llx\n", (unsigned long long)guard);
  if (guard == DEFAULT_COOKIE || guard == 0) {
    printf("not seeded\n");
    return 1;
  }
  return 0;
}
