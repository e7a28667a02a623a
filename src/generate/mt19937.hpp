// MT19937 with the library's own seeding: an LCG fill of all 624 words.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "mt19937_kernels.hpp"

namespace qz {

class Mt19937 {
 public:
  static constexpr std::size_t kStateWords = mt::kWords;
  using State = std::array<std::uint32_t, kStateWords>;

  // Word 0 is the seed; word i is word i-1 * 1664525 + 1013904223 mod 2^32
  // (Knuth's/Numerical Recipes' LCG). This fill replaces the published
  // MT19937 initialisation. Block operations use the widest instruction set
  // of this CPU.
  explicit Mt19937(std::uint32_t seed);
  // The same, with the block operations of the given (supported) instruction set.
  Mt19937(std::uint32_t seed, Isa isa);

  // The next tempered output word. The first call twists the whole state.
  std::uint32_t operator()() {
    if (next_ >= kStateWords) twist();
    return mt::temper(state_[next_++]);
  }

  // Writes the next out.size() words: the same words, in the same order, as
  // that many calls of operator(), which then continues after them.
  void fill(std::span<std::uint32_t> out);

  const State& state() const { return state_; }

 private:
  void twist() {
    kernels_.twist(state_.data());
    next_ = 0;
  }

  State state_;
  std::size_t next_ = kStateWords;
  mt::Kernels kernels_;
};

}  // namespace qz
