#include "relief_render.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "gl_headers.hpp"
#include "offscreen_gl.hpp"

namespace qz::tool {
namespace {

constexpr double kFieldOfViewDegrees = 34.0;
constexpr float kElevationDegrees = 42.0f;  // camera above the horizon
constexpr float kDistance = 3.3f;           // in half map sides
constexpr float kSky[3] = {0.16f, 0.18f, 0.22f};

// Halfway between the lowest and the highest level of the relief, so that
// the camera looks at its middle whatever the sea level.
float middleLevel(const MapData& map) {
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  const float scale = float(std::max(map.heightRange >> 8, 1));
  return (float(*lowest) + float(*highest)) / (2.0f * scale);
}

void setCamera(const MapData& map, const ReliefView& view) {
  const double aspect = double(view.width) / double(view.height);
  const double nearPlane = 0.1, farPlane = 20.0;
  const double top = nearPlane * std::tan(kFieldOfViewDegrees * std::numbers::pi / 360.0);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-top * aspect, top * aspect, -top, top, nearPlane, farPlane);

  // Scene: rows along -x, columns along +z, levels up y. Turned so that
  // row 0 lies at the back and column 0 on the left, as in levels.png.
  const float unit = 2.0f / float(std::max(map.rows, map.cols));
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glTranslatef(0.0f, 0.0f, -kDistance);
  glRotatef(kElevationDegrees, 1.0f, 0.0f, 0.0f);
  glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
  glScalef(unit, unit, unit);
  glTranslatef(0.0f, -middleLevel(map) * view.exaggeration, 0.0f);
}

std::vector<std::uint8_t> readTopRowFirst(const OffscreenGl& gl, const ReliefView& view) {
  const std::size_t stride = 3 * std::size_t(view.width);
  std::vector<std::uint8_t> bottomUp(stride * std::size_t(view.height));
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(gl.readBuffer());
  glReadPixels(0, 0, view.width, view.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  for (std::int32_t y = 0; y < view.height; ++y) {
    std::memcpy(&topDown[std::size_t(y) * stride],
                &bottomUp[std::size_t(view.height - 1 - y) * stride], stride);
  }
  return topDown;
}

}  // namespace

float defaultExaggeration(const MapData& map) {
  return float(std::max(map.rows, map.cols)) / 1024.0f;
}

std::vector<std::uint8_t> renderRelief(const QzLibrary& lib, const MapData& map,
                                       const ReliefView& view) {
  const auto draw = lib.need(lib.drawPic3D);
  const auto gl = makeOffscreenGl(view.width, view.height);
  glViewport(0, 0, view.width, view.height);
  glClearColor(kSky[0], kSky[1], kSky[2], 1.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glShadeModel(GL_SMOOTH);
  setCamera(map, view);
  draw(map.grid.data(), map.rows, map.cols, map.heightRange,
       static_cast<std::int32_t>(map.seaLevel), view.exaggeration);
  glFinish();
  return readTopRowFirst(*gl, view);
}

}  // namespace qz::tool
