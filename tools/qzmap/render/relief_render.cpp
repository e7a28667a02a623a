/*
 * Draws the relief in an offscreen OpenGL context and returns its pixels, refusing a view in which
 * nothing would show. The camera is framed from the map and checked, the frame is cleared, and its
 * colour is read back before the library draws. That colour is then the reference for telling an
 * empty picture from a covered one. The steps for clearing, state, camera and reading act on
 * whatever context is current, so they also work outside renderRelief if taken in the same order.
 */
#include "render/relief_render.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "render/gl_headers.hpp"
#include "render/offscreen_gl.hpp"
#include "qz/map_rules.h"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

constexpr float kSky[3] = {0.16f, 0.18f, 0.22f};

bool isFinite(const Matrix4& m) {
  return std::all_of(m.begin(), m.end(), [](double v) { return std::isfinite(v); });
}

std::vector<std::uint8_t> readTopRowFirst(const OffscreenGl& gl, const ReliefView& view) {
  const std::size_t stride = 3 * std::size_t(view.width);
  std::vector<std::uint8_t> bottomUp(stride * std::size_t(view.height));
  // Rows must be packed tightly to match stride: at the default alignment of 4, a row of 1023
  // pixels would take 3072 bytes instead of 3069 and the read would overrun the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(gl.readBuffer());
  glReadPixels(0, 0, view.width, view.height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  std::vector<std::uint8_t> topDown(bottomUp.size());
  for (std::int32_t y = 0; y < view.height; ++y) {
    // OpenGL delivers the bottom row first, so picture row 0 comes from row height - 1.
    std::memcpy(&topDown[std::size_t(y) * stride],
                &bottomUp[std::size_t(view.height - 1 - y) * stride], stride);
  }
  return topDown;
}

// An exact comparison is enough when sky was read from the same frame, already rounded as the
// colour buffer rounds it. An empty buffer counts as no difference.
bool anyPixelDiffers(const std::vector<std::uint8_t>& rgb, const SkyColour& sky) {
  for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
    if (rgb[i] != sky[0] || rgb[i + 1] != sky[1] || rgb[i + 2] != sky[2]) return true;
  }
  return false;
}

// What may make an empty view show something: a relief far taller than
// the map is wide is framed down to a sliver, and a lower one is a line
// from this side (a map one row high seen along its row, or one cell).
std::string emptyViewAdvice(const MapData& map, const ReliefView& view) {
  // The grid must hold at least one sample, as both iterators are dereferenced. With a height
  // scale of 10, heights 0 to 3000 span 300 levels; at exaggeration 4 that is 1200, more than a
  // side of 1024, so a smaller exaggeration is advised.
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  const double levels = double(*highest - *lowest) / double(std::max(1, qzHeightScale(map.heightRange)));
  if (levels * view.exaggeration > double(std::max(map.rows, map.cols))) {
    return "try a smaller --exaggeration, or --top";
  }
  if (view.angles.top) return "from straight above the map is a line or a point";
  return "from this side the map is a line or a point: try another --azimuth or --elevation, or --top";
}

}  // namespace

SkyColour readSkyColour() {
  SkyColour rgb{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

bool frameCovered(std::int32_t width, std::int32_t height, const SkyColour& sky) {
  // A band of rows at a time: a large window needs no copy of its own size.
  constexpr std::int32_t kBandRows = 64;
  std::vector<std::uint8_t> band(3 * std::size_t(width) * kBandRows);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  for (std::int32_t y = 0; y < height; y += kBandRows) {
    // The last band is cut to the rows left: a height of 100 is read as 64 rows, then 36.
    const std::int32_t rows = std::min(kBandRows, height - y);
    band.resize(3 * std::size_t(width) * std::size_t(rows));
    glReadPixels(0, y, width, rows, GL_RGB, GL_UNSIGNED_BYTE, band.data());
    if (anyPixelDiffers(band, sky)) return true;
  }
  return false;
}

std::string coversNoPixel(const MapData& map, const ReliefView& view, const std::string& where) {
  return "the relief covers no pixel of the " + where + " from this view (" +
         emptyViewAdvice(map, view) + ")";
}

Camera reliefCamera(const MapData& map, const ReliefView& view) {
  const Camera camera = frameBoxes(reliefBlocks(map, view.exaggeration), view.angles,
                                   double(view.width) / double(view.height));
  checkReliefCamera(camera, view.height);
  return camera;
}

void checkReliefCamera(const Camera& camera, std::int32_t pictureHeight) {
  if (!isFinite(camera.projection) || !isFinite(camera.modelview)) {
    throw UsageError("--exaggeration", "gives a relief too large to frame");
  }
  // A corner may move by half a pixel at most: at a height of 768, a share above about 0.00065 is
  // refused.
  if (camera.roundingShare * pictureHeight > 0.5) {
    throw UsageError("--exaggeration", "puts the relief beyond single precision from this view "
                                       "(try a smaller one, or --top)");
  }
}

void loadCamera(const Camera& camera) {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(camera.projection.data());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(camera.modelview.data());
}

void clearReliefFrame(std::int32_t width, std::int32_t height) {
  glViewport(0, 0, width, height);
  glClearColor(kSky[0], kSky[1], kSky[2], 1.0f);
  // 1.0 is the farthest depth, so the first surface drawn at a pixel passes the depth test.
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void setReliefState() {
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glShadeModel(GL_SMOOTH);
}

std::vector<std::uint8_t> renderRelief(const QzLibrary& lib, const MapData& map,
                                       const ReliefView& view) {
  const auto draw = lib.need(lib.QZDrawPic3D);
  // The context is current only while gl lives, so it must outlast every OpenGL call below.
  const auto gl = makeOffscreenGl(view.width, view.height);
  const Camera camera = reliefCamera(map, view);
  clearReliefFrame(view.width, view.height);
  // readSkyColour reads the current read buffer, so the buffer is chosen first, and the sky is
  // sampled before drawing can cover that corner pixel.
  glReadBuffer(gl->readBuffer());
  const auto sky = readSkyColour();
  setReliefState();
  loadCamera(camera);
  draw(map.grid.data(), map.rows, map.cols, map.heightRange,
       static_cast<std::int32_t>(map.seaLevel), view.exaggeration);
  glFinish();
  auto rgb = readTopRowFirst(*gl, view);
  if (!anyPixelDiffers(rgb, sky)) {
    throw ToolError("preview", coversNoPixel(map, view, "picture"));
  }
  return rgb;
}

}  // namespace qz::tool
