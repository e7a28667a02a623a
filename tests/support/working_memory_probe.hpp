// The working memory of the exports as tests see it: linked in place of the
// library's plain heap functions, it counts every allocation and can make
// one of them fail.
#pragma once

#include <cstddef>
#include <cstdint>

#include "working_memory.hpp"

namespace qz {

// Bytes of working memory held now and at most since the last reset, and
// the number of allocations tried (failed ones included) since the start.
struct WorkingMemoryUse {
  std::size_t currentBytes;
  std::size_t peakBytes;
  std::uint64_t allocations;
};

WorkingMemoryUse workingMemoryUse();

// Starts a new peak from the bytes held now.
void resetWorkingMemoryPeak();

// Makes the k-th allocation from now fail (k = 1: the next one), once;
// k = 0 cancels a planned failure. The failure happens before the heap is
// asked, so it costs nothing and leaves nothing behind.
void failWorkingMemoryAllocation(std::uint64_t k);

}  // namespace qz
