// Included before every source of the WebAssembly build. emscripten maps
// the core's SSE2 kernels onto SIMD128, but LLVM 14 hoists a loop-invariant
// operand's conversion out of the loop and then no longer finds the one
// SIMD128 instruction for the operation inside it:
// - a shift by a count held in a register (_mm_sra_epi16 and friends): the
//   count's splat is hoisted, and a shift by a vector of counts has no
//   SIMD128 instruction, so it is done lane by lane;
// - _mm_mulhi_epi16 by a constant: the constant's widening is hoisted, so
//   the two widening multiplies (i32x4.extmul_*) become four instructions.
// Here such an operand passes through an empty volatile statement at the
// operation, which keeps it where it is used. The results are the SSE2
// forms': counts beyond the lane width give the same saturated or zero
// lanes.
#ifndef QZ_WASM_SIMD128_FIXES_H
#define QZ_WASM_SIMD128_FIXES_H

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

inline v128_t opaque(v128_t v) {
  __asm__ volatile("" : "+r"(v));
  return v;
}

inline __m128i mulhiEpi16(__m128i a, __m128i b) {
  const v128_t factor = opaque(static_cast<v128_t>(b));
  const v128_t low = wasm_i32x4_extmul_low_i16x8(static_cast<v128_t>(a), factor);
  const v128_t high = wasm_i32x4_extmul_high_i16x8(static_cast<v128_t>(a), factor);
  return (__m128i)wasm_i16x8_shuffle(low, high, 1, 3, 5, 7, 9, 11, 13, 15);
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

#define _mm_mulhi_epi16(a, b) ::qz::wasm::mulhiEpi16((a), (b))
#define _mm_sra_epi16(v, count) ::qz::wasm::sraEpi16((v), (count))
#define _mm_sra_epi32(v, count) ::qz::wasm::sraEpi32((v), (count))
#define _mm_srl_epi32(v, count) ::qz::wasm::srlEpi32((v), (count))
#define _mm_srl_epi64(v, count) ::qz::wasm::srlEpi64((v), (count))
#endif

#endif  // QZ_WASM_SIMD128_FIXES_H
