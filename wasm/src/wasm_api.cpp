// What the JavaScript side calls besides the seven exports: the refusals
// the header names, asked before a call so that JavaScript can throw them
// (the exports themselves return nothing), the seeded generation, and the
// relief kept as arrays. Every rule comes from the core or the boundary;
// this file only asks them.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <new>
#include <span>

#include "height_inversion.hpp"
#include "host_generation.hpp"
#include "map_model.hpp"
#include "qz/relief_stream.hpp"
#include "qz/seeded_generation.hpp"

namespace {

// The operations, numbered as wasm/package/index.mjs numbers them.
enum Operation : std::int32_t {
  kDrawPic3D,
  kGenRandom,
  kInvertHeightMap,
  kMoveSeaLevel,
  kProcessAfterLoad,
  kProcessAfterLoadBMP,
  kSwapRows,
};

constexpr const char* kNegative = "rows or cols is negative";
constexpr const char* kTooLarge =
    "a buffer's byte count, 2*(rows+1)*(cols+1) for a height grid or rows*cols for a byte map, "
    "is above 2^31 - 1";

const char* sizeRefusal(std::int32_t rows, std::int32_t cols, bool byteMapOnly) {
  if (rows < 0 || cols < 0) return kNegative;
  const bool fits = byteMapOnly ? qz::byteMapCells(rows, cols).has_value()
                                : qz::mapSizes(rows, cols).has_value();
  return fits ? nullptr : kTooLarge;
}

qz::relief::Recording gRelief;  // the last recorded relief, until released

}  // namespace

extern "C" {

// Why the library refuses the call, or null when it makes it. The checks
// of the buffers themselves (their types, lengths, null) are JavaScript's.
EMSCRIPTEN_KEEPALIVE const char* qzw_refusal(std::int32_t operation, std::int32_t rows,
                                             std::int32_t cols, std::int32_t heightRange) {
  switch (operation) {
    case kGenRandom: {
      const qz::GenerationCheck check = qz::checkGeneration(rows, cols, heightRange);
      if (check.status == qz::seeded::Status::outsideGeneratorLimits)
        return "rows or cols is below 1, or heightRange is 2 or more and cols != rows or "
               "heightRange > rows";
      return check.status == qz::seeded::Status::generated ? nullptr : kTooLarge;
    }
    case kInvertHeightMap: {
      if (const char* refusal = sizeRefusal(rows, cols, false)) return refusal;
      return qz::invertible(heightRange, qz::mapSizes(rows, cols)->cells)
                 ? nullptr
                 : "heightScale is 0 (heightRange 0..255) and the map has at least one cell";
    }
    case kMoveSeaLevel:
    case kSwapRows:
      return sizeRefusal(rows, cols, true);
    default:
      return sizeRefusal(rows, cols, false);
  }
}

// The byte counts of one map, for JavaScript's checks of its arrays: the
// samples of the grid, then the cells of a byte map, as doubles (exact:
// below 2^31). -1 when the sizes are refused.
EMSCRIPTEN_KEEPALIVE double qzw_samples(std::int32_t rows, std::int32_t cols) {
  const auto sizes = qz::mapSizes(rows, cols);
  return sizes ? static_cast<double>(sizes->samples) : -1;
}

EMSCRIPTEN_KEEPALIVE double qzw_cells(std::int32_t rows, std::int32_t cols) {
  const auto cells = qz::byteMapCells(rows, cols);
  return cells ? static_cast<double>(*cells) : -1;
}

// QZGenRandom for a named seed; the status of qz::seeded::generate.
EMSCRIPTEN_KEEPALIVE std::int32_t qzw_generate_seeded(std::int16_t* heightGrid,
                                                      std::uint8_t* landMask,
                                                      std::uint8_t* levelMap, std::int32_t rows,
                                                      std::int32_t cols, std::int32_t heightRange,
                                                      std::uint32_t seaLevel, std::uint32_t seed) {
  const auto sizes = qz::mapSizes(rows, cols);
  if (!sizes) return static_cast<std::int32_t>(qz::seeded::Status::mapTooLarge);
  const qz::seeded::MapBuffers map{{heightGrid, heightGrid ? sizes->samples : 0},
                                   {landMask, landMask ? sizes->cells : 0},
                                   {levelMap, levelMap ? sizes->cells : 0}};
  return static_cast<std::int32_t>(
      qz::seeded::generate(map, rows, cols, heightRange, seaLevel, seed));
}

// The relief's arrays take 36 bytes per quad and 24 per strip, at most;
// the caller makes sure that much memory can be had before recording.
EMSCRIPTEN_KEEPALIVE double qzw_relief_bytes(std::int32_t rows, std::int32_t cols) {
  if (rows < 0 || cols < 0) return 0;
  const double strips = cols, quads = double(rows) * cols;
  return 36 * quads + 32 * strips + 64;
}

// QZDrawPic3D's stream kept for JavaScript to copy out; the status of
// qz::relief::record.
EMSCRIPTEN_KEEPALIVE std::int32_t qzw_relief_record(const std::int16_t* heightGrid,
                                                    std::int32_t samples, std::int32_t rows,
                                                    std::int32_t cols, std::int32_t heightRange,
                                                    std::int32_t seaLevel,
                                                    float verticalExaggeration) {
  const std::span<const std::int16_t> grid(heightGrid, heightGrid ? std::size_t(samples) : 0);
  return static_cast<std::int32_t>(qz::relief::record(grid, rows, cols, heightRange, seaLevel,
                                                      verticalExaggeration, gRelief));
}

// The kept relief's arrays: which = 0 strips' first vertices, 1 strips'
// first colours, 2 colours, 3 vertices; their address, then their length.
EMSCRIPTEN_KEEPALIVE const void* qzw_relief_data(std::int32_t which) {
  switch (which) {
    case 0: return gRelief.stripFirstVertex.data();
    case 1: return gRelief.stripFirstColour.data();
    case 2: return gRelief.colours.data();
    default: return gRelief.vertices.data();
  }
}

EMSCRIPTEN_KEEPALIVE std::uint32_t qzw_relief_length(std::int32_t which) {
  switch (which) {
    case 0: return static_cast<std::uint32_t>(gRelief.stripFirstVertex.size());
    case 1: return static_cast<std::uint32_t>(gRelief.stripFirstColour.size());
    case 2: return static_cast<std::uint32_t>(gRelief.colours.size());
    default: return static_cast<std::uint32_t>(gRelief.vertices.size());
  }
}

EMSCRIPTEN_KEEPALIVE void qzw_relief_release() { gRelief = qz::relief::Recording{}; }

}  // extern "C"
