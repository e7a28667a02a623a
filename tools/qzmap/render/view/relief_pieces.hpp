// The relief cut into pieces that the library draws one call each: the
// full map in square tiles, so that a large map's picture can stop between
// calls when the person moves, and a coarse copy of the map drawn while it
// moves. Pure: grids and placements, no OpenGL.
#pragma once

#include <cstdint>
#include <vector>

#include "map/map_data.hpp"

namespace qz::tool {

// A height grid of rows x cols cells for one QZDrawPic3D call, and where its
// scene lies in the map's: map x = scale * x + offsetX, z likewise, y as drawn.
struct ReliefPiece {
  std::int32_t rows = 0, cols = 0;
  std::vector<std::int16_t> grid;  // (rows+1) x (cols+1)
  double scale = 1.0;
  double offsetX = 0.0, offsetZ = 0.0;
};

// Tiles of at most side x side cells covering every cell once, neighbours
// sharing their edge samples. The library rounds positions on halves (odd
// sides), so only a map of even sides is cut: there every tile's vertices
// land on the map's own, offsets whole numbers. Any other map is one piece,
// the map's whole grid. side: even.
std::vector<ReliefPiece> fullPieces(const MapData& map, std::int32_t side);

// Every step-th sample of every step-th row (the last row and column always
// kept), drawn step times larger: about the map's shape with step² fewer cells.
ReliefPiece coarsePiece(const MapData& map, std::int32_t step);

// The smallest power-of-two step at which the coarse map has at most
// maxCells cells.
std::int32_t coarseStep(std::int32_t rows, std::int32_t cols, std::int64_t maxCells);

}  // namespace qz::tool
