#include "render/relief_camera.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "qz/map_rules.h"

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

// cos and sin of an angle in degrees, exact at quarter turns: a straight
// view must not mix a trace of the heights into the picture's x and y.
std::array<double, 2> cosSin(double degrees) {
  const double turns = degrees / 90.0;
  if (turns == std::floor(turns)) {
    constexpr std::array<double, 2> kQuarters[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    return kQuarters[std::size_t(std::fmod(std::fmod(turns, 4.0) + 4.0, 4.0))];
  }
  return {std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree)};
}

// A right-handed turn by `degrees` about axis 0 (x) or 1 (y), as glRotate.
Matrix4 rotation(int axis, double degrees) {
  const auto [c, s] = cosSin(degrees);
  const int a = axis == 0 ? 1 : 2, b = axis == 0 ? 2 : 0;  // the plane turned, a towards b
  Matrix4 m = identity();
  at(m, a, a) = c, at(m, a, b) = -s;
  at(m, b, a) = s, at(m, b, b) = c;
  return m;
}

// A rectangle in the picture plane: eye x and y (orthographic) or their
// ratios to the depth (perspective).
struct Extent {
  double minX, maxX, minY, maxY;
  double width() const { return maxX - minX; }
  double height() const { return maxY - minY; }
};

using Points = std::vector<Point3>;

Points cornersOf(std::span<const SceneBox> boxes) {
  Points all;
  for (const SceneBox& box : boxes) {
    for (const Point3& corner : box.corners()) all.push_back(corner);
  }
  return all;
}

// The camera looks at the point of the boxes nearest to the middle of
// their bounding box. It lies inside their convex hull, so its projection
// lies inside theirs, whatever the view.
Point3 targetOf(std::span<const SceneBox> boxes) {
  SceneBox all = boxes.front();
  for (const SceneBox& box : boxes) {
    for (std::size_t i = 0; i < 3; ++i) {
      all.min[i] = std::min(all.min[i], box.min[i]), all.max[i] = std::max(all.max[i], box.max[i]);
    }
  }
  Point3 middle{}, best{};
  for (std::size_t i = 0; i < 3; ++i) middle[i] = (all.min[i] + all.max[i]) / 2.0;
  double bestDistance = std::numeric_limits<double>::infinity();
  for (const SceneBox& box : boxes) {
    Point3 p{};
    double distance = 0;
    for (std::size_t i = 0; i < 3; ++i) {
      p[i] = std::clamp(middle[i], box.min[i], box.max[i]);
      distance += (p[i] - middle[i]) * (p[i] - middle[i]);
    }
    if (distance < bestDistance) best = p, bestDistance = distance;
  }
  return best;
}

// The points relative to `centre`, turned to the eye's orientation.
Points eyePoints(const Points& points, const Point3& centre, const Matrix4& rotationOnly) {
  Points eye;
  eye.reserve(points.size());
  for (const Point3& point : points) {
    const auto q = transform(rotationOnly, {point[0] - centre[0], point[1] - centre[1],
                                            point[2] - centre[2]});
    eye.push_back({q[0], q[1], q[2]});
  }
  return eye;
}

