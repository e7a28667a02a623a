// The portable MT19937 block operations: the reference for the SIMD ones.
#include "mt19937_kernels.hpp"

namespace qz::mt {

void twistScalarRange(std::uint32_t* state, std::size_t first, std::size_t last) {
  for (std::size_t i = first; i < last; ++i) {
    // Word 226 reads old word 623; word 227 wraps to word 0, already regenerated. Ascending order
    // is therefore essential.
    const std::size_t shifted = i < kWords - kShift ? i + kShift : i + kShift - kWords;
    // The modulo pairs word 623 with the new word 0.
    state[i] = mixWords(state[i], state[(i + 1) % kWords], state[shifted]);
  }
}

void twistScalar(std::uint32_t* state) { twistScalarRange(state, 0, kWords); }

void temperScalar(const std::uint32_t* words, std::uint32_t* out, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) out[i] = temper(words[i]);
}

Kernels kernelsFor(Isa isa) {
  switch (isa) {
#if QZ_HAS_AVX2_KERNELS
    case Isa::avx2: return {twistAvx2, temperAvx2};
#else
    // Without AVX2 kernels this label falls through to the SSE2 pair.
    case Isa::avx2:
#endif
    case Isa::sse2: return {twistSse2, temperSse2};
    case Isa::scalar: break;
  }
  // Scalar breaks out of the switch to here.
  return {twistScalar, temperScalar};
}

}  // namespace qz::mt
