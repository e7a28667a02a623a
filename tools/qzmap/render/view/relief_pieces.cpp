/*
 * Cuts a map's height grid into pieces for separate library calls, either tiles or one thinned
 * copy, each owning its samples and carrying the offset that moves its centred scene onto the
 * map's.
 */
#include "render/view/relief_pieces.hpp"

#include <algorithm>

namespace qz::tool {
namespace {

// Sample rows rowAt(0..rows) and columns colAt(0..cols) of the map's grid.
template <class RowAt, class ColAt>
std::vector<std::int16_t> copySamples(const MapData& map, std::int32_t rows, std::int32_t cols,
                                      RowAt rowAt, ColAt colAt) {
  // The grid has one sample more than cells each way, hence the row length of cols + 1 and the
  // loops that include rows and cols.
  const std::size_t stride = std::size_t(map.cols) + 1;
  std::vector<std::int16_t> grid;
  grid.reserve((std::size_t(rows) + 1) * (std::size_t(cols) + 1));
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      grid.push_back(map.grid[std::size_t(rowAt(r)) * stride + std::size_t(colAt(c))]);
    }
  }
  return grid;
}

}  // namespace

std::vector<ReliefPiece> fullPieces(const MapData& map, std::int32_t side) {
  if (map.rows % 2 != 0 || map.cols % 2 != 0 || (map.rows <= side && map.cols <= side)) {
    return {ReliefPiece{map.rows, map.cols, map.grid, 1.0, 0.0, 0.0}};
  }
  std::vector<ReliefPiece> pieces;
  for (std::int32_t r0 = 0; r0 < map.rows; r0 += side) {
    for (std::int32_t c0 = 0; c0 < map.cols; c0 += side) {
      // Tiles at the far edges may be smaller: 600 rows at side 256 give 256, 256 and 88. The
      // second has offsetX 300 - 128 - 256 = -84, so its first sample, at 128 in the tile, lands
      // on 44, where map sample 256 lies.
      const std::int32_t rows = std::min(side, map.rows - r0);
      const std::int32_t cols = std::min(side, map.cols - c0);
      // Map sample r lies at x = rows/2 - r, the tile's r - r0 at tile rows/2 - (r - r0).
      pieces.push_back({rows, cols,
                        copySamples(map, rows, cols, [=](std::int32_t r) { return r0 + r; },
                                    [=](std::int32_t c) { return c0 + c; }),
                        1.0, double(map.rows / 2 - rows / 2 - r0),
                        double(c0 + cols / 2 - map.cols / 2)});
    }
  }
  return pieces;
}

ReliefPiece coarsePiece(const MapData& map, std::int32_t step) {
  // Rounded up, so that a remainder gets a cell: 10 rows at step 4 give 3 cells with samples 0, 4,
  // 8 and 10, the last held to the map's edge by min.
  const std::int32_t rows = (map.rows + step - 1) / step;
  const std::int32_t cols = (map.cols + step - 1) / step;
  auto grid = copySamples(map, rows, cols,
                          [&](std::int32_t r) { return std::min(r * step, map.rows); },
                          [&](std::int32_t c) { return std::min(c * step, map.cols); });
  // Coarse sample r' stands for map sample r' step: x = rows/2 - r' step.
  return {rows, cols, std::move(grid), double(step), map.rows / 2.0 - step * (rows / 2.0),
          step * (cols / 2.0) - map.cols / 2.0};
}

// maxCells must be at least 1, as no step brings a map that has cells below one cell.
std::int32_t coarseStep(std::int32_t rows, std::int32_t cols, std::int64_t maxCells) {
  std::int32_t step = 1;
  while (std::int64_t{(rows + step - 1) / step} * ((cols + step - 1) / step) > maxCells) step *= 2;
  return step;
}

}  // namespace qz::tool
