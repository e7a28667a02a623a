// The stack cookie of the DLL's functions with arrays or address-taken
// locals (-fstack-protector-strong): each copies the guard into its frame
// and checks it before returning. The guard and the failure routine are the
// library's own (stack_guard.cpp), so the DLL links no libssp and imports
// nothing for them.
#pragma once

#include <cstdint>

extern "C" {
// Read by every protected frame; the load configuration names it as the
// image's security cookie (load_config.c).
extern std::uintptr_t __stack_chk_guard;
// Called by a protected function whose cookie no longer matches.
[[noreturn]] void __stack_chk_fail();
}

namespace qz {

// MSVC's default cookie: a loader that sees it in the cookie the load
// configuration names (Windows since Vista, Wine) replaces it with a random
// value before the entry point runs.
#if UINTPTR_MAX > 0xFFFFFFFFu
inline constexpr std::uintptr_t kUnseededStackGuard = 0x00002B992DDFA232u;
#else
inline constexpr std::uintptr_t kUnseededStackGuard = 0xBB40E64Eu;
#endif

// Seeds the guard where the loader has not (Windows XP): called at load,
// before any protected frame of the DLL exists.
void seedStackGuard();

}  // namespace qz
