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
  std::uint32_t operator()() {
    if (next_ >= kStateWords) twist();
    return temper(state_[next_++]);
  }

  const State& state() const { return state_; }

 private:
  // Tempering of the published MT19937 (Matsumoto and Nishimura, 1998).
  static constexpr std::uint32_t temper(std::uint32_t y) {
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
  }

  void twist();

  State state_;
  std::size_t next_ = kStateWords;
};

}  // namespace qz
