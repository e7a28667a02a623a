/*
 * Walks the raw words of a command line against the options a CLI11 command defines and reports
 * the first option-like word that matches none. The walk steps over option values and counts the
 * remaining plain words, so it knows where to stop; refuseUnknownOptions turns a find into a
 * UsageError with a suggestion.
 */
#include "cli/unknown_options.hpp"

#include <cctype>

#include "cli/nearest_word.hpp"
#include "tool_error.hpp"

namespace qz::tool {
namespace {

// The cast matters for UTF-8 bytes above 127: std::isdigit is undefined for a negative char.
bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

// "-5", "-.5" and "-" are values; "-x" and "--x" are options.
bool looksLikeOption(const std::string& word) {
  if (word.size() < 2 || word.front() != '-') return false;
  const char next = word[1];
  return !(isDigit(next) || (next == '.' && word.size() > 2 && isDigit(word[2])));
}

// The option a word names, or nullptr: "--out=x" names --out, "-W100" -W.
const CLI::Option* optionOf(const CLI::App& cmd, const std::string& word) {
  for (const CLI::Option* option : cmd.get_options()) {
    if (word.starts_with("--")) {
      // Without an '=', npos - 2 is still far beyond the word, so substr takes all that follows
      // the dashes.
      const std::string name = word.substr(2, word.find('=') - 2);
      for (const std::string& lname : option->get_lnames()) {
        if (lname == name) return option;
      }
    } else {
      for (const std::string& sname : option->get_snames()) {
        // Only the start is compared, so a value attached to the name, as in "-W100", does not
        // hide it.
        if (word.compare(1, sname.size(), sname) == 0) return option;
      }
    }
  }
  return nullptr;
}

// Whether the next word is the option's value: "--out x", not "--out=x"
// nor "-ox".
bool takesNextWord(const CLI::Option& option, const std::string& word) {
  // A maximum type size of 0 marks a flag, which takes no value.
  if (option.get_type_size_max() == 0) return false;
  return word.starts_with("--") ? word.find('=') == std::string::npos : word.size() == 2;
}

}  // namespace

std::vector<std::string> optionNames(const CLI::App& cmd) {
  std::vector<std::string> names;
  for (const CLI::Option* option : cmd.get_options()) {
    for (const std::string& lname : option->get_lnames()) names.push_back("--" + lname);
    for (const std::string& sname : option->get_snames()) names.push_back("-" + sname);
  }
  return names;
}

std::optional<std::string> firstUnknownOption(const CLI::App& cmd,
                                              const std::vector<std::string>& words,
                                              std::size_t positionals) {
  std::size_t seen = 0;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    if (word == "--") break;
    if (!looksLikeOption(word)) {
      // With positionals at 1, the first plain word ends the walk.
      if (++seen >= positionals) break;
      continue;
    }
    const CLI::Option* option = optionOf(cmd, word);
    if (!option) return word.substr(0, word.find('='));
    // Skips the value unseen, so one that begins with a dash is not reported as an option.
    if (takesNextWord(*option, word)) ++i;
  }
  return std::nullopt;
}

void refuseUnknownOptions(const CLI::App& cmd, const std::vector<std::string>& words,
                          const std::string& label, std::size_t positionals) {
  if (const auto typed = firstUnknownOption(cmd, words, positionals)) {
    throw UsageError(*typed, "is not an option of " + label + didYouMean(*typed, optionNames(cmd)));
  }
}

}  // namespace qz::tool
