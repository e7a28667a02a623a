#include "relief_camera.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace qz::tool {
namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

Matrix4 identity() { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}; }

double& at(Matrix4& m, int row, int col) { return m[std::size_t(col * 4 + row)]; }
double at(const Matrix4& m, int row, int col) { return m[std::size_t(col * 4 + row)]; }

Matrix4 translation(const Point3& t) {
  Matrix4 m = identity();
  for (int i = 0; i < 3; ++i) at(m, i, 3) = t[std::size_t(i)];
  return m;
}

// A right-handed turn by `degrees` about axis 0 (x) or 1 (y), as glRotate.
Matrix4 rotation(int axis, double degrees) {
  const double c = std::cos(degrees * kRadiansPerDegree), s = std::sin(degrees * kRadiansPerDegree);
  const int a = axis == 0 ? 1 : 2, b = axis == 0 ? 2 : 0;  // the plane turned, a towards b
  Matrix4 m = identity();
  at(m, a, a) = c, at(m, a, b) = -s;
  at(m, b, a) = s, at(m, b, b) = c;
  return m;
}

// Row 0 at the back and column 0 on the left before the map is turned by
// the azimuth; the elevation then tilts the camera up over the map.
Matrix4 viewRotation(const CameraAngles& angles) {
  const double elevation = angles.top ? 90.0 : angles.elevationDegrees;
  return rotation(0, elevation) * rotation(1, 90.0 + angles.azimuthDegrees);
}

// A rectangle in the picture plane: eye x and y (orthographic) or their
// ratios to the depth (perspective).
struct Extent {
  double minX, maxX, minY, maxY;
  double width() const { return maxX - minX; }
  double height() const { return maxY - minY; }
};

Point3 centreOf(const SceneBox& box) {
  Point3 c{};
  for (std::size_t i = 0; i < 3; ++i) c[i] = (box.min[i] + box.max[i]) / 2.0;
  return c;
}

// Corners relative to the box's centre, in eye orientation. The box is
// symmetric about its centre, so these come in pairs p and -p.
std::array<Point3, 8> eyeCorners(const SceneBox& box, const Matrix4& rotationOnly) {
  std::array<Point3, 8> eye{};
  const auto corners = box.corners();
  const Point3 centre = centreOf(box);
  for (std::size_t k = 0; k < 8; ++k) {
    Point3 p{};
    for (std::size_t i = 0; i < 3; ++i) p[i] = corners[k][i] - centre[i];
    const auto q = transform(rotationOnly, p);
    eye[k] = {q[0], q[1], q[2]};
  }
  return eye;
}

