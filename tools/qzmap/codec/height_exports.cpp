/*
 * Turns a map's signed 16-bit samples into the bytes of the export formats. For raw and PNG,
 * heightPlane copies the chosen samples and finds their extremes, which then decide the offset or
 * the scale; rawOffsetProblem has to accept an offset before encodeRawHeights gets it. The mesh
 * writer skips the plane, reads the grid directly and streams its text. Numbers are printed with
 * std::to_chars, so the locale has no effect on them.
 */
#include "codec/height_exports.hpp"

#include <algorithm>
#include <charconv>
#include <limits>

#include "codec/images.hpp"
#include "qz/map_rules.h"

namespace qz::tool {
namespace {

// The shortest text that reads back as v: the same on every platform.
void appendNumber(std::string& out, double v) {
  // The shortest form of a double takes at most 24 characters, so to_chars cannot run out of room
  // and its error is not looked at.
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  out.append(text, end);
}

void appendNumber(std::string& out, std::int64_t v) {
  // An int64_t takes at most 20 characters, sign included.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, v).ptr;
  out.append(text, end);
}

}  // namespace

HeightPlane heightPlane(const MapData& map, HeightExtent extent) {
  const bool cells = extent == HeightExtent::cells;
  HeightPlane plane;
  plane.width = cells ? map.cols : map.cols + 1;
  plane.height = cells ? map.rows : map.rows + 1;
  plane.heights.reserve(std::size_t(plane.width) * std::size_t(plane.height));
  for (std::int32_t r = 0; r < plane.height; ++r) {
    // Row starts are those of the full grid for both extents; for cells the narrower copy drops
    // the last column and the smaller height the last row.
    const auto row = map.grid.begin() + std::ptrdiff_t(qzSampleIndex(r, 0, map.cols));
    plane.heights.insert(plane.heights.end(), row, row + plane.width);
  }
  // An empty plane keeps 0 for both extremes; minmax_element would return end iterators that must
  // not be dereferenced.
  if (!plane.heights.empty()) {
    const auto [lowest, highest] = std::minmax_element(plane.heights.begin(), plane.heights.end());
    plane.lowest = *lowest;
    plane.highest = *highest;
  }
  return plane;
}

std::int32_t defaultRawOffset(const HeightPlane& plane) {
  // Widened before negating, as -(-32768) does not fit 16 bits.
  return std::max<std::int32_t>(0, -std::int32_t{plane.lowest});
}

std::optional<std::string> rawOffsetProblem(const HeightPlane& plane, std::int32_t offset) {
  constexpr std::int32_t top = std::numeric_limits<std::uint16_t>::max();
  // With heights -100 .. 300, offsets 100 .. 65235 pass. Some offset always does, because 16-bit
  // heights span at most 65535.
  if (plane.lowest + offset < 0) {
    return "makes the lowest height " + std::to_string(plane.lowest) + " negative (use at least " +
           std::to_string(-plane.lowest) + ")";
  }
  if (plane.highest + offset > top) {
    return "takes the highest height " + std::to_string(plane.highest) + " past " +
           std::to_string(top) + " (use at most " + std::to_string(top - plane.highest) + ")";
  }
  return std::nullopt;
}

std::vector<std::uint8_t> encodeRawHeights(const HeightPlane& plane, std::int32_t offset) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(2 * plane.heights.size());
  for (const std::int16_t h : plane.heights) {
    const auto sample = static_cast<std::uint16_t>(std::int32_t{h} + offset);
    // Low byte first by shifting, whatever the machine's byte order: 300 is written as 2C 01.
    bytes.push_back(std::uint8_t(sample));
    bytes.push_back(std::uint8_t(sample >> 8));
  }
  return bytes;
}

