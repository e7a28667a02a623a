// Known answers for seeded generations. The same program runs natively and
// as a Win32 program under Wine, so both builds must give these very bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "generate_map.hpp"

namespace qz {
namespace {

// FNV-1a over the grid's bytes (little-endian), then the mask, then the levels.
std::uint64_t digestOf(const std::vector<std::int16_t>& grid, const std::vector<std::uint8_t>& mask,
                       const std::vector<std::uint8_t>& levels) {
  std::uint64_t hash = 0xCBF29CE484222325ull;
  auto mix = [&](std::uint8_t byte) { hash = (hash ^ byte) * 0x100000001B3ull; };
  for (std::int16_t h : grid) {
    mix(static_cast<std::uint8_t>(h & 0xFF));
    mix(static_cast<std::uint8_t>((h >> 8) & 0xFF));
  }
  for (std::uint8_t m : mask) mix(m);
  for (std::uint8_t l : levels) mix(l);
  return hash;
}

struct KnownAnswer {
  std::uint32_t seed;
  std::int32_t side;
  std::uint32_t seaLevel;
  std::uint64_t digest;
};

TEST(KnownAnswers, SeededGenerationsGiveTheRecordedBytes) {
  for (const KnownAnswer& k : {
           KnownAnswer{0u, 4, 1, 9784659793202971484ull},
           KnownAnswer{1700000000u, 64, 128, 8703582195913972954ull},
           KnownAnswer{0xFFFFFFFFu, 512, 100, 12959340725486290785ull},
       }) {
    const MapSizes sizes = *mapSizes(k.side, k.side);
    std::vector<std::int16_t> grid(sizes.samples);
    std::vector<std::uint8_t> mask(sizes.cells), levels(sizes.cells);
    generateSeeded({grid, mask, levels}, k.side, k.side, k.side, k.seaLevel, k.seed);
    EXPECT_EQ(digestOf(grid, mask, levels), k.digest) << "seed " << k.seed << " side " << k.side;
  }
}

}  // namespace
}  // namespace qz
