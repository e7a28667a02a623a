/*
 * Tests the height exports: raw 16-bit samples, a scaled 16-bit grayscale PNG and an OBJ mesh. The
 * raw and PNG tests cut a HeightPlane out of a MapData, encode it, decode the result with a small
 * reader written here or with readGray16, and compare it with the plane's heights. The mesh tests
 * encode the MapData directly and parse the text back with readObj. Decoded values are compared
 * exactly, so a change of rounding in an encoder can show up as a failure.
 */
#include "codec/height_exports.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/file_io.hpp"
#include "store/picture_files.hpp"
#include "scratch_folder.hpp"

namespace qz::tool {
namespace {

// A 2 x 3 map whose samples all differ, some below 0 and some at or above
// the height range, the border ones included.
MapData smallMap(std::int32_t heightRange = 512) {
  MapData map = MapData::sized(2, 3, heightRange, 100);
  // Three rows of cols + 1 = 4 samples. The last column and the last row are the border, which the
  // cells extent leaves out: 512, 9, 600, 1, 2 and -3.
  map.grid = {-7, 0, 511, 512,    //
              300, -32768, 5, 9,  //
              600, 1, 2, -3};
  return map;
}

std::vector<std::int16_t> interiorSamples(const MapData& map) {
  std::vector<std::int16_t> cells;
  for (std::int32_t r = 0; r < map.rows; ++r) {
    for (std::int32_t c = 0; c < map.cols; ++c) cells.push_back(map.grid[r * (map.cols + 1) + c]);
  }
  return cells;
}

TEST(HeightPlane, GridOrCellsWithTheirLowestAndHighest) {
  const MapData map = smallMap();
  const HeightPlane grid = heightPlane(map, HeightExtent::grid);
  EXPECT_EQ(grid.width, 4);
  EXPECT_EQ(grid.height, 3);
  EXPECT_EQ(grid.heights, map.grid);
  EXPECT_EQ(grid.lowest, -32768);
  EXPECT_EQ(grid.highest, 600);
  const HeightPlane cells = heightPlane(map, HeightExtent::cells);
  EXPECT_EQ(cells.width, 3);
  EXPECT_EQ(cells.height, 2);
  EXPECT_EQ(cells.heights, interiorSamples(map));
  EXPECT_EQ(cells.lowest, -32768);
  // 600 and 512 lie on the border, so the highest drops to 511, while the lowest is an interior
  // sample and stays.
  EXPECT_EQ(cells.highest, 511);
}

// Undoes encodeRawHeights: low byte first, then minus the offset. Bytes F9 7F with offset 32768
// give 32761 - 32768 = -7. The subtraction is done in 32 bits because a stored sample can reach
// 65535, beyond an int16.
std::vector<std::int16_t> decodeRaw(const std::vector<std::uint8_t>& bytes, std::int32_t offset) {
  std::vector<std::int16_t> heights;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    heights.push_back(std::int16_t(std::int32_t(bytes[i] | bytes[i + 1] << 8) - offset));
  }
  return heights;
}

TEST(RawHeights, LittleEndianSamplesGiveBackEveryHeight) {
  MapData highMap = smallMap();
  highMap.grid = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 32767};
  struct Case {
    const char* name;
    MapData map;
    HeightExtent extent;
    std::optional<std::int32_t> offset;
    std::int32_t expectedOffset;
  };
  const Case cases[] = {
      {"negative lowest, default", smallMap(), HeightExtent::grid, {}, 32768},
      {"negative lowest, cells", smallMap(), HeightExtent::cells, {}, 32768},
      {"no negative height, default", highMap, HeightExtent::grid, {}, 0},
      {"offset given", highMap, HeightExtent::grid, 32768, 32768},
  };
  for (const Case& c : cases) {
    const HeightPlane plane = heightPlane(c.map, c.extent);
    const std::int32_t offset = c.offset.value_or(defaultRawOffset(plane));
    EXPECT_EQ(offset, c.expectedOffset) << c.name;
    ASSERT_FALSE(rawOffsetProblem(plane, offset)) << c.name;
    const auto bytes = encodeRawHeights(plane, offset);
    ASSERT_EQ(bytes.size(), 2 * plane.heights.size()) << c.name;
    EXPECT_EQ(decodeRaw(bytes, offset), plane.heights) << c.name;
  }
  // The lowest sample is 0 by default, least significant byte first.
  const auto bytes = encodeRawHeights(heightPlane(smallMap(), HeightExtent::grid), 32768);
  EXPECT_EQ(bytes[0], (32768 - 7) & 0xFF);
  EXPECT_EQ(bytes[1], (32768 - 7) >> 8);
  // -32768 is sample 5, so its two bytes are at 10 and 11.
  EXPECT_EQ(bytes[10], 0);
  EXPECT_EQ(bytes[11], 0);
}

