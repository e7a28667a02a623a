#include "sea_level.hpp"

#include "map_model.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz {

void maskLevelMap(std::span<const std::uint8_t> levelMap, std::uint32_t seaLevel,
                  std::span<std::uint8_t> landMask) {
  const std::uint8_t* levels = levelMap.data();
  std::uint8_t* mask = landMask.data();
  const std::size_t count = levelMap.size();
  std::size_t i = 0;
#if defined(__SSE2__)
  if (seaLevel >= 255) {  // no level is above it
    for (; i + 16 <= count; i += 16)
      _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + i), _mm_setzero_si128());
  } else {
    // level > seaLevel exactly when max(level, seaLevel + 1) == level.
    const __m128i firstLand = _mm_set1_epi8(static_cast<char>(seaLevel + 1));
    for (; i + 16 <= count; i += 16) {
      const __m128i level = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(mask + i),
                       _mm_cmpeq_epi8(_mm_max_epu8(level, firstLand), level));
    }
  }
#endif
  for (; i < count; ++i) mask[i] = landMark(levels[i], seaLevel);
}

}  // namespace qz
