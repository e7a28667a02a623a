// A sink of the public call stream (qz/relief_stream.hpp) that keeps every
// call as the OpenGL stand-ins keep theirs, so the streams compare bit for
// bit.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "qz/relief_stream.hpp"
#include "recorded_call.hpp"

namespace qz::testing {

using StreamRecorder = CallRecorder<relief::Sink>;

// The public stream of one preview, sent straight to the sink.
inline std::vector<RecordedCall> streamedCalls(std::span<const std::int16_t> grid,
                                               std::int32_t rows, std::int32_t cols,
                                               std::int32_t heightRange, std::int32_t seaLevel,
                                               float exaggeration) {
  StreamRecorder recorder;
  relief::draw(grid, rows, cols, heightRange, seaLevel, exaggeration, recorder);
  return recorder.calls;
}

// The public stream of one preview, kept in a Recording and replayed.
inline std::vector<RecordedCall> replayedCalls(std::span<const std::int16_t> grid,
                                               std::int32_t rows, std::int32_t cols,
                                               std::int32_t heightRange, std::int32_t seaLevel,
                                               float exaggeration) {
  relief::Recording recording;
  relief::record(grid, rows, cols, heightRange, seaLevel, exaggeration, recording);
  StreamRecorder recorder;
  relief::replay(recording, recorder);
  return recorder.calls;
}

}  // namespace qz::testing
