// Included before every source of the WebAssembly build. emscripten maps
// the core's SSE2 kernels onto SIMD128, but its shifts by a count held in a
// register (_mm_sra_epi16 and friends) come out of LLVM 14 lane by lane
// inside loops: the count's splat is hoisted out of the loop, and a shift
// by a vector of counts has no SIMD128 instruction. Here the count stays a
// scalar at the shift, which makes each one a single i16x8.shr_s (or its
// kin) again. The results are the SSE2 forms': counts beyond the lane
// width give the same saturated or zero lanes.
#ifndef QZ_WASM_SIMD128_SHIFTS_H
#define QZ_WASM_SIMD128_SHIFTS_H

#if defined(__wasm_simd128__) && defined(__cplusplus)
#include <emmintrin.h>
#include <wasm_simd128.h>

#include <cstdint>

namespace qz::wasm {

// The shift count of an SSE2 count register: its low 64 bits.
inline std::uint64_t shiftCount(__m128i count) {
  return static_cast<std::uint64_t>(wasm_i64x2_extract_lane(static_cast<v128_t>(count), 0));
}

// An empty volatile statement that the compiler may neither move nor see
// through, so the count reaches the shift as a scalar.
inline std::uint32_t opaque(std::uint32_t count) {
  __asm__ volatile("" : "+r"(count));
  return count;
}

inline __m128i sraEpi16(__m128i v, __m128i count) {
  const std::uint64_t c = shiftCount(count);
  return (__m128i)wasm_i16x8_shr((v128_t)v, opaque(c < 15 ? std::uint32_t(c) : 15));
}

inline __m128i sraEpi32(__m128i v, __m128i count) {
  const std::uint64_t c = shiftCount(count);
  return (__m128i)wasm_i32x4_shr((v128_t)v, opaque(c < 31 ? std::uint32_t(c) : 31));
}

inline __m128i srlEpi32(__m128i v, __m128i count) {
  const std::uint64_t c = shiftCount(count);
  return c > 31 ? _mm_setzero_si128() : (__m128i)wasm_u32x4_shr((v128_t)v, opaque(std::uint32_t(c)));
}

inline __m128i srlEpi64(__m128i v, __m128i count) {
  const std::uint64_t c = shiftCount(count);
  return c > 63 ? _mm_setzero_si128() : (__m128i)wasm_u64x2_shr((v128_t)v, opaque(std::uint32_t(c)));
}

}  // namespace qz::wasm

#define _mm_sra_epi16(v, count) ::qz::wasm::sraEpi16((v), (count))
#define _mm_sra_epi32(v, count) ::qz::wasm::sraEpi32((v), (count))
#define _mm_srl_epi32(v, count) ::qz::wasm::srlEpi32((v), (count))
#define _mm_srl_epi64(v, count) ::qz::wasm::srlEpi64((v), (count))
#endif

#endif  // QZ_WASM_SIMD128_SHIFTS_H
