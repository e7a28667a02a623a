#include "edit/vertical_flip.hpp"

#include <algorithm>
#include <cstring>

#include "boundary/map_model.hpp"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qz {
namespace {

void swapRows(std::uint8_t* a, std::uint8_t* b, std::size_t width) {
  std::size_t i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= width; i += 16) {
    const __m128i upper = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
    const __m128i lower = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(a + i), lower);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(b + i), upper);
  }
#endif
  for (; i < width; ++i) std::swap(a[i], b[i]);
}

}  // namespace

void flipRows(std::span<const std::uint8_t> map, std::int32_t rows, std::int32_t cols,
              std::span<std::uint8_t> flipped) {
  if (map.empty()) return;  // cols 0 may still come with very many rows
  const std::size_t width = static_cast<std::size_t>(cols);
  for (std::int32_t r = 0; r < rows; ++r)
    std::memcpy(&flipped[cellIndex(rows - 1 - r, 0, cols)], &map[cellIndex(r, 0, cols)], width);
}

void flipRowsInPlace(std::span<std::uint8_t> map, std::int32_t rows, std::int32_t cols) {
  if (map.empty()) return;
  const std::size_t width = static_cast<std::size_t>(cols);
  for (std::int32_t i = 0; i < rows - 1 - i; ++i)
    swapRows(&map[cellIndex(i, 0, cols)], &map[cellIndex(rows - 1 - i, 0, cols)], width);
}

}  // namespace qz
