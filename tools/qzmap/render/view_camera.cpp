/*
 * Turns mouse input into a pose relative to a stored framing, and that pose into a projection and
 * a modelview matrix on demand. Orbit, pan and zoom change only the pose; camera() rebuilds both
 * matrices from framing and pose at each call, so rounding does not pile up in the matrices. Pan
 * itself asks camera() for the current scale, so it follows the zoom. Unprojecting goes the other
 * way, from a pixel and its depth back to the scene through the inverted matrix product.
 */
#include "render/view_camera.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qz::tool {
namespace {

// Matrices are column-major, as OpenGL takes them: row 0, column 3 is element 12, the x
// translation.
double& at(Matrix4& m, int row, int col) { return m[std::size_t(col * 4 + row)]; }
double at(const Matrix4& m, int row, int col) { return m[std::size_t(col * 4 + row)]; }

Matrix4 translation(const Point3& t) {
  return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, t[0], t[1], t[2], 1};
}

double length(const Point3& p) { return std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]); }

Point3 plus(const Point3& a, const Point3& b) { return {a[0] + b[0], a[1] + b[1], a[2] + b[2]}; }

bool sameAngles(const CameraAngles& a, const CameraAngles& b) {
  return a.azimuthDegrees == b.azimuthDegrees && a.elevationDegrees == b.elevationDegrees &&
         a.fovDegrees == b.fovDegrees && a.top == b.top;
}

