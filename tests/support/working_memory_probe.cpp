#include "working_memory_probe.hpp"

#include <atomic>
#include <cstdlib>

namespace qz {
namespace {

// Relaxed counters: they order nothing and cost a few cycles per
// allocation. The host makes one call at a time, and calls that overlap
// anyway could only blur the counts, never a result.
std::atomic<std::size_t> currentBytes{0};
std::atomic<std::size_t> peakBytes{0};
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> failingAllocation{0};  // 0: none planned

void raisePeak(std::size_t held) {
  std::size_t peak = peakBytes.load(std::memory_order_relaxed);
  while (held > peak &&
         !peakBytes.compare_exchange_weak(peak, held, std::memory_order_relaxed)) {
  }
}

}  // namespace

void* obtainWorkingMemory(std::size_t bytes) {
  const std::uint64_t number = allocations.fetch_add(1, std::memory_order_relaxed) + 1;
  const std::uint64_t failing = failingAllocation.load(std::memory_order_relaxed);
  if (failing != 0 && number == failing) {
    failingAllocation.store(0, std::memory_order_relaxed);
    return nullptr;
  }
  void* memory = std::calloc(bytes, 1);
  if (memory) raisePeak(currentBytes.fetch_add(bytes, std::memory_order_relaxed) + bytes);
  return memory;
}

void releaseWorkingMemory(void* memory, std::size_t bytes) {
  if (!memory) return;
  std::free(memory);
  currentBytes.fetch_sub(bytes, std::memory_order_relaxed);
}

WorkingMemoryUse workingMemoryUse() {
  return {currentBytes.load(std::memory_order_relaxed), peakBytes.load(std::memory_order_relaxed),
          allocations.load(std::memory_order_relaxed)};
}

void resetWorkingMemoryPeak() {
  peakBytes.store(currentBytes.load(std::memory_order_relaxed), std::memory_order_relaxed);
}

void failWorkingMemoryAllocation(std::uint64_t k) {
  failingAllocation.store(k == 0 ? 0 : allocations.load(std::memory_order_relaxed) + k,
                          std::memory_order_relaxed);
}

}  // namespace qz
