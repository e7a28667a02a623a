// A map's heights in the formats other terrain tools read, as file bytes:
//   raw  16-bit unsigned little-endian samples, row after row, row 0 first,
//        no header; sample = height + offset
//   png  16-bit grayscale, the map's lowest height 0, its highest 65535
//   obj  a Wavefront mesh of the grid in the relief preview's scene:
//        one vertex per sample, two triangles per cell
// Image and raw row r is map row r, column c is map column c.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/map_data.hpp"

namespace qz::tool {

// Which samples a raw file or a PNG holds: the whole grid, or the one
// sample of each cell (the grid without its last row and column).
enum class HeightExtent { grid, cells };

struct HeightPlane {
  std::int32_t width = 0;   // samples per row
  std::int32_t height = 0;  // rows
  std::vector<std::int16_t> heights;
  std::int16_t lowest = 0;
  std::int16_t highest = 0;
};

HeightPlane heightPlane(const MapData& map, HeightExtent extent);

// The offset that makes the lowest sample 0 when it is negative, and keeps
// heights as they are otherwise: max(0, -lowest).
std::int32_t defaultRawOffset(const HeightPlane& plane);
// Why offset cannot hold every sample in 0 .. 65535, or nothing.
std::optional<std::string> rawOffsetProblem(const HeightPlane& plane, std::int32_t offset);
// Requires an offset without a problem.
std::vector<std::uint8_t> encodeRawHeights(const HeightPlane& plane, std::int32_t offset);

// height - lowest scaled to 0 .. 65535, rounded half up; a flat plane is
// all 0. Every height comes back from its sample: the scale never maps two
// heights to one sample, because no plane spans more than 65535.
std::uint16_t scaledSample(std::int16_t height, std::int16_t lowest, std::int16_t highest);
std::vector<std::uint8_t> encodeScaledHeightPng(const HeightPlane& plane);

// Vertex of sample (r, c): x = rows / 2 - r, z = c - cols / 2 and
// y = height / heightScale * exaggeration: the relief preview's axes and
// exaggeration, without its rounding of levels and coordinates to whole
// numbers, which would terrace the mesh. Triangles (r, c+1), (r, c), (r+1, c) and
// (r, c+1), (r+1, c), (r+1, c+1), counter-clockwise seen from above.
// The mesh is handed to `write` in pieces of about kObjPieceBytes, in order,
// so a large map's text (282 MB for 2048 x 2048 cells) is never held whole.
using TextWriter = std::function<void(std::string_view)>;
inline constexpr std::size_t kObjPieceBytes = std::size_t{1} << 20;
void writeObjMesh(const MapData& map, float exaggeration, const std::string& title,
                  const TextWriter& write);
// The whole text at once, for small maps.
std::string encodeObjMesh(const MapData& map, float exaggeration, const std::string& title);

// The largest map an OBJ is written for, in cells: the mesh of 2048 x 2048
// cells is 282 MB of text. One of 4096 x 4096 would pass 1 GB, a file most
// terrain tools would not open whole.
inline constexpr std::int64_t kMaxObjCells = std::int64_t{2048} * 2048;

}  // namespace qz::tool
