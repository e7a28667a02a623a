#include "preview/relief_preview.hpp"

#include <optional>

#include "boundary/map_model.hpp"
#include "preview/fast_arithmetic.hpp"

namespace qz {
namespace {

// What a strip needs of one sample: its preview level and its y.
struct Corner {
  std::int32_t level, y;
};

// Corners are worked out a block of sample rows at a time, for both columns
// of a strip, in a loop of their own: its strided grid reads overlap one
// another instead of waiting between sink calls.
constexpr std::int32_t kBlockRows = 256;

class StripDrawer {
 public:
  StripDrawer(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
              std::int32_t scale, std::int32_t seaLevel, ExactFloat exaggeration,
              ReliefSink& sink)
      : grid_(grid.data()), rows_(rows), cols_(cols), levels_(scale), scaledY_(exaggeration),
        seaLevel_(seaLevel), sink_(sink) {}

  // Column band c: quads (0, c) .. (rows-1, c), then the closing pair of
  // sample row `rows`. A strip without quads closes at level 0.
  void drawStrip(std::int32_t c) {
    const std::int32_t zRight = columnZ(cols_, std::int64_t{c} + 1);
    const std::int32_t zLeft = columnZ(cols_, c);
    sink_.beginStrip();
    Corner closingRight{0, scaledY_(0)}, closingLeft = closingRight;
    for (std::int32_t first = 0; first < rows_; first += kBlockRows) {
      const std::int32_t count = rows_ - first < kBlockRows ? rows_ - first : kBlockRows;
      fillCorners(first, count + 1, c);
      drawQuads(first, count, zRight, zLeft);
      closingRight = right_[count], closingLeft = left_[count];
    }
    // x = round(rows/2 - rows)
    const auto x = static_cast<std::int32_t>(roundHalfEvenShift(-std::int64_t{rows_}, 1));
    sink_.vertex(x, closingRight.y, zRight);
    sink_.vertex(x, closingLeft.y, zLeft);
    sink_.endStrip();
  }

 private:
  // Corners (first + k, c+1) and (first + k, c) for k < count.
  void fillCorners(std::int32_t first, std::int32_t count, std::int32_t c) {
    const std::size_t stride = static_cast<std::size_t>(cols_) + 1;
    const std::int16_t* sample = grid_ + sampleIndex(first, c, cols_);
    for (std::int32_t k = 0; k < count; ++k, sample += stride) {
      right_[k] = corner(sample[1]);
      left_[k] = corner(sample[0]);
    }
  }

  // Quads of rows first .. first+count-1: A and B are the corners of their
  // own row, C and D those of the next.
  void drawQuads(std::int32_t first, std::int32_t count, std::int32_t zRight,
                 std::int32_t zLeft) {
    // Twice x = rows/2 - r is rows - 2r, halved by the rounding shift.
    std::int64_t twiceX = std::int64_t{rows_} - 2 * std::int64_t{first};
    for (std::int32_t k = 0; k < count; ++k, twiceX -= 2) {
      const std::int32_t a = right_[k].level, b = left_[k].level;
      const std::int32_t c = right_[k + 1].level, d = left_[k + 1].level;
      const std::int64_t alongRows = c - a, alongCols = b - a;
      const QuadColour& colour = quadColour(
          fastQuadLevel(a, b, c, d), seaLevel_,
          tableSlopeAngle(static_cast<std::uint64_t>(alongRows * alongRows + alongCols * alongCols)));
      sink_.colour(colour.red, colour.green, colour.blue);
      const auto x = static_cast<std::int32_t>(roundHalfEvenShift(twiceX, 1));
      sink_.vertex(x, right_[k].y, zRight);
      sink_.vertex(x, left_[k].y, zLeft);
    }
  }

  Corner corner(std::int16_t sample) const {
    const std::int32_t level = levels_(sample);
    return {level, scaledY_(level)};
  }

  const std::int16_t* grid_;
  std::int32_t rows_, cols_;
  PreviewLevels levels_;
  ScaledY scaledY_;
  std::int32_t seaLevel_;
  ReliefSink& sink_;
  Corner right_[kBlockRows + 1], left_[kBlockRows + 1];
};

}  // namespace

void drawRelief(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
                ReliefSink& sink) {
  const auto sizes = mapSizes(rows, cols);
  const std::int32_t scale = heightScale(heightRange);
  const std::optional<ExactFloat> exaggeration = exactValue(verticalExaggeration);
  if (!sizes || grid.size() < sizes->samples || scale == 0 || !exaggeration) return;
  StripDrawer drawer(grid, rows, cols, scale, seaLevel, *exaggeration, sink);
  for (std::int32_t c = 0; c < cols; ++c) drawer.drawStrip(c);
}

}  // namespace qz
