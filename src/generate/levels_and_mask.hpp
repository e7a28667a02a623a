// One row of the level map and land mask, vectorised where heightScale is a
// power of two (every heightRange 2^p >= 256): the floored quotient is then
// an arithmetic shift, and packing to unsigned bytes is exactly the clamp
// to 0..255.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qz::levels {

// levels[c] = clamp(heights[c] >> shift, 0, 255) and marks[c] its land mark,
// for c < count.
void deriveRowSse2(const std::int16_t* heights, std::uint8_t* levels, std::uint8_t* marks,
                   std::size_t count, int shift, std::uint32_t seaLevel);
// The same with AVX2; the caller has checked that the CPU has it.
void deriveRowAvx2(const std::int16_t* heights, std::uint8_t* levels, std::uint8_t* marks,
                   std::size_t count, int shift, std::uint32_t seaLevel);

}  // namespace qz::levels
