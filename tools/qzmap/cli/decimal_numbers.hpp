// Numbers on the command line as people type them: decimal digits only,
// a leading zero is just a zero (010 is ten), and nothing else is taken:
// no hexadecimal, no octal, no blanks, no empty text, no trailing letters.
// Every number option of every subcommand is read here.
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

namespace qz::tool {

// A whole number of the range lo..hi, with an optional + or - in front
// when lo is negative (for options where a negative value makes sense).
// Throws UsageError naming "option text": "is not a decimal whole number"
// or "is out of range lo..hi".
std::int64_t decimalInteger(const std::string& option, const std::string& text, std::int64_t lo,
                            std::int64_t hi);

// The same for the option's own type: negative values for a signed type.
template <std::integral Integer>
Integer decimalInteger(const std::string& option, const std::string& text) {
  return static_cast<Integer>(decimalInteger(option, text, std::numeric_limits<Integer>::min(),
                                             std::numeric_limits<Integer>::max()));
}

// A real number in decimal: an optional sign, digits with an optional
// fraction (.5 and 5. too) and an optional exponent (1e-6). No infinity, no
// "not a number", no hexadecimal. Throws UsageError as above: "is not a
// decimal number", or "is out of range" beyond a double (1e400, 1e-400)
// or beyond maxMagnitude.
double decimalReal(const std::string& option, const std::string& text,
                   double maxMagnitude = std::numeric_limits<double>::max());

}  // namespace qz::tool
