/*
 * Checks the suggestion made for a mistyped word, from the slip count between two words, through
 * the choice of one word from a list, to the text added to an error message.
 */
#include "cli/nearest_word.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qz::tool {
namespace {

TEST(TypingDistance, CountsEachSlipOnce) {
  struct Case { const char* a; const char* b; std::size_t slips; };
  // Swapping two neighbours is one slip, where changing letters one by one would make sae to sea
  // two. For frobnicate and generate, frob to ge takes 4, n stays, ic to er takes 2, and ate
  // stays: 6.
  const Case cases[] = {{"generate", "generate", 0}, {"genrate", "generate", 1},   // left out
                        {"generatte", "generate", 1}, {"generste", "generate", 1},  // added, changed
                        {"--verison", "--version", 1}, {"sae", "sea", 1},            // swapped
                        {"", "flip", 4},               {"invert", "", 6},
                        {"--sise", "--size", 1},       {"frobnicate", "generate", 6}};
  for (const Case& c : cases) {
    EXPECT_EQ(typingDistance(c.a, c.b), c.slips) << c.a << " / " << c.b;
    // The count must not depend on the order: a letter left out one way is a letter added the
    // other way.
    EXPECT_EQ(typingDistance(c.b, c.a), c.slips) << c.b << " / " << c.a;
  }
}

TEST(NearestWord, OffersOnlyAPlainTypo) {
  const std::vector<std::string> subcommands{"generate", "import", "invert", "sea", "flip",
                                             "preview", "view", "run", "info", "export"};
  const std::vector<std::string> options{"--help", "-h", "--size", "-s", "--sea-level", "-l",
                                         "--seed", "--exaggeration", "-e", "--version"};
  struct Case { const char* typed; const std::vector<std::string>& among; const char* nearest; };
  // A word is offered for a small slip or when the typed text begins it and no other: --exag is
  // eight letters short of --exaggeration, yet finds it.
  const Case cases[] = {
      {"genrate", subcommands, "generate"}, {"exprot", subcommands, "export"},
      {"inf", subcommands, "info"},         {"veiw", subcommands, "view"},
      {"frobnicate", subcommands, nullptr}, {"x", subcommands, nullptr},
      {"--sise", options, "--size"},        {"--verison", options, "--version"},
      {"--seeed", options, "--seed"},       {"--exag", options, "--exaggeration"},  // begins it
      {"--se", options, nullptr},           // begins three
      {"-x", options, nullptr},             // one letter: any other is one slip away
      {"--frobnicate", options, nullptr},
  };
  for (const Case& c : cases) {
    const auto nearest = nearestWord(c.typed, c.among);
    if (c.nearest) {
      EXPECT_EQ(nearest.value_or("(none)"), c.nearest) << c.typed;
    } else {
      // The message is evaluated only on failure, when nearest does hold a word.
      EXPECT_FALSE(nearest) << c.typed << " gave " << *nearest;
    }
  }
  EXPECT_EQ(didYouMean("genrate", subcommands), "; did you mean generate?");
  EXPECT_EQ(didYouMean("frobnicate", subcommands), "");
}

}  // namespace
}  // namespace qz::tool
