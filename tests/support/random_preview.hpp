// Random previews: sizes 0..20, samples over the whole 16-bit range, at its
// ends or as a gentle walk, every kind of heightRange and seaLevel, and
// exaggerations that are negative, zero, tiny, any bits at all, or at the
// edges where y stops fitting in 32 bits and saturates.
#pragma once

#include <bit>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "map_model.hpp"

namespace qz::testing {

struct Preview {
  std::vector<std::int16_t> grid;
  std::int32_t rows, cols, heightRange, seaLevel;
  float exaggeration;
};

class RandomPreviews {
 public:
  explicit RandomPreviews(std::uint32_t seed) : rng_(seed) {}

  Preview next() {
    Preview p;
    p.rows = pick(0, 20);
    p.cols = pick(0, 20);
    p.grid.resize(mapSizes(p.rows, p.cols)->samples);
    const std::int32_t kind = pick(0, 3);
    std::int32_t walk = pick(-300, 600);
    for (std::int16_t& sample : p.grid) {
      walk += pick(-9, 9);
      switch (kind) {
        case 0: sample = static_cast<std::int16_t>(pick(-32768, 32767)); break;
        case 1: sample = pick(0, 1) ? INT16_MAX : INT16_MIN; break;  // the extremes
        default: sample = static_cast<std::int16_t>(walk);
      }
    }
    static constexpr std::int32_t kRanges[] = {256, 512, 767, 1024, 4096, 32768, -1, -257,
                                               -1024, 0, 255, INT32_MAX, INT32_MIN};
    p.heightRange = pick(0, 3) ? pick(256, 70000) : kRanges[pick(0, std::size(kRanges) - 1)];
    p.seaLevel = pick(0, 7) ? pick(-300, 400) : static_cast<std::int32_t>(rng_());
    p.exaggeration = exaggeration();
    return p;
  }

 private:
  std::int32_t pick(std::int32_t lo, std::int32_t hi) {
    return std::uniform_int_distribution<std::int32_t>(lo, hi)(rng_);
  }

  float exaggeration() {
    // Around 2^31 / 255 and 2^31 / 65535 a level's y crosses the end of
    // the 32-bit range.
    static constexpr float kFactors[] = {0.1f, 0.5f, 1.0f, 0.3f, 2.5f, -1.0f, 0.0f, -0.0f,
                                         1e-30f, 1e30f, 65536.0f, 1.5e-45f, 8421504.0f,
                                         8421505.0f, -8421504.0f, -8421505.0f, 32768.0f,
                                         32769.0f, -32768.5f};
    switch (pick(0, 3)) {
      case 0: return kFactors[pick(0, std::size(kFactors) - 1)];
      case 1: return std::bit_cast<float>(static_cast<std::uint32_t>(rng_()));  // any bits
      default: return std::uniform_real_distribution<float>(-4.0f, 4.0f)(rng_);
    }
  }

  std::mt19937 rng_;
};

}  // namespace qz::testing
