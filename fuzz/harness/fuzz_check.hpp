// A failed check in a fuzz target: say which, then abort, so libFuzzer (or
// the replay driver under a sanitizer) stops and keeps the input.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace qz::fuzz {

[[noreturn]] inline void checkFailed(const char* what, const char* file, int line) {
  std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, file, line);
  std::abort();
}

}  // namespace qz::fuzz

#define QZ_FUZZ_CHECK(condition) \
  ((condition) ? void(0) : ::qz::fuzz::checkFailed(#condition, __FILE__, __LINE__))
