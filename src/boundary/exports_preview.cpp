// The relief preview export: it only reads the grid, so it draws straight
// from the host's buffer, and the drawing goes straight to OpenGL. It is the
// public call stream (relief_call.hpp) with the OpenGL sink.
#include "QZRandomMapFuncs.h"
#include "call_shape.hpp"
#include "map_model.hpp"
#include "gl_sink.hpp"
#include "relief_call.hpp"

extern "C" QZ_API void QZ_CALL QZDrawPic3D(const int16_t* heightGrid, int32_t rows,
                                           int32_t cols, int32_t heightRange, int32_t seaLevel,
                                           float verticalExaggeration) {
  const auto sizes = qz::mapSizes(rows, cols);
  if (!sizes) return;
  qz::runOnHostBuffers(
      [&](auto grid) {
        const qz::OpenGlSink sink;
        qz::drawCheckedRelief(grid, rows, cols, heightRange, seaLevel, verticalExaggeration, sink);
      },
      qz::input(heightGrid, sizes->samples));
}
