/*
 * Turns a height map into a binary glTF file: a JSON chunk describing the mesh, then a binary
 * chunk with positions, optional texture coordinates, indices and an optional PNG of cell colours.
 * The map is cut into tiles, each one primitive with its own 16-bit indices. writeReliefGlb first
 * works out every section's size in a Layout, because the header and the JSON come before the data
 * they measure, then streams the sections through Pieces. The JSON's offsets and the writing loops
 * must follow the same section and tile order. reliefTexels makes the colours beforehand by
 * drawing the relief into a sink on several threads.
 */
#include "codec/glb_writer.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "codec/band_threads.hpp"
#include "codec/images.hpp"
#include "qz/map_rules.h"
#include "qz/relief_stream.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// Numbers are copied into the output as they lie in memory, so a big-endian host would write every
// field reversed.
static_assert(std::endian::native == std::endian::little, "glTF's buffers are little-endian");

constexpr std::uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr std::uint32_t kJsonChunk = 0x4E4F534A;  // "JSON"
constexpr std::uint32_t kBinChunk = 0x004E4942;   // "BIN\0"
constexpr int kFloat = 5126, kUnsignedShort = 5123;
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kNearest = 9728, kClampToEdge = 33071;

// Cells r0 .. r1-1, c0 .. c1-1 of the map.
struct Tile {
  // Both ends are samples too, so a side has one more vertex than cells: 2 x 3 cells give 3 * 4 =
  // 12 vertices and 2 * 3 * 6 = 36 indices. Indices are 16-bit and glTF bars the value 65535, so a
  // tile may hold at most 65535 vertices: 254 cells a side fit (255 * 255 = 65025), 255 do not.
  std::int32_t r0, r1, c0, c1;
  std::int64_t vertices() const { return std::int64_t(r1 - r0 + 1) * (c1 - c0 + 1); }
  std::int64_t indices() const { return std::int64_t(r1 - r0) * (c1 - c0) * 6; }
};