TEST(RawHeights, OffsetsThatDoNotFitAreRefused) {
  HeightPlane plane;
  // The two extremes decide the fit, so heights stays empty. An offset must lift -30 to at least 0
  // and keep 541 at or below 65535, which allows 30 to 64994; 29 would leave -1 and 64995 would
  // give 65536.
  plane.lowest = -30;
  plane.highest = 541;
  struct Case { std::int32_t offset; bool fits; const char* problem; };
  for (const Case c : {Case{30, true, ""}, Case{29, false, "use at least 30"},
                       Case{0, false, "makes the lowest height -30 negative"},
                       Case{65535 - 541, true, ""}, Case{65535 - 540, false, "use at most 64994"},
                       Case{32768, true, ""}}) {
    const auto problem = rawOffsetProblem(plane, c.offset);
    EXPECT_EQ(!problem, c.fits) << c.offset;
    if (problem) {
      EXPECT_NE(problem->find(c.problem), std::string::npos) << *problem;
    }
  }
}

// The inverse of scaledSample, as a reader of the PNG computes it.
std::int32_t unscaled(std::uint16_t sample, std::int16_t lowest, std::int16_t highest) {
  const std::int64_t span = std::int64_t{highest} - lowest;
  // Adding half the divisor rounds to the nearest step: sample 32710 in -30..541 gives (2 * 32710
  // * 571 + 65535) / 131070 = 285, and -30 + 285 = 255. With the full span the product passes 8
  // billion, hence the 64-bit arithmetic.
  return std::int32_t(lowest + (2 * std::int64_t{sample} * span + 65535) / (2 * 65535));
}

TEST(ScaledHeightPng, EveryHeightOfASpanHasItsOwnSample) {
  struct Span { std::int16_t lowest, highest; };
  for (const Span s : {Span{0, 1}, Span{-30, 541}, Span{0, 3}, Span{-1, 65534 - 32768},
                       Span{-32768, 32767}, Span{100, 355}}) {
    std::int32_t previous = -1;
    // h is wider than a height so that the loop can end: an int16 can't go past 32767, the top of
    // one of the spans.
    for (std::int32_t h = s.lowest; h <= s.highest; ++h) {
      const std::uint16_t sample = scaledSample(std::int16_t(h), s.lowest, s.highest);
      ASSERT_GT(std::int32_t{sample}, previous) << h << " in " << s.lowest << ".." << s.highest;
      ASSERT_EQ(unscaled(sample, s.lowest, s.highest), h) << s.lowest << ".." << s.highest;
      previous = sample;
    }
    EXPECT_EQ(scaledSample(s.lowest, s.lowest, s.highest), 0);
    EXPECT_EQ(scaledSample(s.highest, s.lowest, s.highest), 65535);
  }
  EXPECT_EQ(scaledSample(541, -30, 541), 65535);
  EXPECT_EQ(scaledSample(255, -30, 541), 32710);  // 285 * 65535 / 571 = 32710.1
  EXPECT_EQ(scaledSample(1, 0, 2), 32768);        // 32767.5, rounded half up
}

TEST(ScaledHeightPng, DecodesToTheScaledSamples) {
  MapData flat = smallMap();
  flat.grid.assign(flat.grid.size(), 123);
  struct Case { const char* name; MapData map; HeightExtent extent; };
  for (const Case& c : {Case{"grid", smallMap(), HeightExtent::grid},
                        Case{"cells", smallMap(), HeightExtent::cells},
                        Case{"flat", flat, HeightExtent::grid}}) {
    const HeightPlane plane = heightPlane(c.map, c.extent);
    ScratchFolder scratch;
    writeFileAtomically(scratch / "h.png", encodeScaledHeightPng(plane));
    const Gray16 read = readGray16(scratch / "h.png");
    EXPECT_EQ(read.width, plane.width) << c.name;
    EXPECT_EQ(read.height, plane.height) << c.name;
    ASSERT_EQ(read.pixels.size(), plane.heights.size()) << c.name;
    for (std::size_t i = 0; i < plane.heights.size(); ++i) {
      // With a span of 0, unscaled gives the lowest height for any sample, so the samples of the
      // flat plane are compared with 0 directly.
      if (plane.lowest == plane.highest) {
        EXPECT_EQ(read.pixels[i], 0) << c.name;
      } else {
        EXPECT_EQ(unscaled(read.pixels[i], plane.lowest, plane.highest), plane.heights[i])
            << c.name << " sample " << i;
      }
    }
  }
}

struct Vertex { double x, y, z; };
struct Mesh {
  std::vector<Vertex> vertices;
  std::vector<std::array<long, 3>> faces;  // from 1, as written
};

Mesh readObj(const std::string& text) {
  Mesh mesh;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "v") {
      std::string x, y, z;
      words >> x >> y >> z;
      mesh.vertices.push_back({std::strtod(x.c_str(), nullptr), std::strtod(y.c_str(), nullptr),
                               std::strtod(z.c_str(), nullptr)});
    } else if (kind == "f") {
      std::array<long, 3> f{};
      words >> f[0] >> f[1] >> f[2];
      mesh.faces.push_back(f);
    } else {
      EXPECT_TRUE(kind.empty() || kind[0] == '#') << line;
    }
  }
  return mesh;
}

