/*
 * Checks the interactive camera, which starts from a framing of the relief and is then orbited,
 * zoomed, panned or reframed. The tests mostly project known scene points through the resulting
 * matrices and compare pixels and depths, in perspective and in the top view alike. The last two
 * cover the way back, from a pixel and its depth to the scene, and the matrix inverse.
 */
#include "render/view_camera.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace qz::tool {
namespace {

constexpr std::int32_t kWidth = 320, kHeight = 240;
constexpr double kAspect = double(kWidth) / kHeight;

// A 512 x 512 relief in four blocks of different heights.
std::vector<SceneBox> relief() {
  // The four blocks meet at row and column 256 and differ in height, so the relief is not
  // symmetric and a mixed-up side would show.
  return {blockBox(512, 512, {0, 256, 0, 256, 100, 140}, 0.5f),
          blockBox(512, 512, {0, 256, 256, 512, 90, 200}, 0.5f),
          blockBox(512, 512, {256, 512, 0, 256, 0, 120}, 0.5f),
          blockBox(512, 512, {256, 512, 256, 512, 60, 255}, 0.5f)};
}

CameraAngles perspectiveAngles() { return {}; }
CameraAngles topAngles() { return {0.0, 42.0, 34.0, true}; }

// Pixel x, y (from the top left) and depth of a scene point.
std::array<double, 3> project(const Camera& c, const Point3& p, double width = kWidth,
                              double height = kHeight) {
  // Dividing by w gives -1 to 1 on each axis. Pixel y is flipped because it counts downwards, and
  // depth is moved to 0 to 1, the form in which the unproject test passes it back.
  const auto q = transform(c.projection * c.modelview, p);
  return {(q[0] / q[3] + 1.0) / 2.0 * width, (1.0 - q[1] / q[3]) / 2.0 * height,
          (q[2] / q[3] + 1.0) / 2.0};
}

std::vector<Point3> allCorners() {
  std::vector<Point3> all;
  for (const SceneBox& box : relief()) {
    for (const Point3& p : box.corners()) all.push_back(p);
  }
  return all;
}

// Every corner of the relief between the near and far planes, but those
// behind or right before a camera that came into the relief.
void expectReliefInDepth(const Camera& c) {
  for (const Point3& p : allCorners()) {
    const auto q = transform(c.projection * c.modelview, p);
    if (q[3] <= c.distance / 256.0) continue;  // perspective; the top view's w is 1
    const double depth = q[2] / q[3];
    EXPECT_GT(depth, -1.0);
    EXPECT_LT(depth, 1.0);
  }
}

TEST(ViewCamera, OpensOnThePreviewsCameraBitForBit) {
  const auto boxes = relief();
  for (const CameraAngles& angles : {perspectiveAngles(), topAngles()}) {
    const ViewCamera view(frameView(boxes, angles, kAspect));
    const Camera preview = frameBoxes(boxes, angles, kAspect);
    // Exact equality is meant here: before any movement the view must not differ from the preview
    // even by rounding.
    EXPECT_EQ(view.camera(kAspect).projection, preview.projection);
    EXPECT_EQ(view.camera(kAspect).modelview, preview.modelview);
  }
}

TEST(ViewCamera, OrbitTurnsByTheDragAndHoldsTheElevationToTheSky) {
  ViewCamera view(frameView(relief(), perspectiveAngles(), kAspect));
  // A pixel of drag is 0.4 degrees, so 10 across gives azimuth 4 and 5 down raises the elevation
  // from 42 to 44.
  view.orbit(10, 5);
  EXPECT_DOUBLE_EQ(view.pose().angles.azimuthDegrees, 4.0);
  EXPECT_DOUBLE_EQ(view.pose().angles.elevationDegrees, 44.0);
  view.orbit(0, 1000);
  EXPECT_EQ(view.pose().angles.elevationDegrees, 90.0);
  view.orbit(0, -10000);
  EXPECT_EQ(view.pose().angles.elevationDegrees, 0.0);
  view.orbit(450, 0);  // 4 + 180 degrees: once round and back to -176
  EXPECT_DOUBLE_EQ(view.pose().angles.azimuthDegrees, -176.0);

  ViewCamera top(frameView(relief(), topAngles(), kAspect));
  // In the top view only the azimuth follows the drag, 25 * 0.4 = 10 degrees; the vertical part is
  // ignored.
  top.orbit(25, 300);
  EXPECT_DOUBLE_EQ(top.pose().angles.azimuthDegrees, 10.0);
  EXPECT_EQ(top.pose().angles.elevationDegrees, 42.0);
  EXPECT_TRUE(top.pose().angles.top);
}

TEST(ViewCamera, KeepsTheWholeReliefBetweenNearAndFarFromAnySideAndDistance) {
  for (const CameraAngles& angles : {perspectiveAngles(), topAngles()}) {
    ViewCamera view(frameView(relief(), angles, kAspect));
    // Twelve turns of 30 degrees go once round. The elevation rises by 9.2 each time, reaching 88
    // after five turns and held at 90 from the sixth.
    for (int turn = 0; turn < 12; ++turn) {
      view.orbit(75, 23);  // 30 degrees round, up to the zenith and past it
      for (double steps : {0.0, 40.0, -60.0}) {
        // Zoom and pan act on a copy, so they do not pile up from one distance to the next while
        // the orbit does.
        ViewCamera moved = view;
        moved.zoom(steps);
        moved.pan(200, -150, kWidth, kHeight);
        expectReliefInDepth(moved.camera(kAspect));
      }
    }
  }
}

TEST(ViewCamera, PanMovesThePointLookedAtWithTheCursor) {
  for (const CameraAngles& angles : {perspectiveAngles(), topAngles()}) {
    ViewCamera view(frameView(relief(), angles, kAspect));
    view.orbit(30, -12);
    view.zoom(3);
    // The scene point is kept from before the pan, since panning gives the camera a new target. In
    // perspective only points at the target's depth follow the cursor exactly, so no other point
    // would do here.
    const Point3 target = view.camera(kAspect).target;
    const auto before = project(view.camera(kAspect), target);
    view.pan(37, -21, kWidth, kHeight);
    const auto after = project(view.camera(kAspect), target);
    EXPECT_NEAR(after[0] - before[0], 37.0, 1e-6);
    EXPECT_NEAR(after[1] - before[1], -21.0, 1e-6);
  }
}

// The width and height in pixels of the relief's corners in the picture.
std::array<double, 2> pictureExtent(const Camera& c, double width, double height) {
  // The start values lie beyond any pixel, so the first corner replaces all four.
  double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
  for (const Point3& p : allCorners()) {
    const auto q = project(c, p, width, height);
    x0 = std::min(x0, q[0]), x1 = std::max(x1, q[0]), y0 = std::min(y0, q[1]), y1 = std::max(y1, q[1]);
  }
  return {x1 - x0, y1 - y0};
}

TEST(ViewCamera, ZoomBringsTheReliefCloserAndBackWithinItsLimits) {
  for (const CameraAngles& angles : {perspectiveAngles(), topAngles()}) {
    ViewCamera view(frameView(relief(), angles, kAspect));
    const auto framed = pictureExtent(view.camera(kAspect), kWidth, kHeight);
    view.zoom(2);
    const auto closer = pictureExtent(view.camera(kAspect), kWidth, kHeight);
    EXPECT_GT(closer[1], framed[1] * 1.2);
    view.zoom(-2);
    // Two steps in and two out must cancel, but only up to rounding. The limits below are compared
    // exactly, because the zoom is held to those very constants.
    EXPECT_NEAR(view.pose().zoom, 1.0, 1e-12);
    view.zoom(1000);
    EXPECT_EQ(view.pose().zoom, kNearestZoom);
    view.zoom(-1000);
    EXPECT_EQ(view.pose().zoom, kFarthestZoom);
  }
}

TEST(ViewCamera, AnotherAspectKeepsThePicturesHeightAndWidensItsWidth) {
  for (const CameraAngles& angles : {perspectiveAngles(), topAngles()}) {
    const ViewCamera view(frameView(relief(), angles, kAspect));
    const auto framed = pictureExtent(view.camera(kAspect), kWidth, kHeight);
    // Twice as wide: the same height in pixels, the same width in pixels (no stretch).
    const auto wide = pictureExtent(view.camera(2 * kAspect), 2 * kWidth, kHeight);
    // The tolerance is relative, a millionth of the framed size, as the extents are hundreds of
    // pixels rather than around 1.
    EXPECT_NEAR(wide[0], framed[0], 1e-6 * framed[0]);
    EXPECT_NEAR(wide[1], framed[1], 1e-6 * framed[1]);
  }
}

TEST(ViewCamera, ReframingReturnsToTheFramingsCamera) {
  const ViewFraming framing = frameView(relief(), perspectiveAngles(), kAspect);
  ViewCamera view(framing);
  view.orbit(100, 40), view.zoom(5), view.pan(10, 10, kWidth, kHeight);
  // Nothing of the orbit, zoom or pan may survive, hence the exact comparison with the framing's
  // own matrices.
  view.reframe(framing);
  EXPECT_EQ(view.camera(kAspect).modelview, framing.camera.modelview);
  EXPECT_EQ(view.camera(kAspect).projection, framing.camera.projection);
}

TEST(Unproject, GivesBackTheScenePointAtAPixelAndDepth) {
  for (const CameraAngles& angles : {perspectiveAngles(), topAngles()}) {
    ViewCamera view(frameView(relief(), angles, kAspect));
    view.orbit(20, 10);
    const Camera c = view.camera(kAspect);
    // The points lie inside the relief's footprint, which reaches 256 to each side; the last one
    // is almost at a corner.
    for (const Point3& p : {Point3{0, 50, 0}, Point3{-200, 10, 180}, Point3{255, 120, -256}}) {
      const auto q = project(c, p);
      const auto back = unproject(c, kWidth, kHeight, q[0], q[1], q[2]);
      ASSERT_TRUE(back);
      for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR((*back)[i], p[i], 1e-6);
    }
    // Depth 1 is the far plane, where nothing was drawn, so there is no scene point to give back.
    EXPECT_FALSE(unproject(c, kWidth, kHeight, 10, 10, 1.0));  // the sky
  }
}

TEST(Inverse, UndoesAMatrixAndMarksASingularOne) {
  const Camera c = frameBoxes(relief(), {30.0, 20.0, 50.0, false}, kAspect);
  const Matrix4 m = c.projection * c.modelview;
  const Matrix4 product = m * inverse(m);
  // Indices 0, 5, 10 and 15 are the diagonal, whichever way the matrix is stored.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(product[std::size_t(i)], i % 5 == 0 ? 1.0 : 0.0, 1e-9);
  Matrix4 singular{};
  // With a single nonzero element the determinant is 0. The inverse reports that through NaN,
  // which callers have to test for.
  singular[0] = 1;
  EXPECT_TRUE(std::isnan(inverse(singular)[0]));
}

}  // namespace
}  // namespace qz::tool
