/*
 * Checks the binary glTF written for a relief by taking the file apart again and comparing it with
 * independently computed values. A random map gives the heights; reliefTexels turns it into one
 * colour per cell, and the encoder packs mesh, texture and facts into one file. parse checks the
 * container and splits it, then expectMeshOf maps every stored vertex back to its grid sample and
 * every triangle back to grid indices. The remaining tests cover the texture, the variant without
 * colour, the metadata and the writing in pieces.
 */
#include "codec/glb_writer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <tuple>

#include "png_reference.hpp"
#include "qz/map_rules.h"
#include "qz/relief_stream.hpp"

namespace qz::tool {
namespace {

using nlohmann::json;

// Heights spread over the whole range and beyond, so the relief has every
// band, steep and flat quads.
MapData randomMap(std::int32_t rows, std::int32_t cols, std::uint32_t seed) {
  // The last two arguments are the height range and the sea level, as the extras test reads them
  // back.
  MapData map = MapData::sized(rows, cols, 1024, 120);
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> height(-300, 1300);
  for (std::int16_t& h : map.grid) h = std::int16_t(height(random));
  // The seed is also stored in the map, from where it reaches the extras of the node.
  map.seed = seed;
  return map;
}

// A .glb taken apart: its JSON and its binary chunk.
struct Glb {
  json gltf;
  std::vector<std::uint8_t> bin;