std::uint16_t scaledSample(std::int16_t height, std::int16_t lowest, std::int16_t highest) {
  const std::int64_t span = std::int64_t{highest} - lowest;
  // A flat plane would divide by zero below.
  if (span == 0) return 0;
  const std::int64_t above = std::int64_t{height} - lowest;
  // Adding span to the doubled numerator rounds half up: for -100 .. 100, height 0 gives (2 * 100
  // * 65535 + 200) / 400 = 32768. The product can pass 32 bits, hence the 64-bit operands.
  return static_cast<std::uint16_t>((2 * above * 65535 + span) / (2 * span));
}

std::vector<std::uint8_t> encodeScaledHeightPng(const HeightPlane& plane) {
  Gray16 scaled{plane.width, plane.height, std::vector<std::uint16_t>(plane.heights.size())};
  std::transform(plane.heights.begin(), plane.heights.end(), scaled.pixels.begin(),
                 [&](std::int16_t h) { return scaledSample(h, plane.lowest, plane.highest); });
  return encodeGray16Png(scaled);
}

void writeObjMesh(const MapData& map, float exaggeration, const std::string& title,
                  const TextWriter& write) {
  const std::int32_t rows = map.rows, cols = map.cols;
  // Levels per height unit times scene units per level; h * exaggeration is
  // exact in a double, so each y is one correctly rounded division.
  const double scale = double(qzHeightScale(map.heightRange));
  std::string text = "# " + title + "\n# x = rows/2 - row, z = column - cols/2, "
                     "y = height / heightScale * exaggeration\n";
  // The extra room takes the line that crosses the threshold, so the buffer need not grow.
  text.reserve(kObjPieceBytes + 128);
  // Called only after a whole line, so no piece ends inside one. The text is cleared right after
  // write returns, so write must not keep the view.
  const auto lineDone = [&] {
    if (text.size() >= kObjPieceBytes) {
      write(text);
      text.clear();
    }
  };
  for (std::int32_t r = 0; r <= rows; ++r) {
    for (std::int32_t c = 0; c <= cols; ++c) {
      const std::int16_t h = map.grid[qzSampleIndex(r, c, cols)];
      text += "v ";
      // The scene position is a whole number of halves, so halving it is exact: with 5 rows, row 0
      // lies at x = 2.5.
      appendNumber(text, double(qzSceneXInHalves(rows, r)) / 2.0);
      text += ' ';
      appendNumber(text, double(h) * double(exaggeration) / scale);
      text += ' ';
      appendNumber(text, double(qzSceneZInHalves(cols, c)) / 2.0);
      text += '\n';
      lineDone();
    }
  }
  // OBJ counts vertices from 1.
  const auto vertex = [&](std::int32_t r, std::int32_t c) {
    // Relies on the loop above writing vertices in sample order: with 3 columns of cells a row has
    // 4 vertices, and (1, 0) is number 5.
    return std::int64_t(qzSampleIndex(r, c, cols)) + 1;
  };
  const auto face = [&](std::int64_t a, std::int64_t b, std::int64_t c) {
    text += "f ";
    appendNumber(text, a);
    text += ' ';
    appendNumber(text, b);
    text += ' ';
    appendNumber(text, c);
    text += '\n';
    lineDone();
  };
  // Stops one short of the last sample row and column, so r + 1 and c + 1 always exist. The two
  // triangles share the diagonal from (r, c+1) to (r+1, c).
  for (std::int32_t r = 0; r < rows; ++r) {
    for (std::int32_t c = 0; c < cols; ++c) {
      face(vertex(r, c + 1), vertex(r, c), vertex(r + 1, c));
      face(vertex(r, c + 1), vertex(r + 1, c), vertex(r + 1, c + 1));
    }
  }
  // The rest that never reached a full piece.
  if (!text.empty()) write(text);
}

std::string encodeObjMesh(const MapData& map, float exaggeration, const std::string& title) {
  std::string text;
  writeObjMesh(map, exaggeration, title, [&text](std::string_view piece) { text += piece; });
  return text;
}

}  // namespace qz::tool
