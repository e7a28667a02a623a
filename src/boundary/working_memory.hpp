// Where every working copy of every call comes from. The library takes it
// from the heap; the test build of the exports links a definition that
// counts it and can make an allocation fail (tests/support), so that tests
// see every allocation without the shipped library carrying the hooks.
#pragma once

#include <cstddef>

namespace qz {

// Zero-filled memory of `bytes` (> 0) bytes, or null when there is none.
void* obtainWorkingMemory(std::size_t bytes);

// Gives back what obtainWorkingMemory returned for the same byte count.
void releaseWorkingMemory(void* memory, std::size_t bytes);

}  // namespace qz
