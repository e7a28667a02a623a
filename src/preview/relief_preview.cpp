#include "preview/relief_preview.hpp"

#include <optional>

#include "boundary/map_model.hpp"
#include "preview/band_table.hpp"
#include "preview/channel_values.hpp"
#include "preview/preview_arithmetic.hpp"
#include "preview/slope_table.hpp"

namespace qz {
namespace {

class StripDrawer {
 public:
  StripDrawer(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
              std::int32_t scale, std::int32_t seaLevel, ExactFloat exaggeration,
              ReliefSink& sink)
      : grid_(grid), rows_(rows), cols_(cols), scale_(scale), seaLevel_(seaLevel),
        exaggeration_(exaggeration), sink_(sink) {}

  // Column band c: quads (0, c) .. (rows-1, c), then the closing pair of
  // sample row `rows`.
  void drawStrip(std::int32_t c) {
    const std::int32_t zRight = columnZ(cols_, std::int64_t{c} + 1);
    const std::int32_t zLeft = columnZ(cols_, c);
    // A and B of the current quad; each quad's C and D are the next one's A
    // and B, and after the last quad they make the closing pair. A strip
    // without quads closes at level 0.
    std::int32_t upperRight = rows_ ? level(0, c + 1) : 0;
    std::int32_t upperLeft = rows_ ? level(0, c) : 0;
    sink_.beginStrip();
    for (std::int32_t r = 0; r < rows_; ++r) {
      const std::int32_t lowerRight = level(r + 1, c + 1), lowerLeft = level(r + 1, c);
      colourQuad(upperRight, upperLeft, lowerRight, lowerLeft);
      vertexPair(rowX(rows_, r), upperRight, upperLeft, zRight, zLeft);
      upperRight = lowerRight;
      upperLeft = lowerLeft;
    }
    vertexPair(rowX(rows_, rows_), upperRight, upperLeft, zRight, zLeft);
    sink_.endStrip();
  }

 private:
  std::int32_t level(std::int32_t r, std::int32_t c) const {
    return previewLevel(grid_[sampleIndex(r, c, cols_)], scale_);
  }

  void colourQuad(std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
    const Rgb colour = shaded(bandColour(quadLevel(a, b, c, d), seaLevel_),
                              slopeAngle(squaredSlope(a, b, c)));
    sink_.colour(kChannelValues[colour.red], kChannelValues[colour.green],
                 kChannelValues[colour.blue]);
  }

  void vertexPair(std::int32_t x, std::int32_t right, std::int32_t left, std::int32_t zRight,
                  std::int32_t zLeft) {
    sink_.vertex(x, scaledY(right, exaggeration_), zRight);
    sink_.vertex(x, scaledY(left, exaggeration_), zLeft);
  }

  std::span<const std::int16_t> grid_;
  std::int32_t rows_, cols_, scale_, seaLevel_;
  ExactFloat exaggeration_;
  ReliefSink& sink_;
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
