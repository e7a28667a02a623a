// The shipped tool: a write step is just the step.
#include "platform/write_steps.hpp"

namespace qz::tool {

void beforeWriteStep() {}

}  // namespace qz::tool
