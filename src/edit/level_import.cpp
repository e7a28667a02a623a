#include "level_import.hpp"

#include <algorithm>

#include "sea_level.hpp"

#include <emmintrin.h>

namespace qz {
namespace {

// Whole blocks of sixteen interior heights; returns how many it wrote. The
// low 16 bits of level x scale depend on the low 16 bits of scale only.
std::size_t importBlocksSse2(const std::uint8_t* levels, std::size_t count, std::int32_t scale,
                             std::int16_t* heights) {
  const __m128i factor = _mm_set1_epi16(static_cast<std::int16_t>(scale & 0xFFFF));
  const __m128i zero = _mm_setzero_si128();
  // Stepping the pointers themselves: stores through base + offset, not an
  // indexed address, which on many x86 CPUs stores at half the rate.
  const std::size_t blocks = count / 16;
  for (std::size_t b = 0; b < blocks; ++b, levels += 16, heights += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(levels));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(heights),
                     _mm_mullo_epi16(_mm_unpacklo_epi8(bytes, zero), factor));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(heights + 8),
                     _mm_mullo_epi16(_mm_unpackhi_epi8(bytes, zero), factor));
  }
  return blocks * 16;
}

// One row of interior heights from one row of levels.
void importCells(const std::uint8_t* levels, std::size_t count, std::int32_t scale,
                 std::int16_t* heights, Isa isa) {
  std::size_t i = isa >= Isa::sse2 ? importBlocksSse2(levels, count, scale, heights) : 0;
  for (; i < count; ++i) heights[i] = importedHeight(levels[i], scale);
}

// Row by row, so a row of levels is still in the cache when a land mask
// reads it. The level row is read for the heights before the mask row,
// which may be that very row, is written.
void importRows(std::span<const std::uint8_t> levelMap, std::int32_t rows, std::int32_t cols,
                std::int32_t heightRange, std::span<std::int16_t> heightGrid,
                const std::uint32_t* seaLevel, std::span<std::uint8_t> landMask, Isa isa) {
  const std::int32_t scale = heightScale(heightRange);
  const std::int16_t border = midHeight(heightRange);
  const std::size_t width = static_cast<std::size_t>(cols);
  for (std::int32_t r = 0; r < rows && cols > 0; ++r) {
    const std::size_t sample = sampleIndex(r, 0, cols), cell = cellIndex(r, 0, cols);
    importCells(&levelMap[cell], width, scale, &heightGrid[sample], isa);
    heightGrid[sample + width] = border;
    if (seaLevel)
      maskLevelMap(levelMap.subspan(cell, width), *seaLevel, landMask.subspan(cell, width), isa);
  }
  // The border row, or every sample of a map without cells.
  const std::size_t borderFrom = cols > 0 ? sampleIndex(rows, 0, cols) : 0;
  std::fill(heightGrid.begin() + static_cast<std::ptrdiff_t>(borderFrom), heightGrid.end(),
            border);
}

}  // namespace

void importLevelMap(std::span<const std::uint8_t> levelMap, std::int32_t rows,
                    std::int32_t cols, std::int32_t heightRange,
                    std::span<std::int16_t> heightGrid, Isa isa) {
  importRows(levelMap, rows, cols, heightRange, heightGrid, nullptr, {}, isa);
}

void importLevelMapWithMask(std::span<const std::uint8_t> levelMap, std::int32_t rows,
                            std::int32_t cols, std::int32_t heightRange,
                            std::uint32_t seaLevel, std::span<std::int16_t> heightGrid,
                            std::span<std::uint8_t> landMask, Isa isa) {
  importRows(levelMap, rows, cols, heightRange, heightGrid, &seaLevel, landMask, isa);
}

}  // namespace qz
