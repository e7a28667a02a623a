// The square rule of a subdivision band on 16-bit lanes, over any register
// width W (a set of vector operations such as simd::Sse2): each lane takes
// one square's four corners and its three drawn displacements and gives its
// centre, top edge and left edge, exactly as sample_rule.hpp does one at a
// time. Written once here; the kernels of each width only move the samples
// into and out of the lanes. Only templates live here (see mt19937_blocks.hpp).
#pragma once

#include <cstdint>

namespace qz::band {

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

// Displacement at step 2^(32-kShift) on 32-bit lanes: floor((u - 2^31) /
// 2^kShift), an arithmetic shift of u - 2^31, which is u with its top bit
// flipped read as signed.
template <class W, int kShift>
typename W::V displacedLanes(typename W::V words) {
  return W::template shiftRightSignedWords<kShift>(W::bitXor(words, W::words(0x80000000u)));
}

// Per square lane: centre, top edge, left edge.
template <class W>
struct SquareLanes {
  typename W::V centre, top, left;
};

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

}  // namespace qz::band