  template <typename T>
  T at(std::size_t offset) const {
    T v;
    // Copying the bytes avoids an unaligned or wrongly typed read. The value is taken in the byte
    // order of the host, so the little-endian file needs a little-endian machine.
    std::memcpy(&v, bin.data() + offset, sizeof v);
    return v;
  }
  // Where element i of accessor a starts in bin.
  std::size_t element(const json& a, std::size_t i, std::size_t size) const {
    const json& view = gltf["bufferViews"][a["bufferView"].get<int>()];
    // A view without byteStride is tightly packed, so the step is then the element's own size.
    const std::size_t stride = view.value("byteStride", size);
    return view["byteOffset"].get<std::size_t>() + a["byteOffset"].get<std::size_t>() + i * stride;
  }
};

std::uint32_t u32(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::uint32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// Splits the file after checking its frame: a 12-byte header, then two chunks with 8 bytes of
// length and type before each. The JSON therefore starts at 20; were it 400 bytes long, the binary
// chunk's length would be at 420, its type at 424 and its data at 428.
Glb parse(const std::vector<std::uint8_t>& bytes) {
  EXPECT_EQ(u32(bytes, 0), 0x46546C67u);
  EXPECT_EQ(u32(bytes, 4), 2u);
  EXPECT_EQ(u32(bytes, 8), bytes.size());
  const std::uint32_t jsonBytes = u32(bytes, 12);
  EXPECT_EQ(jsonBytes % 4, 0u);
  EXPECT_EQ(u32(bytes, 16), 0x4E4F534Au);
  const std::uint32_t binBytes = u32(bytes, 20 + jsonBytes);
  EXPECT_EQ(u32(bytes, 24 + jsonBytes), 0x004E4942u);
  EXPECT_EQ(28 + jsonBytes + binBytes, bytes.size());
  Glb glb{json::parse(bytes.begin() + 20, bytes.begin() + 20 + jsonBytes),
          {bytes.begin() + 28 + jsonBytes, bytes.end()}};
  EXPECT_EQ(glb.gltf["buffers"][0]["byteLength"], binBytes);
  for (const json& view : glb.gltf["bufferViews"]) {
    // Component types of up to four bytes need aligned offsets, so each view has to start on a
    // multiple of 4.
    EXPECT_EQ(view["byteOffset"].get<std::size_t>() % 4, 0u);
    EXPECT_LE(view["byteOffset"].get<std::size_t>() + view["byteLength"].get<std::size_t>(), binBytes);
  }
  return glb;
}

// Empty texels ask for geometry alone, without UVs, texture or material.
GlbRelief reliefOf(const std::vector<std::uint8_t>& texels, float exaggeration = 1.5f) {
  return {exaggeration, "qzmap test", "test relief", texels};
}

// The vertex of sample (r, c) as the OBJ export places it, in floats.
std::array<float, 3> sceneVertex(const MapData& map, std::int32_t r, std::int32_t c, float e) {
  // Row r lies at x = rows / 2 - r and column c at z = c - cols / 2, which centres the map. With a
  // height range of 1024 the scale is 4, so height 100 at exaggeration 1.5 gives y = 37.5. The
  // sums are done in double and rounded to float once, because the vertices are compared exactly.
  const double h = map.grid[qzSampleIndex(r, c, map.cols)];
  return {float(double(qzSceneXInHalves(map.rows, r)) / 2.0),
          float(h * double(e) / double(qzHeightScale(map.heightRange))),
          float(double(qzSceneZInHalves(map.cols, c)) / 2.0)};
}

// Drawn on several threads, in bands of rows (at least 32 each), the texels
// are still those of the whole map's one stream: the bands' edges too.
TEST(ReliefTexels, AreTheCallStreamsQuadColoursOneTexelPerCell) {
  // The cases include more threads than rows, 64 rows that make two bands of exactly 32, and 161
  // rows that leave one over after five bands.
  for (const auto& [rows, cols, threads] : {std::tuple{1, 1, 1u}, {1, 9, 1u}, {7, 1, 1u}, {13, 21, 1u},
                                            {1, 9, 4u}, {64, 3, 2u}, {161, 40, 5u}, {130, 1, 3u}}) {
    const MapData map = randomMap(rows, cols, 3);
    const std::vector<std::uint8_t> texels = reliefTexels(map, 0.75f, threads);
    qz::relief::Recording recording;
    ASSERT_EQ(qz::relief::record(map.grid, rows, cols, map.heightRange, std::int32_t(map.seaLevel),
                                 0.75f, recording),
              qz::relief::Status::drawn);
    ASSERT_EQ(recording.strips(), std::size_t(cols));
    ASSERT_EQ(texels.size(), std::size_t(rows) * cols * 3);
    std::set<std::uint32_t> distinct;
    for (std::int32_t c = 0; c < cols; ++c) {
      for (std::int32_t r = 0; r < rows; ++r) {
        // The stream runs down each column as a strip, while the texels go row by row, so the same
        // cell has a different index in each.
        const std::size_t colour = recording.stripFirstColour[c] + std::size_t(r);
        for (int k = 0; k < 3; ++k) {
          const std::uint8_t texel = texels[(std::size_t(r) * cols + c) * 3 + k];
          // The texel is divided by 255 in double before the rounding to float; 51, for example,
          // must match the stream's 0.2f exactly.
          EXPECT_EQ(float(double(texel) / 255.0), recording.colours[colour * 3 + k])
              << rows << " x " << cols << " on " << threads << " threads, cell (" << r << ", " << c
              << ") channel " << k;
        }
        distinct.insert(std::uint32_t(texels[(std::size_t(r) * cols + c) * 3]) << 16 |
                        std::uint32_t(texels[(std::size_t(r) * cols + c) * 3 + 1]) << 8 |
                        texels[(std::size_t(r) * cols + c) * 3 + 2]);
      }
    }
    // Very small maps may not hold ten different colours, so variety is asked of the larger ones
    // alone.
    if (rows * cols > 100) {
      EXPECT_GT(distinct.size(), 10u) << "the colours of a varied relief";
    }
  }
}

// Every tile's accessors hold the OBJ export's vertices and triangles of its
// cells, UVs at the cell corners, and bounds that are the data's own.
void expectMeshOf(const MapData& map, const Glb& glb, float e, bool coloured) {
  const json& primitives = glb.gltf["meshes"][0]["primitives"];
  const json& accessors = glb.gltf["accessors"];
  std::int64_t vertices = 0, triangles = 0;
  // The order of the three corners is part of the key, so a triangle with reversed winding or
  // another first corner doesn't match the expected one.
  std::set<std::tuple<int, int, int>> faces;  // as sample indices of the whole grid
  for (const json& p : primitives) {
    const json& pos = accessors[p["attributes"]["POSITION"].get<int>()];
    const json& idx = accessors[p["indices"].get<int>()];
    EXPECT_EQ(pos["componentType"], 5126);
    EXPECT_EQ(idx["componentType"], 5123);
    EXPECT_EQ(p.contains("material"), coloured);
    EXPECT_EQ(p["attributes"].contains("TEXCOORD_0"), coloured);
    const std::size_t n = pos["count"];
    // With 65535 vertices the largest index is 65534; glTF reserves 65535, the top 16-bit value,
    // and forbids it as an index.
    EXPECT_LE(n, 65535u);
    // The tile's samples, found from their positions.
    std::vector<std::pair<int, int>> sample(n);
    std::array<float, 3> lo{INFINITY, INFINITY, INFINITY}, hi{-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t at = glb.element(pos, i, 12);
      const std::array<float, 3> v{glb.at<float>(at), glb.at<float>(at + 4), glb.at<float>(at + 8)};
      // Inverts the placement in sceneVertex: with 5 rows, x = 1.5 gives r = 1. The rounding only
      // finds the sample; the exact comparison below judges the position itself.
      const int r = int(std::lround(double(map.rows) / 2.0 - v[0]));
      const int c = int(std::lround(v[2] + double(map.cols) / 2.0));
      // Stops before a bad position can index outside the grid.
      ASSERT_TRUE(r >= 0 && r <= map.rows && c >= 0 && c <= map.cols);
      EXPECT_EQ(v, sceneVertex(map, r, c, e)) << "sample (" << r << ", " << c << ")";
      sample[i] = {r, c};
      for (int k = 0; k < 3; ++k) lo[k] = std::min(lo[k], v[k]), hi[k] = std::max(hi[k], v[k]);
      if (coloured) {
        const json& uv = accessors[p["attributes"]["TEXCOORD_0"].get<int>()];
        const std::size_t u = glb.element(uv, i, 4);
        // The corner c / cols as a normalised 16-bit value; adding half the divisor rounds to
        // nearest, so c = 1 of 2 columns gives (65535 + 1) / 2 = 32768. U follows the columns and
        // v the rows, as the texels are laid out.
        EXPECT_EQ(glb.at<std::uint16_t>(u), (std::int64_t{c} * 65535 + map.cols / 2) / map.cols);
        EXPECT_EQ(glb.at<std::uint16_t>(u + 2), (std::int64_t{r} * 65535 + map.rows / 2) / map.rows);
      }
    }
    for (int k = 0; k < 3; ++k) {
      // The bounds go through JSON text, which must keep enough digits to give back the very same
      // float.
      EXPECT_EQ(pos["min"][k].get<double>(), double(lo[k]));
      EXPECT_EQ(pos["max"][k].get<double>(), double(hi[k]));
    }
    const std::size_t count = idx["count"];
    ASSERT_EQ(count % 3, 0u);
    for (std::size_t t = 0; t < count; t += 3) {
      std::array<int, 3> s{};
      for (std::size_t k = 0; k < 3; ++k) {
        // Indices count within their own tile. Going through sample turns them into indices of the
        // whole grid, where triangles of different tiles can be compared.
        const std::uint16_t i = glb.at<std::uint16_t>(glb.element(idx, t + k, 2));
        ASSERT_LT(i, n);
        s[k] = int(qzSampleIndex(sample[i].first, sample[i].second, map.cols));
      }
      EXPECT_TRUE(faces.emplace(s[0], s[1], s[2]).second) << "a triangle twice";
    }
    // A sample on the border between two tiles counts once in each, so the vertex total can exceed
    // the number of samples.
    vertices += std::int64_t(n), triangles += std::int64_t(count / 3);
  }
  // Exactly the OBJ's triangles, each once.
  for (std::int32_t r = 0; r < map.rows; ++r) {
    for (std::int32_t c = 0; c < map.cols; ++c) {
      const auto s = [&](int rr, int cc) { return int(qzSampleIndex(rr, cc, map.cols)); };
      // Each cell is two triangles sharing the diagonal from (r, c + 1) to (r + 1, c). With all of
      // them found, the size check after the loop rules out extra ones.
      EXPECT_TRUE(faces.count({s(r, c + 1), s(r, c), s(r + 1, c)}));
      EXPECT_TRUE(faces.count({s(r, c + 1), s(r + 1, c), s(r + 1, c + 1)}));
    }
  }
  EXPECT_EQ(std::int64_t(faces.size()), 2 * std::int64_t{map.rows} * map.cols);
  const GlbCounts counts = glbCounts(map.rows, map.cols);
  EXPECT_EQ(counts.vertices, vertices);
  EXPECT_EQ(counts.triangles, triangles);
  EXPECT_EQ(counts.tiles, std::int64_t(primitives.size()));
}

TEST(ReliefGlb, HoldsTheObjMeshInTilesOfSixteenBitIndices) {
  // One cell, one row, one column, a tile's size, one past it, several.
  for (const auto& [rows, cols, tiles] : {std::tuple{1, 1, 1}, {1, 300, 2}, {255, 1, 2},
                                          {254, 254, 1}, {255, 254, 2}, {300, 509, 6}}) {
    const MapData map = randomMap(rows, cols, 11);
    const std::vector<std::uint8_t> texels = reliefTexels(map, 1.5f);
    const Glb glb = parse(encodeReliefGlb(map, reliefOf(texels)));
    // A tile spans at most 254 cells each way, which is 255 x 255 = 65025 vertices. So 300 x 509
    // cells need 2 x 3 = 6 tiles.
    EXPECT_EQ(glb.gltf["meshes"][0]["primitives"].size(), std::size_t(tiles)) << rows << " x " << cols;
    expectMeshOf(map, glb, 1.5f, true);
    // A failed ASSERT in expectMeshOf leaves just that function, so the loop has to stop here
    // itself.
    if (HasFailure()) return;
  }
}

TEST(ReliefGlb, TextureIsThePngOfTheTexelsWithNearestFilteringAndUnlit) {
  const MapData map = randomMap(37, 23, 5);
  const std::vector<std::uint8_t> texels = reliefTexels(map, 1.5f);
  const Glb glb = parse(encodeReliefGlb(map, reliefOf(texels)));
  const json& g = glb.gltf;
  EXPECT_EQ(g["extensionsUsed"], json::array({"KHR_materials_unlit"}));
  EXPECT_TRUE(g["materials"][0]["extensions"].contains("KHR_materials_unlit"));
  EXPECT_EQ(g["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"]["index"], 0);
  // Nearest filtering keeps each cell in its one flat colour instead of blending it with its
  // neighbours.
  EXPECT_EQ(g["samplers"][0], json::parse(R"({"magFilter":9728,"minFilter":9728,"wrapS":33071,"wrapT":33071})"));
  EXPECT_EQ(g["images"][0]["mimeType"], "image/png");
  const json& view = g["bufferViews"][g["images"][0]["bufferView"].get<int>()];
  const std::size_t at = view["byteOffset"], length = view["byteLength"];
  const auto png = png::testing::referenceDecode({glb.bin.data() + at, length});
  // One texel per cell: the width is the columns, the height the rows. Colour type 2 with 8 bits
  // is plain RGB, so the decoded rows can be compared with the texels byte for byte.
  EXPECT_EQ(png.width, 23u);
  EXPECT_EQ(png.height, 37u);
  EXPECT_EQ(png.colourType, 2);
  EXPECT_EQ(png.bitDepth, 8);
  EXPECT_EQ(png.rows, texels);
}

TEST(ReliefGlb, GeometryOnlyIsTheSameMeshWithoutUvsTextureOrMaterial) {
  // 260 rows are more than one tile holds, so the comparison covers a mesh in several tiles.
  const MapData map = randomMap(260, 40, 8);
  const std::vector<std::uint8_t> texels = reliefTexels(map, 2.0f);
  const Glb coloured = parse(encodeReliefGlb(map, reliefOf(texels, 2.0f)));
  const Glb plain = parse(encodeReliefGlb(map, reliefOf({}, 2.0f)));
  for (const char* key : {"images", "textures", "samplers", "materials", "extensionsUsed"}) {
    EXPECT_FALSE(plain.gltf.contains(key)) << key;
  }
  expectMeshOf(map, plain, 2.0f, false);
  // The positions are the same bytes in both.
  const std::size_t bytes = plain.gltf["bufferViews"][0]["byteLength"];
  EXPECT_EQ(coloured.gltf["bufferViews"][0]["byteLength"], bytes);
  // Both ranges start at the front of the binary chunk, so the positions must come first with and
  // without colour.
  EXPECT_TRUE(std::equal(plain.bin.begin(), plain.bin.begin() + std::ptrdiff_t(bytes), coloured.bin.begin()));
}

TEST(ReliefGlb, AssetAndExtrasNameTheToolAndTheMapsFacts) {
  MapData map = randomMap(5, 8, 1);
  map.seed = 4242;
  const Glb glb = parse(encodeReliefGlb(map, reliefOf(reliefTexels(map, 0.5f), 0.5f)));
  EXPECT_EQ(glb.gltf["asset"], json::parse(R"({"version":"2.0","generator":"qzmap test"})"));
  EXPECT_EQ(glb.gltf["scenes"][0]["nodes"], json::array({0}));
  const json& node = glb.gltf["nodes"][0];
  EXPECT_EQ(node["name"], "test relief");
  const auto [lowest, highest] = std::minmax_element(map.grid.begin(), map.grid.end());
  // The whole object is compared, so an unexpected extra key fails as well as a missing one.
  EXPECT_EQ(node["extras"], (json{{"rows", 5}, {"cols", 8}, {"seed", 4242}, {"heightRange", 1024},
                                  {"lowestHeight", *lowest}, {"highestHeight", *highest},
                                  {"seaLevel", 120}, {"exaggeration", 0.5}, {"heightScale", 4}}));
  // A map without a seed must leave the key out, not write it as null.
  map.seed.reset();
  EXPECT_FALSE(parse(encodeReliefGlb(map, reliefOf({}, 0.5f))).gltf["nodes"][0]["extras"].contains("seed"));
}

TEST(ReliefGlb, ComesInBoundedPiecesThatMakeTheWholeFile) {
  const MapData map = randomMap(600, 700, 2);
  const std::vector<std::uint8_t> texels = reliefTexels(map, 1.0f);
  const GlbRelief relief = reliefOf(texels, 1.0f);
  std::vector<std::uint8_t> joined;
  std::size_t pieces = 0, largest = 0;
  writeReliefGlb(map, relief, [&](std::span<const std::uint8_t> piece) {
    ++pieces;
    largest = std::max(largest, piece.size());
    // Each piece is copied during the call, so the test needs nothing of its memory afterwards.
    joined.insert(joined.end(), piece.begin(), piece.end());
  });
  EXPECT_EQ(joined, encodeReliefGlb(map, relief));
  // If the file is longer than the piece limit, handing it over in a single call fails here.
  EXPECT_GT(pieces, joined.size() / (kGlbPieceBytes + 64));
  // The texture's PNG comes whole (it is held whole); no other piece is larger than one piece.
  const Glb glb = parse(joined);
  // In a coloured file view 3 holds the PNG; its length is taken from the joined file, as it may
  // exceed the limit for the other pieces.
  const std::size_t image = glb.gltf["bufferViews"][3]["byteLength"];
  EXPECT_LE(largest, std::max(kGlbPieceBytes + 64, image));
}

}  // namespace
}  // namespace qz::tool
