/*
 * Seeds the generator and copies out its words in blocks, twisting only when the state is used up.
 */
#include "mt19937.hpp"

#include <algorithm>

namespace qz {

Mt19937::Mt19937(std::uint32_t seed) : Mt19937(seed, bestIsa()) {}

Mt19937::Mt19937(std::uint32_t seed, Isa isa)
    : kernels_(mt::kernelsFor(isa)) {
  state_[0] = seed;
  for (std::size_t i = 1; i < kStateWords; ++i)
    state_[i] = state_[i - 1] * 1664525u + 1013904223u;
}

void Mt19937::fill(std::span<std::uint32_t> out) {
  while (!out.empty()) {
    if (next_ >= kStateWords) twist();
    // A fresh generator asked for 770 words twists, gives 624, twists again and gives 146.
    const std::size_t count = std::min(out.size(), kStateWords - next_);
    kernels_.temper(state_.data() + next_, out.data(), count);
    next_ += count;
    out = out.subspan(count);
  }
}

}  // namespace qz
