// The view's camera: the preview's framing, then what the mouse and keys
// did to it. Pure arithmetic from input to the two OpenGL matrices; the
// window only feeds it pixels and wheel steps.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "render/relief_camera.hpp"

namespace qz::tool {

// The preview's camera of the relief for some angles and aspect, and the
// radius of a sphere about its target that holds every box of the relief.
struct ViewFraming {
  Camera camera;
  CameraAngles angles;
  double aspect = 1.0;
  double radius = 0.0;
};

// The distance from centre to the farthest corner of the boxes.
double reachFrom(std::span<const SceneBox> boxes, const Point3& centre);

// frameBoxes, as the preview calls it, and the boxes' sphere.
ViewFraming frameView(std::span<const SceneBox> boxes, const CameraAngles& angles, double aspect);

// What the person did since the framing.
struct ViewPose {
  CameraAngles angles;
  double zoom = 1.0;  // eye distance (top view: picture window) over the framing's
  Point3 pan{};       // scene offset of the point looked at
};

// Degrees turned per pixel dragged, the zoom per wheel step, and its limits.
inline constexpr double kDegreesPerPixel = 0.4;
inline constexpr double kZoomPerStep = 0.85;
inline constexpr double kNearestZoom = 1.0 / 64.0;
inline constexpr double kFarthestZoom = 16.0;

class ViewCamera {
 public:
  explicit ViewCamera(const ViewFraming& framing) { reframe(framing); }

  // Back to the framing's own camera (Home, t).
  void reframe(const ViewFraming& framing);
  // A new extent of the relief (another exaggeration): the pose stays.
  void setRadius(double radius) { framing_.radius = radius; }

  // Left drag: right turns the map counter-clockwise seen from above, down
  // raises the camera (0..90 degrees; the top view only turns).
  void orbit(double dxPixels, double dyPixels);
  // Right or middle drag: the point under the cursor at the depth of the
  // point looked at follows the cursor. viewport in pixels.
  void pan(double dxPixels, double dyPixels, std::int32_t width, std::int32_t height);
  // Wheel: positive steps come closer.
  void zoom(double steps);

  const ViewPose& pose() const { return pose_; }
  const ViewFraming& framing() const { return framing_; }

  // The matrices for a picture of this aspect. In the framing's own pose and
  // aspect they are the framing's camera, bit for bit: the first picture is
  // the preview's.
  Camera camera(double aspect) const;

 private:
  ViewFraming framing_;
  ViewPose pose_;
};

// The scene point drawn at pixel (x, y), counted from the top-left corner,
// whose depth buffer value is depth (0..1); none for the sky (depth 1).
std::optional<Point3> unproject(const Camera& camera, std::int32_t width, std::int32_t height,
                                double x, double y, double depth);

// The inverse of m; all of it NaN when m is singular.
Matrix4 inverse(const Matrix4& m);

}  // namespace qz::tool