// The depth row of the projection for eye depths near..far (perspective)
// or for eye z from -reach to reach about the target (top view).
void setDepthRange(Matrix4& p, bool orthographic, double nearPlane, double farPlane) {
  if (orthographic) {
    at(p, 2, 2) = -2.0 / (farPlane - nearPlane);
    at(p, 2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  } else {
    at(p, 2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    at(p, 2, 3) = -2.0 * farPlane * nearPlane / (farPlane - nearPlane);
  }
}

}  // namespace

// Gives 0 for no boxes.
double reachFrom(std::span<const SceneBox> boxes, const Point3& centre) {
  double reach = 0.0;
  for (const SceneBox& box : boxes) {
    for (const Point3& p : box.corners()) {
      reach = std::max(reach, length({p[0] - centre[0], p[1] - centre[1], p[2] - centre[2]}));
    }
  }
  return reach;
}

ViewFraming frameView(std::span<const SceneBox> boxes, const CameraAngles& angles, double aspect) {
  const Camera camera = frameBoxes(boxes, angles, aspect);
  // The radius is measured from the camera's target, not the boxes' middle, because camera()
  // places its depth planes about that target.
  return {camera, angles, aspect, reachFrom(boxes, camera.target)};
}

void ViewCamera::reframe(const ViewFraming& framing) {
  framing_ = framing;
  pose_ = ViewPose{framing.angles, 1.0, {}};
}

void ViewCamera::orbit(double dxPixels, double dyPixels) {
  CameraAngles& a = pose_.angles;
  // Wraps into -180..180, so long dragging loses no precision: 170 degrees and 50 pixels give 190,
  // kept as -170.
  a.azimuthDegrees = std::remainder(a.azimuthDegrees + dxPixels * kDegreesPerPixel, 360.0);
  if (!a.top) {
    a.elevationDegrees = std::clamp(a.elevationDegrees + dyPixels * kDegreesPerPixel, 0.0, 90.0);
  }
}

void ViewCamera::pan(double dxPixels, double dyPixels, std::int32_t width, std::int32_t height) {
  const Camera now = camera(double(width) / double(height));
  // Eye units per normalised device unit at the depth of the target.
  const double depth = pose_.angles.top ? 1.0 : now.distance;
  const double eyeX = 2.0 * dxPixels / width * depth / at(now.projection, 0, 0);
  const double eyeY = -2.0 * dyPixels / height * depth / at(now.projection, 1, 1);
  // The turn's inverse is its transpose: eye x and y back to scene axes.
  const Matrix4 turn = viewRotation(pose_.angles);
  for (int i = 0; i < 3; ++i) {
    // Rows 0 and 1 of the turn are the eye's x and y axes in the scene. The target moves against
    // the drag, so the map moves with it.
    pose_.pan[std::size_t(i)] -= at(turn, 0, i) * eyeX + at(turn, 1, i) * eyeY;
  }
}

void ViewCamera::zoom(double steps) {
  // The clamped value is what is stored, so steps past a limit are not owed back: the first step
  // the other way acts at once.
  pose_.zoom = std::clamp(pose_.zoom * std::pow(kZoomPerStep, steps), kNearestZoom, kFarthestZoom);
}

Camera ViewCamera::camera(double aspect) const {
  // Compared exactly, since recomputed matrices could differ in the last bits.
  if (sameAngles(pose_.angles, framing_.angles) && pose_.zoom == 1.0 &&
      pose_.pan == Point3{} && aspect == framing_.aspect) {
    return framing_.camera;
  }
  const bool top = pose_.angles.top;
  Camera c = framing_.camera;
  c.target = plus(framing_.camera.target, pose_.pan);
  // The picture's vertical extent stays at any aspect; the top view's
  // zoom narrows its window.
  for (int col = 0; col < 4; ++col) {
    // A framing of 4:3 shown at 16:9 scales x by 0.75, so more is seen at the sides.
    at(c.projection, 0, col) *= framing_.aspect / aspect;
    if (top) at(c.projection, 0, col) /= pose_.zoom, at(c.projection, 1, col) /= pose_.zoom;
  }
  // Every depth the relief can take from any side, whatever the pan.
  const double reach = framing_.radius + length(pose_.pan) + 1.0;
  const Matrix4 turn = viewRotation(pose_.angles);
  const Matrix4 toTarget = translation({-c.target[0], -c.target[1], -c.target[2]});
  if (top) {
    setDepthRange(c.projection, true, -reach, reach);
    c.modelview = turn * toTarget;
    c.distance = 0.0;
  } else {
    c.distance = framing_.camera.distance * pose_.zoom;
    // Once the eye is inside the sphere the difference turns negative, but a perspective near
    // plane must be positive. Distance 100 and reach 150 give near 0.39 and far 250.
    setDepthRange(c.projection, false, std::max(c.distance - reach, c.distance / 256.0),
                  c.distance + reach);
    // Read right to left: target to the origin, turn, then back from the eye along -z.
    c.modelview = translation({0, 0, -c.distance}) * turn * toTarget;
  }
  return c;
}

// Gauss-Jordan elimination with partial pivoting.
Matrix4 inverse(const Matrix4& m) {
  Matrix4 a = m, inv{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  for (int col = 0; col < 4; ++col) {
    int pivot = col;
    for (int r = col + 1; r < 4; ++r) {
      if (std::abs(at(a, r, col)) > std::abs(at(a, pivot, col))) pivot = r;
    }
    if (at(a, pivot, col) == 0.0) {
      inv.fill(std::numeric_limits<double>::quiet_NaN());
      return inv;
    }
    for (int k = 0; k < 4; ++k) {
      std::swap(at(a, col, k), at(a, pivot, k));
      std::swap(at(inv, col, k), at(inv, pivot, k));
    }
    const double scale = 1.0 / at(a, col, col);
    for (int k = 0; k < 4; ++k) at(a, col, k) *= scale, at(inv, col, k) *= scale;
    for (int r = 0; r < 4; ++r) {
      if (r == col) continue;
      // Saved first, because the loop overwrites this element when k reaches col.
      const double f = at(a, r, col);
      for (int k = 0; k < 4; ++k) {
        at(a, r, k) -= f * at(a, col, k);
        at(inv, r, k) -= f * at(inv, col, k);
      }
    }
  }
  return inv;
}

std::optional<Point3> unproject(const Camera& camera, std::int32_t width, std::int32_t height,
                                double x, double y, double depth) {
  // Written as a negation so that a NaN depth is turned away too.
  if (!(depth < 1.0)) return std::nullopt;
  const Matrix4 toScene = inverse(camera.projection * camera.modelview);
  const Point3 ndc{2.0 * x / width - 1.0, 1.0 - 2.0 * y / height, 2.0 * depth - 1.0};
  const auto p = transform(toScene, ndc);
  // A singular product arrives here as NaN and gives no point.
  if (!(p[3] != 0.0) || !std::isfinite(p[3])) return std::nullopt;
  return Point3{p[0] / p[3], p[1] / p[3], p[2] / p[3]};
}

}  // namespace qz::tool
