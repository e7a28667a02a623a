// Random maps and scalars for property tests. Every generator is seeded, so
// a failing case repeats; the values lean toward the ones that break code:
// sizes of 0 and 1, odd height ranges, the ends of the 16- and 32-bit ranges.
#pragma once

#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace qz::test {

class RandomMaps {
 public:
  explicit RandomMaps(std::uint32_t seed) : engine_(seed) {}

  std::int64_t between(std::int64_t low, std::int64_t high) {
    return std::uniform_int_distribution<std::int64_t>(low, high)(engine_);
  }

  // A map side: 0 and 1 often, otherwise up to maxSide.
  std::int32_t side(std::int32_t maxSide = 19) {
    return static_cast<std::int32_t>(between(0, 3) == 0 ? between(0, 1) : between(2, maxSide));
  }

  std::vector<std::uint8_t> levels(std::size_t count) {
    std::vector<std::uint8_t> out(count);
    for (auto& level : out) level = static_cast<std::uint8_t>(between(0, 255));
    return out;
  }

  // Heights over the whole 16-bit range, or the small ones of everyday maps.
  std::vector<std::int16_t> heights(std::size_t count) {
    const bool wide = between(0, 1) == 0;
    std::vector<std::int16_t> out(count);
    for (auto& h : out) h = static_cast<std::int16_t>(wide ? between(INT16_MIN, INT16_MAX) : between(-600, 1200));
    return out;
  }

  // Multiples of 256 (where the level rules agree), odd and negative ranges,
  // ranges whose products wrap, and the ends of the 32-bit range.
  std::int32_t heightRange() {
    switch (between(0, 4)) {
      case 0: return static_cast<std::int32_t>(256 * between(1, 128));
      case 1: return static_cast<std::int32_t>(between(-70000, 70000));
      case 2: return static_cast<std::int32_t>(between(INT32_MIN, INT32_MAX));
      case 3: return static_cast<std::int32_t>(between(0, 767));
      default: {
        constexpr std::array<std::int32_t, 8> kEdges{INT32_MIN, INT32_MAX, 65535, 65536,
                                                     32768,     -1,        -256,  255};
        return kEdges[static_cast<std::size_t>(between(0, kEdges.size() - 1))];
      }
    }
  }

  // A height range whose heightScale is not 0.
  std::int32_t scaledHeightRange() {
    for (;;) {
      const std::int32_t range = heightRange();
      if ((range >> 8) != 0) return range;
    }
  }

  // Levels near the sea, and sea levels no byte can exceed.
  std::uint32_t seaLevel() {
    switch (between(0, 3)) {
      case 0: return static_cast<std::uint32_t>(between(0, 300));
      case 1: return static_cast<std::uint32_t>(between(0, UINT32_MAX));
      default: {
        constexpr std::array<std::uint32_t, 6> kEdges{0, 254, 255, 256, 0x80000000u, UINT32_MAX};
        return kEdges[static_cast<std::size_t>(between(0, kEdges.size() - 1))];
      }
    }
  }

 private:
  std::mt19937 engine_;
};

}  // namespace qz::test
