// The heightScales worth dividing by when a level divisor is checked
// against the rule for every height: shared by the native suite and the
// WebAssembly build's own check (tests/wasm/level_divisor_check.cpp).
#pragma once

#include <cstdint>
#include <random>
#include <vector>

namespace qz::test {

// Every divisor from -2049 to 2049, every power of two and its neighbours
// up to 2^23, the ends of the 16-bit range, and random ones in between.
inline std::vector<std::int32_t> divisorsWorthTrying() {
  std::vector<std::int32_t> divisors;
  for (std::int32_t d = 1; d <= 2049; ++d) divisors.push_back(d);
  for (std::int32_t p = 1 << 11; p <= 1 << 23; p <<= 1)
    for (std::int32_t d : {p - 1, p, p + 1}) divisors.push_back(d);
  for (std::int32_t d : {32767, 32768, 32769, 65535, 65536, (1 << 23) - 1}) divisors.push_back(d);
  std::mt19937 random(11);
  for (int i = 0; i < 600; ++i) divisors.push_back(std::uniform_int_distribution<std::int32_t>(2050, 40000)(random));
  const std::size_t positive = divisors.size();
  for (std::size_t i = 0; i < positive; ++i) divisors.push_back(-divisors[i]);
  divisors.push_back(-(1 << 23));  // heightScale of INT32_MIN
  return divisors;
}

}  // namespace qz::test
