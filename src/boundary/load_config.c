/* The DLL's load configuration directory, which the linker points the PE
   header at when this symbol is linked: the image's security cookie (the
   stack guard, which a loader then seeds), and on x86 an empty table of safe
   exception handlers, beside the NO_SEH flag of the link: the DLL has none.
   mingw-w64's runtime, whose start-up code the DLL does not link, has no
   load configuration of its own. */
#include <stdint.h>
#include <windows.h>

extern uintptr_t __stack_chk_guard;

#ifdef _WIN64
typedef IMAGE_LOAD_CONFIG_DIRECTORY64 LoadConfig;
typedef ULONGLONG Address;
#else
typedef IMAGE_LOAD_CONFIG_DIRECTORY32 LoadConfig;
typedef DWORD Address;
#endif

/* Named by the linker, which looks for this exact symbol. */
const LoadConfig _load_config_used = {
  .Size = sizeof(LoadConfig),
  .SecurityCookie = (Address)&__stack_chk_guard,
};
