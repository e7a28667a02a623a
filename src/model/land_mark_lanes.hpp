// The land-mask rule (landMark in map_model.hpp) on sixteen levels at once
// with SSE2, the one vector form of it that every kernel deriving a mask
// uses. A level is land when it is above seaLevel, compared unsigned: that
// is when the level less the sea level, clamped to a byte and subtracted
// with unsigned saturation, is above 0 (from 255 up nothing is above it).
// The model's tests prove it for every level and every sea level that can
// make a difference. No lane of it depends on a choice made per map, so no
// compiler turns it into a branch per block inside a kernel's loop.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace qz {

class LandMarkLanes {
 public:
  explicit LandMarkLanes(std::uint32_t seaLevel)
      : seaLevel_(_mm_set1_epi8(static_cast<char>(seaLevel < 255 ? seaLevel : 255))) {}

  // 255 for each land lane, 0 for each sea lane.
  __m128i operator()(__m128i levels) const {
    const __m128i sea = _mm_cmpeq_epi8(_mm_subs_epu8(levels, seaLevel_), _mm_setzero_si128());
    return _mm_xor_si128(sea, _mm_set1_epi8(-1));
  }

 private:
  __m128i seaLevel_;
};

}  // namespace qz
