#include "mt19937.hpp"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace qz {
namespace {

// libstdc++'s engine, loaded with the same 624 words and a position that
// makes its next draw twist: an independent twist and tempering.
std::mt19937 referenceEngineWith(const Mt19937::State& state) {
  std::stringstream words;
  for (std::uint32_t w : state) words << w << ' ';
  words << Mt19937::kStateWords;
  std::mt19937 reference;
  words >> reference;
  EXPECT_FALSE(words.fail());
  return reference;
}

TEST(Mt19937, SeedingFillsTheStateWithTheLcg) {
  const Mt19937 random(5489);
  EXPECT_EQ(random.state()[0], 5489u);
  EXPECT_EQ(random.state()[1], 5489u * 1664525u + 1013904223u);
  std::uint32_t word = 5489;
  for (std::size_t i = 1; i < Mt19937::kStateWords; ++i) word = word * 1664525u + 1013904223u;
  EXPECT_EQ(random.state().back(), word);
}

TEST(Mt19937, MatchesTheStandardEngineOverSeveralTwists) {
  for (std::uint32_t seed : {0u, 1u, 5489u, 1700000000u, 0xFFFFFFFFu}) {
    Mt19937 random(seed);
    std::mt19937 reference = referenceEngineWith(random.state());
    for (int i = 0; i < 3 * 624 + 5; ++i)
      ASSERT_EQ(random(), reference()) << "seed " << seed << " draw " << i;
  }
}

}  // namespace
}  // namespace qz
