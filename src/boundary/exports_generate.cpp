/*
 * Fills a host's three map buffers from a seed read off the clock once per call, after the
 * arguments pass their check.
 */
#include "QZRandomMapFuncs.h"
#include "clock.hpp"
#include "host_generation.hpp"

extern "C" QZ_API void QZ_CALL QZGenRandom(int16_t* heightGrid,
                                           uint8_t* landMask,
                                           uint8_t* levelMap, int32_t rows,
                                           int32_t cols, int32_t heightRange,
                                           uint32_t seaLevel) {
  const qz::GenerationCheck check = qz::checkGeneration(rows, cols, heightRange);
  if (check.status != qz::seeded::Status::generated) return;
  // The result is dropped: a null buffer or failed allocation leaves the buffers untouched,
  // unreported.
  qz::generateOnHostBuffers(heightGrid, landMask, levelMap, check.sizes, rows, cols,
                            heightRange, seaLevel, qz::clockSeed());
}
