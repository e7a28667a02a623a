// Every change the tool makes on disk (a folder made, a file created,
// written or flushed, a rename, a removal) is one write step. Tests stop
// the tool at each step in turn to prove that a map survives a kill at any
// of them: with QZMAP_TEST_STOP_AT_STEP=N the process ends at once, like a
// killed one, just before step N; with N:wait it pauses there, holding its
// lock, until its standard input ends. Unset, the variable costs one getenv.
#pragma once

namespace qz::tool {

void beforeWriteStep();

}  // namespace qz::tool
