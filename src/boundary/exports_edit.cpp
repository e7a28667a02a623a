// The conversion and editing exports: each describes its host buffers and
// hands them, or working copies where they overlap, to the core.
#include "QZRandomMapFuncs.h"
#include "call_shape.hpp"
#include "height_inversion.hpp"
#include "level_import.hpp"
#include "sea_level.hpp"
#include "vertical_flip.hpp"

// Derives the height samples from the level map. The sample grid is one larger than the cells each
// way: 2 rows by 3 cols read 6 level bytes and write 12 samples. If the buffers overlap, the
// levels are copied first, because differing element types rule out working in place.
extern "C" QZ_API void QZ_CALL QZProcessAfterLoad(int16_t* heightGrid,
                                                  const uint8_t* levelMap, int32_t rows,
                                                  int32_t cols, int32_t heightRange) {
  const auto sizes = qz::mapSizes(rows, cols);
  if (!sizes) return;
  qz::runOnHostBuffers(
      [&](auto levels, auto grid) { qz::importLevelMap(levels, rows, cols, heightRange, grid); },
      qz::input(levelMap, sizes->cells), qz::output(heightGrid, sizes->samples));
}

extern "C" QZ_API void QZ_CALL QZProcessAfterLoadBMP(int16_t* heightGrid,
                                                     const uint8_t* levelMap,
                                                     uint8_t* landMask, int32_t rows,
                                                     int32_t cols, int32_t heightRange,
                                                     uint32_t seaLevel) {
  const auto sizes = qz::mapSizes(rows, cols);
  if (!sizes) return;
  // The lambda takes the input first, then the outputs in the order listed here, not in the
  // export's parameter order. That order also decides the copying out: where grid and mask
  // overlap, the mask's bytes win.
  qz::runOnHostBuffers(
      [&](auto levels, auto grid, auto mask) {
        qz::importLevelMapWithMask(levels, rows, cols, heightRange, seaLevel, grid, mask);
      },
      qz::input(levelMap, sizes->cells), qz::output(heightGrid, sizes->samples),
      qz::output(landMask, sizes->cells));
}

extern "C" QZ_API void QZ_CALL QZInvertHeightMap(int16_t* heightGrid, uint8_t* landMask,
                                                 uint8_t* levelMap, int32_t rows,
                                                 int32_t cols, int32_t heightRange,
                                                 uint32_t seaLevel) {
  const auto sizes = qz::mapSizes(rows, cols);
  // The sizes are tested first because invertible reads the cell count through them.
  if (!sizes || !qz::invertible(heightRange, sizes->cells)) return;
  // The grid is both the input and the first output, with equal type and count, so it is inverted
  // in place unless it overlaps the mask or the level map. Then the results go to copies, written
  // back with the grid first and the levels last.
  qz::runOnHostBuffers(
      [&](auto grid, auto inverted, auto mask, auto levels) {
        qz::invertHeightMap(grid, rows, cols, heightRange, seaLevel, {inverted, mask, levels});
      },
      qz::input<int16_t>(heightGrid, sizes->samples), qz::output(heightGrid, sizes->samples),
      qz::output(landMask, sizes->cells), qz::output(levelMap, sizes->cells));
}

// Derives the land mask from the stored levels alone, so no height grid is needed. One buffer may
// serve as both arguments: type and count match, and the mask then replaces the levels in place.
extern "C" QZ_API void QZ_CALL QZMoveSeaLevel(uint8_t* landMask, const uint8_t* levelMap,
                                              int32_t rows, int32_t cols,
                                              uint32_t seaLevel) {
  const auto cells = qz::byteMapCells(rows, cols);
  if (!cells) return;
  qz::runOnHostBuffers([&](auto levels, auto mask) { qz::maskLevelMap(levels, seaLevel, mask); },
                       qz::input(levelMap, *cells), qz::output(landMask, *cells));
}

// The map is both input and output, so the call shape hands over the host's
// buffer itself and the rows change places within it.
extern "C" QZ_API void QZ_CALL QZSwapRows(uint8_t* map, int32_t rows, int32_t cols) {
  const auto cells = qz::byteMapCells(rows, cols);
  if (!cells) return;
  qz::runOnHostBuffers(
      [&](std::span<const uint8_t> original, std::span<uint8_t> flipped) {
        // A sole output that is exactly the input is never given a copy, so both spans start at
        // the same address and the rows are swapped within the map.
        if (original.data() == flipped.data()) return qz::flipRowsInPlace(flipped, rows, cols);
        qz::flipRows(original, rows, cols, flipped);
      },
      qz::input<uint8_t>(map, *cells), qz::output(map, *cells));
}
