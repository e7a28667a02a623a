// A map's relief as one glTF 2.0 binary (.glb), for Blender, Godot, Unity,
// three.js and other 3D tools.
//
// The surface is the OBJ export's (codec/height_exports.hpp): one vertex per
// sample in the preview's scene, metres, +Y up, two counter-clockwise
// triangles per cell. Its colours are the library's: the colour the relief
// call stream (qz/relief_stream.hpp) gives each quad, as one texel of a
// cols x rows PNG (texel row r, column c: cell (r, c)), nearest filtering,
// UVs at the cell corners, an unlit material (KHR_materials_unlit). The
// stream's channels are v / 255 for v = 0..255, so the texel bytes are the
// colours exactly, and a texture's bytes (sRGB) show on screen as the
// preview's pixels do; vertex colours would need four vertices a cell and
// are linear in glTF.
//
// The mesh is cut into tiles of at most 254 x 254 cells, one primitive each,
// so every index fits 16 bits (65535 is the primitive restart value glTF
// forbids); neighbouring tiles repeat their shared samples.
//
// No file I/O: the bytes go to `write` in pieces of about kGlbPieceBytes,
// in order, so the same writer can serve any host (a file, a pipe, a
// browser's download).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "map/map_data.hpp"

namespace qz::tool {

inline constexpr std::int32_t kGlbTileCells = 254;
inline constexpr std::size_t kGlbPieceBytes = std::size_t{1} << 20;
// The largest map a .glb is written for, in cells, as for the OBJ: 2048 x
// 2048 cells make a file of about 120 MB and a 2048-texel texture, which
// every GPU holds; the importers keep several times the file in memory.
inline constexpr std::int64_t kMaxGlbCells = std::int64_t{2048} * 2048;

struct GlbCounts {
  std::int64_t tiles = 0;
  std::int64_t vertices = 0;  // tiles repeat the samples they share
  std::int64_t triangles = 0;
};
GlbCounts glbCounts(std::int32_t rows, std::int32_t cols);

struct GlbRelief {
  float exaggeration = 1.0f;
  std::string generator;  // asset.generator, e.g. "qzmap 1.0.0"
  std::string name;       // the node's and the mesh's name
  // rows x cols texels of 3 bytes, row 0 first (reliefTexels()); empty for
  // the geometry alone.
  std::span<const std::uint8_t> texels;
};

// The library's colour of every quad, as the call stream gives it for the
// map at that exaggeration, drawn in bands of rows on up to `threads`
// threads (the same texels for any number). Throws ToolError when the
// library draws nothing.
std::vector<std::uint8_t> reliefTexels(const MapData& map, float exaggeration, unsigned threads = 1);

using GlbWriter = std::function<void(std::span<const std::uint8_t>)>;
void writeReliefGlb(const MapData& map, const GlbRelief& relief, const GlbWriter& write);
// The whole file at once, for small maps.
std::vector<std::uint8_t> encodeReliefGlb(const MapData& map, const GlbRelief& relief);

}  // namespace qz::tool
