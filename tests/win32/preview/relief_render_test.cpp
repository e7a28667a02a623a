// A real render: a generated map drawn through the DLL into a WGL context
// (Wine's builtin opengl32 over Mesa under Xvfb), read back and judged the
// way a person would see it, looking straight down on the relief.
//
// usage: qz_relief_render_test IMAGE.png [gtest flags]
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "qz/export_names.h"
#include "QZRandomMapFuncs.h"
#include "map_model.hpp"
#include "dll_under_test.hpp"
#include "generate_map.hpp"
#include "png_file.hpp"
#include "preview_arithmetic.hpp"
#include "wgl_window.hpp"

namespace qz::win32 {
namespace {

std::string gImagePath;

// A 256 x 256 map drawn at 2 pixels per grid step, centred in a 640 x 640
// frame: the map covers pixels 64 .. 575 in both directions.
constexpr std::int32_t kSide = 256, kHeightRange = 256, kSeaLevel = 70;
constexpr std::uint32_t kSeed = 42;
constexpr int kFrame = 640, kPixelsPerStep = 2, kMapStart = 64, kMapEnd = 576;

struct Pixel {
  std::uint8_t r, g, b;
  bool operator==(const Pixel&) const = default;
};
constexpr Pixel kBackground{255, 0, 255};  // no band colour, shaded or blended, is magenta

std::vector<std::int16_t> generatedGrid() {
  const MapSizes sizes = *mapSizes(kSide, kSide);
  std::vector<std::int16_t> grid(sizes.samples);
  std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
  generateSeeded({grid, mask, levels}, kSide, kSide, kHeightRange, kSeaLevel, kSeed);
  return grid;
}

// Looking down the y axis: screen right is +z (columns), screen up is +x
// (towards row 0), and higher ground is nearer. A rotation, so the map's
// quads keep their counter-clockwise turn.
void lookStraightDown() {
  glViewport(0, 0, kFrame, kFrame);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  const double half = kFrame / 2.0 / kPixelsPerStep;
  glOrtho(-half, half, -half, half, -100000, 100000);
  glMatrixMode(GL_MODELVIEW);
  const GLfloat worldToEye[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
  glLoadMatrixf(worldToEye);
  glDisable(GL_DEPTH_TEST);
  glShadeModel(GL_SMOOTH);
}

enum class Ground { kSea, kShore, kHigh };

// What the core makes of cell (r, c): sea at or below the sea level, high
// ground from 40 levels above it (the green bands and snow).
Ground groundOf(const std::vector<std::int16_t>& grid, std::int32_t r, std::int32_t c) {
  const std::int32_t scale = heightScale(kHeightRange);
  const auto level = [&](std::int32_t rr, std::int32_t cc) {
    return previewLevel(grid[sampleIndex(rr, cc, kSide)], scale);
  };
  const std::int32_t q = quadLevel(level(r, c + 1), level(r, c), level(r + 1, c + 1),
                                   level(r + 1, c));
  return q <= kSeaLevel ? Ground::kSea : q >= kSeaLevel + 40 ? Ground::kHigh : Ground::kShore;
}

// The ground class of every cell whose neighbours all share it; a pixel of
// such a cell shows only that class, whatever the blending between quads.
std::vector<std::optional<Ground>> uniformGround(const std::vector<std::int16_t>& grid) {
  std::vector<Ground> ground(static_cast<std::size_t>(kSide) * kSide);
  for (std::int32_t r = 0; r < kSide; ++r)
    for (std::int32_t c = 0; c < kSide; ++c) ground[cellIndex(r, c, kSide)] = groundOf(grid, r, c);
  std::vector<std::optional<Ground>> uniform(ground.size());
  for (std::int32_t r = 1; r + 1 < kSide; ++r)
    for (std::int32_t c = 1; c + 1 < kSide; ++c) {
      const Ground centre = ground[cellIndex(r, c, kSide)];
      bool same = true;
      for (std::int32_t dr = -1; dr <= 1; ++dr)
        for (std::int32_t dc = -1; dc <= 1; ++dc)
          same = same && ground[cellIndex(r + dr, c + dc, kSide)] == centre;
      if (same) uniform[cellIndex(r, c, kSide)] = centre;
    }
  return uniform;
}

bool looksBlue(Pixel p) { return p.r == 0 && p.g == 0 && p.b > 0; }
// White, grey-white, the greens and olive: no blue cast, green at least as
// strong as red.
bool looksWhiteOrGreen(Pixel p) {
  const bool white = p.r == p.g && p.g == p.b && p.r > 0;
  const bool green = p.b == 0 && p.g > 0 && p.g >= p.r;
  return white || green;
}

TEST(ReliefRender, SeaIsBlueHighGroundWhiteOrGreenAndNothingLiesOutsideTheMap) {
  const auto draw = exportAs<decltype(&QZDrawPic3D)>(qz::exportName::QZDrawPic3D);
  ASSERT_NE(draw, nullptr) << "QZRandomMapFuncs.dll did not load";
  WglWindow window(kFrame, kFrame);
  ASSERT_EQ(window.failure(), "");
  ASSERT_EQ(GetProcAddress(GetModuleHandleA("opengl32.dll"), "qzStandInCalls"), nullptr)
      << "the recording stand-in was loaded instead of the system's opengl32";
  std::printf("renderer: %s / %s\n", reinterpret_cast<const char*>(glGetString(GL_VENDOR)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  const std::vector<std::int16_t> grid = generatedGrid();
  lookStraightDown();
  glClearColor(1.0f, 0.0f, 1.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  draw(grid.data(), kSide, kSide, kHeightRange, kSeaLevel, 1.0f);
  const std::vector<std::uint8_t> rgb = window.readBackBuffer();
  ASSERT_TRUE(writePng(gImagePath, kFrame, kFrame, rgb)) << gImagePath;
  std::printf("relief image: %s\n", gImagePath.c_str());

  const auto uniform = uniformGround(grid);
  std::size_t outside = 0, uncovered = 0, sea = 0, high = 0, wrongSea = 0, wrongHigh = 0;
  for (int py = 0; py < kFrame; ++py)
    for (int px = 0; px < kFrame; ++px) {
      const std::uint8_t* at = &rgb[(static_cast<std::size_t>(py) * kFrame + px) * 3];
      const Pixel p{at[0], at[1], at[2]};
      const bool inMap = px >= kMapStart && px < kMapEnd && py >= kMapStart && py < kMapEnd;
      if (!inMap) {
        outside += p != kBackground;
        continue;
      }
      uncovered += p == kBackground;
      // Screen up is row 0, screen right is the last column.
      const std::int32_t c = (px - kMapStart) / kPixelsPerStep;
      const std::int32_t r = (kMapEnd - 1 - py) / kPixelsPerStep;
      const std::optional<Ground> ground = uniform[cellIndex(r, c, kSide)];
      if (ground == Ground::kSea) ++sea, wrongSea += !looksBlue(p);
      if (ground == Ground::kHigh) ++high, wrongHigh += !looksWhiteOrGreen(p);
    }
  std::printf("checked %zu sea and %zu high-ground pixels\n", sea, high);
  EXPECT_EQ(outside, 0u) << "pixels drawn outside the map's rectangle";
  EXPECT_EQ(uncovered, 0u) << "pixels of the map left at the background";
  EXPECT_EQ(wrongSea, 0u) << "sea pixels that are not blue";
  EXPECT_EQ(wrongHigh, 0u) << "high-ground pixels that are neither white nor green";
  // The map must really show both, or the checks above prove nothing.
  EXPECT_GT(sea, 20000u);
  EXPECT_GT(high, 20000u);
}

}  // namespace
}  // namespace qz::win32

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s IMAGE.png [gtest flags]\n", argv[0]);
    return 2;
  }
  qz::win32::gImagePath = argv[1];
  return RUN_ALL_TESTS();
}
