#include "vertical_flip.hpp"

#include <algorithm>
#include <cstring>

#include "map_model.hpp"

#include <emmintrin.h>

namespace qz {
namespace {

// Bytes of both rows the prefetch runs ahead of the swap. The lower row of
// each pair walks backwards a row at a time, which the hardware prefetchers
// do not follow; a few rows ahead covers the cache's latency on large maps.
constexpr std::size_t kPrefetchBytes = 16384;
constexpr std::size_t kBlock = 64;

__m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void store(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
void prefetch(const std::uint8_t* p) { _mm_prefetch(reinterpret_cast<const char*>(p), _MM_HINT_T0); }

// One cache line's worth of both rows: all loads before any store.
void swapBlock(std::uint8_t* a, std::uint8_t* b) {
  const __m128i a0 = load(a), a1 = load(a + 16), a2 = load(a + 32), a3 = load(a + 48);
  const __m128i b0 = load(b), b1 = load(b + 16), b2 = load(b + 32), b3 = load(b + 48);
  store(a, b0), store(a + 16, b1), store(a + 32, b2), store(a + 48, b3);
  store(b, a0), store(b + 16, a1), store(b + 32, a2), store(b + 48, a3);
}

// The columns of rows a and b that whole 16-byte blocks cover, swapped;
// returns how many bytes of each row. Stepping the pointers themselves:
// stores through base + offset, not an indexed address, which on many x86
// CPUs stores at half the rate.
std::size_t swapBlocksSse2(std::uint8_t* a, std::uint8_t* b, std::size_t width,
                           const std::uint8_t* aNext, const std::uint8_t* bNext) {
  const std::size_t blocks = width / kBlock, lanes = width % kBlock / 16;
  for (std::size_t k = 0; k < blocks;
       ++k, a += kBlock, b += kBlock, aNext += kBlock, bNext += kBlock) {
    prefetch(aNext), prefetch(bNext);
    swapBlock(a, b);
  }
  for (std::size_t k = 0; k < lanes; ++k, a += 16, b += 16) {
    const __m128i upper = load(a), lower = load(b);
    store(a, lower), store(b, upper);
  }
  return blocks * kBlock + lanes * 16;
}

// Swaps rows a and b, width bytes each, while prefetching the same columns
// of the rows aNext and bNext that a later pair will swap.
void swapRows(std::uint8_t* a, std::uint8_t* b, std::size_t width, const std::uint8_t* aNext,
              const std::uint8_t* bNext, Isa isa) {
  std::size_t i = isa >= Isa::sse2 ? swapBlocksSse2(a, b, width, aNext, bNext) : 0;
  for (; i < width; ++i) std::swap(a[i], b[i]);
}

// How many rows ahead to prefetch: kPrefetchBytes rounded up to whole rows,
// at most half the map (rounded up) so that the rows prefetched for any
// pair still lie inside it.
std::size_t prefetchRows(std::int32_t rows, std::size_t width) {
  const std::size_t ahead = (kPrefetchBytes + width - 1) / width;
  return std::min(ahead, (static_cast<std::size_t>(rows) + 1) / 2);
}

}  // namespace

void flipRows(std::span<const std::uint8_t> map, std::int32_t rows, std::int32_t cols,
              std::span<std::uint8_t> flipped) {
  if (map.empty()) return;  // cols 0 may still come with very many rows
  const std::size_t width = static_cast<std::size_t>(cols);
  for (std::int32_t r = 0; r < rows; ++r)
    std::memcpy(&flipped[cellIndex(rows - 1 - r, 0, cols)], &map[cellIndex(r, 0, cols)], width);
}

void flipRowsInPlace(std::span<std::uint8_t> map, std::int32_t rows, std::int32_t cols,
                     Isa isa) {
  if (map.empty()) return;
  const std::size_t width = static_cast<std::size_t>(cols);
  const std::size_t ahead = prefetchRows(rows, width) * width;
  for (std::int32_t i = 0; i < rows - 1 - i; ++i) {
    std::uint8_t* upper = map.data() + cellIndex(i, 0, cols);
    std::uint8_t* lower = map.data() + cellIndex(rows - 1 - i, 0, cols);
    swapRows(upper, lower, width, upper + ahead, lower - ahead, isa);
  }
}

}  // namespace qz
