// MT19937 with the library's own seeding: an LCG fill of all 624 words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace qz {

class Mt19937 {
 public:
  static constexpr std::size_t kStateWords = 624;
  using State = std::array<std::uint32_t, kStateWords>;

  // Word 0 is the seed; word i is word i-1 * 1664525 + 1013904223 mod 2^32
  // (Knuth's/Numerical Recipes' LCG). This fill replaces the published
  // MT19937 initialisation.
  explicit Mt19937(std::uint32_t seed);

  // The next tempered output word. The first call twists the whole state.
  std::uint32_t operator()();

  const State& state() const { return state_; }

 private:
  void twist();

  State state_;
  std::size_t next_ = kStateWords;
};

}  // namespace qz
