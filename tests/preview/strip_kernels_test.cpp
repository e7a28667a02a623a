// The vector block forms of the preview against the rules they replace:
// the level division for every divisor that can occur, the vector code over
// every sample, the band and slope lanes over the whole range of their
// inputs.
#include "strip_kernels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "quad_colour_rule.hpp"

namespace qz::testing {
namespace {

// floor(t * reciprocal >> shift) and floor(t / D) are both non-decreasing in
// t, so they agree on a whole run of t with one quotient as soon as they
// agree at its two ends: checking the ends of every run proves the division
// for every t that 16-bit samples give, for every |scale| below 65536.
TEST(StripKernels, TheReciprocalDividesExactlyForEveryDivisor) {
  for (std::int32_t d = 1; d < 65536; ++d) {
    const PreviewLevelDivisor rule = levelDivisor(d);
    ASSERT_EQ(rule.divisor, static_cast<std::uint32_t>(2 * d));
    ASSERT_LE(rule.reciprocal, 1u << 20) << d;
    const auto lowest = static_cast<std::uint32_t>(-65536 + rule.offset);  // n = -32768
    const auto highest = static_cast<std::uint32_t>(65536 + rule.offset);  // n = 32768
    ASSERT_GE(-65536 + rule.offset, 0) << d;
    ASSERT_LT(highest, 1u << 19) << d;
    ASSERT_LT(std::uint64_t{highest} * rule.reciprocal, std::uint64_t{1} << 40) << d;
    const std::uint32_t D = rule.divisor;
    for (std::uint32_t q = lowest / D; q <= highest / D; ++q) {
      const std::uint32_t begin = std::max(q * D, lowest), end = std::min(q * D + D - 1, highest);
      if (dividedByReciprocal(rule, begin) != q || dividedByReciprocal(rule, end) != q)
        FAIL() << "t " << begin << ".." << end << " / " << D;
    }
  }
}

// The division is proven above for every divisor; the vector code runs over
// every scale from -300 to 300, a spread up to 70000 and larger ones.
std::vector<std::int32_t> scalesWorthTrying() {
  std::vector<std::int32_t> scales;
  for (std::int32_t s = -300; s <= 300; ++s)
    if (s != 0) scales.push_back(s);
  for (std::int32_t s = 301; s <= 70000; s += 331) scales.push_back(s), scales.push_back(-s);
  for (std::int32_t s : {32767, 32768, 65535, 65536, 65537, (1 << 23) - 1, -(1 << 23)})
    scales.push_back(s), scales.push_back(-s);
  return scales;
}

// All 65536 samples as a one-column grid: row k holds samples 2k, 2k+1.
std::vector<std::int16_t> everySample() {
  std::vector<std::int16_t> samples;
  for (std::int32_t n = INT16_MIN; n <= INT16_MAX; ++n) samples.push_back(static_cast<std::int16_t>(n));
  return samples;
}

// Runs fillColumnRows over the samples as one column, a block at a time,
// and hands every sample with its level and y (y only when the rule has
// lanes) to check.
template <typename Check>
void forEverySampleInBlocks(const std::vector<std::int16_t>& samples,
                            const PreviewLevelDivisor& level, const YScaling& y, Check check) {
  std::int32_t levels[kStripBlockSlots], ys[kStripBlockSlots];
  const std::int32_t rows = static_cast<std::int32_t>(samples.size());
  for (std::int32_t first = 0; first < rows; first += kStripBlockRows + 1) {
    const std::int32_t count = std::min(kStripBlockRows + 1, rows - first);
    fillColumnRows(samples.data() + first, 1, count, level, y, levels, ys);
    for (std::int32_t k = 0; k < count; ++k) check(samples[first + k], levels[k], ys[k]);
  }
}

TEST(StripKernels, SampleLevelsEqualTheRoundedQuotientForEverySample) {
  const std::vector<std::int16_t> samples = everySample();
  for (std::int32_t scale : scalesWorthTrying()) {
    bool ok = true;
    forEverySampleInBlocks(samples, levelDivisor(scale), YScaling{},
                           [&](std::int16_t sample, std::int32_t level, std::int32_t) {
                             if (level != previewLevel(sample, scale) ||
                                 level != divisorLevel(levelDivisor(scale), sample))
                               ok = false;
                           });
    ASSERT_TRUE(ok) << scale;
  }
}

TEST(StripKernels, PartialBlocksReadOnlyTheirRowsAndPadWithZeroSamples) {
  // Rows past count are not read: a column of exactly count samples, one
  // stride apart, for the contiguous and the gathered loads.
  for (const std::size_t stride : {std::size_t{1}, std::size_t{3}}) {
    for (std::int32_t count = 1; count <= 9; ++count) {
      std::vector<std::int16_t> grid(stride * static_cast<std::size_t>(count - 1) + 1);
      for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(300 + 7 * i);
      std::int32_t levels[kStripBlockSlots], ys[kStripBlockSlots];
      std::fill(std::begin(levels), std::end(levels), -1);
      fillColumnRows(grid.data(), stride, count, levelDivisor(3), yScaling(*exactValue(0.5f)),
                     levels, ys);
      for (std::int32_t k = 0; k < count; ++k)
        EXPECT_EQ(levels[k], previewLevel(grid[stride * k], 3)) << stride << " " << count << " " << k;
      for (std::int32_t k = count; k % 4 != 0; ++k)
        EXPECT_EQ(levels[k], 0) << stride << " " << count << " " << k;
    }
  }
}

// fillColumnRows reads one sample per row, rows `stride` apart: every
// sample sits in a column of a three-column grid, in runs of every length
// from 1 to 9 (partial groups of four) and a run of a block and more.
TEST(StripKernels, ColumnRowsGiveTheLevelAndYOfEverySample) {
  const std::vector<std::int16_t> samples = everySample();
  constexpr std::size_t kStride = 3;
  std::vector<std::int16_t> grid(kStride * samples.size(), 7);
  for (std::size_t k = 0; k < samples.size(); ++k) grid[kStride * k + 1] = samples[k];
  const ExactFloat half = *exactValue(0.5f);
  for (std::int32_t scale : {1, -1, 2, 3, 4, 16, -16, 255, 65536}) {
    const PreviewLevelDivisor level = levelDivisor(scale);
    const YScaling y = yScaling(half);
    bool ok = true;
    std::int32_t levels[kStripBlockSlots], ys[kStripBlockSlots];
    for (std::size_t first = 0, run = 1; first < samples.size(); run = run % 9 + 1) {
      const std::size_t wanted = first < 1000 ? run : std::size_t{kStripBlockRows} + 1;
      const std::size_t count = std::min(wanted, samples.size() - first);
      fillColumnRows(grid.data() + kStride * first + 1, kStride, static_cast<std::int32_t>(count), level, y,
                     levels, ys);
      for (std::size_t k = 0; k < count; ++k) {
        const std::int32_t expected = previewLevel(samples[first + k], scale);
        if (levels[k] != expected || ys[k] != scaledY(expected, half)) ok = false;
      }
      first += count;
    }
    EXPECT_TRUE(ok) << scale;
  }
}

TEST(StripKernels, ScaledYEqualsTheExactRoundingForEveryLevel) {
  std::mt19937 random(41);
  std::vector<float> factors{0.1f, 0.5f, 1.0f, 1.5f, 2.0f, 3.0f, -0.5f, 0.0f, -0.0f, 1e-7f,
                             1e-12f, 1e-13f, 1e-20f, 1e-45f, 1e6f, 8388607.5f, 8388608.0f,
                             3e9f, -3e9f};
  for (int i = 0; i < 300; ++i)
    factors.push_back(std::bit_cast<float>(static_cast<std::uint32_t>(random()) & 0xBFFFFFFFu));
  for (float factor : factors) {
    const ExactFloat exact = *exactValue(factor);
    const ScaledY scaled(exact);
    for (std::int32_t level = -32768; level <= 32768; ++level)
      if (scaled(level) != scaledY(level, exact)) FAIL() << level << " x " << factor;
  }
}

// The edges of the narrow y path, each with its float neighbours and their
// negatives: 32-bit lanes while the factor's fewest-bit significand is below
// 2^16 and its shift at most 31. 32767.5 is 65535 x 2^-1, the widest narrow
// one; 32768, 2^16 x 2^-1, the first past it; 65536 the first whose y can
// saturate (65536 x 32768 = 2^31), so ScaledY takes it; 0x1.001p-19 is
// 0x1001 x 2^-31, the deepest narrow shift, and 0x1.001p-20 one deeper.
std::vector<float> narrowPathEdges() {
  std::vector<float> factors;
  for (float edge : {32767.0f, 32767.5f, 32768.0f, 32768.5f, 32769.0f, 65535.0f, 65536.0f,
                     65537.0f, 0x1.001p-19f, 0x1.001p-20f})
    for (float f : {std::nextafter(edge, 0.0f), edge, std::nextafter(edge, INFINITY)})
      factors.push_back(f), factors.push_back(-f);
  return factors;
}

// Every level's y, from the lanes where the rule has them and from ScaledY
// where it has none (as the drawer takes it), against the exact rounding.
TEST(StripKernels, LaneYEqualsTheExactRoundingForEveryLevel) {
  std::mt19937 random(43);
  std::vector<float> factors{0.1f, 0.5f, 1.0f / 3, 0.75f, -0.5f, 1e-7f, 1e-12f, 2.5e-13f,
                             65535.99f, -65535.99f, 0.999999f};
  for (int i = 0; i < 120; ++i)  // exponents from -42 to -1 with any significand
    factors.push_back(std::ldexp(static_cast<float>(random() % (1 << 24)) / (1 << 24),
                                 static_cast<int>(random() % 19) - 18) *
                      (random() % 2 ? 1.0f : -1.0f));
  const std::vector<float> edges = narrowPathEdges();
  factors.insert(factors.end(), edges.begin(), edges.end());
  const std::vector<std::int16_t> samples = everySample();
  std::int32_t withLanes = 0;
  for (float factor : factors) {
    const ExactFloat exact = *exactValue(factor);
    const YScaling rule = yScaling(exact);
    if (!rule.lanes) {
      const ScaledY scaled(exact);
      for (std::int32_t level = -32768; level <= 32768; ++level)
        if (scaled(level) != scaledY(level, exact)) FAIL() << level << " x " << factor;
      continue;
    }
    ++withLanes;
    // Scales 1 and -1 give every level from -32768 to 32768.
    for (std::int32_t scale : {1, -1}) {
      bool ok = true;
      forEverySampleInBlocks(samples, levelDivisor(scale), rule,
                             [&](std::int16_t, std::int32_t level, std::int32_t y) {
                               if (y != scaledY(level, exact) || y != lanesY(rule, level)) ok = false;
                             });
      ASSERT_TRUE(ok) << factor << " scale " << scale;
    }
  }
  EXPECT_GT(withLanes, 100);
  // The edges hold factors on both sides of the narrow path and beyond the lanes.
  const auto edgesWhere = [&](auto test) {
    return std::count_if(edges.begin(), edges.end(), [&](float f) { return test(yScaling(*exactValue(f))); });
  };
  EXPECT_GT(edgesWhere([](const YScaling& y) { return y.narrow; }), 0);
  EXPECT_GT(edgesWhere([](const YScaling& y) { return y.lanes && !y.narrow; }), 0);
  EXPECT_GT(edgesWhere([](const YScaling& y) { return !y.lanes; }), 0);
}

TEST(StripKernels, YLanesAreUsedExactlyWhereNoSaturationCanOccur) {
  // 2^-19 is 2^23 x 2^-42; 1 and 3 are 2^23 and 1.5 x 2^24 times 2^-23.
  for (float factor : {0.5f, 0.1f, 1.0f, 3.0f, 0x1p-19f, 65535.99f, -65535.99f})
    EXPECT_TRUE(yScaling(*exactValue(factor)).lanes) << factor;
  // 65536 x 32768 is 2^31; integral exponents and tiny ones go to ScaledY.
  for (float factor : {65536.0f, -65536.0f, 16777216.0f, 0.0f, 0x1p-20f, 1e-12f, 1e-45f})
    EXPECT_FALSE(yScaling(*exactValue(factor)).lanes) << factor;
}

// Factors with at most 16 significant bits and k <= 31 take 32-bit lanes,
// up to the widest such significand and the deepest shift.
TEST(StripKernels, NarrowYLanesEqualTheExactRoundingForEveryLevel) {
  const std::vector<std::int16_t> samples = everySample();
  for (float factor : {0.5f, -0.5f, 0.75f, 1.5f, 65535.0f / 65536, -65535.0f / 65536, 0x1.fffep-16f,
                       0x1.001p-19f, -0x1.001p-19f}) {  // 0x1001 x 2^-31
    const ExactFloat exact = *exactValue(factor);
    const YScaling rule = yScaling(exact);
    ASSERT_TRUE(rule.lanes && rule.narrow) << factor;
    for (std::int32_t scale : {1, -1}) {
      bool ok = true;
      forEverySampleInBlocks(samples, levelDivisor(scale), rule,
                             [&](std::int16_t, std::int32_t level, std::int32_t y) {
                               if (y != scaledY(level, exact)) ok = false;
                             });
      EXPECT_TRUE(ok) << factor << " scale " << scale;
    }
  }
  for (float factor : {0.1f, 1.0f / 3, 0x1p-32f, 0x1.0001p-1f})
    EXPECT_FALSE(yScaling(*exactValue(factor)).narrow) << factor;
}

std::int64_t clampedStep(std::int64_t step) {
  return step < kLowestBandStep ? kLowestBandStep : step > kHighestBandStep ? kHighestBandStep : step;
}

TEST(StripKernels, ThresholdCountsAreTheBandNumbersOfEveryStep) {
  for (std::int32_t step = -200000; step <= 200000; ++step)
    ASSERT_EQ(bandByThresholds(step),
              kBandNumbers[static_cast<std::size_t>(clampedStep(step) - kLowestBandStep)])
        << step;
}

TEST(StripKernels, TheClampedSeaLevelKeepsEveryQuadLevelInItsBand) {
  const std::int32_t seas[] = {INT32_MIN, -65537, -65536, -32969, -32968, -1, 0, 100,
                               32888,     32889,  65536,  65537,  INT32_MAX};
  for (std::int32_t sea : seas)
    for (std::int32_t q = -32768; q <= 32768; ++q)
      ASSERT_EQ(bandByThresholds(q - laneSeaLevel(sea)),
                kBandNumbers[static_cast<std::size_t>(clampedStep(std::int64_t{q} - sea) -
                                                      kLowestBandStep)])
          << q << " " << sea;
}

TEST(StripKernels, CappedSlopeSquaresGiveTheSlopeAngleOfEveryDifference) {
  for (std::int32_t rows = -65536; rows <= 65536; rows += rows > -200 && rows < 200 ? 1 : 61)
    for (std::int32_t cols = -300; cols <= 300; ++cols)
      ASSERT_EQ(kSlopeAngles[cappedSlopeSquare(0, cols, rows)],
                slopeAngle(squaredSlope(0, cols, rows)))
          << rows << " " << cols;
}

// Quads between consecutive rows of (right, left) levels, a block at a time,
// against the rules' colour of the exact quad level and slope angle.
void expectQuadColours(const std::vector<std::int32_t>& right, const std::vector<std::int32_t>& left,
                       std::int32_t sea) {
  StripBlock block{};
  const auto rows = static_cast<std::int32_t>(right.size());
  for (std::int32_t first = 0; first + 1 < rows; first += kStripBlockRows) {
    const std::int32_t count = std::min(kStripBlockRows, rows - 1 - first);
    for (std::int32_t k = 0; k <= count; ++k)
      block.levelsRight[k] = right[first + k], block.levelsLeft[k] = left[first + k];
    fillQuadColours(count, laneSeaLevel(sea), block);
    for (std::int32_t k = 0; k < count; ++k) {
      const std::int32_t a = right[first + k], b = left[first + k];
      const std::int32_t c = right[first + k + 1], d = left[first + k + 1];
      const QuadColour want =
          ruleQuadColour(quadLevel(a, b, c, d), sea, slopeAngle(squaredSlope(a, b, c)));
      if (!sameBits(blockColour(block, k), want))
        FAIL() << a << " " << b << " " << c << " " << d << " sea " << sea;
    }
  }
}

TEST(StripKernels, QuadColoursFollowTheBandOfEveryQuadLevel) {
  // Rows alternate (a, b) and (c, d): every d from -32768 to 32768 meets
  // each (a, b, c), and the quads in between are checked too.
  const std::int32_t triples[][3] = {{0, 0, 0},     {32768, 32768, 32768}, {-32768, -32768, -32768},
                                     {100, 101, 99}, {-7, 5, 3},           {32768, -32768, 1}};
  for (std::int32_t sea : {0, 100, -1, INT32_MIN, INT32_MAX, 65537, -65537}) {
    for (const auto& t : triples) {
      std::vector<std::int32_t> right, left;
      for (std::int32_t d = -32768; d <= 32768; ++d) {
        right.push_back(t[0]), left.push_back(t[1]);
        right.push_back(t[2]), left.push_back(d);
      }
      expectQuadColours(right, left, sea);
    }
  }
}

TEST(StripKernels, QuadColoursFollowTheSlopeOfEveryDifference) {
  std::vector<std::int32_t> steps;
  for (std::int32_t v = -90; v <= 90; ++v) steps.push_back(v);
  for (std::int32_t v : {-65536, -65535, -32768, -3283, -200, 200, 3283, 32768, 65535, 65536})
    steps.push_back(v);
  // Levels never leave -32768 .. 32768.
  const auto level = [](std::int32_t v) { return std::clamp(v, -32768, 32768); };
  for (std::int32_t base : {0, -32768, 32768, 150}) {
    std::vector<std::int32_t> right, left;
    for (std::int32_t alongRows : steps) {
      for (std::int32_t alongCols : steps) {
        right.push_back(base), left.push_back(level(base + alongCols));
        right.push_back(level(base + alongRows)), left.push_back(base);
      }
    }
    expectQuadColours(right, left, 0);
  }
}

}  // namespace
}  // namespace qz::testing