// Row by row, with the last tile of each direction cut at the map's edge. Neighbouring tiles both
// include the samples on their common border, which closes the seam between them.
std::vector<Tile> tilesOf(std::int32_t rows, std::int32_t cols) {
  std::vector<Tile> tiles;
  for (std::int32_t r = 0; r < rows; r += kGlbTileCells) {
    for (std::int32_t c = 0; c < cols; c += kGlbTileCells) {
      tiles.push_back({r, std::min(rows, r + kGlbTileCells), c, std::min(cols, c + kGlbTileCells)});
    }
  }
  return tiles;
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::size_t paddedTo4(std::size_t n) { return (n + 3) & ~std::size_t{3}; }

// The sample's vertex, as the OBJ export places it, in single precision.
struct Scene {
  const MapData& map;
  double exaggeration, heightScale;
  float x(std::int32_t r) const { return float(double(qzSceneXInHalves(map.rows, r)) / 2.0); }
  float z(std::int32_t c) const { return float(double(qzSceneZInHalves(map.cols, c)) / 2.0); }
  float y(std::int16_t h) const { return float(double(h) * exaggeration / heightScale); }
  std::int16_t height(std::int32_t r, std::int32_t c) const {
    return map.grid[qzSampleIndex(r, c, map.cols)];
  }
  // Samples c0 .. c1 of row r.
  std::span<const std::int16_t> row(std::int32_t r, std::int32_t c0, std::int32_t c1) const {
    return std::span(map.grid).subspan(qzSampleIndex(r, c0, map.cols), std::size_t(c1 - c0 + 1));
  }
};

// What every vertex row draws on, worked out once instead of per vertex:
// z and u of each column, v of each row, y of each height the map holds.
struct VertexTables {
  // y is indexed by height - lowest, so lowest must be the smallest height of the whole map: with
  // lowest -5, height -3 is y[2].
  std::vector<float> z, y;
  std::vector<std::uint16_t> u, v;
  std::int16_t lowest = 0;
};

// Bytes gathered into pieces of about kGlbPieceBytes for the writer.
class Pieces {
 public:
  // The 64 spare bytes let put copy first and check afterwards, even when putRow has left the
  // buffer exactly full. The writer is held by reference and must outlive this object. No
  // destructor flushes, so the user has to call flush at the end.
  explicit Pieces(const GlbWriter& write) : write_(write), bytes_(kGlbPieceBytes + 64) {}
  template <typename T>
  void put(const T& value) {
    static_assert(sizeof value <= 64);
    std::memcpy(bytes_.data() + used_, &value, sizeof value);
    used_ += sizeof value;
    if (used_ >= kGlbPieceBytes) flush();
  }
  // n bytes (at most kGlbPieceBytes) that fill(at) writes in place.
  template <typename Fill>
  void putRow(std::size_t n, const Fill& fill) {
    // The row is filled in place, so it has to fit whole; what is already gathered goes out first
    // to make room.
    if (used_ + n > kGlbPieceBytes) flush();
    fill(bytes_.data() + used_);
    used_ += n;
  }
  // Flushing first keeps the bytes in order; the span then goes to the writer directly, without
  // passing through the buffer.
  void putBytes(std::span<const std::uint8_t> bytes) {
    flush();
    write_(bytes);
  }
  // written is the length of the section just put, not the buffer's fill: after 5 bytes, 3 are
  // added.
  void pad(std::size_t written, std::uint8_t with) {
    for (std::size_t i = written; i < paddedTo4(written); ++i) put(with);
  }
  void flush() {
    // The buffer is reused after this call, so the writer must be done with the piece when it
    // returns.
    if (used_ > 0) write_(std::span(bytes_.data(), used_));
    used_ = 0;
  }

 private:
  const GlbWriter& write_;
  std::vector<std::uint8_t> bytes_;
  std::size_t used_ = 0;
};

// The call stream's quad colours into texels: strip c is column c, its
// colour j is cell (firstRow + j, c).
class TexelSink final : public qz::relief::Sink {
 public:
  // texels is the whole map's picture, not the band's. Bands cover separate rows and so write
  // separate bytes, which is why sinks on several threads need no lock.
  TexelSink(std::int32_t cols, std::int32_t firstRow, std::span<std::uint8_t> texels)
      : cols_(cols), firstRow_(firstRow), texels_(texels) {}
  void beginStrip() override { ++strip_, row_ = firstRow_; }
  void colour(float red, float green, float blue) override {
    // Three bytes per cell, row by row: with 10 columns, row 2 of strip 3 starts at (2 * 10 + 3) *
    // 3 = 69.
    std::uint8_t* texel = &texels_[(std::size_t(row_++) * std::size_t(cols_) + std::size_t(strip_)) * 3];
    texel[0] = channel(red), texel[1] = channel(green), texel[2] = channel(blue);
  }
  void vertex(std::int32_t, std::int32_t, std::int32_t) override {}
  void endStrip() override {}

 private:
  // The stream's channels are v / 255 exactly (the float nearest to it).
  static std::uint8_t channel(float value) {
    static const std::array<float, 256> exact = [] {
      std::array<float, 256> values{};
      for (int v = 0; v < 256; ++v) values[std::size_t(v)] = float(double(v) / 255.0);
      return values;
    }();
    // Rounds to the nearest step, then demands the exact float of that step, so a colour is never
    // silently altered. 0.5 gives 128, but 128 / 255 is about 0.502, so it is refused.
    const int v = int(double(value) * 255.0 + 0.5);
    if (v < 0 || v > 255 || exact[std::size_t(v)] != value) {
      throw ToolError("relief", "the library gave a colour channel that is no 8-bit value");
    }
    return std::uint8_t(v);
  }
  std::int32_t cols_, firstRow_, strip_ = -1, row_ = 0;
  std::span<std::uint8_t> texels_;
};

// The stream of cell rows r0 .. r1-1, drawn from the grid's sample rows
// r0 .. r1: a quad's colour is that of its four samples alone, so a band of
// rows draws them as the whole map does.
void drawTexelRows(const MapData& map, float exaggeration, std::int32_t r0, std::int32_t r1,
                   std::span<std::uint8_t> texels) {
  TexelSink sink(map.cols, r0, texels);
  // The span starts at sample row r0 and runs on to the grid's end, so it includes row r1, which
  // the last cell row needs. The next band reads that row too, but neither changes it.
  const auto rows = std::span(map.grid).subspan(qzSampleIndex(r0, 0, map.cols));
  const auto status = qz::relief::draw(rows, r1 - r0, map.cols, map.heightRange,
                                       std::int32_t(map.seaLevel), exaggeration, sink);
  if (status != qz::relief::Status::drawn) {
    throw ToolError("relief", qz::relief::describe(status));
  }
}

// Sizes of the binary chunk's sections in file order. Positions and texture coordinates take 12
// and 4 bytes per vertex and stay aligned by themselves; indices and image may need padding.
struct Layout {
  std::vector<Tile> tiles;
  std::size_t positionBytes = 0, uvBytes = 0, indexBytes = 0, imageBytes = 0;
  std::size_t binBytes() const {
    return positionBytes + uvBytes + paddedTo4(indexBytes) + paddedTo4(imageBytes);
  }
};

nlohmann::ordered_json accessor(int view, std::size_t offset, int type, std::int64_t count,
                                const char* shape) {
  return {{"bufferView", view}, {"byteOffset", offset}, {"componentType", type},
          {"count", count}, {"type", shape}};
}

nlohmann::ordered_json bufferView(std::size_t offset, std::size_t length) {
  return {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", length}};
}

nlohmann::ordered_json mapFacts(const MapData& map, const GlbRelief& relief) {
  nlohmann::ordered_json facts = {{"rows", map.rows}, {"cols", map.cols}};
  if (map.seed) facts["seed"] = *map.seed;
  // The result is dereferenced below, so the grid must not be empty.
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  facts["heightRange"] = map.heightRange;
  facts["lowestHeight"] = *lowest;
  facts["highestHeight"] = *highest;
  facts["seaLevel"] = map.seaLevel;
  facts["exaggeration"] = double(relief.exaggeration);
  facts["heightScale"] = qzHeightScale(map.heightRange);
  return facts;
}

// Builds the JSON from sizes alone, before any binary byte exists. Each tile adds its accessors
// and one primitive; the buffer views that they refer to by number are appended afterwards and
// must come in that numbering.
std::string gltfJson(const MapData& map, const GlbRelief& relief, const Scene& scene,
                     const Layout& layout, bool coloured) {
  using nlohmann::ordered_json;
  ordered_json gltf;
  gltf["asset"] = {{"version", "2.0"}, {"generator", relief.generator}};
  if (coloured) gltf["extensionsUsed"] = {"KHR_materials_unlit"};
  gltf["scene"] = 0;
  // array() is spelled out because nlohmann reads a brace list of string-led pairs as an object.
  gltf["scenes"] = ordered_json::array({{{"nodes", {0}}}});
  gltf["nodes"] = ordered_json::array(
      {{{"name", relief.name}, {"mesh", 0}, {"extras", mapFacts(map, relief)}}});
  // Without colours the texture coordinate view is left out and the indices move up to view 1;
  // imageView is used only with colours.
  const int positionView = 0, uvView = 1, indexView = coloured ? 2 : 1, imageView = 3;
  ordered_json primitives = ordered_json::array(), accessors = ordered_json::array();
  // Offsets count from the start of each accessor's own view, not from the start of the chunk.
  std::size_t positionAt = 0, uvAt = 0, indexAt = 0;
  for (const Tile& t : layout.tiles) {
    std::int16_t lowest = scene.height(t.r0, t.c0), highest = lowest;
    for (std::int32_t r = t.r0; r <= t.r1; ++r) {
      for (const std::int16_t h : scene.row(r, t.c0, t.c1)) lowest = std::min(lowest, h), highest = std::max(highest, h);
    }
    ordered_json position = accessor(positionView, positionAt, kFloat, t.vertices(), "VEC3");
    // glTF requires bounds on positions. x is taken from r1 for the minimum and r0 for the
    // maximum, which relies on x falling as rows advance. The bounds come from the same float
    // functions as the vertices, so they match the stored values.
    position["min"] = {double(scene.x(t.r1)), double(scene.y(lowest)), double(scene.z(t.c0))};
    position["max"] = {double(scene.x(t.r0)), double(scene.y(highest)), double(scene.z(t.c1))};
    // The accessor is pushed just after this, so the current size is the index it will have.
    ordered_json primitive = {{"attributes", {{"POSITION", accessors.size()}}}};
    accessors.push_back(std::move(position));
    positionAt += std::size_t(t.vertices()) * 12;
    if (coloured) {
      primitive["attributes"]["TEXCOORD_0"] = accessors.size();
      ordered_json uv = accessor(uvView, uvAt, kUnsignedShort, t.vertices(), "VEC2");
      // Makes a reader map 0..65535 to 0..1.
      uv["normalized"] = true;
      accessors.push_back(std::move(uv));
      uvAt += std::size_t(t.vertices()) * 4;
    }
    primitive["indices"] = accessors.size();
    accessors.push_back(accessor(indexView, indexAt, kUnsignedShort, t.indices(), "SCALAR"));
    indexAt += std::size_t(t.indices()) * 2;
    if (coloured) primitive["material"] = 0;
    primitives.push_back(std::move(primitive));
  }
  gltf["meshes"] = ordered_json::array({{{"name", relief.name}, {"primitives", primitives}}});
  gltf["accessors"] = std::move(accessors);
  ordered_json views = ordered_json::array();
  std::size_t at = 0;
  views.push_back(bufferView(at, layout.positionBytes));
  // glTF demands a stride where several accessors share a vertex view, as the tiles do here.
  views.back()["byteStride"] = 12;
  views.back()["target"] = kArrayBuffer;
  at += layout.positionBytes;
  if (coloured) {
    views.push_back(bufferView(at, layout.uvBytes));
    views.back()["byteStride"] = 4;
    views.back()["target"] = kArrayBuffer;
    at += layout.uvBytes;
  }
  views.push_back(bufferView(at, layout.indexBytes));
  views.back()["target"] = kElementArrayBuffer;
  // The view's length leaves out the padding, but the next view starts after it.
  at += paddedTo4(layout.indexBytes);
  if (coloured) {
    views.push_back(bufferView(at, layout.imageBytes));
    gltf["materials"] = ordered_json::array(
        {{{"name", "the library's relief colours"},
          {"pbrMetallicRoughness",
           {{"baseColorTexture", {{"index", 0}}}, {"metallicFactor", 0}, {"roughnessFactor", 1}}},
          {"extensions", {{"KHR_materials_unlit", ordered_json::object()}}}}});
    gltf["textures"] = ordered_json::array({{{"sampler", 0}, {"source", 0}}});
    // One texel is one cell, so nearest sampling keeps each cell a flat colour, where linear
    // filtering would blend it with its neighbours.
    gltf["samplers"] = ordered_json::array({{{"magFilter", kNearest}, {"minFilter", kNearest},
                                             {"wrapS", kClampToEdge}, {"wrapT", kClampToEdge}}});
    gltf["images"] = ordered_json::array({{{"bufferView", imageView}, {"mimeType", "image/png"}}});
  }
  gltf["bufferViews"] = std::move(views);
  gltf["buffers"] = ordered_json::array({{{"byteLength", layout.binBytes()}}});
  return gltf.dump();
}

// u = c / cols, v = r / rows, as unsigned normalized 16-bit numbers.
std::uint16_t unitShort(std::int32_t k, std::int32_t n) {
  // Rounds to nearest, and k = n gives exactly 65535. For k = 1, n = 4 it is (65535 + 2) / 4 =
  // 16384. The product needs 64 bits: from k = 32769 it passes a signed 32-bit number. n must not
  // be 0.
  return std::uint16_t((std::int64_t{k} * 65535 + n / 2) / n);
}

VertexTables vertexTables(const Scene& scene, std::int16_t lowest, std::int16_t highest) {
  const MapData& map = scene.map;
  VertexTables t;
  t.lowest = lowest;
  // h is wider than a height on purpose: a 16-bit counter could never pass a highest of 32767, and
  // the loop would not end.
  for (std::int32_t h = lowest; h <= highest; ++h) t.y.push_back(scene.y(std::int16_t(h)));
  for (std::int32_t c = 0; c <= map.cols; ++c) {
    t.z.push_back(scene.z(c));
    t.u.push_back(unitShort(c, map.cols));
  }
  for (std::int32_t r = 0; r <= map.rows; ++r) t.v.push_back(unitShort(r, map.rows));
  return t;
}

template <typename T>
void store(std::uint8_t* at, T value) {
  // Copying bytes works at any address, whatever alignment T would want.
  std::memcpy(at, &value, sizeof value);
}

// Writes x, y, z floats row by row, the order that the indices and the texture coordinates count
// on.
void writeTileVertices(Pieces& out, const Scene& scene, const VertexTables& tables, const Tile& t) {
  const std::size_t width = std::size_t(t.c1 - t.c0 + 1);
  for (std::int32_t r = t.r0; r <= t.r1; ++r) {
    const float x = scene.x(r);
    const std::int16_t* heights = scene.row(r, t.c0, t.c1).data();
    const float* z = tables.z.data() + t.c0;
    out.putRow(width * 12, [&](std::uint8_t* at) {
      for (std::size_t i = 0; i < width; ++i, at += 12) {
        store(at, x);
        store(at + 4, tables.y[std::size_t(heights[i] - tables.lowest)]);
        store(at + 8, z[i]);
      }
    });
  }
}

void writeTileUvs(Pieces& out, const VertexTables& tables, const Tile& t) {
  const std::size_t width = std::size_t(t.c1 - t.c0 + 1);
  for (std::int32_t r = t.r0; r <= t.r1; ++r) {
    const std::uint16_t v = tables.v[std::size_t(r)];
    const std::uint16_t* u = tables.u.data() + t.c0;
    out.putRow(width * 4, [&](std::uint8_t* at) {
      for (std::size_t i = 0; i < width; ++i, at += 4) store(at, u[i]), store(at + 2, v);
    });
  }
}

// The OBJ export's triangles, counted within the tile: each row of cells
// is the first one's indices moved on by a row of vertices.
void writeTileIndices(Pieces& out, const Tile& t) {
  const std::int32_t width = t.c1 - t.c0 + 1, cells = t.c1 - t.c0;
  const auto vertex = [&](std::int32_t r, std::int32_t c) { return std::uint16_t(r * width + c); };
  std::vector<std::uint16_t> firstRow;
  // With 2 cells, and so 3 vertices, per row, the first cell gives 1 0 3 and 1 3 4, the second 2 1
  // 4 and 2 4 5; the next row of cells adds 3 to each.
  for (std::int32_t c = 0; c < cells; ++c) {
    firstRow.insert(firstRow.end(), {vertex(0, c + 1), vertex(0, c), vertex(1, c), vertex(0, c + 1),
                                     vertex(1, c), vertex(1, c + 1)});
  }
  for (std::int32_t r = 0; r < t.r1 - t.r0; ++r) {
    const std::uint16_t moved = vertex(r, 0);
    out.putRow(firstRow.size() * 2, [&](std::uint8_t* at) {
      for (std::size_t i = 0; i < firstRow.size(); ++i, at += 2) store(at, std::uint16_t(firstRow[i] + moved));
    });
  }
}

}  // namespace

// Counts over the same tiles the writer uses, so border samples count once for each tile that
// holds them.
GlbCounts glbCounts(std::int32_t rows, std::int32_t cols) {
  GlbCounts counts;
  for (const Tile& t : tilesOf(rows, cols)) {
    ++counts.tiles;
    counts.vertices += t.vertices();
    counts.triangles += t.indices() / 3;
  }
  return counts;
}

std::vector<std::uint8_t> reliefTexels(const MapData& map, float exaggeration, unsigned threads) {
  std::vector<std::uint8_t> texels(std::size_t(map.rows) * std::size_t(map.cols) * 3);
  // Bands of rows side by side, none so thin that starting it costs more
  // than drawing it.
  constexpr std::int32_t kFewestRows = 32;
  // 100 rows and 8 threads give 100 / 32 = 3 bands. Fewer than 32 rows, or 0 threads, still give
  // one band.
  const std::int32_t bands =
      std::clamp<std::int32_t>(map.rows / kFewestRows, 1, std::int32_t(std::max(1u, threads)));
  png::runJobs(std::size_t(bands), unsigned(bands), [&](std::size_t band) {
    // Band b ends where b + 1 begins and the last ends at the row count, so no row is missed or
    // drawn twice: 100 rows in 3 bands split at 0, 33, 66 and 100.
    const auto first = [&](std::size_t b) { return std::int32_t(std::int64_t(map.rows) * std::int64_t(b) / bands); };
    drawTexelRows(map, exaggeration, first(band), first(band + 1), texels);
  });
  return texels;
}

void writeReliefGlb(const MapData& map, const GlbRelief& relief, const GlbWriter& write) {
  const bool coloured = !relief.texels.empty();
  const Scene scene{map, double(relief.exaggeration), double(qzHeightScale(map.heightRange))};
  // Encoded before anything is written, because the image's size goes into both the JSON and the
  // file header.
  const std::vector<std::uint8_t> image =
      coloured ? encodeRgbPng(map.cols, map.rows, relief.texels) : std::vector<std::uint8_t>{};
  Layout layout{tilesOf(map.rows, map.cols)};
  for (const Tile& t : layout.tiles) {
    layout.positionBytes += std::size_t(t.vertices()) * 12;
    if (coloured) layout.uvBytes += std::size_t(t.vertices()) * 4;
    layout.indexBytes += std::size_t(t.indices()) * 2;
  }
  layout.imageBytes = image.size();
  const std::string json = gltfJson(map, relief, scene, layout, coloured);
  const std::size_t jsonBytes = paddedTo4(json.size()), binBytes = layout.binBytes();
  // 12 bytes of file header and 8 for each chunk's own; the format stores the total in 32 bits.
  // Checking here means the writer has received nothing when the mesh is refused.
  if (12 + 8 + jsonBytes + 8 + binBytes > 0xFFFFFFFFu) {
    throw ToolError("glb", "the mesh would pass the 4 GiB a .glb can hold");
  }
  Pieces out(write);
  out.put(kGlbMagic), out.put(std::uint32_t{2});
  out.put(std::uint32_t(12 + 8 + jsonBytes + 8 + binBytes));
  out.put(std::uint32_t(jsonBytes)), out.put(kJsonChunk);
  out.putBytes({reinterpret_cast<const std::uint8_t*>(json.data()), json.size()});
  // The format pads the JSON chunk with spaces and the binary chunk with zeros.
  out.pad(json.size(), ' ');
  out.put(std::uint32_t(binBytes)), out.put(kBinChunk);
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  // The extremes of the whole map, not of one tile, so every tile's heights fall inside the table.
  const VertexTables tables = vertexTables(scene, *lowest, *highest);
  // One loop per section, not per tile, since the views hold all positions, then all texture
  // coordinates, then all indices.
  for (const Tile& t : layout.tiles) writeTileVertices(out, scene, tables, t);
  if (coloured) {
    for (const Tile& t : layout.tiles) writeTileUvs(out, tables, t);
  }
  for (const Tile& t : layout.tiles) writeTileIndices(out, t);
  out.pad(layout.indexBytes, 0);
  if (coloured) {
    out.putBytes(image);
    out.pad(image.size(), 0);
  }
  // Sends the last partly filled piece, without which the file would end short.
  out.flush();
}

std::vector<std::uint8_t> encodeReliefGlb(const MapData& map, const GlbRelief& relief) {
  std::vector<std::uint8_t> bytes;
  writeReliefGlb(map, relief, [&bytes](std::span<const std::uint8_t> piece) {
    // Each piece is copied at once, since its bytes may be overwritten by the next.
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  });
  return bytes;
}

}  // namespace qz::tool
