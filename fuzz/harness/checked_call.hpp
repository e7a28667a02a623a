// Runs one export on a copy of the arena and compares the whole arena with
// what the baseline leaves in another copy. Now and then the k-th working
// allocation of the call is made to fail; when that failure happens, the
// arena must be exactly as before the call. Every call must give back all
// the working memory it obtained.
#pragma once

#include <cstdint>
#include <optional>

#include "working_memory_probe.hpp"
#include "fuzz_check.hpp"
#include "fuzz_input.hpp"
#include "host_arena.hpp"

namespace qz::fuzz {

struct CallOutcome {
  HostArena arena;      // after the call
  bool injectedFailure;  // a planned allocation failure happened in the call

  // The arena is what baseline(copy of before) leaves, or, after an
  // injected failure, exactly before.
  template <class Baseline>
  bool matches(const HostArena& before, Baseline&& baseline) const {
    if (injectedFailure) return arena == before;
    HostArena expected = before;
    baseline(expected);
    return arena == expected;
  }
};

template <class Call>
CallOutcome runChecked(FuzzInput& in, const HostArena& before, Call&& call) {
  const std::uint64_t failAt = in.pick(4) == 0 ? 1 + in.pick(4) : 0;
  CallOutcome outcome{before, false};
  const WorkingMemoryUse use = workingMemoryUse();
  failWorkingMemoryAllocation(failAt);
  call(outcome.arena);
  const WorkingMemoryUse after = workingMemoryUse();
  failWorkingMemoryAllocation(0);  // a failure planned beyond this call's allocations
  outcome.injectedFailure = failAt != 0 && after.allocations - use.allocations >= failAt;
  QZ_FUZZ_CHECK(after.currentBytes == use.currentBytes);
  return outcome;
}

template <class Call, class Baseline>
void checkAgainstBaseline(FuzzInput& in, const HostArena& before, Call&& call, Baseline&& baseline) {
  QZ_FUZZ_CHECK(runChecked(in, before, call).matches(before, baseline));
}

}  // namespace qz::fuzz
