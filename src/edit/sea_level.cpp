#include "sea_level.hpp"

#include <emmintrin.h>

#include "land_mark_lanes.hpp"
#include "map_model.hpp"

namespace qz {
namespace {

// Whole blocks of sixteen levels; returns how many levels it marked. Each
// block is loaded before its marks are stored, so the buffers may be one.
std::size_t maskBlocksSse2(const std::uint8_t* levels, std::uint32_t seaLevel, std::uint8_t* mask,
                           std::size_t count) {
  const LandMarkLanes landMarks(seaLevel);
  // Stepping the pointers themselves: stores through base + offset, not an
  // indexed address, which on many x86 CPUs stores at half the rate.
  const std::size_t blocks = count / 16;
  for (std::size_t b = 0; b < blocks; ++b, levels += 16, mask += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(mask), landMarks(block));
  }
  return blocks * 16;
}

}  // namespace

void maskLevels(const std::uint8_t* levels, std::size_t count, std::uint32_t seaLevel,
                std::uint8_t* mask, Isa isa) {
  std::size_t i = isa >= Isa::sse2 ? maskBlocksSse2(levels, seaLevel, mask, count) : 0;
  for (; i < count; ++i) mask[i] = landMark(levels[i], seaLevel);
}

}  // namespace qz
