// QZDrawPic3D through the library's entry point, with no rendering context
// current: glvnd's OpenGL then ignores the calls, so only the host's side of
// the call is seen here (the Win32 tests record the calls themselves).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "QZRandomMapFuncs.h"

namespace {

TEST(DrawPic3DExport, LeavesTheHostGridUnchanged) {
  std::vector<std::int16_t> grid(9 * 9);
  for (std::size_t i = 0; i < grid.size(); ++i) grid[i] = static_cast<std::int16_t>(i * 811 - 30000);
  const std::vector<std::int16_t> before = grid;
  QZDrawPic3D(grid.data(), 8, 8, 1024, 20, 2.0f);
  EXPECT_EQ(grid, before);
}

}  // namespace
