// qz::relief's stream, sent to a sink and kept in a Recording, against the
// calls the shared library's QZDrawPic3D makes to OpenGL: this program
// defines glBegin, glColor3f, glVertex3i and glEnd, so the library binds to
// them and they are recorded instead of drawn.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "qz/relief_stream.hpp"
#include "random_preview.hpp"
#include "stream_recorder.hpp"

namespace {

using qz::testing::RecordedCall;
using Calls = std::vector<RecordedCall>;

// The log the four functions below append to. They never clear it, so a caller has to empty it
// before the library draws.
Calls gGlCalls;

}  // namespace

extern "C" {
// C linkage keeps the plain names the library looks for; a mangled C++ name would not be found.
void glBegin(unsigned int mode) { gGlCalls.push_back(qz::testing::beginCall(mode)); }
void glColor3f(float r, float g, float b) { gGlCalls.push_back(qz::testing::colourCall(r, g, b)); }
void glVertex3i(int x, int y, int z) { gGlCalls.push_back(qz::testing::vertexCall(x, y, z)); }
void glEnd() { gGlCalls.push_back(qz::testing::endCall()); }
}

namespace qz::relief {
namespace {

using testing::Preview;
using testing::RandomPreviews;

// Clearing first drops the calls of an earlier drawing. The log is returned as a copy, so the next
// drawing cannot change a result that is still being compared.
Calls drawnBySharedLibrary(const Preview& p) {
  gGlCalls.clear();
  QZDrawPic3D(p.grid.data(), p.rows, p.cols, p.heightRange, p.seaLevel, p.exaggeration);
  return gGlCalls;
}

// Takes the calls straight from the stream as it is sent to a sink.
Calls streamed(const Preview& p) {
  return testing::streamedCalls(p.grid, p.rows, p.cols, p.heightRange, p.seaLevel, p.exaggeration);
}

// Takes the same preview the long way, through a Recording that is then played back, so a loss in
// storing shows as a difference from streamed.
Calls replayed(const Preview& p) {
  return testing::replayedCalls(p.grid, p.rows, p.cols, p.heightRange, p.seaLevel, p.exaggeration);
}

TEST(ReliefStream, WorkedExampleEqualsTheLibrarysOpenGlCalls) {
  // A 2 x 2 map has 3 * 3 = 9 grid samples; these include heights below zero and heights on both
  // sides of the sea level 100.
  const Preview p{{200, 200, 202, 201, 203, 204, -3, -40, 800}, 2, 2, 512, 100, 0.5f};
  const Calls viaGl = drawnBySharedLibrary(p);
  // With its begin and end a strip makes 1 + 2 + 6 + 1 = 10 calls, so two make 20.
  ASSERT_EQ(viaGl.size(), 20u);  // two strips of 2 colours and 6 vertices
  EXPECT_EQ(streamed(p), viaGl);
  EXPECT_EQ(replayed(p), viaGl);
}

TEST(ReliefStream, EqualsTheLibrarysOpenGlCallsOnRandomPreviews) {
  // Fixed seeds repeat the same previews on every run, so the seed and number in a failure message
  // are enough to find the preview again.
  for (const std::uint32_t seed : {20270104u, 31u}) {
    RandomPreviews previews(seed);
    std::size_t drawn = 0;
    for (int i = 0; i < 1500; ++i) {
      const Preview p = previews.next();
      const Calls viaGl = drawnBySharedLibrary(p);
      ASSERT_EQ(streamed(p), viaGl) << "seed " << seed << " preview " << i << ": " << p.rows
                                    << "x" << p.cols << " range " << p.heightRange << " sea "
                                    << p.seaLevel << " exaggeration " << p.exaggeration;
      ASSERT_EQ(replayed(p), viaGl) << "seed " << seed << " preview " << i;
      drawn += !viaGl.empty();
    }
    // Two empty lists are equal too. This bound keeps the test from passing on previews that draw
    // nothing.
    EXPECT_GT(drawn, 700u) << "most previews draw something";
  }
}

TEST(ReliefStream, RecordingHoldsTheStreamsShape) {
  // 5 rows and 3 columns need 6 * 4 = 24 samples. The highest is 23 * 300 = 6900, well within 16
  // bits.
  std::vector<std::int16_t> grid(6 * 4);
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(i * 300);
  Recording recording;
  ASSERT_EQ(record(grid, 5, 3, 1024, 3, 1.0f, recording), Status::drawn);
  ASSERT_EQ(recording.strips(), 3u);
  // One strip is made per column, with a colour per row and 2 * (5 + 1) = 12 vertices. The lists
  // have one entry more than there are strips: strip s runs from entry s up to entry s + 1, and
  // the last entry is the total.
  EXPECT_EQ(recording.stripFirstVertex, (std::vector<std::uint32_t>{0, 12, 24, 36}));
  EXPECT_EQ(recording.stripFirstColour, (std::vector<std::uint32_t>{0, 5, 10, 15}));
  // Colours and vertices are stored flat, three numbers each: 3 * 15 = 45 and 3 * 36 = 108.
  EXPECT_EQ(recording.colours.size(), 3u * 15);
  EXPECT_EQ(recording.vertices.size(), 3u * 36);
}

// Each status against the library: only `drawn` makes OpenGL calls.
TEST(ReliefStream, StatusesMatchWhatTheLibraryDraws) {
  const std::vector<std::int16_t> grid(9, 500);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    // How many of the 9 samples the stream is shown. A map needs (rows + 1) * (cols + 1): 3
    // without rows or without columns, 9 for 2 x 2, where 8 is one short.
    std::size_t samples;
    std::int32_t rows, cols, heightRange;
    float exaggeration;
    Status status;
  };
  // No rows still draws, while no columns leaves no strip to make. The sizes in bytes count two
  // per sample: 32768 * 32768 * 2 = 2^31 and 65536 * 65536 * 2 = 2^33. At 20000 x 20000 the grid
  // would take about 8 * 10^8 bytes, below those, so it is refused for its missing samples.
  for (const auto& c : {Case{"a 2 x 2 map", 9, 2, 2, 1024, 1.0f, Status::drawn},
                        {"no rows", 3, 0, 2, 1024, 1.0f, Status::drawn},
                        {"no columns", 3, 2, 0, 1024, 1.0f, Status::nothingToDraw},
                        {"heightScale 0", 9, 2, 2, 255, 1.0f, Status::nothingToDraw},
                        {"NaN exaggeration", 9, 2, 2, 1024, nan, Status::nothingToDraw},
                        {"infinite exaggeration", 9, 2, 2, 1024, -inf, Status::nothingToDraw},
                        {"negative rows", 9, -1, 2, 1024, 1.0f, Status::negativeSize},
                        {"negative cols", 9, 2, -3, 1024, 1.0f, Status::negativeSize},
                        {"grid of 2^31 bytes", 9, 32767, 32767, 1024, 1.0f, Status::mapTooLarge},
                        {"grid of 2^33 bytes", 9, 65535, 65535, 1024, 1.0f, Status::mapTooLarge},
                        {"grid one sample short", 8, 2, 2, 1024, 1.0f, Status::gridTooSmall},
                        // Refused before the arrays of 4 * 10^8 cells are made.
                        {"grid far too small", 9, 20000, 20000, 1024, 1.0f, Status::gridTooSmall}}) {
    const std::span<const std::int16_t> span(grid.data(), c.samples);
    testing::StreamRecorder recorder;
    EXPECT_EQ(draw(span, c.rows, c.cols, c.heightRange, 0, c.exaggeration, recorder), c.status)
        << c.what;
    // A refusal must come before the first call, so the sink never sees a part of a drawing.
    EXPECT_EQ(recorder.calls.empty(), c.status != Status::drawn) << c.what;
    Recording recording;
    EXPECT_EQ(record(span, c.rows, c.cols, c.heightRange, 0, c.exaggeration, recording), c.status)
        << c.what;
    EXPECT_EQ(recording.strips() == 0, c.status != Status::drawn) << c.what;
    if (c.status != Status::gridTooSmall) {
      // The library reads the same sizes; a short grid it would overrun.
      const Preview p{grid, c.rows, c.cols, c.heightRange, 0, c.exaggeration};
      // The maps that are too large come with 9 samples here as well, so the comparison relies on
      // the library turning them down before it reads the grid.
      EXPECT_EQ(drawnBySharedLibrary(p), recorder.calls) << c.what;
    }
    // Status(-1) gets whatever describe says of a value it does not know; a status without a text
    // of its own would share it.
    EXPECT_NE(describe(c.status), describe(Status(-1))) << c.what;
  }
}

}  // namespace
}  // namespace qz::relief
