// runOnHostBuffers: where it computes in the host's buffers, where it takes
// working copies, and that either way the host ends up with what
// runOnCopies gives.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "copies_oracle.hpp"
#include "working_memory_probe.hpp"

namespace qz {
namespace {

// Bytes of working memory a run held at its peak, and allocations it made.
template <class Run>
std::pair<std::size_t, std::uint64_t> memoryOf(Run&& run) {
  // The reset comes before the snapshot, so that a higher peak from earlier work can't enter the
  // difference taken below.
  resetWorkingMemoryPeak();
  const WorkingMemoryUse before = workingMemoryUse();
  run();
  const WorkingMemoryUse after = workingMemoryUse();
  EXPECT_EQ(after.currentBytes, before.currentBytes) << "everything given back";
  // Subtracting what was held at the start leaves the run's own share: two copies of 4 bytes alive
  // together give a peak of 8.
  return {after.peakBytes - before.currentBytes, after.allocations - before.allocations};
}

TEST(HostBuffers, SeparateBuffersAreHandedOverAsTheyAre) {
  std::vector<std::uint8_t> in{1, 2, 3}, out(3, 9);
  std::vector<std::int16_t> other(2, 9);
  const auto [peak, allocations] = memoryOf([&] {
    runOnHostBuffers(
        [&](std::span<const std::uint8_t> i, std::span<std::uint8_t> o, std::span<std::int16_t> p) {
          // Equal addresses prove that no copy was made; the final contents alone would be the
          // same with copies.
          EXPECT_EQ(i.data(), in.data());
          EXPECT_EQ(o.data(), out.data());
          EXPECT_EQ(p.data(), other.data());
          EXPECT_EQ(o[0], 9) << "the host's bytes, not a zero-filled copy";
          for (std::size_t k = 0; k < 3; ++k) o[k] = i[2 - k];
          p[0] = p[1] = 5;
        },
        input(in.data(), in.size()), output(out.data(), out.size()),
        output(other.data(), other.size()));
  });
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(peak, 0u);
  EXPECT_EQ(out, (std::vector<std::uint8_t>{3, 2, 1}));
  EXPECT_EQ(other, (std::vector<std::int16_t>{5, 5}));
}

TEST(HostBuffers, AnOutputThatIsExactlyTheInputIsComputedInPlace) {
  std::vector<std::uint8_t> map{1, 2, 3, 4};
  const auto [peak, allocations] = memoryOf([&] {
    runOnHostBuffers(
        [&](std::span<const std::uint8_t> i, std::span<std::uint8_t> o) {
          EXPECT_EQ(i.data(), o.data());
          // Each element is read and written by itself, so the loop is correct although input and
          // output are one buffer. A compute that reads other elements has to save its input
          // first, as mixer does.
          for (auto& v : o) v = static_cast<std::uint8_t>(v * 2);
        },
        input<std::uint8_t>(map.data(), map.size()), output(map.data(), map.size()));
  });
  EXPECT_EQ(allocations, 0u);
  EXPECT_EQ(map, (std::vector<std::uint8_t>{2, 4, 6, 8}));
}

TEST(HostBuffers, OnlyTheBuffersThatOverlapGoThroughCopies) {
  // Input one byte into the first output: the input is copied. The two
  // last outputs share bytes: both are copied and the last one wins. The
  // first output is written where it is.
  std::array<std::uint8_t, 16> arena{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::uint8_t* a = arena.data();
  const auto [peak, allocations] = memoryOf([&] {
    runOnHostBuffers(
        [&](std::span<const std::uint8_t> i, std::span<std::uint8_t> first,
            std::span<std::uint8_t> second, std::span<std::uint8_t> third) {
          EXPECT_NE(i.data(), a + 1);
          EXPECT_EQ(first.data(), a);
          EXPECT_NE(second.data(), a + 8);
          EXPECT_NE(third.data(), a + 10);
          // The input holds 2, 3, 4, 5, which gives 102 to 105. Reading byte k + 1 and writing
          // byte k in rising order would give the same values without a copy, so it is the address
          // checks and the byte count that show the input was copied.
          for (std::size_t k = 0; k < 4; ++k) first[k] = static_cast<std::uint8_t>(i[k] + 100);
          for (auto& v : second) v = 200;
          for (auto& v : third) v = 222;
        },
        input<std::uint8_t>(a + 1, 4), output(a, 4), output(a + 8, 4), output(a + 10, 4));
  });
  EXPECT_EQ(peak, 4u + 4u + 4u);
  EXPECT_EQ(allocations, 3u);
  // The second output covers bytes 8 to 11 and the third 10 to 13. Copied back in order, 200 stays
  // only in bytes 8 and 9, and 222 fills 10 to 13. The bytes outside the outputs keep their
  // values.
  EXPECT_EQ(arena, (std::array<std::uint8_t, 16>{102, 103, 104, 105, 5, 6, 7, 8, 200, 200, 222,
                                                 222, 222, 222, 15, 16}));
}

TEST(HostBuffers, ElementsOfAnotherTypeOverTheSameBytesAreNotTheInput) {
  std::array<std::int16_t, 2> shared{0x0102, 0x0304};
  runOnHostBuffers(
      [&](std::span<const std::uint8_t> i, std::span<std::int16_t> o) {
        // Both buffers start at the same address and span 4 bytes, yet the differing element types
        // rule out the in-place case, so the compute must see two addresses.
        EXPECT_NE(static_cast<const void*>(i.data()), static_cast<const void*>(o.data()));
        o[0] = i[0], o[1] = i[3];
      },
      input(reinterpret_cast<const std::uint8_t*>(shared.data()), 4),
      output(shared.data(), shared.size()));
  // These values assume little-endian storage: the host bytes are 02 01 04 03, so i[0] is 2 and
  // i[3] is 3.
  EXPECT_EQ(shared, (std::array<std::int16_t, 2>{0x02, 0x03}));
}

TEST(HostBuffers, AFailedAllocationEndsTheCallBeforeAnyWrite) {
  std::array<std::uint8_t, 8> arena{1, 2, 3, 4, 5, 6, 7, 8};
  const auto before = arena;
  // The two outputs overlap: both are copied, and the input is read where it
  // is, as no output is written there directly.
  const auto [peak, allocations] = memoryOf([&] {
    // This first run only counts the allocations. It writes to a scratch array so that arena still
    // equals before when the failures are tried.
    auto scratch = arena;
    runOnHostBuffers([](auto, auto o, auto p) { o[0] = p[0] = 0; },
                     input<std::uint8_t>(scratch.data() + 1, 4), output(scratch.data(), 4),
                     output(scratch.data() + 2, 4));
  });
  ASSERT_EQ(allocations, 2u);
  EXPECT_EQ(peak, 8u);
  // Each allocation fails in turn. With k = 2 the first copy already exists when the second is
  // refused, so the check on currentBytes also shows that the earlier copy is given back.
  for (std::uint64_t k = 1; k <= allocations; ++k) {
    bool computed = false;
    failWorkingMemoryAllocation(k);
    const bool ran =
        runOnHostBuffers([&](auto, auto o, auto p) { computed = true, o[0] = p[0] = 0; },
                         input<std::uint8_t>(arena.data() + 1, 4), output(arena.data(), 4),
                         output(arena.data() + 2, 4));
    failWorkingMemoryAllocation(0);
    EXPECT_FALSE(ran) << k;
    EXPECT_FALSE(computed) << k;
    EXPECT_EQ(arena, before) << k;
    EXPECT_EQ(workingMemoryUse().currentBytes, 0u) << k;
  }
}

TEST(HostBuffers, NullBufferWithElementsEndsTheCallBeforeAnyWrite) {
  std::array<std::uint8_t, 2> out{7, 7};
  bool computed = false;
  // The valid output precedes the null one and would be used directly if the call went ahead, so
  // its 7s show that all buffers are checked before the compute starts.
  EXPECT_FALSE(runOnHostBuffers([&](auto, auto, auto) { computed = true; }, noInput(),
                                output(out.data(), 2), output<std::uint8_t>(nullptr, 1)));
  EXPECT_FALSE(computed);
  EXPECT_EQ(out, (std::array<std::uint8_t, 2>{7, 7}));
}

// A compute that reads every input byte for every output and writes every
// output element, so any misplaced read or write shows. It reads its input
// whole before it writes, as the in-place contract asks.
void mixer(std::span<const std::uint8_t> host, std::span<std::uint8_t> first,
           std::span<std::uint16_t> second) {
  // The outputs may lie on the input's bytes, so the input is saved before the first write;
  // otherwise later reads could return values already written.
  const std::vector<std::uint8_t> in(host.begin(), host.end());
  std::uint32_t sum = 0;
  // Multiplying by 31 makes the sum depend on the order of the bytes as well as their values. For
  // input 1, 2 it is 1 * 31 + 2 = 33, so first begins 33 + 0 + 1 = 34 and second begins 33 * 7 + 0
  // + 2 = 233.
  for (std::uint8_t v : in) sum = sum * 31 + v;
  for (std::size_t k = 0; k < first.size(); ++k)
    first[k] = static_cast<std::uint8_t>(sum + k + (k < in.size() ? in[k] : 0));
  // The input is taken from its end here, and the test on k keeps an output longer than the input,
  // or an empty input, from reading out of range.
  for (std::size_t k = 0; k < second.size(); ++k)
    second[k] = static_cast<std::uint16_t>(sum * 7 + k + (k < in.size() ? in[in.size() - 1 - k] : 0));
}

TEST(HostBuffersProperty, AnyPlacementEndsAsWithCopiesOfEverything) {
  // The fixed seed repeats the same placements on every run, so a failing trial can be reproduced.
  std::mt19937 random(21);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  for (int trial = 0; trial < 3000; ++trial) {
    const std::size_t inCount = pick(0, 12), secondCount = pick(0, 6);
    std::size_t firstCount = pick(0, 12);
    std::array<std::uint16_t, 16> direct{}, copied{};
    for (auto& w : direct) w = static_cast<std::uint16_t>(random());
    // Both arrays start with the same random words, so bytes that no output covers must also match
    // at the end.
    copied = direct;
    // The offsets leave room for the largest counts inside the 32 bytes: the input ends at 20 + 12
    // at most, the second output at 20 + 2 * 6. Doubling keeps the second offset even, as its
    // 16-bit elements need.
    const std::size_t inAt = pick(0, 32 - 12), secondAt = 2 * pick(0, 16 - 6);
    std::size_t firstAt = pick(0, 32 - 12);
    // Independent draws would seldom match in both offset and count, so about one trial in four is
    // made to use exactly the input's buffer.
    if (pick(0, 3) == 0) firstAt = inAt, firstCount = inCount;  // in place
    const auto run = [&](auto shape, std::array<std::uint16_t, 16>& words) {
      auto* bytes = reinterpret_cast<std::uint8_t*>(words.data());
      shape([](auto i, auto f, auto s) { mixer(i, f, s); }, input<std::uint8_t>(bytes + inAt, inCount),
            output(bytes + firstAt, firstCount),
            output(reinterpret_cast<std::uint16_t*>(bytes + secondAt), secondCount));
    };
    // A function template can't be passed as an argument by its bare name, so each one is wrapped
    // in a generic lambda that run can call with any buffer types.
    run([](auto&&... a) { runOnHostBuffers(a...); }, direct);
    run([](auto&&... a) { runOnCopies(a...); }, copied);
    ASSERT_EQ(direct, copied) << "in " << inAt << "+" << inCount << " first " << firstAt << "+"
                              << firstCount << " second " << secondAt << "+" << secondCount;
  }
}

}  // namespace
}  // namespace qz
