// The preview's camera, framed from the relief's extent: pure arithmetic
// from a map to the boxes around the parts of its relief in the library's
// scene (qz/map_rules.h), and from those boxes and the chosen view to the
// two OpenGL matrices, so that the whole relief fits the picture at any
// exaggeration and any aspect.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "map/map_data.hpp"

namespace qz::tool {

// Column-major, as glLoadMatrixd takes it.
using Matrix4 = std::array<double, 16>;
using Point3 = std::array<double, 3>;

Matrix4 operator*(const Matrix4& a, const Matrix4& b);
// a applied to (p, 1): x, y, z, w in clip space.
std::array<double, 4> transform(const Matrix4& a, const Point3& p);

// Scene coordinates of the library's relief: rows along -x, columns along
// +z, levels times the exaggeration up y.
struct SceneBox {
  Point3 min{}, max{};
  std::array<Point3, 8> corners() const;
};

// Sample rows firstRow..lastRow and columns firstCol..lastCol of a map,
// whose preview levels span lowestLevel..highestLevel.
struct GridBlock {
  std::int32_t firstRow = 0, lastRow = 0, firstCol = 0, lastCol = 0;
  std::int32_t lowestLevel = 0, highestLevel = 0;
};

// The box of every vertex the library draws for a block of a rows x cols
// map: x and z rounded as the library rounds them, y the level times the
// exaggeration, rounded and held to 32 bits as the library holds it.
SceneBox blockBox(std::int32_t rows, std::int32_t cols, const GridBlock& block,
                  float exaggeration);
// The whole map's box.
SceneBox reliefBox(std::int32_t rows, std::int32_t cols, std::int32_t lowestLevel,
                   std::int32_t highestLevel, float exaggeration);

// Up to kBlocksPerSide x kBlocksPerSide blocks of the map's grid,
// neighbours sharing their edge samples, each with its own box: they hug
// the relief much closer than the map's one box, whose top and bottom only
// its highest and lowest points reach.
inline constexpr std::int32_t kBlocksPerSide = 32;
std::vector<SceneBox> reliefBlocks(const MapData& map, float exaggeration);

// The default exaggeration: relief about a quarter of the map's side.
float defaultExaggeration(const MapData& map);

struct CameraAngles {
  double azimuthDegrees = 0.0;    // the map turned counter-clockwise, seen from above
  double elevationDegrees = 42.0;  // camera above the horizon, perspective only
  double fovDegrees = 34.0;        // vertical field of view, perspective only
  bool top = false;                // straight down, orthographic
};

struct Camera {
  Matrix4 projection{};
  Matrix4 modelview{};
  // How far OpenGL's single-precision transform may move a corner in the
  // picture, as a share of its height: a scene far from the origin
  // compared with its size (huge exaggerations) gets out of float's reach.
  double roundingShare = 0.0;
  // The point the camera looks at and, in perspective, its distance from
  // the eye: modelview = translate(0, 0, -distance) * viewRotation * translate(-target).
  Point3 target{};
  double distance = 0.0;
};

// The turn from scene to eye axes for the angles (the modelview without its
// translations).
Matrix4 viewRotation(const CameraAngles& angles);

// Share of the picture's half-width and half-height that the box's
// projection fills along its tighter direction.
inline constexpr double kFrameFill = 0.96;

// aspect: picture width / height. Every corner of every box lands inside
// the view volume, and the corners' extent in the picture, centred, spans
// kFrameFill of it along its tighter axis. Many small boxes around the
// parts of a relief fit it closer than one around the whole.
Camera frameBoxes(std::span<const SceneBox> boxes, const CameraAngles& angles, double aspect);
Camera frameBox(const SceneBox& box, const CameraAngles& angles, double aspect);

}  // namespace qz::tool
