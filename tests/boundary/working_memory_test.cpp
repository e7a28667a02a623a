/*
 * Exercises the zero fill, the counters and the planned failures behind obtainWorkingMemory and
 * releaseWorkingMemory. The counters carry over from test to test, so allocation counts are
 * compared with a reading taken first. Two tests expect current bytes of exactly 0, so a block
 * left unreleased earlier in the process makes them fail.
 */
#include "working_memory_probe.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace qz {
namespace {

// Leaves freed blocks of these sizes full of non-zero bytes, which the heap
// hands out again first: memory from a fresh heap is zero anyway, so only
// reused memory shows a working copy that skipped its zero fill.
void dirtyFreedBlocks(std::initializer_list<std::size_t> sizes) {
  for (std::size_t bytes : sizes) {
    void* block = std::malloc(bytes);
    ASSERT_NE(block, nullptr);
    std::memset(block, 0xA5, bytes);
    asm volatile("" : : "r"(block) : "memory");  // the fill must really happen
    std::free(block);
  }
}

TEST(WorkingMemory, ComesZeroFilledAndIsCountedUntilReleased) {
  // The sizes must match the two requests below, or the heap may serve those from blocks that were
  // never dirtied.
  dirtyFreedBlocks({100, 28});
  const WorkingMemoryUse before = workingMemoryUse();
  // Without the reset, a higher peak from earlier work would hide the 128 bytes (100 + 28)
  // expected at the end.
  resetWorkingMemoryPeak();
  auto* first = static_cast<std::uint8_t*>(obtainWorkingMemory(100));
  auto* second = static_cast<std::uint8_t*>(obtainWorkingMemory(28));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(first[i], 0);
  for (int i = 0; i < 28; ++i) ASSERT_EQ(second[i], 0);
  EXPECT_EQ(workingMemoryUse().currentBytes, before.currentBytes + 128);
  releaseWorkingMemory(first, 100);
  EXPECT_EQ(workingMemoryUse().currentBytes, before.currentBytes + 28);
  releaseWorkingMemory(second, 28);
  const WorkingMemoryUse after = workingMemoryUse();
  EXPECT_EQ(after.currentBytes, before.currentBytes);
  EXPECT_EQ(after.peakBytes, before.currentBytes + 128);
  EXPECT_EQ(after.allocations, before.allocations + 2);
}

TEST(WorkingMemory, ThePlannedAllocationFailsOnceAndOthersDoNot) {
  const std::uint64_t start = workingMemoryUse().allocations;
  // Counting starts here, so 3 hits kept[2].
  failWorkingMemoryAllocation(3);
  void* kept[4];
  for (void*& memory : kept) memory = obtainWorkingMemory(8);
  EXPECT_NE(kept[0], nullptr);
  EXPECT_NE(kept[1], nullptr);
  EXPECT_EQ(kept[2], nullptr) << "the third allocation from the plan";
  EXPECT_NE(kept[3], nullptr) << "a planned failure happens once";
  // kept[2] is null: releasing it must not subtract 8 bytes, or the total would miss 0.
  for (void* memory : kept) releaseWorkingMemory(memory, 8);
  EXPECT_EQ(workingMemoryUse().allocations, start + 4) << "failed allocations count too";
  EXPECT_EQ(workingMemoryUse().currentBytes, 0u);

  failWorkingMemoryAllocation(1);
  failWorkingMemoryAllocation(0);
  void* memory = obtainWorkingMemory(8);
  EXPECT_NE(memory, nullptr) << "0 cancels the plan";
  releaseWorkingMemory(memory, 8);
}

TEST(WorkingMemory, TheHeapsRefusalIsAFailureToo) {
  // No heap can serve half the address space; the refused bytes must not be counted as in use.
  EXPECT_EQ(obtainWorkingMemory(SIZE_MAX / 2), nullptr);
  EXPECT_EQ(workingMemoryUse().currentBytes, 0u);
}

}  // namespace
}  // namespace qz
