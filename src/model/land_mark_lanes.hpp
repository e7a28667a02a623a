// The land-mask rule (landMark in map_model.hpp) on sixteen levels at once
// with SSE2, the one vector form of it that every kernel deriving a mask
// uses. A level is land when it is above seaLevel, compared unsigned: for a
// seaLevel below 255 that is max(level, seaLevel + 1) == level; from 255 up
// no level is land. The model's tests prove it for every level and every
// sea level that can make a difference.
#pragma once

#include <emmintrin.h>

#include <cstdint>

namespace qz {

class LandMarkLanes {
 public:
  explicit LandMarkLanes(std::uint32_t seaLevel)
      : firstLand_(_mm_set1_epi8(static_cast<char>(seaLevel < 255 ? seaLevel + 1 : 255))),
        anyLand_(seaLevel < 255 ? _mm_set1_epi8(-1) : _mm_setzero_si128()) {}

  // 255 for each land lane, 0 for each sea lane.
  __m128i operator()(__m128i levels) const {
    return _mm_and_si128(_mm_cmpeq_epi8(_mm_max_epu8(levels, firstLand_), levels), anyLand_);
  }

 private:
  __m128i firstLand_;
  __m128i anyLand_;
};

}  // namespace qz
