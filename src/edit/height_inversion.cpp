#include "height_inversion.hpp"

#include "level_divisor.hpp"
#include "sea_level.hpp"

#include <emmintrin.h>

namespace qz {
namespace {

// Whole blocks of eight samples inverted; returns how many. (heightRange -
// 1) - h keeps its low 16 bits: 16-bit wrapping arithmetic.
std::size_t invertBlocksSse2(const std::int16_t* from, std::size_t count, std::int32_t heightRange,
                             std::int16_t* to) {
  const __m128i constant = _mm_set1_epi16(invertedHeight(0, heightRange));
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const __m128i h = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_sub_epi16(constant, h));
  }
  return i;
}

// Inverts `count` samples; `to` may be `from` itself.
void invertSamples(const std::int16_t* from, std::size_t count, std::int32_t heightRange,
                   std::int16_t* to, Isa isa) {
  std::size_t i = isa >= Isa::sse2 ? invertBlocksSse2(from, count, heightRange, to) : 0;
  for (; i < count; ++i) to[i] = invertedHeight(from[i], heightRange);
}

// Whole blocks of sixteen cells: inverted samples and their levels; returns
// how many.
std::size_t invertCellBlocksSse2(const std::int16_t* from, std::size_t count,
                                 std::int32_t heightRange,
                                 const InversionLevelDivisor& sharedDivisor, std::int16_t* to,
                                 std::uint8_t* levels) {
  // A copy of its own, which no store through `to` or `levels` can change,
  // so its fields stay in registers rather than being read again per block.
  const InversionLevelDivisor divisor = sharedDivisor;
  const __m128i constant = _mm_set1_epi16(invertedHeight(0, heightRange));
  const __m128i lowByte = _mm_set1_epi16(0xFF);
  return divisor.withQuotients([&](auto quotients) {
    std::size_t i = 0;
    for (; i + 16 <= count; i += 16) {
      const __m128i low = _mm_sub_epi16(
          constant, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
      const __m128i high = _mm_sub_epi16(
          constant, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i + 8)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), low);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i + 8), high);
      const __m128i lowLevels = _mm_and_si128(quotients(low), lowByte);
      const __m128i highLevels = _mm_and_si128(quotients(high), lowByte);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + i),
                       _mm_packus_epi16(lowLevels, highLevels));
    }
    return i;
  });
}

// One row of cells: inverted samples, their levels and land marks. `to`
// may be `from` itself; the level and mask rows are separate from both.
void invertCells(const std::int16_t* from, std::size_t count, std::int32_t heightRange,
                 const InversionLevelDivisor& divisor, std::int16_t* to, std::uint8_t* levels,
                 Isa isa) {
  std::size_t i = isa >= Isa::sse2
                      ? invertCellBlocksSse2(from, count, heightRange, divisor, to, levels)
                      : 0;
  for (; i < count; ++i) {
    to[i] = invertedHeight(from[i], heightRange);
    levels[i] = divisor.level(to[i]);
  }
}

}  // namespace

void invertHeightMap(std::span<const std::int16_t> heightGrid, std::int32_t rows,
                     std::int32_t cols, std::int32_t heightRange, std::uint32_t seaLevel,
                     const InvertedMap& out, Isa isa) {
  if (rows == 0 || cols == 0) {  // border samples only, and no isa
    invertSamples(heightGrid.data(), heightGrid.size(), heightRange, out.heightGrid.data(), isa);
    return;
  }
  const std::size_t width = static_cast<std::size_t>(cols);
  const InversionLevelDivisor divisor(heightScale(heightRange));  // invertible: not 0 with cells
  for (std::int32_t r = 0; r < rows; ++r) {
    const std::size_t sample = sampleIndex(r, 0, cols), cell = cellIndex(r, 0, cols);
    invertCells(&heightGrid[sample], width, heightRange, divisor, &out.heightGrid[sample],
                &out.levelMap[cell], isa);
    out.heightGrid[sample + width] = invertedHeight(heightGrid[sample + width], heightRange);
    maskLevelMap(out.levelMap.subspan(cell, width), seaLevel, out.landMask.subspan(cell, width),
                 isa);
  }
  const std::size_t lastRow = sampleIndex(rows, 0, cols);
  invertSamples(&heightGrid[lastRow], width + 1, heightRange, &out.heightGrid[lastRow], isa);
}

}  // namespace qz
