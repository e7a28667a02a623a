// What the view's title bar says: the map, its size, seed, sea level and
// unsaved state, a note of the last thing done, what keeps the window from
// drawing the map, the last frame's time, and the sample under the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "map/map_data.hpp"
#include "render/relief_camera.hpp"

namespace qz::tool {

// Sample (row, column) of the height grid and the level of the cell whose
// corner (row, column) is (the last row's and column's cells for the border).
struct CursorSample {
  std::int32_t row = 0, col = 0;
  std::int16_t height = 0;
  std::uint8_t level = 0;
};

// The sample nearest to a point of the map's scene (rows along -x, columns
// along +z, centred); none off the map.
std::optional<CursorSample> sampleAt(const MapData& map, const Point3& scene);

struct TitleFacts {
  std::string mapName;
  bool unsaved = false;
  std::optional<double> frameMilliseconds;  // none before the first frame
  std::optional<CursorSample> cursor;
  std::string note;  // none when empty
  // What keeps the window from showing the map as it is (a frame that
  // could not be drawn, a view that covers no pixel); none when empty.
  std::string problem;
};

std::string viewTitle(const MapData& map, const TitleFacts& facts);

}  // namespace qz::tool
