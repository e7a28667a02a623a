// The squares of one band of a subdivision pass. A band of step s has its
// centres on row f, its top edges on row f - h and reads row f + h; square q
// (from 0) has its centre at column t = s*(q+1) - h and takes three drawn
// words, for its centre, top edge and left edge in that order.
//
// For an even step every sample a band reads, other than a square's own
// centre, lies on a row and a column that are multiples of s, which no
// sample of the pass is written to: the squares of a band are independent,
// so the SIMD kernels compute all centres of a run of squares at once, then
// their edges. Odd steps keep the strict scalar order.
#pragma once

#include <cstddef>
#include <cstdint>

#include "generate/simd_level.hpp"

namespace qz::band {

struct BandRows {
  std::int16_t* above;   // row f - h: the top edges
  std::int16_t* centre;  // row f: centres and left edges
  std::int16_t* below;   // row f + h
  std::size_t lastColumn;  // cols: no load may reach past it
};

// Squares first .. first+count-1 of a band of any step, in the visiting order.
void settleSquaresScalar(const BandRows& rows, std::int32_t step, std::size_t first,
                         std::size_t count, const std::uint32_t* words);

// The same for one fixed small step.
using SquaresFn = void (*)(const BandRows& rows, std::size_t first, std::size_t count,
                           const std::uint32_t* words);

struct Kernels {
  SquaresFn step2;
  SquaresFn step4;
};

void settleStep2Scalar(const BandRows&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep4Scalar(const BandRows&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep2Sse2(const BandRows&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep4Sse2(const BandRows&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep2Avx2(const BandRows&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep4Avx2(const BandRows&, std::size_t, std::size_t, const std::uint32_t*);

// The kernels of a level; the caller has checked simdLevelSupported.
Kernels kernelsFor(SimdLevel level);

}  // namespace qz::band
