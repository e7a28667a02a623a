// One row of squares of a subdivision pass. A row of step s has its
// centres on row f, its top edges on row f - h and reads row f + h; square q
// (from 0) has its centre at column t = s*(q+1) - h and takes three drawn
// words, for its centre, top edge and left edge in that order.
//
// For an even step every sample a row of squares reads, other than a square's own
// centre, lies on a row and a column that are multiples of s, which no
// sample of the pass is written to: the squares of a row are independent,
// so the SIMD kernels compute all centres of a run of squares at once, then
// their edges. Odd steps keep the strict scalar order.
//
// Steps 2 and 4 work in place on whole groups of columns. The wide steps
// (a power of two from 8 up) gather each square's corners into one lane of
// a register, compute eight or sixteen squares at once and scatter the
// three results back.
#pragma once

#include <cstddef>
#include <cstdint>

#include "isa.hpp"

namespace qz::squares {

struct RowOfSquares {
  std::int16_t* above;   // row f - h: the top edges
  std::int16_t* centre;  // row f: centres and left edges
  std::int16_t* below;   // row f + h
  std::size_t lastColumn;  // cols: no load may reach past it
};

// Squares first .. first+count-1 of a row of any step, in the visiting order.
void settleSquaresScalar(const RowOfSquares& row, std::int32_t step, std::size_t first,
                         std::size_t count, const std::uint32_t* words);

// The same for one fixed small step.
using SquaresFn = void (*)(const RowOfSquares& row, std::size_t first, std::size_t count,
                           const std::uint32_t* words);

// The same for a wide step; the caller has checked hasWideKernel.
using WideSquaresFn = void (*)(const RowOfSquares& row, std::int32_t step, std::size_t first,
                               std::size_t count, const std::uint32_t* words);

struct Kernels {
  SquaresFn step2;
  SquaresFn step4;
  WideSquaresFn wideStep;
};

// Whether the step is one the wide kernels take: a power of two from 8 to
// 2^16, whose displacement is an arithmetic shift of the word and fits 16 bits.
constexpr bool hasWideKernel(std::int32_t step) {
  return step >= 8 && step <= 65536 && (step & (step - 1)) == 0;
}

void settleStep2Scalar(const RowOfSquares&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep4Scalar(const RowOfSquares&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep2Sse2(const RowOfSquares&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep4Sse2(const RowOfSquares&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep2Avx2(const RowOfSquares&, std::size_t, std::size_t, const std::uint32_t*);
void settleStep4Avx2(const RowOfSquares&, std::size_t, std::size_t, const std::uint32_t*);
void settleWideStepSse2(const RowOfSquares&, std::int32_t, std::size_t, std::size_t,
                        const std::uint32_t*);
void settleWideStepAvx2(const RowOfSquares&, std::int32_t, std::size_t, std::size_t,
                        const std::uint32_t*);

// Whether a square's new sample can leave the 16-bit range at this step. Its
// mean, floor(S/4) or floor(S/3) of a 16-bit sum S, lies within -10923 ..
// 10922, and a displacement within -s/2 .. s/2 - 1: up to a step of 32768
// the sample stays within -27307 .. 27305, and the plain sum is the result.
constexpr bool squareMayOverflow(std::int32_t step) { return step > 32768; }

// The kernels of an instruction set; the caller has checked isaSupported.
Kernels kernelsFor(Isa isa);

}  // namespace qz::squares
