// The glColor3f arguments of a quad straight from the rules: the colour of
// its band around the sea level, lowered by its slope angle, each channel as
// the float nearest to v / 255. The oracle for the preview's colour tables.
#pragma once

#include <bit>
#include <cstdint>

#include "band_table.hpp"
#include "channel_values.hpp"
#include "quad_colour_tables.hpp"

namespace qz::testing {

inline QuadColour ruleQuadColour(std::int32_t quadLevel, std::int32_t seaLevel, std::int32_t slope) {
  const Rgb c = shaded(bandColour(quadLevel, seaLevel), slope);
  return {kChannelValues[c.red], kChannelValues[c.green], kChannelValues[c.blue]};
}

inline bool sameBits(const QuadColour& x, const QuadColour& y) {
  return std::bit_cast<std::uint32_t>(x.red) == std::bit_cast<std::uint32_t>(y.red) &&
         std::bit_cast<std::uint32_t>(x.green) == std::bit_cast<std::uint32_t>(y.green) &&
         std::bit_cast<std::uint32_t>(x.blue) == std::bit_cast<std::uint32_t>(y.blue);
}

}  // namespace qz::testing
