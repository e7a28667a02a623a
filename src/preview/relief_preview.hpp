// The relief preview of a height grid, as a stream of quad strips sent to a
// sink: one strip per column band, one quad per cell, each quad coloured by
// its height band around the sea level and darkened by its slope.
#pragma once

#include <cstdint>
#include <span>

#include "preview/gl_sink.hpp"
#include "preview/relief_sink.hpp"

namespace qz {

// Sends the preview of a (rows+1) x (cols+1) grid to sink. Sends nothing
// when a size is negative, the grid holds fewer samples than the sizes say,
// heightScale is 0 (heightRange 0..255) or verticalExaggeration is not
// finite. The grid is only read. Both overloads send the same calls; the
// OpenGL one makes them without a virtual call in between.
void drawRelief(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
                ReliefSink& sink);
void drawRelief(std::span<const std::int16_t> grid, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::int32_t seaLevel, float verticalExaggeration,
                const OpenGlSink& sink);

}  // namespace qz
