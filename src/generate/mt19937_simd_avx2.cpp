// MT19937 block operations eight words at a time with AVX2. Only entered
// after the CPU reported AVX2; everything below the pragma is compiled for
// it, the headers above it for the build's baseline.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "mt19937_kernels.hpp"
#include "simd_words_sse2.hpp"

// GCC takes the target for the rest of the file; clang needs it pushed onto
// every function instead.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC target("avx2")
#endif

#include "mt19937_blocks.hpp"
#include "simd_words_avx2.hpp"

namespace qz::mt {

void twistAvx2(std::uint32_t* state) { twistBlocks<simd::Avx2>(state); }

void temperAvx2(const std::uint32_t* words, std::uint32_t* out, std::size_t count) {
  temperBlocks<simd::Avx2>(words, out, count);
}

}  // namespace qz::mt

#if defined(__clang__)
#pragma clang attribute pop
#endif
