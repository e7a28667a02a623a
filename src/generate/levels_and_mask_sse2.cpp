/*
 * Derives a run of levels and land marks sixteen cells at a time and finishes the remainder with
 * the scalar functions, so any count works, including the tail left by deriveRowAvx2.
 */
#include <emmintrin.h>

#include <cstddef>

#include "generate_map.hpp"
#include "land_mark_lanes.hpp"
#include "levels_and_mask.hpp"

namespace qz::levels {

void deriveRowSse2(const std::int16_t* heights, std::uint8_t* levels, std::uint8_t* marks,
                   std::size_t count, int shift, std::uint32_t seaLevel) {
  const __m128i shiftCount = _mm_cvtsi32_si128(shift);
  const LandMarkLanes landMarks(seaLevel);
  std::size_t c = 0;
  for (; c + 16 <= count; c += 16) {
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heights + c));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(heights + c + 8));
    // With shift 2, heights -1, 40 and 1030 shift to -1, 10 and 257, and the saturating pack
    // stores 0, 10 and 255.
    const __m128i level =
        _mm_packus_epi16(_mm_sra_epi16(low, shiftCount), _mm_sra_epi16(high, shiftCount));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + c), level);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(marks + c), landMarks(level));
  }
  for (; c < count; ++c) {
    levels[c] = generatedLevel(heights[c], std::int32_t{1} << shift);
    marks[c] = landMark(levels[c], seaLevel);
  }
}

}  // namespace qz::levels