// The picture-plane extent of the points seen from `distance` along +z,
// in units of tan(angle off the axis).
Extent perspectiveExtent(const Points& eye, double distance) {
  Extent e{std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
           std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  for (const Point3& p : eye) {
    const double depth = distance - p[2];
    e.minX = std::min(e.minX, p[0] / depth), e.maxX = std::max(e.maxX, p[0] / depth);
    e.minY = std::min(e.minY, p[1] / depth), e.maxY = std::max(e.maxY, p[1] / depth);
  }
  return e;
}

// As glFrustum, for the window [minX, maxX] x [minY, maxY] given as
// ratios of x and y to the depth.
Matrix4 frustumWindow(const Extent& window, double nearPlane, double farPlane) {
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
// A point (a map of one cell's corner) gets a window of 1 around it.
Extent windowAround(const Extent& e, double aspect) {
  double halfHeight = std::max(e.height() / 2.0, e.width() / 2.0 / aspect) / kFrameFill;
  if (!(halfHeight > 0.0)) halfHeight = 1.0;
  const double halfWidth = halfHeight * aspect;
  const double cx = (e.minX + e.maxX) / 2.0, cy = (e.minY + e.maxY) / 2.0;
  return {cx - halfWidth, cx + halfWidth, cy - halfHeight, cy + halfHeight};
}

// Float's 24-bit significand: OpenGL transforms in single precision, so
// eye depths of a scene this large are only known to about this much.
double singlePrecisionSlack(const Points& points, double distance) {
  double largest = distance;
  for (const Point3& p : points) largest = std::max({largest, std::abs(p[0]), std::abs(p[1]), std::abs(p[2])});
  return largest * 0x1p-20;
}

// OpenGL's rounding of eye row `row` (0 x, 1 y, 2 depth): single precision
// rounds each of the products and sums that make it, relative to the
// largest term, a few times over.
double eyeRounding(const Points& points, const Matrix4& modelview, int row) {
  double largest = std::abs(at(modelview, row, 3));
  for (const Point3& p : points) {
    for (int j = 0; j < 3; ++j) largest = std::max(largest, std::abs(at(modelview, row, j) * p[std::size_t(j)]));
  }
  return 4.0 * largest * 0x1p-24;
}

Camera orthographic(const Points& points, const Point3& c, const Matrix4& turn, double aspect) {
  const Points eye = eyePoints(points, c, turn);
  Extent e{0, 0, 0, 0};
  double deepest = 0;
  for (const Point3& p : eye) {
    e.minX = std::min(e.minX, p[0]), e.maxX = std::max(e.maxX, p[0]);
    e.minY = std::min(e.minY, p[1]), e.maxY = std::max(e.maxY, p[1]);
    deepest = std::max(deepest, std::abs(p[2]));
  }
  const double reach = deepest * 1.01 + 1.0 + singlePrecisionSlack(points, 0.0);
  const Extent window = windowAround(e, aspect);
  const Matrix4 modelview = turn * translation({-c[0], -c[1], -c[2]});
  const double rounding = std::max(eyeRounding(points, modelview, 0), eyeRounding(points, modelview, 1));
  return {orthoWindow(window, -reach, reach), modelview, rounding / window.height(), c, 0.0};
}

// The nearest distance from the target at which the points' extent spans
// at most 2 tanHalfX by 2 tanHalfY. The target's projection stays inside
// the points' projected hull, and every point's projection moves towards
// it as the camera backs away, so the extent shrinks with distance.
double fittingDistance(const Points& eye, double tanHalfX, double tanHalfY) {
  double closest = 0, farEnough = 0;
  for (const Point3& p : eye) {
    closest = std::max(closest, p[2]);
    farEnough = std::max({farEnough, p[2] + std::abs(p[0]) / tanHalfX,
                          p[2] + std::abs(p[1]) / tanHalfY});
  }
  if (!(farEnough > closest)) return closest + 1.0;  // no extent across the view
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

Camera perspective(const Points& points, const Point3& c, const CameraAngles& angles,
                   const Matrix4& turn, double aspect) {
  const Points eye = eyePoints(points, c, turn);
  const double tanHalfY = std::tan(angles.fovDegrees * kRadiansPerDegree / 2.0);
  const double distance =
      fittingDistance(eye, kFrameFill * tanHalfY * aspect, kFrameFill * tanHalfY);
  double nearest = std::numeric_limits<double>::max(), farthest = 0;
  for (const Point3& p : eye) {
    nearest = std::min(nearest, distance - p[2]);
    farthest = std::max(farthest, distance - p[2]);
  }
  const double slack = singlePrecisionSlack(points, distance);
  const double nearPlane = std::max(nearest / 2.0 - slack, nearest / 64.0);
  const double farPlane = farthest * 1.01 + slack + 1.0;
  const Matrix4 modelview =
      translation({0, 0, -distance}) * turn * translation({-c[0], -c[1], -c[2]});
  const Extent window = windowAround(perspectiveExtent(eye, distance), aspect);
  // At the nearest depth a rounding moves a point the most in the picture;
  // the depth's own rounding scales what lies off the axis.
  const double across = std::max(eyeRounding(points, modelview, 0), eyeRounding(points, modelview, 1));
  const double offAxis = std::max({std::abs(window.minX), std::abs(window.maxX),
                                   std::abs(window.minY), std::abs(window.maxY)});
  const double rounding = (across + offAxis * eyeRounding(points, modelview, 2)) / nearest;
  return {frustumWindow(window, nearPlane, farPlane), modelview, rounding / window.height(), c,
          distance};
}

std::int32_t blockEdge(std::int32_t side, std::int32_t block) {
  return std::int32_t(std::int64_t{side} * block / std::min(side, kBlocksPerSide));
}

}  // namespace

// Row 0 at the back and column 0 on the left before the map is turned by
// the azimuth; the elevation then tilts the camera up over the map.
Matrix4 viewRotation(const CameraAngles& angles) {
  const double elevation = angles.top ? 90.0 : angles.elevationDegrees;
  return rotation(0, elevation) * rotation(1, 90.0 + angles.azimuthDegrees);
}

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

SceneBox blockBox(std::int32_t rows, std::int32_t cols, const GridBlock& block,
                  float exaggeration) {
  const double y0 = qzSceneY(block.lowestLevel, exaggeration);
  const double y1 = qzSceneY(block.highestLevel, exaggeration);
  return {{double(qzSceneX(rows, block.lastRow)), std::min(y0, y1), double(qzSceneZ(cols, block.firstCol))},
          {double(qzSceneX(rows, block.firstRow)), std::max(y0, y1), double(qzSceneZ(cols, block.lastCol))}};
}

SceneBox reliefBox(std::int32_t rows, std::int32_t cols, std::int32_t lowestLevel,
                   std::int32_t highestLevel, float exaggeration) {
  return blockBox(rows, cols, {0, rows, 0, cols, lowestLevel, highestLevel}, exaggeration);
}

std::vector<SceneBox> reliefBlocks(const MapData& map, float exaggeration) {
  // heightScale is at least 1 in every map the tool reads.
  const std::int32_t heightScale = std::max(qzHeightScale(map.heightRange), 1);
  std::vector<SceneBox> boxes;
  for (std::int32_t i = 0; i < std::max(std::min(map.rows, kBlocksPerSide), 1); ++i) {
    for (std::int32_t j = 0; j < std::max(std::min(map.cols, kBlocksPerSide), 1); ++j) {
      GridBlock block{blockEdge(map.rows, i), blockEdge(map.rows, i + 1), blockEdge(map.cols, j),
                      blockEdge(map.cols, j + 1), 0, 0};
      if (map.rows == 0) block.lastRow = 0;
      if (map.cols == 0) block.lastCol = 0;
      std::int16_t lowest = std::numeric_limits<std::int16_t>::max();
      std::int16_t highest = std::numeric_limits<std::int16_t>::min();
      for (std::int32_t r = block.firstRow; r <= block.lastRow; ++r) {
        const auto row = map.grid.begin() + std::ptrdiff_t(qzSampleIndex(r, 0, map.cols));
        const auto [lo, hi] = std::minmax_element(row + block.firstCol, row + block.lastCol + 1);
        lowest = std::min(lowest, *lo), highest = std::max(highest, *hi);
      }
      block.lowestLevel = qzPreviewLevel(lowest, heightScale);
      block.highestLevel = qzPreviewLevel(highest, heightScale);
      boxes.push_back(blockBox(map.rows, map.cols, block, exaggeration));
    }
  }
  return boxes;
}

float defaultExaggeration(const MapData& map) {
  return float(std::max(map.rows, map.cols)) / 1024.0f;
}

Camera frameBoxes(std::span<const SceneBox> boxes, const CameraAngles& angles, double aspect) {
  const Matrix4 turn = viewRotation(angles);
  const Points points = cornersOf(boxes);
  const Point3 target = targetOf(boxes);
  return angles.top ? orthographic(points, target, turn, aspect)
                    : perspective(points, target, angles, turn, aspect);
}

Camera frameBox(const SceneBox& box, const CameraAngles& angles, double aspect) {
  return frameBoxes({&box, 1}, angles, aspect);
}

}  // namespace qz::tool