// Seen from +y with right-handed axes: the y part of (b - a) x (c - a).
double upwardArea(const Vertex& a, const Vertex& b, const Vertex& c) {
  // Twice the signed area of the triangle as seen from above, positive when it faces up: (0,0,0),
  // (0,0,1), (1,0,0) gives 1 * 1 - 0 * 0 = 1.
  return (b.z - a.z) * (c.x - a.x) - (b.x - a.x) * (c.z - a.z);
}

TEST(ObjMesh, OneVertexPerSampleTwoUpwardTrianglesPerCell) {
  struct Case { std::int32_t rows, cols, heightRange; float exaggeration; };
  for (const Case c : {Case{2, 3, 512, 0.5f}, Case{3, 1, 768, 0.1f}, Case{1, 1, 32768, 3.0f},
                       Case{4, 2, 256, 1.0f}}) {
    MapData map = MapData::sized(c.rows, c.cols, c.heightRange, 0);
    for (std::size_t i = 0; i < map.grid.size(); ++i) {
      // Heights from -600 to 600. 1201 is prime, so the at most 15 samples of a map all differ and
      // a swapped vertex is noticed.
      map.grid[i] = std::int16_t(std::int32_t(i * 7919 % 1201) - 600);
    }
    const Mesh mesh = readObj(encodeObjMesh(map, c.exaggeration, "test mesh"));
    const std::string name = std::to_string(c.rows) + " x " + std::to_string(c.cols);
    ASSERT_EQ(mesh.vertices.size(), map.grid.size()) << name;
    ASSERT_EQ(mesh.faces.size(), std::size_t(2 * c.rows * c.cols)) << name;
    // A range of 512 halves the heights and 768 divides them by 3: height 100 at exaggeration 0.5
    // and range 512 becomes 100 * 0.5 / 2 = 25.
    const double scale = double(c.heightRange >> 8);
    for (std::int32_t r = 0; r <= c.rows; ++r) {
      for (std::int32_t col = 0; col <= c.cols; ++col) {
        const std::size_t i = std::size_t(r) * (c.cols + 1) + col;
        const Vertex& v = mesh.vertices[i];
        // The mesh is centred on the origin: with 2 rows x runs from 1 down to -1, and with 3
        // columns z runs from -1.5 up to 1.5.
        EXPECT_EQ(v.x, c.rows / 2.0 - r) << name << " sample " << i;
        EXPECT_EQ(v.z, col - c.cols / 2.0) << name << " sample " << i;
        // The float factor is widened to double before use, and the text must carry enough digits
        // to read back as exactly this result.
        EXPECT_EQ(v.y, double(map.grid[i]) * double(c.exaggeration) / scale) << name << " " << i;
      }
    }
    // Each cell's two triangles cover its four corners and face up.
    for (std::int32_t r = 0; r < c.rows; ++r) {
      for (std::int32_t col = 0; col < c.cols; ++col) {
        // Vertex numbers start at 1. In a 2 x 3 map, the cell at row 1, column 2 has the corners
        // 7, 8, 11 and 12, and its faces are at 10 and 11 in the list.
        const long corner = long(r) * (c.cols + 1) + col + 1;
        const std::set<long> expected{corner, corner + 1, corner + c.cols + 1, corner + c.cols + 2};
        const std::size_t f = 2 * (std::size_t(r) * c.cols + col);
        std::set<long> covered;
        for (std::size_t t = f; t < f + 2; ++t) {
          const auto [a, b, d] = mesh.faces[t];
          covered.insert({a, b, d});
          EXPECT_GT(upwardArea(mesh.vertices[a - 1], mesh.vertices[b - 1], mesh.vertices[d - 1]), 0.0)
              << name << " face " << t;
        }
        EXPECT_EQ(covered, expected) << name << " cell " << r << "," << col;
      }
    }
  }
}

// A map's mesh arrives in pieces of about kObjPieceBytes, each ending
// with a whole line, that make the same text as the whole mesh.
TEST(ObjMesh, ComesInBoundedPiecesOfWholeLines) {
  MapData map = MapData::sized(256, 192, 512, 0);
  for (std::size_t i = 0; i < map.grid.size(); ++i) {
    map.grid[i] = std::int16_t(std::int32_t(i * 7919 % 60001) - 30000);
  }
  std::vector<std::string> pieces;
  writeObjMesh(map, 0.5f, "pieces", [&](std::string_view piece) { pieces.emplace_back(piece); });
  ASSERT_GT(pieces.size(), 1u);  // the map's text is several pieces long
  std::string joined;
  for (const std::string& piece : pieces) {
    EXPECT_FALSE(piece.empty());
    // A piece may pass kObjPieceBytes to finish its line, by less than 128 bytes.
    EXPECT_LT(piece.size(), kObjPieceBytes + 128);
    EXPECT_EQ(piece.back(), '\n');
    joined += piece;
  }
  // The last piece holds what is left and may be shorter.
  for (std::size_t i = 0; i + 1 < pieces.size(); ++i) EXPECT_GE(pieces[i].size(), kObjPieceBytes);
  EXPECT_EQ(joined, encodeObjMesh(map, 0.5f, "pieces"));
  EXPECT_EQ(readObj(joined).vertices.size(), map.grid.size());
}

}  // namespace
}  // namespace qz::tool
