/*
 * Checks how a map is split into full-size tiles and reduced to a coarse piece. Each map is built
 * with heights computed from row and column, so a piece's samples can be compared with the map's
 * at the place where the piece's offset and scale put them. Tiles must match exactly, while the
 * coarse piece may skip samples but must keep the borders.
 */
#include "render/view/relief_pieces.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace qz::tool {
namespace {

// A map whose every sample tells its place: height r * 64 + c (mod 2^15).
MapData numbered(std::int32_t rows, std::int32_t cols) {
  MapData map = MapData::sized(rows, cols, 1024, 128);
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      // Row 512 starts at 512 * 64 = 32768, which wraps to 0 so that the height fits 16 bits.
      map.grid[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)] = std::int16_t((r * 64 + c) % 32768);
    }
  }
  return map;
}

std::int16_t at(const std::vector<std::int16_t>& grid, std::int32_t cols, std::int32_t r, std::int32_t c) {
  return grid[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)];
}

// round(n / 2), ties to even: where the library places row and column halves.
double libraryHalf(std::int32_t n) { return std::nearbyint(n / 2.0); }

TEST(FullPieces, TilesAnEvenMapSoEveryVertexLandsOnTheMapsOwn) {
  for (const auto& [rows, cols] : {std::pair{512, 768}, std::pair{510, 256}, std::pair{600, 2}}) {
    const MapData map = numbered(rows, cols);
    const auto pieces = fullPieces(map, 256);
    std::vector<int> cover(std::size_t(rows) * std::size_t(cols));
    for (const ReliefPiece& p : pieces) {
      EXPECT_LE(p.rows, 256);
      EXPECT_LE(p.cols, 256);
      EXPECT_EQ(p.scale, 1.0);
      for (std::int32_t r = 0; r <= p.rows; ++r) {
        for (std::int32_t c = 0; c <= p.cols; ++c) {
          // The tile's vertex, placed, is the map's vertex of the same sample.
          const double x = p.offsetX + libraryHalf(p.rows - 2 * r);
          const double z = p.offsetZ + libraryHalf(2 * c - p.cols);
          // Inverts the placement: in a 512-row map row 0 lies at x = 256, so x = 128 gives row
          // 128. The cast would drop a fraction, which is why the next assertion places the row
          // again and compares.
          const std::int32_t mapRow = std::int32_t(libraryHalf(rows) - x);
          const std::int32_t mapCol = std::int32_t(z + libraryHalf(cols));
          ASSERT_EQ(x, libraryHalf(rows - 2 * mapRow));
          ASSERT_EQ(at(p.grid, p.cols, r, c), at(map.grid, cols, mapRow, mapCol));
          // Neighbouring tiles share their border samples, so each cell is counted once, through
          // its first row and column. A count of 0 would be a gap, 2 an overlap.
          if (r < p.rows && c < p.cols) ++cover[std::size_t(mapRow) * std::size_t(cols) + std::size_t(mapCol)];
        }
      }
    }
    for (int n : cover) ASSERT_EQ(n, 1) << rows << " x " << cols;
  }
}

TEST(FullPieces, LeavesAnOddOrSmallMapWhole) {
  // With 513 rows, rows 0 and 1 both round to x = 256 (256.5 and 255.5), a spacing that a shifted
  // even tile cannot repeat. 256 x 256 just fits one tile.
  for (const auto& [rows, cols] : {std::pair{513, 512}, std::pair{512, 301}, std::pair{256, 256}}) {
    const MapData map = numbered(rows, cols);
    const auto pieces = fullPieces(map, 256);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].grid, map.grid);
    EXPECT_EQ(pieces[0].offsetX, 0.0);
    EXPECT_EQ(pieces[0].offsetZ, 0.0);
  }
}

TEST(CoarsePiece, TakesEveryStepthSampleKeepingTheLastAndPlacesItOnTheMap) {
  const MapData map = numbered(64, 40);
  const ReliefPiece p = coarsePiece(map, 8);
  EXPECT_EQ(p.rows, 8);
  EXPECT_EQ(p.cols, 5);
  EXPECT_EQ(at(p.grid, p.cols, 3, 2), at(map.grid, 40, 24, 16));
  EXPECT_EQ(at(p.grid, p.cols, 8, 5), at(map.grid, 40, 64, 40));
  // Coarse row r' at x' = rows'/2 - r' lands on map row 8 r'.
  for (std::int32_t r = 0; r <= p.rows; ++r) {
    EXPECT_EQ(p.offsetX + p.scale * (p.rows / 2.0 - r), 32.0 - 8 * r);
  }
  for (std::int32_t c = 0; c <= p.cols; ++c) {
    // Five coarse columns have the unrounded half 2.5, so column 5 lands at 8 * 2.5 = 20, the
    // map's last column.
    EXPECT_EQ(p.offsetZ + p.scale * (c - p.cols / 2.0), 8 * c - 20.0);
  }
  // A side that the step does not divide keeps its last sample row.
  const ReliefPiece ragged = coarsePiece(numbered(10, 10), 4);
  // Step 4 over 10 takes samples 0, 4, 8 and 10, so the last coarse cell covers only two map
  // cells.
  EXPECT_EQ(ragged.rows, 3);
  EXPECT_EQ(at(ragged.grid, 3, 3, 3), at(numbered(10, 10).grid, 10, 10, 10));
}

TEST(CoarseStep, IsTheSmallestPowerOfTwoWithinTheCells) {
  // 4096 / 32 = 128 cells a side just meets the limit; a step of 16 would leave 256.
  EXPECT_EQ(coarseStep(4096, 4096, 128 * 128), 32);
  EXPECT_EQ(coarseStep(1024, 1024, 128 * 128), 8);
  EXPECT_EQ(coarseStep(128, 128, 128 * 128), 1);
  EXPECT_EQ(coarseStep(129, 128, 128 * 128), 2);
  EXPECT_EQ(coarseStep(0, 0, 128 * 128), 1);
}

}  // namespace
}  // namespace qz::tool
