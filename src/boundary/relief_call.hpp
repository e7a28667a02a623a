// The relief's one path, checks included: QZDrawPic3D runs it with the
// OpenGL sink, the public call stream (qz/relief_stream.hpp) with the
// caller's, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <span>

#include "map_model.hpp"
#include "qz/relief_stream.hpp"
#include "relief_preview.hpp"

namespace qz {

template <class Sink>
relief::Status drawCheckedRelief(std::span<const std::int16_t> grid, std::int32_t rows,
                                 std::int32_t cols, std::int32_t heightRange,
                                 std::int32_t seaLevel, float verticalExaggeration, Sink& sink) {
  using relief::Status;
  if (rows < 0 || cols < 0) return Status::negativeSize;
  const auto sizes = mapSizes(rows, cols);
  if (!sizes) return Status::mapTooLarge;
  if (grid.size() < sizes->samples) return Status::gridTooSmall;
  if (cols == 0 || heightScale(heightRange) == 0 || !exactValue(verticalExaggeration))
    return Status::nothingToDraw;
  drawRelief(grid, rows, cols, heightRange, seaLevel, verticalExaggeration, sink);
  return Status::drawn;
}

}  // namespace qz
