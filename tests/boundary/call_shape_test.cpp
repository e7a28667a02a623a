/*
 * Runs runOnCopies on small host buffers and checks what the compute sees and what the host holds
 * afterwards. The compute works on spans apart from the host's memory: outputs start at zero and
 * reach the host only after it returns. A null buffer that has elements, or memory that can't be
 * had, must end the call with the compute not run and the host bytes unchanged.
 */
#include "copies_oracle.hpp"

// The allocation-failure case names a count no host buffer has; the copy it
// would need never runs, but the compiler's bounds checks cannot know that.
#pragma GCC diagnostic ignored "-Warray-bounds"
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace qz {
namespace {

TEST(CallShape, OutputsStartZeroedAndMayAliasTheInput) {
  std::vector<std::uint8_t> buffer{1, 2, 3, 4};
  std::array<std::uint8_t, 3> untouchedByCompute{9, 9, 9};
  runOnCopies(
      [](std::span<const std::uint8_t> in, std::span<std::uint8_t> out,
         std::span<std::uint8_t> other) {
        // Reversing 1, 2, 3, 4 shows that input and output are apart: in one shared buffer this
        // loop would leave 4, 3, 3, 4.
        for (std::size_t i = 0; i < in.size(); ++i) out[i] = in[in.size() - 1 - i];
        EXPECT_EQ(other[0] | other[1] | other[2], 0);  // zero-filled, not the host's
      },
      input(buffer.data(), buffer.size()), output(buffer.data(), buffer.size()),
      output(untouchedByCompute.data(), untouchedByCompute.size()));
  EXPECT_EQ(buffer, (std::vector<std::uint8_t>{4, 3, 2, 1}));
  EXPECT_EQ(untouchedByCompute, (std::array<std::uint8_t, 3>{0, 0, 0}));
}

TEST(CallShape, LaterOutputsWinWhereHostBuffersOverlap) {
  std::array<std::uint8_t, 2> shared{};
  runOnCopies(
      [](auto, std::span<std::uint8_t> first, std::span<std::uint8_t> second) {
        first[0] = first[1] = 1;
        second[0] = second[1] = 2;
      },
      noInput(), output(shared.data(), 2), output(shared.data(), 2));
  // Both outputs name the same two bytes, so the result depends on copying back in argument order:
  // 1, 1 first, then 2, 2 over it.
  EXPECT_EQ(shared, (std::array<std::uint8_t, 2>{2, 2}));
}

TEST(CallShape, NullBufferWithElementsEndsTheCallBeforeAnyWrite) {
  std::array<std::int16_t, 2> grid{7, 7};
  bool computed = false;
  // The bad buffer comes last, so the valid grid before it shows that nothing is written back
  // early.
  runOnCopies([&](auto, auto, auto) { computed = true; }, noInput(),
              output(grid.data(), grid.size()), output<std::uint8_t>(nullptr, 1));
  EXPECT_FALSE(computed);
  EXPECT_EQ(grid, (std::array<std::int16_t, 2>{7, 7}));

  runOnCopies([&](auto, auto) { computed = true; }, input<std::uint8_t>(nullptr, 0),
              output<std::uint8_t>(nullptr, 0));
  EXPECT_TRUE(computed) << "a null buffer of no elements is never touched";
}

TEST(CallShape, UnobtainableMemoryEndsTheCallBeforeAnyWrite) {
  std::vector<std::uint8_t> host{5};
  bool computed = false;
  // More elements than any heap can hold: calloc refuses them.
  runOnCopies([&](auto, auto, auto) { computed = true; }, noInput(),
              output(host.data(), host.size()),
              output(host.data(), SIZE_MAX / 2));
  EXPECT_FALSE(computed);
  EXPECT_EQ(host[0], 5);
}

}  // namespace
}  // namespace qz
