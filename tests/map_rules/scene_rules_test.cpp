// QZDrawPic3D's vertices against the scene qz/map_rules.h states. This
// program defines the four OpenGL functions the library calls, so the
// shared library's calls bind to them (the executable comes first in the
// dynamic linker's search) and are recorded instead of drawn.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <vector>

#include "QZRandomMapFuncs.h"
#include "qz/map_rules.h"

namespace {

struct Vertex {
  std::int32_t x, y, z;
  bool operator==(const Vertex&) const = default;
};
std::vector<Vertex> gVertices;
int gStrips = 0;

void PrintTo(const Vertex& v, std::ostream* os) { *os << "(" << v.x << ", " << v.y << ", " << v.z << ")"; }

}  // namespace

extern "C" {
void glBegin(unsigned int) { ++gStrips; }
void glEnd() {}
void glColor3f(float, float, float) {}
void glVertex3i(int x, int y, int z) { gVertices.push_back({x, y, z}); }
}

namespace {

// The vertices a strip of column band c sends, by the header's rules:
// (r, c+1) then (r, c) for every sample row r.
std::vector<Vertex> expectedVertices(const std::vector<std::int16_t>& grid, std::int32_t rows,
                                     std::int32_t cols, std::int32_t heightRange, float exaggeration) {
  const std::int32_t scale = qzHeightScale(heightRange);
  const auto vertex = [&](std::int32_t r, std::int32_t c) {
    const std::int32_t level = qzPreviewLevel(grid[qzSampleIndex(r, c, cols)], scale);
    return Vertex{qzSceneX(rows, r), qzSceneY(level, exaggeration), qzSceneZ(cols, c)};
  };
  std::vector<Vertex> all;
  for (std::int32_t c = 0; c < cols; ++c) {
    for (std::int32_t r = 0; r <= rows; ++r) {
      // A strip without quads closes at level 0 (the spec's rows-0 case).
      all.push_back(rows == 0 ? Vertex{0, qzSceneY(0, exaggeration), qzSceneZ(cols, c + 1)} : vertex(r, c + 1));
      all.push_back(rows == 0 ? Vertex{0, qzSceneY(0, exaggeration), qzSceneZ(cols, c)} : vertex(r, c));
    }
  }
  return all;
}

TEST(SceneRules, EveryVertexOfThePreviewLiesWhereTheHeaderPutsIt) {
  struct Shape {
    std::int32_t rows, cols;
  };
  std::uint32_t state = 12345;
  const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
  for (const Shape shape : {Shape{0, 2}, Shape{1, 1}, Shape{2, 2}, Shape{3, 5}, Shape{4, 4}, Shape{7, 2},
                            Shape{64, 63}}) {
    std::vector<std::int16_t> grid((std::size_t(shape.rows) + 1) * (std::size_t(shape.cols) + 1));
    for (std::int16_t& h : grid) h = std::int16_t(next() >> 16);
    for (const std::int32_t range : {512, 767, 256, 1024, 32768, -1000, -256}) {
      for (const float exaggeration : {0.5f, 0.1f, 1.0f, 2.75f, -3.25f, 1e-30f, 1e9f, 0.0f}) {
        gVertices.clear();
        gStrips = 0;
        QZDrawPic3D(grid.data(), shape.rows, shape.cols, range, 100, exaggeration);
        ASSERT_EQ(gStrips, shape.cols);
        ASSERT_EQ(gVertices, expectedVertices(grid, shape.rows, shape.cols, range, exaggeration))
            << shape.rows << " x " << shape.cols << ", range " << range << ", exaggeration "
            << exaggeration;
      }
    }
  }
}

TEST(SceneRules, TheWorkedExampleOfTheReliefPreview) {
  // 2 x 2, heightScale 2, exaggeration 0.5: the first strip's vertices.
  const std::vector<std::int16_t> grid = {200, 200, 202, 201, 203, 204, -3, -40, 800};
  gVertices.clear();
  QZDrawPic3D(grid.data(), 2, 2, 512, 100, 0.5f);
  ASSERT_EQ(gVertices.size(), 12u);
  const std::array<Vertex, 6> first = {Vertex{1, 50, 0}, {1, 50, -1}, {0, 51, 0},
                                       {0, 50, -1},      {-1, -10, 0}, {-1, -1, -1}};
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(gVertices[i], first[i]) << i;
  EXPECT_EQ(gVertices, expectedVertices(grid, 2, 2, 512, 0.5f));
}

}  // namespace
