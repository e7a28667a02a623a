// QZDrawPic3D the straightforward way: a working copy of the grid, then per
// quad the preview levels, the mean, the slope by atan in degrees, the band
// colour and the shaded channels, each as the real-number formulas read.
// The drawing goes to a sink with the four operations of the preview
// (beginStrip, colour, vertex, endStrip), e.g. a qz::ReliefSink.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "map_buffers.hpp"

namespace qz::baseline {

namespace preview_detail {

struct Rgb {
  int red, green, blue;
};

// The first row of the band table whose test holds for quad level q.
inline Rgb bandColour(std::int32_t q, std::int32_t seaLevel) {
  const std::int64_t above = std::int64_t(q) - seaLevel;  // exact, no wrap-around
  if (above >= 200) return {255, 255, 255};
  if (above >= 160) return {102, 102, 0};
  if (above >= 120) return {102, 153, 0};
  if (above >= 80) return {0, 153, 0};
  if (above >= 40) return {0, 204, 0};
  if (above > 0) return {255, 204, 0};
  if (above < -120) return {0, 0, 102};
  if (above < -80) return {0, 0, 153};
  if (above < -40) return {0, 0, 204};
  return {0, 0, 255};
}

inline std::int32_t previewLevel(std::int16_t sample, std::int32_t scale) {
  return static_cast<std::int32_t>(std::nearbyint(double(sample) / double(scale)));
}

inline int slopeAngle(std::int32_t a, std::int32_t b, std::int32_t c) {
  const std::int64_t dc = std::int64_t(c) - a, db = std::int64_t(b) - a;
  const std::int64_t d = dc * dc + db * db;
  return static_cast<int>(std::floor(std::atan(std::sqrt(double(d))) * 57.29577951308232));
}

inline float channel(int v, int slope) { return static_cast<float>((v > slope ? v - slope : 0) / 255.0); }

// round(v) held in 32 bits; beyond the range it stays at the range's end.
inline std::int32_t coordinate(double v) {
  const double r = std::nearbyint(v);
  if (r < double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (r > double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(r);
}

}  // namespace preview_detail

// Draws nothing (and makes no call) for sizes a host cannot describe, a null
// grid with samples, cols 0, heightScale 0 or a non-finite exaggeration, as
// the export does.
template <class Sink>
void drawPic3D(const std::int16_t* heightGrid, std::int32_t rows, std::int32_t cols,
               std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration, Sink& sink) {
  using namespace preview_detail;
  const auto sizes = gridSizes(rows, cols);
  if (!sizes || !usable(heightGrid, sizes->samples)) return;
  const std::int32_t scale = heightScaleOf(heightRange);
  const auto grid = workingCopyOf(heightGrid, sizes->samples);
  if (cols == 0 || scale == 0 || !std::isfinite(verticalExaggeration)) return;
  const double exaggeration = verticalExaggeration;
  auto level = [&](std::int32_t r, std::int32_t c) {
    return previewLevel(grid[std::size_t(r) * (std::size_t(cols) + 1) + std::size_t(c)], scale);
  };
  for (std::int32_t c = 0; c < cols; ++c) {
    sink.beginStrip();
    std::int32_t lowerRight = 0, lowerLeft = 0;  // C and D of the last quad
    const std::int32_t zRight = coordinate(c + 1 - cols / 2.0), zLeft = coordinate(c - cols / 2.0);
    for (std::int32_t r = 0; r < rows; ++r) {
      const std::int32_t a = level(r, c + 1), b = level(r, c);
      lowerRight = level(r + 1, c + 1), lowerLeft = level(r + 1, c);
      const std::int32_t q = static_cast<std::int32_t>(
          std::nearbyint((std::int64_t(a) + b + lowerRight + lowerLeft) / 4.0));
      const int slope = slopeAngle(a, b, lowerRight);
      const Rgb band = bandColour(q, seaLevel);
      sink.colour(channel(band.red, slope), channel(band.green, slope), channel(band.blue, slope));
      const std::int32_t x = coordinate(rows / 2.0 - r);
      sink.vertex(x, coordinate(a * exaggeration), zRight);
      sink.vertex(x, coordinate(b * exaggeration), zLeft);
    }
    const std::int32_t x = coordinate(rows / 2.0 - rows);
    sink.vertex(x, coordinate(lowerRight * exaggeration), zRight);
    sink.vertex(x, coordinate(lowerLeft * exaggeration), zLeft);
    sink.endStrip();
  }
}

}  // namespace qz::baseline
