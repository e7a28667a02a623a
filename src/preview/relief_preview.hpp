// The relief preview of a height grid, as a stream of quad strips sent to a
// sink: one strip per column of cells, one quad per cell, each quad coloured
// by its band around the sea level and darkened by its slope.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <type_traits>

#include "map_model.hpp"
#include "relief_sink.hpp"
#include "strip_kernels.hpp"

namespace qz {
namespace strips {

// A strip is worked out a block of rows at a time: the levels and y of its
// two sample columns, a column at a time, then the colours of its quads,
// each in a vector loop of its own, then the block's calls, one loop that
// works out each quad's arguments as it sends them. Column c+1 is kept for the next strip,
// which takes it as its column c, and is read from a tile that holds the
// samples of the next few columns.
template <class Sink>
class StripDrawer {
 public:
  StripDrawer(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
              std::int32_t scale, std::int32_t seaLevel, ExactFloat exaggeration,
              Sink& sink)
      : grid_(grid.data()), rows_(rows), cols_(cols), level_(levelDivisor(scale)),
        y_(yScaling(exaggeration)), scaledY_(exaggeration), seaLevel_(laneSeaLevel(seaLevel)),
        sink_(sink) {}

  // Strip c: quads (0, c) .. (rows-1, c), then the closing pair of
  // sample row `rows`. A strip without quads closes at level 0. Strips are
  // drawn from c = 0 upwards, one after the other.
  void drawStrip(std::int32_t c) {
    const std::int32_t zRight = columnZ(cols_, std::int64_t{c} + 1);
    const std::int32_t zLeft = columnZ(cols_, c);
    sink_.beginStrip();
    std::int32_t closingRight = scaledY_(0), closingLeft = closingRight;
    for (std::int32_t first = 0; first < rows_; first += kStripBlockRows) {
      const std::int32_t count = blockRows(first);
      fillBlock(first, count, c);
      drawQuads(first, count, zRight, zLeft);
      closingRight = block_.yRight[count], closingLeft = block_.yLeft[count];
    }
    // x = round(rows/2 - rows)
    const auto x = static_cast<std::int32_t>(roundHalfEvenShift(-std::int64_t{rows_}, 1));
    sink_.vertex(x, closingRight, zRight);
    sink_.vertex(x, closingLeft, zLeft);
    sink_.endStrip();
  }

 private:
  // Sample rows first .. first+count of columns c and c+1, and the quads
  // between them.
  void fillBlock(std::int32_t first, std::int32_t count, std::int32_t c) {
    const std::int32_t samples = count + 1;
    const bool inCarry = readsCarry(first, count);
    if (c > 0 && inCarry) {
      copyRows(carry_.levels + first, block_.levelsLeft, samples);
      copyRows(carry_.ys + first, block_.yLeft, samples);
    } else {
      fillColumn(first, samples, c, block_.levelsLeft, block_.yLeft);
    }
    if (inCarry) {
      fillFromTile(first, samples, c + 1);
      // Row first+count opens the next block, which may still read it as
      // column c.
      const std::int32_t next = first + count;
      const bool nextReads = next < rows_ && readsCarry(next, blockRows(next));
      const std::int32_t kept = nextReads ? count : samples;
      copyRows(block_.levelsRight, carry_.levels + first, kept);
      copyRows(block_.yRight, carry_.ys + first, kept);
    } else {
      fillColumn(first, samples, c + 1, block_.levelsRight, block_.yRight);
    }
    fillQuadColours(count, seaLevel_, block_);
  }

  std::int32_t blockRows(std::int32_t first) const {
    return rows_ - first < kStripBlockRows ? rows_ - first : kStripBlockRows;
  }

  // Whether the block of sample rows first .. first+count lies in the carry.
  static bool readsCarry(std::int32_t first, std::int32_t count) {
    return first + count <= kCarriedRows;
  }

  void fillColumn(std::int32_t first, std::int32_t samples, std::int32_t column,
                  std::int32_t* levels, std::int32_t* ys) {
    fillLevelsAndY(grid_ + sampleIndex(first, column, cols_), static_cast<std::size_t>(cols_) + 1,
                   samples, levels, ys);
  }

