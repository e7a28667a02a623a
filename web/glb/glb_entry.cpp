// qzmap's glb writer (tools/qzmap/codec/glb_writer) built for the studio:
// the same bytes as `qzmap export MAP FILE.glb` for the same map, name and
// exaggeration, handed to JavaScript whole.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "codec/glb_writer.hpp"
#include "codec/images.hpp"
#include "map/map_data.hpp"

namespace {
std::vector<std::uint8_t> written;
std::string failure;
}  // namespace

extern "C" {

// The map's grid, its facts and the export's exaggeration; 0 when written
// (qzglb_data and qzglb_size give the bytes), else 1 (qzglb_error says why).
EMSCRIPTEN_KEEPALIVE int qzglb_write(const std::int16_t* grid, std::int32_t rows, std::int32_t cols,
                                     std::int32_t heightRange, std::uint32_t seaLevel, int hasSeed,
                                     std::uint32_t seed, float exaggeration, const char* name) {
  try {
    qz::tool::setCodingThreads(1);  // no threads in this module; the bytes are the same
    qz::tool::MapData map = qz::tool::MapData::sized(rows, cols, heightRange, seaLevel);
    std::memcpy(map.grid.data(), grid, map.grid.size() * sizeof(std::int16_t));
    if (hasSeed) map.seed = seed;
    const auto texels = qz::tool::reliefTexels(map, exaggeration);
    const qz::tool::GlbRelief relief{exaggeration, "qzmap 1.0.0", name, texels};
    written = qz::tool::encodeReliefGlb(map, relief);
    return 0;
  } catch (const std::exception& error) {
    failure = error.what();
    return 1;
  }
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* qzglb_data() { return written.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t qzglb_size() { return written.size(); }
EMSCRIPTEN_KEEPALIVE void qzglb_release() { std::vector<std::uint8_t>().swap(written); }
EMSCRIPTEN_KEEPALIVE const char* qzglb_error() { return failure.c_str(); }
}
