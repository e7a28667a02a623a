// The test build's write steps (qzmap_test_hooks), linked in place of the
// shipped tool's platform/write_steps.cpp: with QZMAP_TEST_STOP_AT_STEP=N
// the process ends at once, like a killed one, just before step N; with
// N:wait it pauses there, holding its lock, until its standard input ends.
// The e2e cases crash, lock, run-crash and run-lock use it.
#include "platform/write_steps.hpp"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace qz::tool {
namespace {

struct StopAt {
  long step = 0;  // 0: never
  bool wait = false;
};

StopAt stopAtFromEnvironment() {
  const char* text = std::getenv("QZMAP_TEST_STOP_AT_STEP");
  if (!text) return {};
  char* end = nullptr;
  const long step = std::strtol(text, &end, 10);
  return {step > 0 ? step : 0, std::strcmp(end, ":wait") == 0};
}

}  // namespace

void beforeWriteStep() {
  static const StopAt stop = stopAtFromEnvironment();
  static long steps = 0;
  if (stop.step == 0 || ++steps != stop.step) return;
  if (stop.wait) {
    while (std::fgetc(stdin) != EOF) {
    }
    return;
  }
  std::_Exit(99);  // no destructors, no flushing: as if killed
}

}  // namespace qz::tool
