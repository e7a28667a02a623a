// Every change the tool makes on disk (a folder made, a file created,
// written or flushed, a rename, a removal) is one write step, and the
// platform's file calls announce each one here. The shipped tool does
// nothing at a step (write_steps.cpp). Its test build links another
// definition instead (tests/qzmap/platform/write_steps_stop.cpp), which can
// stop the tool at any step, to prove that a map survives a kill there.
#pragma once

namespace qz::tool {

void beforeWriteStep();

}  // namespace qz::tool
