// The rule for one new sample of the subdivision: the floored mean of its
// already computed neighbours plus a displacement drawn for the step, stored
// as a real result. Scalar forms, shared by the border code, the large steps
// and the tails of the SIMD kernels.
#pragma once

#include <cstdint>

#include "map_model.hpp"

namespace qz {

// Displacement for the word u at step s: floor((u/2^32 - 0.5) * s), exact.
constexpr std::int64_t displacement(std::uint32_t u, std::int32_t step) {
  const std::int64_t centred = std::int64_t{u} - (std::int64_t{1} << 31);
  return (centred * step) >> 32;  // arithmetic shift: rounds toward -inf
}

// floor(sum / 3) for a sum of 16-bit range, without a division: the sum is
// biased by 32769 = 3 * 10923 into 1..65536, where multiplying by
// ceil(2^17 / 3) = 43691 and shifting by 17 is the exact floor (the error
// y / (3 * 2^17) stays below 1/3 for y < 2^17); the product fits 32 bits.
// Checked against floorDiv for every 16-bit sum by the tests.
constexpr std::int32_t floorThird(std::int16_t sum) {
  const std::uint32_t biased = std::uint32_t(std::int32_t{sum} + 32769);
  return std::int32_t((biased * 43691u) >> 17) - 10923;
}

// The floored mean of k heights summed with 16-bit wrap-around.
template <class... Heights>
constexpr std::int32_t wrappedMean(Heights... heights) {
  constexpr std::int32_t k = sizeof...(Heights);
  const std::int16_t sum = wrapToHeight((std::int32_t{heights} + ...));
  if constexpr (k == 3) return floorThird(sum);
  else return sum >> (k / 2);  // k is 2 or 4: the shift is the floor
}

// A new sample at step s from its neighbours and its drawn word.
template <class... Heights>
constexpr std::int16_t settleSample(std::int32_t step, std::uint32_t word,
                                    Heights... neighbours) {
  return saturateToHeight(wrappedMean(neighbours...) + displacement(word, step));
}

}  // namespace qz