  // Column c+1 of a block in the carry, from the tile, which is refilled
  // from that column on when it does not hold it.
  void fillFromTile(std::int32_t first, std::int32_t samples, std::int32_t column) {
    if (column >= tileFirst_ + tileColumns_) {
      tileFirst_ = column;
      tileColumns_ = cols_ + 1 - column < kTileColumns ? cols_ + 1 - column : kTileColumns;
      const std::int32_t rows = (rows_ < kCarriedRows ? rows_ : kCarriedRows) + 1;
      fillSampleTile(grid_ + column, static_cast<std::size_t>(cols_) + 1, rows, tileColumns_, tile_);
    }
    fillLevelsAndY(tile_.samples[column - tileFirst_] + first, 1, samples, block_.levelsRight,
                   block_.yRight);
  }

  void fillLevelsAndY(const std::int16_t* column, std::size_t stride, std::int32_t samples,
                      std::int32_t* levels, std::int32_t* ys) {
    fillColumnRows(column, stride, samples, level_, y_, levels, ys);
    if (!y_.lanes)
      for (std::int32_t k = 0; k < samples; ++k) ys[k] = scaledY_(levels[k]);
  }

  static void copyRows(const std::int32_t* from, std::int32_t* to, std::int32_t samples) {
    std::copy_n(from, samples, to);
  }

  // The block's calls, each quad's arguments worked out as it is sent: a
  // call into opengl32.dll can wait on the one before it (a counter, a
  // lock), and a quad's arithmetic then runs in that wait rather than in a
  // pass of its own. A sink that is only its entry points is copied, so they
  // are read from this frame rather than through a reference after every
  // call.
  void drawQuads(std::int32_t first, std::int32_t count, std::int32_t zRight,
                 std::int32_t zLeft) const {
    if constexpr (std::is_trivially_copyable_v<Sink> && sizeof(Sink) <= 4 * sizeof(void*)) {
      const std::remove_cv_t<Sink> local = sink_;
      sendQuads(local, first, count, zRight, zLeft);
    } else {
      sendQuads(sink_, first, count, zRight, zLeft);
    }
  }

  // Twice x = rows/2 - r is rows - 2r, halved by the rounding shift. With a
  // strip to draw (cols >= 1) mapSizes keeps rows below 2^29, so 32 bits
  // hold it, which spares the 32-bit build a 64-bit shift per quad.
  template <class To>
  void sendQuads(To& sink, std::int32_t first, std::int32_t count, std::int32_t zRight,
                 std::int32_t zLeft) const {
    std::int32_t twiceX = rows_ - 2 * first;
    for (std::int32_t k = 0; k < count; ++k, twiceX -= 2) {
      const QuadColour& colour = blockColour(block_, k);
      const std::int32_t x = roundHalfEvenShift(twiceX, 1);
      sink.colour(colour.red, colour.green, colour.blue);
      sink.vertex(x, block_.yRight[k], zRight);
      sink.vertex(x, block_.yLeft[k], zLeft);
    }
  }

  const std::int16_t* grid_;
  std::int32_t rows_, cols_;
  PreviewLevelDivisor level_;
  YScaling y_;
  ScaledY scaledY_;
  std::int32_t seaLevel_;
  Sink& sink_;
  StripBlock block_{};
  CarriedColumn carry_;  // filled by each strip before the next reads it
  SampleTile tile_;      // columns tileFirst_ .. tileFirst_ + tileColumns_ - 1
  std::int32_t tileFirst_ = 0, tileColumns_ = 0;
};

}  // namespace strips

// Sends the preview of a (rows+1) x (cols+1) grid to sink, any type with the
// four operations of ReliefSink; a sink of a final type is called without a
// virtual call in between. Sends nothing when a size is negative, the grid
// holds fewer samples than the sizes say, heightScale is 0 (heightRange
// 0..255) or verticalExaggeration is not finite. The grid is only read.
template <class Sink>
  requires ReliefSinkOf<Sink>
void drawRelief(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
                Sink& sink) {
  const auto sizes = mapSizes(rows, cols);
  const std::int32_t scale = heightScale(heightRange);
  const std::optional<ExactFloat> exaggeration = exactValue(verticalExaggeration);
  if (!sizes || grid.size() < sizes->samples || scale == 0 || !exaggeration) return;
  strips::StripDrawer<Sink> drawer(grid, rows, cols, scale, seaLevel, *exaggeration, sink);
  for (std::int32_t c = 0; c < cols; ++c) drawer.drawStrip(c);
}

}  // namespace qz
