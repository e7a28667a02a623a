// Numbers on the command line as people type them: decimal digits only,
// a leading zero is just a zero (010 is ten), and nothing else is taken:
// no hexadecimal, no octal, no blanks, no empty text, no trailing letters.
// A sign only where the option may be negative: a + or - in front of a
// sea level or a size reads as a change, which no option takes. Every
// number option of every subcommand is read here, against its own range,
// and every value outside one is refused in one form:
// "OPTION TYPED: is out of range LO..HI".
#pragma once

#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

namespace qz::tool {

// A whole number of the range lo..hi, with an optional + or - in front
// when lo is negative. Throws UsageError naming "option text": "is not a
// decimal whole number" or "is out of range lo..hi" (a negative value of
// an option that has none is out of range; a sign in front of one that is
// not, such as +4 or -0, is not a number it takes).
std::int64_t decimalInteger(const std::string& option, const std::string& text, std::int64_t lo,
                            std::int64_t hi);

// The same over the option's own type's range.
template <std::integral Integer>
Integer decimalInteger(const std::string& option, const std::string& text) {
  return static_cast<Integer>(decimalInteger(option, text, std::numeric_limits<Integer>::min(),
                                             std::numeric_limits<Integer>::max()));
}

// The range of a real option: lo..hi, lo itself excluded where it says so
// (a positive value), and the unit messages give after the bounds.
struct RealRange {
  double lo = -std::numeric_limits<double>::max();
  double hi = std::numeric_limits<double>::max();
  bool loExcluded = false;
  const char* unit = "";  // "degrees": "0..90 degrees"

  bool holds(double value) const { return (loExcluded ? value > lo : value >= lo) && value <= hi; }
};

// "0..90 degrees", "0..3.4e+38 (above 0)": the bounds as messages and
// the help give them.
std::string rangeText(const RealRange& range);

// A real number in decimal: a sign where range.lo is negative (a - in front
// of a non-negative option is out of range), digits with an optional
// fraction (.5 and 5. too) and an optional exponent (1e-6). No infinity, no
// "not a number", no hexadecimal. Throws UsageError as above: "is not a
// decimal number", "is out of range" with the bounds (beyond a double,
// such as 1e400, included), or "is nearer 0 than a number holds" (1e-400).
double decimalReal(const std::string& option, const std::string& text, const RealRange& range = {});

// The same, held in a float: a value the float would round to 0 or past
// its largest is out of range as well when the range does not hold that.
float decimalFloat(const std::string& option, const std::string& text, const RealRange& range);

}  // namespace qz::tool
