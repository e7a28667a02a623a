// The level and land-mask rows of levels_and_mask_sse2.cpp, 32 cells at a
// time. Only entered after the CPU reported AVX2. The land-mask lanes are
// included before the target switch: compiled for the baseline like
// everywhere else, and inlined here all the same.
#include <immintrin.h>

#include <cstddef>

#include "land_mark_lanes.hpp"
#include "levels_and_mask.hpp"

// GCC takes the target for the rest of the file; clang needs it pushed onto
// every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

namespace qz::levels {

void deriveRowAvx2(const std::int16_t* heights, std::uint8_t* levels, std::uint8_t* marks,
                   std::size_t count, int shift, std::uint32_t seaLevel) {
  const __m128i shiftCount = _mm_cvtsi32_si128(shift);
  const LandMarkLanes landMarks(seaLevel);
  std::size_t c = 0;
  for (; c + 32 <= count; c += 32) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heights + c));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(heights + c + 16));
    // packus works within 128-bit halves: the permutation puts the cells in order.
    const __m256i level = _mm256_permute4x64_epi64(
        _mm256_packus_epi16(_mm256_sra_epi16(low, shiftCount), _mm256_sra_epi16(high, shiftCount)),
        _MM_SHUFFLE(3, 1, 2, 0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(levels + c), level);
    const __m256i mark = _mm256_set_m128i(landMarks(_mm256_extracti128_si256(level, 1)),
                                          landMarks(_mm256_castsi256_si128(level)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(marks + c), mark);
  }
  deriveRowSse2(heights + c, levels + c, marks + c, count - c, shift, seaLevel);
}

}  // namespace qz::levels

#if defined(__clang__)
#pragma clang attribute pop
#endif