// The picture-plane extent of the corners seen from `distance` along +z,
// in units of tan(angle off the axis).
Extent perspectiveExtent(const std::array<Point3, 8>& eye, double distance) {
  Extent e{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (const Point3& p : eye) {
    const double depth = distance - p[2];
    e.minX = std::min(e.minX, p[0] / depth), e.maxX = std::max(e.maxX, p[0] / depth);
    e.minY = std::min(e.minY, p[1] / depth), e.maxY = std::max(e.maxY, p[1] / depth);
  }
  return e;
}

Matrix4 frustumWindow(const Extent& window, double nearPlane, double farPlane) {
  // Maps tan-space window [minX, maxX] x [minY, maxY] to [-1, 1].
  Matrix4 m{};
  at(m, 0, 0) = 2.0 / window.width();
  at(m, 0, 2) = (window.maxX + window.minX) / window.width();
  at(m, 1, 1) = 2.0 / window.height();
  at(m, 1, 2) = (window.maxY + window.minY) / window.height();
  at(m, 2, 2) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  at(m, 2, 3) = -2.0 * farPlane * nearPlane / (farPlane - nearPlane);
  at(m, 3, 2) = -1.0;
  return m;
}

Matrix4 orthoWindow(const Extent& window, double nearPlane, double farPlane) {
  Matrix4 m = identity();
  at(m, 0, 0) = 2.0 / window.width();
  at(m, 0, 3) = -(window.maxX + window.minX) / window.width();
  at(m, 1, 1) = 2.0 / window.height();
  at(m, 1, 3) = -(window.maxY + window.minY) / window.height();
  at(m, 2, 2) = -2.0 / (farPlane - nearPlane);
  at(m, 2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
  return m;
}

// The picture's window around an extent: the extent centred, grown to the
// picture's aspect, and grown again so that it fills kFrameFill of it.
Extent windowAround(const Extent& e, double aspect) {
  const double halfHeight = std::max(e.height() / 2.0, e.width() / 2.0 / aspect) / kFrameFill;
  const double halfWidth = halfHeight * aspect;
  const double cx = (e.minX + e.maxX) / 2.0, cy = (e.minY + e.maxY) / 2.0;
  return {cx - halfWidth, cx + halfWidth, cy - halfHeight, cy + halfHeight};
}

// Float's 24-bit significand: OpenGL transforms in single precision, so
// eye depths of a scene this large are only known to about this much.
double singlePrecisionSlack(const SceneBox& box, double distance) {
  double largest = distance;
  for (std::size_t i = 0; i < 3; ++i) {
    largest = std::max({largest, std::abs(box.min[i]), std::abs(box.max[i])});
  }
  return largest * 0x1p-20;
}

Camera orthographic(const SceneBox& box, const Matrix4& turn, double aspect) {
  const auto eye = eyeCorners(box, turn);
  Extent e{0, 0, 0, 0};
  double deepest = 0;
  for (const Point3& p : eye) {
    e.minX = std::min(e.minX, p[0]), e.maxX = std::max(e.maxX, p[0]);
    e.minY = std::min(e.minY, p[1]), e.maxY = std::max(e.maxY, p[1]);
    deepest = std::max(deepest, std::abs(p[2]));
  }
  const double reach = deepest * 1.01 + 1.0 + singlePrecisionSlack(box, 0.0);
  const Point3 c = centreOf(box);
  return {orthoWindow(windowAround(e, aspect), -reach, reach),
          turn * translation({-c[0], -c[1], -c[2]})};
}

// The nearest distance from the box's centre at which the corners' extent
// spans at most 2 tanHalfX by 2 tanHalfY; every corner's projection moves towards the axis as the
// camera backs away, so the extent shrinks with distance.
double fittingDistance(const std::array<Point3, 8>& eye, double tanHalfX, double tanHalfY) {
  double closest = 0, farEnough = 0;
  for (const Point3& p : eye) {
    closest = std::max(closest, p[2]);
    farEnough = std::max({farEnough, p[2] + std::abs(p[0]) / tanHalfX,
                          p[2] + std::abs(p[1]) / tanHalfY});
  }
  if (!(farEnough > closest)) return closest + 1.0;  // a box with no extent across the view
  const auto fits = [&](double distance) {
    const Extent e = perspectiveExtent(eye, distance);
    return e.width() <= 2.0 * tanHalfX && e.height() <= 2.0 * tanHalfY;
  };
  double lo = closest, hi = farEnough;  // hi fits; lo does not
  for (int i = 0; i < 200 && hi - lo > 1e-12 * hi; ++i) {
    const double mid = lo + (hi - lo) / 2.0;
    (fits(mid) ? hi : lo) = mid;
  }
  return hi;
}

Camera perspective(const SceneBox& box, const CameraAngles& angles, const Matrix4& turn,
                   double aspect) {
  const auto eye = eyeCorners(box, turn);
  const double tanHalfY = std::tan(angles.fovDegrees * kRadiansPerDegree / 2.0);
  const double distance =
      fittingDistance(eye, kFrameFill * tanHalfY * aspect, kFrameFill * tanHalfY);
  double nearest = std::numeric_limits<double>::max(), farthest = 0;
  for (const Point3& p : eye) {
    nearest = std::min(nearest, distance - p[2]);
    farthest = std::max(farthest, distance - p[2]);
  }
  const double slack = singlePrecisionSlack(box, distance);
  const double nearPlane = std::max(nearest / 2.0 - slack, nearest / 64.0);
  const double farPlane = farthest * 1.01 + slack + 1.0;
  const Point3 c = centreOf(box);
  const Matrix4 modelview =
      translation({0, 0, -distance}) * turn * translation({-c[0], -c[1], -c[2]});
  return {frustumWindow(windowAround(perspectiveExtent(eye, distance), aspect), nearPlane, farPlane),
          modelview};
}

// round(n / 2), ties to even, as the library rounds the map's half sides.
double halfSide(std::int32_t n) {
  const std::int64_t half = std::int64_t{n} / 2;
  return double(n % 2 == 0 || half % 2 == 0 ? half : half + 1);
}

double scaledLevel(std::int32_t level, float exaggeration) {
  const double y = std::nearbyint(double(level) * double(exaggeration));
  return std::clamp(y, double(std::numeric_limits<std::int32_t>::min()),
                    double(std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
  Matrix4 m{};
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(a, r, k) * at(b, k, c);
      at(m, r, c) = sum;
    }
  }
  return m;
}

std::array<double, 4> transform(const Matrix4& a, const Point3& p) {
  std::array<double, 4> out{};
  for (int r = 0; r < 4; ++r) {
    out[std::size_t(r)] = at(a, r, 0) * p[0] + at(a, r, 1) * p[1] + at(a, r, 2) * p[2] + at(a, r, 3);
  }
  return out;
}

std::array<Point3, 8> SceneBox::corners() const {
  std::array<Point3, 8> all{};
  for (std::size_t k = 0; k < 8; ++k) {
    all[k] = {(k & 1) ? max[0] : min[0], (k & 2) ? max[1] : min[1], (k & 4) ? max[2] : min[2]};
  }
  return all;
}

SceneBox reliefBox(std::int32_t rows, std::int32_t cols, std::int32_t lowestLevel,
                   std::int32_t highestLevel, float exaggeration) {
  const double x = halfSide(rows), z = halfSide(cols);
  const double y0 = scaledLevel(lowestLevel, exaggeration), y1 = scaledLevel(highestLevel, exaggeration);
  return {{-x, std::min(y0, y1), -z}, {x, std::max(y0, y1), z}};
}

Camera frameBox(const SceneBox& box, const CameraAngles& angles, double aspect) {
  const Matrix4 turn = viewRotation(angles);
  return angles.top ? orthographic(box, turn, aspect) : perspective(box, angles, turn, aspect);
}

}  // namespace qz::tool
