// A sink that keeps every call the preview makes, in order.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "relief_preview.hpp"
#include "recorded_call.hpp"

namespace qz::testing {

using RecordingSink = CallRecorder<ReliefSink>;

// The calls of one preview drawn by the core.
inline std::vector<RecordedCall> coreCalls(std::span<const std::int16_t> grid, std::int32_t rows,
                                           std::int32_t cols, std::int32_t heightRange,
                                           std::int32_t seaLevel, float exaggeration) {
  RecordingSink sink;
  drawRelief(grid, rows, cols, heightRange, seaLevel, exaggeration, sink);
  return sink.calls;
}

}  // namespace qz::testing
