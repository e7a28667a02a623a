// The sea levels and levels at which the unsigned land-mask rule can go
// wrong: either side of every level, the top byte, 256 and 355 (which a
// byte-wide compare would read as 0 and 99), and the values a caller may
// hold as negative numbers. The rule's own known answers are in the model's
// tests; every export that derives a mask is held to the rule at these.
#pragma once

#include <cstdint>
#include <vector>

#include "map_model.hpp"

namespace qz::test {

inline constexpr std::uint32_t kSeaLevelEdges[] = {0,   1,   99,          100,        254,
                                                   255, 256, 355,         0x7FFFFFFFu, 0x80000000u,
                                                   0xFFFFFFFEu, UINT32_MAX};

inline const std::vector<std::uint8_t> kLevelEdges{0, 1, 2, 98, 99, 100, 101, 127, 128, 253, 254, 255};

// The mask the rule gives a level map.
inline std::vector<std::uint8_t> ruleMask(const std::vector<std::uint8_t>& levels,
                                          std::uint32_t seaLevel) {
  std::vector<std::uint8_t> marks;
  for (std::uint8_t level : levels) marks.push_back(landMark(level, seaLevel));
  return marks;
}

}  // namespace qz::test
