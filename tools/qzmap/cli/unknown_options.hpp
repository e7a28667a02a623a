// Options nobody defined, found before the words are parsed: CLI11 would
// take the word after one (`generate --sise 256 x`) as the map and name
// the rest as extra words. The option is named as typed, with the nearest
// option that is defined.
#pragma once

#include <CLI/CLI.hpp>

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace qz::tool {

// Every name an option of cmd has, "--size" and "-s" alike.
std::vector<std::string> optionNames(const CLI::App& cmd);

// The first word of `words` (as typed) that looks like an option and is
// none of cmd's, as far as "--out=x" names one ("--out"). The value after
// an option that takes one is its own, whatever it looks like; "-" and
// negative numbers are values. Words after "--", and after the
// `positionals`-th word that is no option nor value, are not looked at.
std::optional<std::string> firstUnknownOption(
    const CLI::App& cmd, const std::vector<std::string>& words,
    std::size_t positionals = std::numeric_limits<std::size_t>::max());

// Throws UsageError naming that word and the nearest option of cmd;
// `label` names cmd ("generate", "sea").
void refuseUnknownOptions(const CLI::App& cmd, const std::vector<std::string>& words,
                          const std::string& label,
                          std::size_t positionals = std::numeric_limits<std::size_t>::max());

}  // namespace qz::tool
