// Where every working copy of every call comes from: one pair of functions
// over the heap, so that tests can make an allocation fail and benchmarks
// can read how much working memory a call took. Nothing here is exported
// from the library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz {

// Zero-filled memory of `bytes` (> 0) bytes, or null when the heap refuses
// or a planned failure is due. Counted until given back.
void* obtainWorkingMemory(std::size_t bytes);

// Gives back what obtainWorkingMemory returned for the same byte count.
void releaseWorkingMemory(void* memory, std::size_t bytes);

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
