// The square rule of a subdivision pass on 16-bit lanes, over any register
// width W (a set of vector operations such as simd::Sse2): each lane takes
// one square's four corners and its three drawn displacements and gives its
// centre, top edge and left edge, exactly as sample_rule.hpp does one at a
// time; the displacements from the drawn words; and the wide steps' kernel,
// which gathers one square per lane. Written once here; the kernels of each
// width only move the samples of steps 2 and 4 into and out of the lanes.
// Only templates live here (see mt19937_blocks.hpp).
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "square_row_kernels.hpp"

namespace qz::squares {

// floor(v / 3) on 16-bit lanes: for v < 0, floor(v/3) = ~floor(~v/3) and
// ~v >= 0; for 0 <= x < 2^15, mulhi(x, 21846) = floor(x * (2^16+2)/3 / 2^16)
// is floor(x/3), the excess 2x/(3*2^16) staying below 1/3.
template <class W>
typename W::V floorThirdLanes(typename W::V v) {
  const auto sign = W::template shiftRightSignedHeights<15>(v);
  return W::bitXor(W::mulHighHeights(W::bitXor(v, sign), W::heights(21846)), sign);
}

// mean + d stored as a real result: any sum outside the 16-bit range, above
// or below, becomes -32768. The saturating and the wrapping sums differ
// exactly when it is outside.
template <class W>
typename W::V settleLanes(typename W::V mean, typename W::V d) {
  const auto saturated = W::addSaturatedHeights(mean, d);
  const auto inRange = W::equalHeights(saturated, W::addHeights(mean, d));
  return W::select(inRange, saturated, W::heights(-32768));
}

// Per square lane: centre, top edge, left edge.
template <class W>
struct SquareLanes {
  typename W::V centre, top, left;
};

// u - 2^31 on 32-bit lanes: u with its top bit flipped, read as signed.
template <class W>
typename W::V centredWords(typename W::V words) {
  return W::bitXor(words, W::words(0x80000000u));
}

// Displacement at step 2^(32-kShift) on 32-bit lanes: floor((u - 2^31) /
// 2^kShift), an arithmetic shift of the centred word.
template <class W, int kShift>
typename W::V displacedLanes(typename W::V words) {
  return W::template shiftRightSignedWords<kShift>(centredWords<W>(words));
}

// The same with the shift held in a register, for the wide steps.
template <class W>
typename W::V displacedLanes(typename W::V words, typename W::Count shift) {
  return W::shiftRightSignedWordsBy(centredWords<W>(words), shift);
}

// The words of W::kWords squares, three each, one square per 32-bit lane.
template <class W>
SquareLanes<W> wordsOfSquares(const std::uint32_t* words) {
  const auto [centre, top, left] = W::splitThirds(words);
  return {centre, top, left};
}

// The displacements of those squares at step 2^(32-kShift).
template <class W, int kShift>
SquareLanes<W> displacedSquares(const SquareLanes<W>& w) {
  return {displacedLanes<W, kShift>(w.centre), displacedLanes<W, kShift>(w.top),
          displacedLanes<W, kShift>(w.left)};
}

// The displacements of 2 x W::kWords squares of a wide step as 16-bit lanes,
// one square per lane, in order: the shift is 32 - log2(step), and a step
// with a wide kernel keeps them within 16 bits.
template <class W>
SquareLanes<W> wideDisplacements(const std::uint32_t* words, typename W::Count shift) {
  const SquareLanes<W> low = wordsOfSquares<W>(words);
  const SquareLanes<W> high = wordsOfSquares<W>(words + 3 * W::kWords);
  const auto displaced = [shift](typename W::V lo, typename W::V hi) {
    return W::packHeights(displacedLanes<W>(lo, shift), displacedLanes<W>(hi, shift));
  };
  return {displaced(low.centre, high.centre), displaced(low.top, high.top),
          displaced(low.left, high.left)};
}

// mean + d for lanes that cannot leave the range (squareMayOverflow false),
// or by settleLanes.
template <class W, bool kMayOverflow>
typename W::V settleSquareLane(typename W::V mean, typename W::V d) {
  if constexpr (kMayOverflow) return settleLanes<W>(mean, d);
  else return W::addHeights(mean, d);
}

// x, xNext: the top corners (row f - h, columns t - h and t + h); y, yNext:
// the bottom ones (row f + h); d: the displacements of centre, top and left.
// kMayOverflow: squareMayOverflow of the step.
template <class W, bool kMayOverflow = true>
SquareLanes<W> settleSquareLanes(typename W::V x, typename W::V xNext, typename W::V y,
                                 typename W::V yNext, const SquareLanes<W>& d) {
  const auto topEnds = W::addHeights(x, xNext);
  const auto corners = W::addHeights(topEnds, W::addHeights(y, yNext));
  const auto centre =
      settleSquareLane<W, kMayOverflow>(W::template shiftRightSignedHeights<2>(corners), d.centre);
  const auto top =
      settleSquareLane<W, kMayOverflow>(floorThirdLanes<W>(W::addHeights(topEnds, centre)), d.top);
  const auto left = settleSquareLane<W, kMayOverflow>(
      floorThirdLanes<W>(W::addHeights(W::addHeights(x, y), centre)), d.left);
  return {centre, top, left};
}

// W::kHeights squares of a wide step from square q. Lane k holds square
// q+k: its corners at columns step*(q+k) and step*(q+k+1), its centre and
// top edge halfway between, its left edge at the first corner's column.
template <class W, bool kMayOverflow>
void wideSquares(const RowOfSquares& row, std::size_t step, typename W::Count shift, std::size_t q,
                 const std::uint32_t* words) {
  constexpr std::size_t kLanes = W::kHeights;
  const SquareLanes<W> d = wideDisplacements<W>(words, shift);
  std::int16_t* a = row.above + step * q;
  std::int16_t* c = row.centre + step * q;
  const std::int16_t* b = row.below + step * q;
  const auto x = W::gatherHeights(a, step), xNext = W::shiftInHeight(x, a[kLanes * step]);
  const auto y = W::gatherHeights(b, step), yNext = W::shiftInHeight(y, b[kLanes * step]);
  const auto [centre, top, left] = settleSquareLanes<W, kMayOverflow>(x, xNext, y, yNext, d);
  std::int16_t centres[kLanes], tops[kLanes], lefts[kLanes];
  W::store(centres, centre);
  W::store(tops, top);
  W::store(lefts, left);
  const std::size_t h = step / 2;
  for (std::size_t k = 0; k < kLanes; ++k) {
    c[step * k + h] = centres[k];
    a[step * k + h] = tops[k];
    c[step * k] = lefts[k];
  }
}

// Squares first .. first+count-1 of a wide step, W::kHeights at a time while
// the last corner read (column step*(q+kHeights)) lies in the row, the rest
// by kRest.
template <class W, WideSquaresFn kRest>
void settleWideSquares(const RowOfSquares& row, std::int32_t step, std::size_t first,
                       std::size_t count, const std::uint32_t* words) {
  constexpr std::size_t kLanes = W::kHeights;
  const std::size_t s = std::size_t(step);
  const auto shift = W::count(32 - std::countr_zero(std::uint32_t(step)));
  const auto run = squareMayOverflow(step) ? wideSquares<W, true> : wideSquares<W, false>;
  std::size_t q = first;
  const std::size_t end = first + count;
  for (; q + kLanes <= end && s * (q + kLanes) <= row.lastColumn; q += kLanes)
    run(row, s, shift, q, words + 3 * (q - first));
  kRest(row, step, q, end - q, words + 3 * (q - first));
}

// Squares first .. first+count-1 of step kStep, kSquares at a time by kRun
// while the last group it loads (ending at column kStep*(q+kSquares+1) - 1)
// lies in the row, then the scalar rule.
template <int kStep, std::size_t kSquares,
          void (*kRun)(const RowOfSquares&, std::size_t, const std::uint32_t*)>
void settleSmallSquares(const RowOfSquares& row, std::size_t first, std::size_t count,
                        const std::uint32_t* words) {
  std::size_t q = first;
  const std::size_t end = first + count;
  for (; q + kSquares <= end && kStep * (q + kSquares + 1) - 1 <= row.lastColumn; q += kSquares)
    kRun(row, q, words + 3 * (q - first));
  settleSquaresScalar(row, kStep, q, end - q, words + 3 * (q - first));
}

}  // namespace qz::squares
