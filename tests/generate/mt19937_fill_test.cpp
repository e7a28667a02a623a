// Block output of MT19937 on every instruction set this CPU runs: fill()
// must give operator()'s words, in order, from any position.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <vector>

#include "mt19937.hpp"
#include "isa_test.hpp"

namespace qz {
namespace {

// libstdc++'s engine loaded with the seeded state, about to twist.
std::mt19937 standardEngineLike(const Mt19937& random) {
  std::stringstream words;
  for (std::uint32_t w : random.state()) words << w << ' ';
  words << Mt19937::kStateWords;
  std::mt19937 standard;
  words >> standard;
  return standard;
}

class Mt19937Fill : public PerIsa {};

TEST_P(Mt19937Fill, TwistKernelEqualsTheScalarTwistOnArbitraryStates) {
  const mt::Kernels kernels = mt::kernelsFor(GetParam());
  std::mt19937 noise(42);
  for (int round = 0; round < 50; ++round) {
    std::vector<std::uint32_t> state(mt::kWords), expected;
    for (auto& w : state) w = noise();
    // Words with both upper bits and low bits set or clear in every mix.
    if (round == 0) std::fill(state.begin(), state.end(), 0xFFFFFFFFu);
    if (round == 1) std::fill(state.begin(), state.end(), 0u);
    expected = state;
    mt::twistScalar(expected.data());
    kernels.twist(state.data());
    ASSERT_EQ(state, expected) << "round " << round;
  }
}

TEST_P(Mt19937Fill, TemperKernelEqualsScalarTemperingForEveryLength) {
  const mt::Kernels kernels = mt::kernelsFor(GetParam());
  std::mt19937 noise(7);
  std::vector<std::uint32_t> words(mt::kWords);
  for (auto& w : words) w = noise();
  for (std::size_t count = 0; count <= 40; ++count) {
    std::vector<std::uint32_t> out(count + 1, 0xDEADBEEFu);
    kernels.temper(words.data() + 3, out.data(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_EQ(out[i], mt::temper(words[3 + i])) << count;
    ASSERT_EQ(out[count], 0xDEADBEEFu) << "wrote past " << count;
  }
}

TEST_P(Mt19937Fill, FillGivesTheStandardEnginesWordsAcrossManyTwists) {
  for (std::uint32_t seed : {0u, 1u, 5489u, 1700000000u, 0xFFFFFFFFu}) {
    Mt19937 random(seed, GetParam());
    std::mt19937 standard = standardEngineLike(random);
    std::vector<std::uint32_t> out(5 * 624 + 17);
    random.fill(out);
    for (std::size_t i = 0; i < out.size(); ++i)
      ASSERT_EQ(out[i], standard()) << "seed " << seed << " word " << i;
    ASSERT_EQ(random(), standard()) << "operator() after fill, seed " << seed;
  }
}

TEST_P(Mt19937Fill, FillAndSingleDrawsInterleaveAsOneSequence) {
  // Odd lengths, lengths that end exactly on a block boundary, lengths that
  // cross several, and an empty fill.
  const std::size_t lengths[] = {1, 3, 7, 0, 613, 624, 625, 1, 1247, 1248, 5, 2000, 623, 13};
  Mt19937 blocks(99, GetParam());
  Mt19937 single(99, Isa::scalar);
  for (std::size_t length : lengths) {
    std::vector<std::uint32_t> out(length + 1, 0x12345678u);
    blocks.fill(std::span(out).first(length));
    for (std::size_t i = 0; i < length; ++i) ASSERT_EQ(out[i], single()) << length << " word " << i;
    ASSERT_EQ(out[length], 0x12345678u) << "wrote past " << length;
    ASSERT_EQ(blocks(), single()) << "draw after a fill of " << length;
  }
}

QZ_INSTANTIATE_FOR_EVERY_ISA(Mt19937Fill);

TEST(Mt19937Fill, DefaultEngineUsesTheBestLevelAndTheSameWords) {
  Mt19937 best(2024), scalar(2024, Isa::scalar);
  std::vector<std::uint32_t> a(3000), b(3000);
  best.fill(a);
  scalar.fill(b);
  EXPECT_EQ(a, b);
  EXPECT_TRUE(isaSupported(bestIsa()));
}

}  // namespace
}  // namespace qz
