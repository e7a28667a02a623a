#include "render/relief_camera.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "qz/map_rules.h"

namespace qz::tool {
namespace {

constexpr std::int32_t kInt32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kInt32Min = std::numeric_limits<std::int32_t>::min();

TEST(ReliefBox, RoundsHalfSidesAsTheLibraryPlacesRowsAndColumns) {
  // Half sides: 2 -> 1, 3 -> round(1.5) = 2, 5 -> round(2.5) = 2, 1 -> 0.
  const SceneBox box = reliefBox(3, 5, 0, 0, 1.0f);
  EXPECT_EQ(box.min, (Point3{-2, 0, -2}));
  EXPECT_EQ(box.max, (Point3{2, 0, 2}));
  EXPECT_EQ(reliefBox(2, 1, 0, 0, 1.0f).max, (Point3{1, 0, 0}));
}

TEST(ReliefBox, ScalesLevelsFromTheExactProductAndHoldsThemTo32Bits) {
  // 0.1f lies just above 0.1, so 5 x 0.1f rounds up to 1.
  EXPECT_EQ(reliefBox(2, 2, 0, 5, 0.1f).max[1], 1.0);
  const SceneBox huge = reliefBox(2, 2, -3, 255, 1e9f);
  EXPECT_EQ(huge.min[1], double(kInt32Min));
  EXPECT_EQ(huge.max[1], double(kInt32Max));
  // The levels may come in either order (a negative height range).
  EXPECT_EQ(reliefBox(2, 2, 10, -10, 1.0f).min[1], -10.0);
}

TEST(BlockBox, PlacesABlocksSamplesAsTheLibraryPlacesThem) {
  // Sample rows 1..3 of 4 lie at x = 1 .. -1, columns 2..4 of 4 at z = 0 .. 2;
  // of 5 columns, 1..2 lie at round(-1.5) = -2 .. round(-0.5) = 0.
  const SceneBox box = blockBox(4, 4, {1, 3, 2, 4, -1, 6}, 2.0f);
  EXPECT_EQ(box.min, (Point3{-1, -2, 0}));
  EXPECT_EQ(box.max, (Point3{1, 12, 2}));
  EXPECT_EQ(blockBox(4, 5, {0, 1, 1, 2, 0, 0}, 1.0f).min[2], -2.0);
  EXPECT_EQ(blockBox(4, 5, {0, 1, 1, 2, 0, 0}, 1.0f).max[2], 0.0);
}

// Every vertex the library draws for a map lies in one of the map's blocks,
// and together the blocks reach exactly as far as the map's own box.
TEST(ReliefBlocks, HoldEveryVertexAndSpanTheMapsBox) {
  struct Shape {
    std::int32_t rows, cols;
  };
  std::uint32_t state = 7;
  for (const Shape shape : {Shape{1, 1}, Shape{3, 5}, Shape{31, 33}, Shape{100, 64}}) {
    MapData map = MapData::sized(shape.rows, shape.cols, 767, 100);
    for (std::int16_t& h : map.grid) h = std::int16_t((state = state * 1664525u + 1013904223u) >> 20);
    const float exaggeration = 0.75f;
    const std::vector<SceneBox> blocks = reliefBlocks(map, exaggeration);
    EXPECT_EQ(blocks.size(), std::size_t(std::min(shape.rows, kBlocksPerSide)) *
                                 std::size_t(std::min(shape.cols, kBlocksPerSide)));
    const std::int32_t scale = qzHeightScale(map.heightRange);
    std::int32_t lowest = kInt32Max, highest = kInt32Min;
    for (std::int32_t r = 0; r <= shape.rows; ++r) {
      for (std::int32_t c = 0; c <= shape.cols; ++c) {
        const std::int32_t level = qzPreviewLevel(map.grid[qzSampleIndex(r, c, shape.cols)], scale);
        lowest = std::min(lowest, level), highest = std::max(highest, level);
        const Point3 vertex{double(qzSceneX(shape.rows, r)), double(qzSceneY(level, exaggeration)),
                            double(qzSceneZ(shape.cols, c))};
        const bool inside = std::any_of(blocks.begin(), blocks.end(), [&](const SceneBox& box) {
          for (std::size_t i = 0; i < 3; ++i) {
            if (vertex[i] < box.min[i] || vertex[i] > box.max[i]) return false;
          }
          return true;
        });
        ASSERT_TRUE(inside) << "sample (" << r << ", " << c << ") of " << shape.rows << " x " << shape.cols;
      }
    }
    SceneBox all = blocks.front();
    for (const SceneBox& box : blocks) {
      for (std::size_t i = 0; i < 3; ++i) {
        all.min[i] = std::min(all.min[i], box.min[i]), all.max[i] = std::max(all.max[i], box.max[i]);
      }
    }
    const SceneBox whole = reliefBox(shape.rows, shape.cols, lowest, highest, exaggeration);
    EXPECT_EQ(all.min, whole.min);
    EXPECT_EQ(all.max, whole.max);
  }
}

struct FramingCase {
  const char* name;
  std::vector<SceneBox> boxes;
  CameraAngles angles;
  double aspect;
};

void PrintTo(const FramingCase& c, std::ostream* os) { *os << c.name; }

CameraAngles turned(double azimuth, double elevation, double fov) {
  return {azimuth, elevation, fov, false};
}
CameraAngles topDown(double azimuth) { return {azimuth, 42.0, 34.0, true}; }

const SceneBox kMap512 = reliefBox(512, 512, 0, 255, 0.5f);
const SceneBox kTall = reliefBox(512, 512, 0, 255, 10.0f);
const SceneBox kExtreme = reliefBox(512, 512, -3, 255, 1e9f);
const SceneBox kFlatStrip = reliefBox(64, 4096, 7, 7, 0.5f);
// A low plain with one tall tower in its middle.
const SceneBox kPlain = reliefBox(512, 512, 0, 10, 1.0f);
const SceneBox kTower = blockBox(512, 512, {240, 272, 240, 272, 0, 2000}, 1.0f);
const std::vector<SceneBox> kPlainAndTower{kPlain, kTower};

const FramingCase kCases[] = {
    {"default", {kMap512}, {}, 4.0 / 3.0},
    {"turned", {kMap512}, turned(90, 42, 34), 4.0 / 3.0},
    {"low and oblique", {kMap512}, turned(-135, 5, 34), 1.0},
    {"horizon", {kMap512}, turned(30, 0, 34), 1.0},
    {"straight down", {kMap512}, turned(0, 90, 34), 1.0},
    {"narrow lens", {kMap512}, turned(10, 42, 1), 4.0 / 3.0},
    {"wide lens", {kMap512}, turned(10, 42, 120), 4.0 / 3.0},
    {"tall relief", {kTall}, {}, 4.0 / 3.0},
    {"tall relief, tall picture", {kTall}, {}, 16.0 / 4096.0},
    {"tall relief, wide picture", {kTall}, turned(45, 60, 34), 4096.0 / 16.0},
    {"extreme exaggeration", {kExtreme}, {}, 4.0 / 3.0},
    {"extreme exaggeration from above", {kExtreme}, turned(0, 90, 34), 4.0 / 3.0},
    {"flat strip", {kFlatStrip}, turned(0, 30, 34), 4.0 / 3.0},
    {"top", {kMap512}, topDown(0), 4.0 / 3.0},
    {"top, turned", {kMap512}, topDown(30), 1.0},
    {"top, extreme", {kExtreme}, topDown(0), 1.0 / 3.0},
    {"top, flat strip", {kFlatStrip}, topDown(0), 1.0},
    {"plain and tower", kPlainAndTower, {}, 4.0 / 3.0},
    {"plain and tower, turned", kPlainAndTower, turned(200, 10, 60), 0.5},
    {"plain and tower, top", kPlainAndTower, topDown(45), 2.0},
};

class Framing : public testing::TestWithParam<FramingCase> {};

// Every corner inside the view volume, and the corners' extent spanning
// exactly kFrameFill of the picture, centred, along one of its two axes.
TEST_P(Framing, FitsEveryCornerTightly) {
  const FramingCase& c = GetParam();
  const Camera camera = frameBoxes(c.boxes, c.angles, c.aspect);
  const Matrix4 clip = camera.projection * camera.modelview;
  double minX = 1e300, maxX = -1e300, minY = 1e300, maxY = -1e300;
  for (const SceneBox& box : c.boxes) {
   for (const Point3& corner : box.corners()) {
    const auto p = transform(clip, corner);
    ASSERT_GT(p[3], 0.0) << "corner behind the camera";
    const double x = p[0] / p[3], y = p[1] / p[3], z = p[2] / p[3];
    EXPECT_GT(z, -1.0) << "corner before the near plane";
    EXPECT_LT(z, 1.0) << "corner beyond the far plane";
    minX = std::min(minX, x), maxX = std::max(maxX, x);
    minY = std::min(minY, y), maxY = std::max(maxY, y);
   }
  }
  const double tolerance = 1e-6;
  EXPECT_LE(maxX, kFrameFill + tolerance);
  EXPECT_GE(minX, -kFrameFill - tolerance);
  EXPECT_LE(maxY, kFrameFill + tolerance);
  EXPECT_GE(minY, -kFrameFill - tolerance);
  EXPECT_NEAR(minX + maxX, 0.0, tolerance) << "not centred across";
  EXPECT_NEAR(minY + maxY, 0.0, tolerance) << "not centred up and down";
  EXPECT_NEAR(std::max(maxX, maxY), kFrameFill, tolerance) << "not tight";
}

// The vertical field of view asked for is the one the projection has.
TEST_P(Framing, KeepsTheFieldOfView) {
  const FramingCase& c = GetParam();
  if (c.angles.top) GTEST_SKIP() << "orthographic";
  const Camera camera = frameBoxes(c.boxes, c.angles, c.aspect);
  const double tanHalf = std::tan(c.angles.fovDegrees * std::numbers::pi / 360.0);
  EXPECT_NEAR(camera.projection[5] * tanHalf, 1.0, 1e-6);            // row 1, column 1
  EXPECT_NEAR(camera.projection[0] * tanHalf * c.aspect, 1.0, 1e-6);  // row 0, column 0
}

INSTANTIATE_TEST_SUITE_P(Views, Framing, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<FramingCase>& info) {
                           std::string name = info.param.name;
                           std::replace_if(name.begin(), name.end(),
                                           [](char ch) { return !std::isalnum(ch); }, '_');
                           return name;
                         });

// The tower's own box lets the camera come closer than the box around
// plain and tower: its top does not stretch over the whole plain.
TEST(Framing, BlocksFrameCloserThanTheirBoundingBox) {
  const SceneBox both{kPlain.min, {kPlain.max[0], kTower.max[1], kPlain.max[2]}};
  const auto distance = [](const Camera& camera) { return -camera.modelview[14]; };
  EXPECT_LT(distance(frameBoxes(kPlainAndTower, {}, 1.0)),
            0.97 * distance(frameBox(both, {}, 1.0)));
}

// A relief without extent across the view still gets a finite camera (and
// shows nothing).
TEST(Framing, APointGetsAFiniteCamera) {
  const SceneBox point = reliefBox(1, 1, 3, 3, 1.0f);
  for (const CameraAngles& angles : {CameraAngles{}, topDown(0)}) {
    const Camera camera = frameBox(point, angles, 1.0);
    for (const Matrix4* m : {&camera.projection, &camera.modelview}) {
      EXPECT_TRUE(std::all_of(m->begin(), m->end(), [](double v) { return std::isfinite(v); }));
    }
  }
}

// A flat map lifted to the top of the 32-bit range: in perspective the
// heights' rounding in single precision moves it by many pixels, seen
// straight down without perspective they play no part in the picture.
TEST(Framing, MeasuresSinglePrecisionRounding) {
  const SceneBox lifted = reliefBox(256, 256, 200, 200, 1e9f);
  EXPECT_GT(frameBox(lifted, {}, 1.0).roundingShare, 0.01);
  EXPECT_GT(frameBox(lifted, turned(0, 90, 34), 1.0).roundingShare, 0.01);
  EXPECT_LT(frameBox(lifted, topDown(0), 1.0).roundingShare, 1e-5);
  EXPECT_LT(frameBox(kMap512, {}, 4.0 / 3.0).roundingShare, 1e-5);
  EXPECT_LT(frameBox(kTall, turned(30, 20, 34), 4.0 / 3.0).roundingShare, 1e-5);
}

// Where a flat map's sides land in the picture: x, y and depth (w) of the
// middle of row 0's edge, row `rows`' edge, column 0's and column `cols`'.
struct Sides {
  std::array<double, 4> row0, rowLast, col0, colLast;
};

Sides sidesOf(const CameraAngles& angles) {
  const SceneBox box = reliefBox(64, 64, 0, 0, 1.0f);
  const Camera camera = frameBox(box, angles, 1.0);
  const Matrix4 clip = camera.projection * camera.modelview;
  const auto at = [&](double x, double z) {
    auto p = transform(clip, {x, 0, z});
    return std::array<double, 4>{p[0] / p[3], p[1] / p[3], p[2] / p[3], p[3]};
  };
  return {at(32, 0), at(-32, 0), at(0, -32), at(0, 32)};
}

TEST(FramingOrientation, DefaultViewHasRow0AtTheBackAndColumn0OnTheLeft) {
  const Sides s = sidesOf({});
  EXPECT_GT(s.row0[3], s.rowLast[3]);  // farther from the camera
  EXPECT_GT(s.row0[1], s.rowLast[1]);  // higher in the picture
  EXPECT_LT(s.col0[0], s.colLast[0]);
}

TEST(FramingOrientation, AzimuthTurnsTheMapCounterClockwise) {
  const Sides s = sidesOf(turned(90, 42, 34));
  EXPECT_LT(s.row0[0], s.rowLast[0]);  // row 0 on the left
  EXPECT_LT(s.col0[1], s.colLast[1]);  // column 0 at the front, lower
  EXPECT_LT(s.col0[3], s.colLast[3]);
}

TEST(FramingOrientation, TopViewHasRow0AtTheTopAndColumn0OnTheLeft) {
  for (const CameraAngles& angles : {topDown(0), turned(0, 90, 34)}) {
    const Sides s = sidesOf(angles);
    EXPECT_GT(s.row0[1], s.rowLast[1]);
    EXPECT_LT(s.col0[0], s.colLast[0]);
    EXPECT_NEAR(s.row0[0], 0.0, 1e-9);
    EXPECT_NEAR(s.col0[1], 0.0, 1e-9);
  }
  // Straight down, the heights play no part in the picture's x and y.
  const Matrix4 modelview = frameBox(kMap512, topDown(0), 1.0).modelview;
  EXPECT_EQ(modelview[4], 0.0);  // row 0, column 1
  EXPECT_EQ(modelview[5], 0.0);  // row 1, column 1
  // The top view is orthographic: the map's sides fill the picture's.
  const Sides s = sidesOf(topDown(0));
  EXPECT_NEAR(s.row0[1], kFrameFill, 1e-9);
  EXPECT_NEAR(s.colLast[0], kFrameFill, 1e-9);
  EXPECT_DOUBLE_EQ(s.row0[3], 1.0);
}

}  // namespace
}  // namespace qz::tool
