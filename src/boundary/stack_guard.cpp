#include "stack_guard.hpp"

#include <windows.h>

extern "C" std::uintptr_t __stack_chk_guard = qz::kUnseededStackGuard;

extern "C" void __stack_chk_fail() {
  // A smashed frame: nothing in it can be trusted, so no handler of the host
  // may resume it. __fastfail(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE) ends the
  // process on Windows 8 and later; before that int 0x29 faults, and a
  // handler that resumes it faults again.
  asm volatile("int $0x29" : : "c"(2));
  for (;;) __builtin_trap();
}

namespace qz {

namespace {

// splitmix64's finaliser: every input bit reaches every output bit.
std::uint64_t mixBits(std::uint64_t x) {
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
  return x ^ (x >> 31);
}

}  // namespace

// Unprotected itself: it changes the guard its own frame would check.
__attribute__((no_stack_protector)) void seedStackGuard() {
  if (__stack_chk_guard != kUnseededStackGuard) return;
  // What differs between loads without a new import: the performance
  // counter and tick count, the time-stamp counter, and where ASLR put the
  // stack and the image.
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  std::uint64_t seed = mixBits(static_cast<std::uint64_t>(counter.QuadPart));
  seed = mixBits(seed ^ __builtin_ia32_rdtsc());
  seed = mixBits(seed ^ GetTickCount());
  seed = mixBits(seed ^ reinterpret_cast<std::uintptr_t>(&counter));
  seed = mixBits(seed ^ reinterpret_cast<std::uintptr_t>(&__stack_chk_guard));
  auto guard = static_cast<std::uintptr_t>(seed);
  // Never the default again, nor 0, which would look unseeded to a reader.
  if (guard == kUnseededStackGuard || guard == 0) guard ^= 0x5A5A5A5Au;
  __stack_chk_guard = guard;
}

}  // namespace qz
