// MT19937 block operations four words at a time with SSE2, the baseline of
// both builds.
#include "mt19937_blocks.hpp"
#include "simd_words_sse2.hpp"

namespace qz::mt {

void twistSse2(std::uint32_t* state) { twistBlocks<simd::Sse2>(state); }

void temperSse2(const std::uint32_t* words, std::uint32_t* out, std::size_t count) {
  temperBlocks<simd::Sse2>(words, out, count);
}

}  // namespace qz::mt
