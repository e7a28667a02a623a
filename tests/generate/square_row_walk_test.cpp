// The walk by rows of squares, its SIMD kernels and its shortcuts against the rules they
// replace: the general integer rules, one sample at a time.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "map_model.hpp"
#include "square_row_kernels.hpp"
#include "generate_map.hpp"
#include "levels_and_mask.hpp"
#include "mt19937.hpp"
#include "sequential_generator.hpp"
#include "isa_test.hpp"

namespace qz {
namespace {

TEST(SampleRule, FloorThirdEqualsFloorDivForEverySixteenBitSum) {
  for (std::int32_t sum = INT16_MIN; sum <= INT16_MAX; ++sum)
    ASSERT_EQ(floorThird(std::int16_t(sum)), floorDiv(sum, 3)) << sum;
}

// Heights that make sums wrap and means plus displacements leave the
// 16-bit range, mixed with ordinary ones.
std::int16_t awkwardHeight(std::mt19937& noise) {
  switch (noise() % 6) {
    case 0: return INT16_MAX - std::int16_t(noise() % 3);
    case 1: return INT16_MIN + std::int16_t(noise() % 3);
    default: return std::int16_t(noise());
  }
}

std::uint32_t awkwardWord(std::mt19937& noise) {
  static constexpr std::uint32_t kEdges[] = {0u, 1u, 0x7FFFFFFFu, 0x80000000u, 0xBFFFFFFFu,
                                             0xC0000000u, 0xFFFFFFFFu};
  return noise() % 3 == 0 ? kEdges[noise() % 7] : std::uint32_t(noise());
}

// The squares of a row by the rule, one sample at a time in the visiting
// order, written apart from the library's code: centre from the square's
// four corners, top edge and left edge from their ends and the centre.
void settleSquaresByTheRule(const squares::RowOfSquares& row, std::int32_t step, std::size_t first,
                            std::size_t count, const std::uint32_t* words) {
  const auto h = std::size_t(step / 2);
  const auto sample = [&](std::initializer_list<std::int16_t> neighbours) {
    std::uint16_t sum = 0;  // 16-bit two's-complement sum
    for (std::int16_t n : neighbours) sum = std::uint16_t(sum + std::uint16_t(n));
    const std::int64_t mean = floorDiv(std::int16_t(sum), std::int64_t(neighbours.size()));
    const std::int64_t shift = floorDiv((std::int64_t(*words++) - (std::int64_t{1} << 31)) * step,
                                        std::int64_t{1} << 32);
    return saturateToHeight(mean + shift);
  };
  for (std::size_t q = first; q < first + count; ++q) {
    const std::size_t t = std::size_t(step) * (q + 1) - h;
    row.centre[t] = sample({row.above[t - h], row.above[t + h], row.below[t - h], row.below[t + h]});
    row.above[t] = sample({row.above[t - h], row.above[t + h], row.centre[t]});
    row.centre[t - h] = sample({row.above[t - h], row.below[t - h], row.centre[t]});
  }
}

class SquareRowKernels : public PerIsa {};

TEST_P(SquareRowKernels, SmallStepsEqualTheScalarRuleForEveryRunOfSquares) {
  const squares::Kernels kernels = squares::kernelsFor(GetParam());
  std::mt19937 noise(11);
  for (std::int32_t step : {2, 4}) {
    const squares::SquaresFn kernel = step == 2 ? kernels.step2 : kernels.step4;
    for (std::size_t lastColumn = std::size_t(step); lastColumn <= 90; ++lastColumn) {
      const std::size_t squares = lastColumn / std::size_t(step);  // t + h stays <= lastColumn
      for (std::size_t first = 0; first < squares; first += 1 + first / 3) {
        const std::size_t count = squares - first - (noise() % 2 ? 0 : (squares - first) / 2);
        std::vector<std::int16_t> expected(3 * (lastColumn + 1));
        for (auto& h : expected) h = awkwardHeight(noise);
        std::vector<std::uint32_t> words(3 * count);
        for (auto& w : words) w = awkwardWord(noise);
        std::vector<std::int16_t> actual = expected;
        auto rowOf = [&](std::vector<std::int16_t>& g) {
          return squares::RowOfSquares{g.data(), g.data() + lastColumn + 1, g.data() + 2 * (lastColumn + 1),
                                lastColumn};
        };
        settleSquaresByTheRule(rowOf(expected), step, first, count, words.data());
        kernel(rowOf(actual), first, count, words.data());
        ASSERT_EQ(actual, expected) << "step " << step << " columns " << lastColumn << " squares "
                                    << first << "+" << count;
      }
    }
  }
}

// Rows of three lengths around the kernels' run limits, runs that start
// anywhere and stop early or at the end of the row: the wide kernels take
// 8 or 16 squares at a time and the rest with narrower code.
TEST_P(SquareRowKernels, WideStepsEqualTheScalarRuleForEveryRunOfSquares) {
  const squares::Kernels kernels = squares::kernelsFor(GetParam());
  std::mt19937 noise(23);
  std::vector<std::size_t> everyLength(40);
  std::iota(everyLength.begin(), everyLength.end(), 1);
  const std::vector<std::size_t> aroundSixteen = {7, 8, 9, 15, 16, 17, 24, 33};
  // At the largest step the displacements span the whole 16-bit range and
  // most results overflow; up to the step below it no result can (the
  // kernels then add without checking), while heights near the limits make
  // sums wrap.
  for (auto [step, lengths] : {std::pair{8, everyLength}, {16, everyLength}, {32, everyLength},
                               {1024, aroundSixteen}, {32768, {8, 16, 17}}, {65536, {8, 16, 17}}}) {
    ASSERT_TRUE(squares::hasWideKernel(step));
    const std::size_t s = std::size_t(step);
    for (std::size_t squares : lengths) {
      // Columns past the last square's corner: none, one, up to a step.
      const std::size_t most = std::min(s - 1, std::size_t(1023));
      for (std::size_t spare : {std::size_t(0), std::size_t(1), most}) {
        const std::size_t lastColumn = squares * s + spare;
        for (std::size_t first = 0; first < squares; first += 1 + first / 2) {
          const std::size_t count = squares - first - (noise() % 2 ? 0 : (squares - first) / 3);
          // The rule reads and writes only columns that are multiples of
          // step/2; the others hold one value that must stay.
          std::vector<std::int16_t> expected(3 * (lastColumn + 1), -12345);
          for (std::size_t i = 0; i < expected.size(); ++i)
            if (i % (lastColumn + 1) % (s / 2) == 0) expected[i] = awkwardHeight(noise);
          std::vector<std::uint32_t> words(3 * count);
          for (auto& w : words) w = awkwardWord(noise);
          std::vector<std::int16_t> actual = expected;
          auto rowOf = [&](std::vector<std::int16_t>& g) {
            return squares::RowOfSquares{g.data(), g.data() + lastColumn + 1,
                                  g.data() + 2 * (lastColumn + 1), lastColumn};
          };
          settleSquaresByTheRule(rowOf(expected), step, first, count, words.data());
          kernels.wideStep(rowOf(actual), step, first, count, words.data());
          ASSERT_EQ(actual, expected) << "step " << step << " columns " << lastColumn
                                      << " squares " << first << "+" << count;
        }
      }
    }
  }
}

TEST(SquareRowKernels, WideKernelsTakeThePowersOfTwoFromEightWhoseDisplacementFitsSixteenBits) {
  for (auto [step, wide] : {std::pair{-8, false}, {0, false}, {2, false}, {4, false}, {6, false},
                            {8, true}, {12, false}, {16, true}, {36, false}, {4096, true},
                            {65536, true}, {65538, false}, {131072, false}})
    EXPECT_EQ(squares::hasWideKernel(step), wide) << step;
  // The 16-bit lanes hold every displacement of the largest wide step, and
  // not of the next.
  EXPECT_EQ(displacement(0u, 65536), INT16_MIN);
  EXPECT_EQ(displacement(0xFFFFFFFFu, 65536), INT16_MAX);
  EXPECT_LT(displacement(0u, 131072), INT16_MIN);
  // A square's new samples stay inside the 16-bit range up to step 32768.
  EXPECT_FALSE(squares::squareMayOverflow(32768));
  EXPECT_TRUE(squares::squareMayOverflow(65536));
}

QZ_INSTANTIATE_FOR_EVERY_ISA(SquareRowKernels);

class SquareRowWalk : public PerIsa {};

struct Generated {
  std::vector<std::int16_t> grid;
  std::vector<std::uint8_t> mask, levels;
};

// The library's generation into buffers that held `junk`.
Generated generateWith(Isa isa, std::int32_t rows, std::int32_t cols, std::int32_t range,
                       std::uint32_t sea, std::uint32_t seed, std::int16_t junk) {
  const MapSizes sizes = *mapSizes(rows, cols);
  Generated out{std::vector<std::int16_t>(sizes.samples, junk),
                std::vector<std::uint8_t>(sizes.cells, 0x5A), std::vector<std::uint8_t>(sizes.cells, 0xA5)};
  Mt19937 random(seed, isa);
  generateMap({out.grid, out.mask, out.levels}, rows, cols, range, sea, random, isa);
  return out;
}

void expectSameAsSequential(Isa isa, std::int32_t rows, std::int32_t cols,
                            std::int32_t range, std::uint32_t sea, std::uint32_t seed) {
  Mt19937 words(seed, Isa::scalar);
  const sequential::Map expected = sequential::generate(rows, cols, range, sea, words);
  const Generated actual = generateWith(isa, rows, cols, range, sea, seed, -12345);
  ASSERT_EQ(actual.grid, expected.grid) << rows << "x" << cols << " range " << range;
  ASSERT_EQ(actual.levels, expected.levels) << rows << "x" << cols << " range " << range;
  ASSERT_EQ(actual.mask, expected.mask) << rows << "x" << cols << " range " << range;
}

TEST_P(SquareRowWalk, EveryRangeWithinTheLimitsGivesTheSequentialResult) {
  // Odd and non-power-of-two steps, maps larger than the range, ranges
  // below 2 on maps that need not be square.
  for (std::int32_t range = 2; range <= 72; ++range)
    for (std::int32_t side = range; side <= range + 3; ++side)
      expectSameAsSequential(GetParam(), side, side, range, std::uint32_t(range), 77u + range);
  for (std::int32_t range : {-7, 0, 1})
    for (auto [rows, cols] : {std::pair{1, 1}, {3, 5}, {7, 2}, {1, 40}})
      expectSameAsSequential(GetParam(), rows, cols, range, 0, 5);
}

TEST_P(SquareRowWalk, PowerOfTwoSquaresGiveTheSequentialResultWhateverTheBuffersHeld) {
  // The starting heights are set only at the corners here: every other
  // sample must be written before it is read.
  for (std::int32_t side = 1; side <= 1024; side *= 2)
    for (std::uint32_t seed : {0u, 1700000000u})
      expectSameAsSequential(GetParam(), side, side, side, 100 + seed % 7, seed);
  // The chunking of long rows of squares, and 16-bit wrap-around of sums above 4096.
  expectSameAsSequential(GetParam(), 2048, 2048, 2048, 130, 99);
  expectSameAsSequential(GetParam(), 8192, 8192, 8192, 120, 3);
}

QZ_INSTANTIATE_FOR_EVERY_ISA(SquareRowWalk);

using DeriveRowFn = void (*)(const std::int16_t*, std::uint8_t*, std::uint8_t*, std::size_t, int,
                            std::uint32_t);

struct DeriveRowKernel {
  Isa isa;
  DeriveRowFn derive;
};

TEST(LevelsAndMask, ShiftedRowsEqualTheGeneralRuleForEveryHeight) {
  std::vector<std::int16_t> heights;
  for (std::int32_t h = INT16_MIN; h <= INT16_MAX; ++h) heights.push_back(std::int16_t(h));
  for (const DeriveRowKernel& kernel : {DeriveRowKernel{Isa::sse2, levels::deriveRowSse2},
                                        DeriveRowKernel{Isa::avx2, levels::deriveRowAvx2}}) {
    if (!isaSupported(kernel.isa)) continue;
    SCOPED_TRACE(isaName(kernel.isa));
    for (int shift = 0; shift <= 7; ++shift) {
      for (std::uint32_t sea : {0u, 1u, 100u, 127u, 254u, 255u, 256u, 0xFFFFFFFFu}) {
        // Whole registers of either width, with tails of every kind.
        for (std::size_t count : {heights.size(), std::size_t(63), std::size_t(37), std::size_t(15),
                                  std::size_t(0)}) {
          const std::size_t offset = heights.size() / 2 - count / 2;  // around height 0
          std::vector<std::uint8_t> levels(count + 1, 0x77), marks(count + 1, 0x77);
          kernel.derive(heights.data() + offset, levels.data(), marks.data(), count, shift, sea);
          for (std::size_t c = 0; c < count; ++c) {
            const std::uint8_t level = generatedLevel(heights[offset + c], std::int32_t{1} << shift);
            ASSERT_EQ(levels[c], level) << heights[offset + c] << " >> " << shift;
            ASSERT_EQ(marks[c], landMark(level, sea)) << heights[offset + c] << " sea " << sea;
          }
          ASSERT_EQ(levels[count], 0x77);
          ASSERT_EQ(marks[count], 0x77);
        }
      }
    }
  }
}

}  // namespace
}  // namespace qz
