// The word a mistyped one was most likely meant to be: "genrate" is
// generate, "--verison" is --version. Letters left out, added, changed or
// two of them swapped count one each; a word is offered only when it is
// near enough that the typo is plain (at most two such slips, fewer than
// half the word's letters), or when the typed word begins it and no other.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qz::tool {

// Slips between a and b: insertions, deletions, substitutions and swaps of
// two neighbours (the optimal string alignment distance).
std::size_t typingDistance(std::string_view a, std::string_view b);

// The candidate nearest to typed, or nothing when none is near; ties go to
// the first. Leading dashes are compared as the letters they are.
std::optional<std::string> nearestWord(const std::string& typed,
                                       const std::vector<std::string>& candidates);

// "; did you mean X?" for the nearest candidate, or "".
std::string didYouMean(const std::string& typed, const std::vector<std::string>& candidates);

}  // namespace qz::tool
