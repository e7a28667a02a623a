/*
 * calloc supplies the zero fill; free accepts an unallocated copy's null.
 */
#include "working_memory.hpp"

#include <cstdlib>

namespace qz {

void* obtainWorkingMemory(std::size_t bytes) { return std::calloc(bytes, 1); }

void releaseWorkingMemory(void* memory, std::size_t) { std::free(memory); }

}  // namespace qz
