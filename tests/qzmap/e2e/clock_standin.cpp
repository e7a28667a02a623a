// A stand-in for the system's monotonic clock, preloaded (LD_PRELOAD) into
// the native tool by the clock-seed case: the library's QZGenRandom and the
// tool's readings of the same clock then see one controlled clock.
// CLOCK_MONOTONIC reads QZMAP_TEST_CLOCK_SECONDS whole seconds (default
// 1000), advanced by QZMAP_TEST_CLOCK_TICK seconds at every reading
// (default 0: a clock that stands still); every other clock is the real one.
#include <dlfcn.h>
#include <time.h>

#include <atomic>
#include <cstdlib>

namespace {

using ClockGettime = int (*)(clockid_t, timespec*);

long long fromEnvironment(const char* name, long long fallback) {
  const char* text = std::getenv(name);
  return text ? std::strtoll(text, nullptr, 10) : fallback;
}

}  // namespace

extern "C" int clock_gettime(clockid_t id, timespec* now) {
  static const auto real = reinterpret_cast<ClockGettime>(dlsym(RTLD_NEXT, "clock_gettime"));
  if (id != CLOCK_MONOTONIC) return real(id, now);
  static const long long start = fromEnvironment("QZMAP_TEST_CLOCK_SECONDS", 1000);
  static const long long tick = fromEnvironment("QZMAP_TEST_CLOCK_TICK", 0);
  static std::atomic<long long> readings{0};
  now->tv_sec = time_t(start + tick * readings++);
  now->tv_nsec = 0;
  return 0;
}
