// The call stream of the relief preview, through a recording sink, and
// against a drawer written straight from the rules.
#include "relief_preview.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <span>
#include <vector>

#include "map_model.hpp"
#include "recording_sink.hpp"

namespace qz::testing {
namespace {

using Calls = std::vector<RecordedCall>;

// v / 255 as IEEE single division gives it: correctly rounded.
float channel(int v) { return static_cast<float>(v) / 255.0f; }

RecordedCall colourOf(int r, int g, int b) { return colourCall(channel(r), channel(g), channel(b)); }

// A grid whose every sample is `sample`.
std::vector<std::int16_t> flatGrid(std::int32_t rows, std::int32_t cols, std::int16_t sample) {
  return std::vector<std::int16_t>(mapSizes(rows, cols)->samples, sample);
}

std::vector<RecordedCall> colourCalls(const Calls& calls) {
  std::vector<RecordedCall> colours;
  for (const RecordedCall& call : calls)
    if (call.op == GlOp::kColour) colours.push_back(call);
  return colours;
}

TEST(ReliefPreview, WorkedExampleGivesItsTwentyCalls) {
  const std::vector<std::int16_t> grid{200, 200, 202, 201, 203, 204, -3, -40, 800};
  const Calls expected{
      beginCall(),           colourOf(0, 0, 192),   vertexCall(1, 50, 0),
      vertexCall(1, 50, -1), colourOf(0, 0, 115),   vertexCall(0, 51, 0),
      vertexCall(0, 50, -1), vertexCall(-1, -10, 0), vertexCall(-1, -1, -1),
      endCall(),             beginCall(),           colourOf(201, 150, 0),
      vertexCall(1, 50, 1),  vertexCall(1, 50, 0),  colourOf(0, 115, 0),
      vertexCall(0, 51, 1),  vertexCall(0, 51, 0),  vertexCall(-1, 200, 1),
      vertexCall(-1, -10, 0), endCall()};
  EXPECT_EQ(coreCalls(grid, 2, 2, 512, 100, 0.5f), expected);
}

TEST(ReliefPreview, NoColumnsMeansNoCallAtAll) {
  for (std::int32_t rows : {0, 1, 7})
    EXPECT_TRUE(coreCalls(flatGrid(rows, 0, 500), rows, 0, 1024, 0, 1.0f).empty()) << rows;
}

TEST(ReliefPreview, NoRowsGivesBareClosingPairsAtTheOrigin) {
  const Calls expected{beginCall(), vertexCall(0, 0, 0), vertexCall(0, 0, -1), endCall(),
                       beginCall(), vertexCall(0, 0, 1), vertexCall(0, 0, 0),  endCall()};
  // The samples do not matter: a strip without quads closes with levels 0.
  EXPECT_EQ(coreCalls(std::vector<std::int16_t>{900, -900, 77}, 0, 2, 1024, 0, 3.0f), expected);
}

TEST(ReliefPreview, StripsHoldTwoVerticesPerSampleRowAndOneColourPerQuad) {
  const std::int32_t rows = 6, cols = 4;  // even: coordinates exact
  std::vector<std::int16_t> grid(mapSizes(rows, cols)->samples);
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(i * 37 % 300);
  const Calls calls = coreCalls(grid, rows, cols, 256, 100, 1.0f);
  const std::size_t perStrip = 1 + rows + 2 * (rows + 1) + 1;
  ASSERT_EQ(calls.size(), cols * perStrip);
  for (std::int32_t c = 0; c < cols; ++c) {
    const RecordedCall* strip = &calls[c * perStrip];
    EXPECT_EQ(strip[0], beginCall());
    for (std::int32_t r = 0; r < rows; ++r) {
      EXPECT_EQ(strip[1 + 3 * r].op, GlOp::kColour);
      // Levels are the samples themselves (heightScale 1, exaggeration 1).
      EXPECT_EQ(strip[2 + 3 * r], vertexCall(rows / 2 - r, grid[sampleIndex(r, c + 1, cols)],
                                             c + 1 - cols / 2)) << r << "," << c;
      EXPECT_EQ(strip[3 + 3 * r], vertexCall(rows / 2 - r, grid[sampleIndex(r, c, cols)],
                                             c - cols / 2)) << r << "," << c;
    }
    EXPECT_EQ(strip[perStrip - 3].op, GlOp::kVertex);
    EXPECT_EQ(strip[perStrip - 1], endCall());
  }
}

std::vector<std::int32_t> vertexCoordinates(const Calls& calls, int axis) {
  std::vector<std::int32_t> values;
  for (const RecordedCall& call : calls)
    if (call.op == GlOp::kVertex) values.push_back(static_cast<std::int32_t>(call.args[axis]));
  return values;
}

TEST(ReliefPreview, OddSizesPutCoordinatesOnHalvesRoundedToEven) {
  // rows 3: sample rows at x = 1.5, 0.5, -0.5, -1.5 -> 2, 0, 0, -2.
  const Calls tall = coreCalls(flatGrid(3, 1, 0), 3, 1, 256, 0, 1.0f);
  EXPECT_EQ(vertexCoordinates(tall, 0), (std::vector<std::int32_t>{2, 2, 0, 0, 0, 0, -2, -2}));
  // cols 1: both columns at z = +-0.5 -> 0, so the strip has no width.
  EXPECT_EQ(vertexCoordinates(tall, 2), std::vector<std::int32_t>(8, 0));
  // cols 5: columns at -2.5 .. 2.5 -> -2, -2, 0, 0, 2, 2.
  const Calls wide = coreCalls(flatGrid(1, 5, 0), 1, 5, 256, 0, 1.0f);
  EXPECT_EQ(vertexCoordinates(wide, 2),
            (std::vector<std::int32_t>{-2, -2, -2, -2, 0, -2, 0, -2, 0, 0, 0, 0,
                                       2, 0, 2, 0, 2, 2, 2, 2}));
  // rows 1: both sample rows at x = +-0.5 -> 0.
  EXPECT_EQ(vertexCoordinates(wide, 0), std::vector<std::int32_t>(20, 0));
}

TEST(ReliefPreview, FlatGridsTakeTheirBandColour) {
  // heightScale 4: sample 4 * level gives that preview level exactly.
  struct Case { std::int32_t level; RecordedCall colour; };
  const std::int32_t sea = 100;
  for (auto [level, colour] : {Case{sea, colourOf(0, 0, 255)}, {sea + 1, colourOf(255, 204, 0)},
                               {sea + 200, colourOf(255, 255, 255)},
                               {sea + 3000, colourOf(255, 255, 255)},
                               {sea - 121, colourOf(0, 0, 102)},
                               {sea - 5000, colourOf(0, 0, 102)}}) {
    const Calls calls = coreCalls(flatGrid(3, 2, static_cast<std::int16_t>(4 * level)), 3, 2,
                                  1024, sea, 1.0f);
    EXPECT_EQ(colourCalls(calls), Calls(6, colour)) << level;
  }
}

// A 1 x 1 map with the given preview levels A (0,1), B (0,0), C (1,1), D (1,0).
Calls singleQuad(std::int16_t a, std::int16_t b, std::int16_t c, std::int16_t d,
                 std::int32_t sea) {
  return coreCalls(std::vector<std::int16_t>{b, a, d, c}, 1, 1, 256, sea, 1.0f);
}

TEST(ReliefPreview, SlopeComesFromCornersAAndBAndCOnly) {
  // Corner C one level above the others: 45 degrees, snow 255 - 45 = 210.
  EXPECT_EQ(colourCalls(singleQuad(10, 10, 11, 10, -1000)), Calls{colourOf(210, 210, 210)});
  // Only corner D differs: no slope, whatever the amount; the quad level moves.
  EXPECT_EQ(colourCalls(singleQuad(10, 10, 10, 30000, -1000)), Calls{colourOf(255, 255, 255)});
  EXPECT_EQ(colourCalls(singleQuad(10, 10, 10, -30000, 0)), Calls{colourOf(0, 0, 102)});
  // B two levels off A: d = 4, 63 degrees; shore 255 - 63, 204 - 63, 0 stays 0.
  EXPECT_EQ(colourCalls(singleQuad(10, 12, 10, 10, 0)), Calls{colourOf(192, 141, 0)});
  // Full 16-bit swings: d = 2 * 65535^2 is far beyond 32 bits, 89 degrees.
  EXPECT_EQ(colourCalls(singleQuad(32767, -32768, -32768, 0, 100000)),
            Calls{colourOf(0, 0, 13)});
}

TEST(ReliefPreview, ExaggerationScalesOnlyY) {
  std::vector<std::int16_t> grid(mapSizes(2, 2)->samples);
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(i * i * 9);
  const Calls one = coreCalls(grid, 2, 2, 256, 20, 1.0f);
  const Calls three = coreCalls(grid, 2, 2, 256, 20, 3.0f);
  ASSERT_EQ(one.size(), three.size());
  for (std::size_t i = 0; i < one.size(); ++i) {
    if (one[i].op != GlOp::kVertex) {
      EXPECT_EQ(one[i], three[i]) << i;
      continue;
    }
    const std::int32_t y = static_cast<std::int32_t>(one[i].args[1]);
    EXPECT_EQ(three[i], vertexCall(static_cast<std::int32_t>(one[i].args[0]), 3 * y,
                                   static_cast<std::int32_t>(one[i].args[2])))
        << i;
  }
}

TEST(ReliefPreview, ExaggerationOfOneTenthLiftsLevelFiveToOne) {
  // The exact product 5 x 0.100000001490116 lies above one half; in single
  // precision it would be 0.5 and round to 0.
  const Calls calls = coreCalls(flatGrid(1, 1, 5), 1, 1, 256, 0, 0.1f);
  EXPECT_EQ(vertexCoordinates(calls, 1), std::vector<std::int32_t>(4, 1));
}

TEST(ReliefPreview, NegativeHeightRangeTurnsTheLevelsOver) {
  // heightScale -2: sample 20 is level -10, sample -41 is level 20.5 -> 20.
  const Calls calls = coreCalls(std::vector<std::int16_t>{20, 20, -41, -41}, 1, 1, -512, 0, 1.0f);
  EXPECT_EQ(vertexCoordinates(calls, 1), (std::vector<std::int32_t>{-10, -10, 20, 20}));
}

TEST(ReliefPreview, DrawsNothingWithoutAScaleOrAFiniteExaggeration) {
  const auto grid = flatGrid(2, 2, 100);
  for (std::int32_t range : {0, 1, 255})
    EXPECT_TRUE(coreCalls(grid, 2, 2, range, 0, 1.0f).empty()) << range;
  for (float factor : {std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity(),
                       std::numeric_limits<float>::quiet_NaN()})
    EXPECT_TRUE(coreCalls(grid, 2, 2, 256, 0, factor).empty()) << factor;
  EXPECT_FALSE(coreCalls(grid, 2, 2, 256, 0, std::numeric_limits<float>::max()).empty());
}

TEST(ReliefPreview, DrawsNothingForSizesTheGridCannotHold) {
  const auto grid = flatGrid(2, 2, 100);
  EXPECT_TRUE(coreCalls(grid, -1, 2, 256, 0, 1.0f).empty());
  EXPECT_TRUE(coreCalls(grid, 2, -1, 256, 0, 1.0f).empty());
  EXPECT_TRUE(coreCalls(grid, 3, 2, 256, 0, 1.0f).empty());  // 12 samples needed, 9 given
  EXPECT_TRUE(coreCalls({}, 0, 0, 256, 0, 1.0f).empty());
}

TEST(ReliefPreview, HugeExaggerationsSaturateY) {
  const Calls up = coreCalls(std::vector<std::int16_t>{1000, -1000, 0, 1000}, 1, 1, 256, 0, 1e30f);
  EXPECT_EQ(vertexCoordinates(up, 1),
            (std::vector<std::int32_t>{INT32_MIN, INT32_MAX, INT32_MAX, 0}));
}

TEST(ReliefPreview, QuadLevelAndRowShiftEqualTheRoundedQuotients) {
  for (std::int64_t sum = -140000; sum <= 140000; ++sum)
    ASSERT_EQ(roundHalfEvenShift(sum, 2), roundHalfEvenDiv(sum, 4)) << sum;
  for (std::int32_t rows : {0, 1, 2, 3, 7, 1024, 1025})
    for (std::int32_t r = 0; r <= rows; ++r)
      ASSERT_EQ(roundHalfEvenShift(std::int64_t{rows} - 2 * r, 1), rowX(rows, r)) << rows << " " << r;
}

// The strip drawer halves rows - 2r in 32 bits: exact up to the largest rows
// a map with a column can have.
TEST(ReliefPreview, RowShiftIn32BitsEqualsTheRoundedQuotientUpToTheLargestRows) {
  constexpr std::int32_t kLargestRows = (1 << 29) - 2;  // (rows+1) x 2 columns x 2 bytes < 2^31
  ASSERT_FALSE(mapSizes(kLargestRows + 1, 1));
  ASSERT_TRUE(mapSizes(kLargestRows, 1));
  for (std::int32_t rows : {0, 1, 2, 3, 1024, 1025, kLargestRows - 1, kLargestRows})
    for (std::int32_t r : {0, 1, 2, 3, rows / 2, rows / 2 + 1, rows - 1, rows}) {
      if (r < 0 || r > rows) continue;
      ASSERT_EQ(roundHalfEvenShift(rows - 2 * r, 1), rowX(rows, r)) << rows << " " << r;
    }
}

// The preview as its rules read, one quad at a time.
std::vector<RecordedCall> referenceCalls(std::span<const std::int16_t> grid, std::int32_t rows,
                                         std::int32_t cols, std::int32_t heightRange,
                                         std::int32_t seaLevel, float exaggeration) {
  RecordingSink sink;
  const std::int32_t scale = heightScale(heightRange);
  const ExactFloat factor = *exactValue(exaggeration);
  const auto level = [&](std::int32_t r, std::int32_t c) {
    return previewLevel(grid[sampleIndex(r, c, cols)], scale);
  };
  for (std::int32_t c = 0; c < cols; ++c) {
    sink.beginStrip();
    std::int32_t lowerRight = 0, lowerLeft = 0;
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::int32_t a = level(r, c + 1), b = level(r, c);
      lowerRight = level(r + 1, c + 1), lowerLeft = level(r + 1, c);
      const Rgb colour = shaded(bandColour(quadLevel(a, b, lowerRight, lowerLeft), seaLevel),
                                slopeAngle(squaredSlope(a, b, lowerRight)));
      sink.colour(kChannelValues[colour.red], kChannelValues[colour.green], kChannelValues[colour.blue]);
      sink.vertex(rowX(rows, r), scaledY(a, factor), columnZ(cols, c + 1));
      sink.vertex(rowX(rows, r), scaledY(b, factor), columnZ(cols, c));
    }
    sink.vertex(rowX(rows, rows), scaledY(lowerRight, factor), columnZ(cols, c + 1));
    sink.vertex(rowX(rows, rows), scaledY(lowerLeft, factor), columnZ(cols, c));
    sink.endStrip();
  }
  return sink.calls;
}

TEST(ReliefPreviewProperty, TheStreamEqualsTheOneDrawnStraightFromTheRules) {
  std::mt19937 random(42);
  const auto pick = [&](std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(random);
  };
  for (int trial = 0; trial < 300; ++trial) {
    // Blocks of rows are 256 long: some maps span several.
    const auto rows = static_cast<std::int32_t>(pick(0, 3) == 0 ? pick(250, 600) : pick(0, 9));
    const auto cols = static_cast<std::int32_t>(pick(0, 6));
    std::int32_t heightRange = 0;
    while (heightRange >> 8 == 0)
      heightRange = static_cast<std::int32_t>(pick(0, 1) ? pick(-70000, 70000) : pick(INT32_MIN, INT32_MAX));
    const auto seaLevel = static_cast<std::int32_t>(pick(0, 1) ? pick(-300, 300) : pick(INT32_MIN, INT32_MAX));
    const float exaggeration = std::bit_cast<float>(static_cast<std::uint32_t>(
        pick(0, 2) ? std::bit_cast<std::uint32_t>(static_cast<float>(pick(1, 40)) / 8.0f) : pick(0, 0x7F7FFFFF)));
    const bool wide = pick(0, 1);
    std::vector<std::int16_t> grid(mapSizes(rows, cols)->samples);
    for (auto& h : grid) h = static_cast<std::int16_t>(wide ? pick(INT16_MIN, INT16_MAX) : pick(-600, 1200));
    ASSERT_EQ(coreCalls(grid, rows, cols, heightRange, seaLevel, exaggeration),
              referenceCalls(grid, rows, cols, heightRange, seaLevel, exaggeration))
        << rows << "x" << cols << " range " << heightRange << " sea " << seaLevel << " exaggeration "
        << exaggeration;
  }
}

// Each strip hands its column c+1 to the next for sample rows up to
// kCarriedRows; taller maps work out the rest in both strips, and the
// block that crosses the carry's end is worked out whole. Columns are read
// kTileColumns at a time: wider maps refill the tile, the last one partly.
TEST(ReliefPreviewProperty, MapsAroundTheCarriedColumnsEndGiveTheStreamOfTheRules) {
  std::mt19937 random(7);
  const std::int32_t sizes[][2] = {{kCarriedRows - 1, 3}, {kCarriedRows, 3}, {kCarriedRows + 1, 3},
                                   {kCarriedRows + kStripBlockRows + 3, 3}, {kCarriedRows + 1, 10},
                                   {1, kTileColumns}, {1, 2 * kTileColumns + 1}, {130, 3 * kTileColumns}};
  for (const auto& [rows, cols] : sizes) {
    for (const float exaggeration : {0.5f, 1e30f}) {  // y in lanes, and saturated one by one
      std::vector<std::int16_t> grid(mapSizes(rows, cols)->samples);
      for (auto& h : grid) h = static_cast<std::int16_t>(std::uniform_int_distribution<>(-600, 1200)(random));
      ASSERT_EQ(coreCalls(grid, rows, cols, 1024, 100, exaggeration),
                referenceCalls(grid, rows, cols, 1024, 100, exaggeration))
          << rows << "x" << cols << ", exaggeration " << exaggeration;
    }
  }
}

}  // namespace
}  // namespace qz::testing
