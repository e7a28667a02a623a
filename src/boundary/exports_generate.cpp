#include "QZRandomMapFuncs.h"
#include "call_shape.hpp"
#include "clock.hpp"
#include "generate_map.hpp"

// The generator writes every element of its three outputs and reads none
// it has not written, so separate host buffers take the results directly.
extern "C" QZ_API void QZ_CALL QZGenRandom(int16_t* heightGrid,
                                           uint8_t* landMask,
                                           uint8_t* levelMap, int32_t rows,
                                           int32_t cols, int32_t heightRange,
                                           uint32_t seaLevel) {
  if (!qz::withinGeneratorLimits(rows, cols, heightRange)) return;
  const auto sizes = qz::mapSizes(rows, cols);
  if (!sizes) return;
  qz::runOnHostBuffers(
      [&](auto, auto grid, auto mask, auto levels) {
        qz::generateSeeded({grid, mask, levels}, rows, cols, heightRange,
                           seaLevel, qz::clockSeed());
      },
      qz::noInput(), qz::output(heightGrid, sizes->samples),
      qz::output(landMask, sizes->cells), qz::output(levelMap, sizes->cells));
}
