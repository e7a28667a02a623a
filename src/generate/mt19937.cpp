#include "generate/mt19937.hpp"

namespace qz {
namespace {

// Twist constants of the published MT19937 (Matsumoto and Nishimura, 1998).
constexpr std::size_t kShift = 397;
constexpr std::uint32_t kMatrixA = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;

constexpr std::uint32_t mixWords(std::uint32_t upper, std::uint32_t lower,
                                 std::uint32_t shifted) {
  const std::uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return shifted ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
}

}  // namespace

Mt19937::Mt19937(std::uint32_t seed) {
  state_[0] = seed;
  for (std::size_t i = 1; i < kStateWords; ++i)
    state_[i] = state_[i - 1] * 1664525u + 1013904223u;
}

void Mt19937::twist() {
  constexpr std::size_t n = kStateWords;
  std::size_t i = 0;
  for (; i < n - kShift; ++i)
    state_[i] = mixWords(state_[i], state_[i + 1], state_[i + kShift]);
  for (; i < n - 1; ++i)
    state_[i] = mixWords(state_[i], state_[i + 1], state_[i + kShift - n]);
  state_[n - 1] = mixWords(state_[n - 1], state_[0], state_[kShift - 1]);
  next_ = 0;
}

}  // namespace qz
