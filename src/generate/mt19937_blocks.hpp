// The twist and the tempering of MT19937 over any register width W (a set of
// vector operations such as simd::Sse2): written once, instantiated in
// mt19937_simd_<width>.cpp. Only templates live here, so an AVX2 file can
// include it after switching its target without compiling anything else
// for AVX2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mt19937_kernels.hpp"

namespace qz::mt {

// mixWords on every lane: the low bit of y selects the matrix through a
// sign-extended mask instead of a branch.
template <class W>
typename W::V mixLanes(typename W::V upper, typename W::V lower, typename W::V shifted) {
  const auto y = W::bitOr(W::bitAnd(upper, W::words(kUpperMask)), W::bitAnd(lower, W::words(kLowerMask)));
  const auto odd = W::template shiftRightSignedWords<31>(W::template shiftLeftWords<31>(y));
  return W::bitXor(W::bitXor(shifted, W::template shiftRightWords<1>(y)),
                   W::bitAnd(odd, W::words(kMatrixA)));
}

template <class W>
typename W::V temperLanes(typename W::V y) {
  y = W::bitXor(y, W::template shiftRightWords<11>(y));
  y = W::bitXor(y, W::bitAnd(W::template shiftLeftWords<7>(y), W::words(kTemperB)));
  y = W::bitXor(y, W::bitAnd(W::template shiftLeftWords<15>(y), W::words(kTemperC)));
  return W::bitXor(y, W::template shiftRightWords<18>(y));
}

template <class W>
void mixAt(std::uint32_t* state, std::size_t i, std::size_t from) {
  W::store(state + i, mixLanes<W>(W::load(state + i), W::load(state + i + 1), W::load(state + from)));
}

// The words 0..226 read only old words (i+1, i+397); from 227 on, the
// shifted word i-227 is one already twisted, at least a register's width
// back, so a register at a time keeps the scalar order's results.
template <class W>
void twistBlocks(std::uint32_t* state) {
  constexpr std::size_t kLanes = W::kWords;
  std::size_t i = 0;
  for (; i + kLanes <= kWords - kShift; i += kLanes) mixAt<W>(state, i, i + kShift);
  twistScalarRange(state, i, kWords - kShift);
  for (i = kWords - kShift; i + kLanes <= kWords - 1; i += kLanes)
    mixAt<W>(state, i, i + kShift - kWords);
  twistScalarRange(state, i, kWords);
}

template <class W>
void temperBlocks(const std::uint32_t* words, std::uint32_t* out, std::size_t count) {
  constexpr std::size_t kLanes = W::kWords;
  std::size_t i = 0;
  for (; i + kLanes <= count; i += kLanes) W::store(out + i, temperLanes<W>(W::load(words + i)));
  for (; i < count; ++i) out[i] = temper(words[i]);
}

}  // namespace qz::mt
