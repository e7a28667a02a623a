/*
 * Suggests a defined word for a mistyped one: didYouMean phrases what nearestWord finds, which
 * tries the slip count against the whole list first and a unique prefix match second.
 */
#include "cli/nearest_word.hpp"

#include <algorithm>

namespace qz::tool {

std::size_t typingDistance(std::string_view a, std::string_view b) {
  // d[i][j]: slips between a's first i letters and b's first j.
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // A swap of neighbours costs one slip on top of the prefixes before both letters: "ab" to
      // "ba" is d[0][0] + 1 = 1, where substitutions alone give 2.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

namespace {

std::string_view letters(std::string_view word) {
  return word.substr(std::min(word.find_first_not_of('-'), word.size()));
}

}  // namespace

std::optional<std::string> nearestWord(const std::string& typed,
                                       const std::vector<std::string>& candidates) {
  std::optional<std::string> nearest;
  std::size_t best = 3;  // at most two slips
  for (const std::string& candidate : candidates) {
    const std::size_t slips = typingDistance(typed, candidate);
    // The strict < keeps the first of equally near candidates. The length test stops short names
    // from matching almost anything: one slip from "-W" is refused, since 2 * 1 is not below its 1
    // letter.
    if (slips < best && 2 * slips < letters(candidate).size()) {
      best = slips;
      nearest = candidate;
    }
  }
  if (nearest) return nearest;
  // "--exag" for --exaggeration: the one word it begins.
  if (letters(typed).size() < 3) return std::nullopt;
  std::vector<std::string> begun;
  std::copy_if(candidates.begin(), candidates.end(), std::back_inserter(begun),
               [&typed](const std::string& c) { return c.starts_with(typed); });
  // Two or more matches are ambiguous, so nothing is offered.
  if (begun.size() == 1) return begun.front();
  return std::nullopt;
}

std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates) {
  const auto nearest = nearestWord(typed, candidates);
  return nearest ? "; did you mean " + *nearest + "?" : "";
}

}  // namespace qz::tool
