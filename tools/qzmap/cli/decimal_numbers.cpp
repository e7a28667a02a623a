#include "cli/decimal_numbers.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <string_view>
#include <system_error>

#include "tool_error.hpp"

namespace qz::tool {
namespace {

bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }
bool allDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::string subject(const std::string& option, const std::string& text) {
  return text.empty() ? option + " \"\"" : option + " " + text;
}

// The text after its sign, if it has one.
struct Signed {
  char sign = 0;  // '+', '-' or none
  std::string_view body;
  bool negative() const { return sign == '-'; }
};
Signed splitSign(const std::string& text) {
  std::string_view body(text);
  if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
    const char sign = body.front();
    body.remove_prefix(1);
    return {sign, body};
  }
  return {0, body};
}

[[noreturn]] void outOfRange(const std::string& option, const std::string& text,
                             const std::string& range) {
  throw UsageError(subject(option, text), "is out of range " + range);
}

std::string shortest(double value) {
  std::array<char, 32> text{};
  const auto end = std::to_chars(text.data(), text.data() + text.size(), value).ptr;
  return std::string(text.data(), end);
}

// The power of ten of a decimal number's first significant digit (2 for
// 123.4, -3 for 0.00123, 5 for 1e5), or nothing for a zero: whether a
// number beyond a double is too large or too near 0.
long long leadingPower(std::string_view body) {
  const std::size_t e = body.find_first_of("eE");
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = body.substr(e + 1);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) digits.remove_prefix(1);
    if (std::from_chars(digits.data(), digits.data() + digits.size(), exponent).ec != std::errc()) {
      exponent = 1LL << 40;  // beyond any digits the text can hold
    }
    if (negative) exponent = -exponent;
    body = body.substr(0, e);
  }
  const std::size_t point = std::min(body.find('.'), body.size());
  const std::string_view whole = body.substr(0, point);
  if (const std::size_t first = whole.find_first_not_of('0'); first != std::string_view::npos) {
    return exponent + static_cast<long long>(whole.size() - first) - 1;
  }
  const std::string_view fraction = body.substr(std::min(point + 1, body.size()));
  const std::size_t first = fraction.find_first_not_of('0');
  return exponent - static_cast<long long>(first == std::string_view::npos ? 0 : first + 1);
}

}  // namespace

std::int64_t decimalInteger(const std::string& option, const std::string& text, std::int64_t lo,
                            std::int64_t hi) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  const Signed parts = splitSign(text);
  const bool signAllowed = lo < 0;
  const bool nonZero = parts.body.find_first_not_of('0') != std::string_view::npos;
  // A minus in front of an option that is never negative names a value out
  // of its range; any other sign there is not a number the option takes.
  const bool signTaken = !parts.sign || signAllowed || (parts.negative() && nonZero);
  if (!allDigits(parts.body) || !signTaken) {
    throw UsageError(subject(option, text),
                     signAllowed ? "is not a decimal whole number (digits, with - or + in front)"
                                 : "is not a decimal whole number (digits only)");
  }
  // Magnitudes up to 2^64 - 1 are read exactly; anything longer is out of range.
  std::uint64_t magnitude = 0;
  const char* first = parts.body.data();
  const char* last = first + parts.body.size();
  const auto [end, error] = std::from_chars(first, last, magnitude, 10);
  if (error != std::errc() || end != last) outOfRange(option, text, range);
  if (parts.negative()) {
    if (lo >= 0 || magnitude > std::uint64_t(0) - std::uint64_t(lo)) outOfRange(option, text, range);
  } else if (hi < 0 || magnitude > std::uint64_t(hi)) {
    outOfRange(option, text, range);
  }
  const std::int64_t value = parts.negative() ? std::int64_t(std::uint64_t(0) - magnitude)
                                              : std::int64_t(magnitude);
  if (value < lo || value > hi) outOfRange(option, text, range);
  return value;
}

std::string rangeText(const RealRange& range) {
  std::string text = shortest(range.lo) + ".." + shortest(range.hi);
  if (*range.unit) text += std::string(" ") + range.unit;
  if (range.loExcluded) text += " (above " + shortest(range.lo) + ")";
  return text;
}

double decimalReal(const std::string& option, const std::string& text, const RealRange& range) {
  const Signed parts = splitSign(text);
  // from_chars would also read "inf", "nan" and, in other formats, hex:
  // a decimal number starts with a digit or a point followed by one.
  const std::string_view body = parts.body;
  const bool startsDecimal =
      !body.empty() && (isDigit(body.front()) || (body.front() == '.' && body.size() > 1 && isDigit(body[1])));
  double magnitude = 0.0;
  std::errc error = std::errc::invalid_argument;
  if (startsDecimal) {
    const char* last = body.data() + body.size();
    const auto read = std::from_chars(body.data(), last, magnitude, std::chars_format::general);
    if (read.ptr == last) error = read.ec;
  }
  if (error != std::errc() && error != std::errc::result_out_of_range) {
    throw UsageError(subject(option, text),
                     range.lo < 0 ? "is not a decimal number (such as 12, -0.5 or 1e-6)"
                                  : "is not a decimal number (such as 12, 0.5 or 1e-6, no sign)");
  }
  // Beyond a double: too large is out of any range; too near 0 is 0, as
  // IEEE arithmetic rounds it.
  if (error == std::errc::result_out_of_range) {
    if (leadingPower(body) > 0) outOfRange(option, text, rangeText(range));
    magnitude = 0.0;
  }
  const double value = parts.negative() ? -magnitude : magnitude;
  // As for whole numbers: a minus before a non-negative option's nonzero
  // value is out of range, any other sign is refused.
  if (parts.sign && range.lo >= 0 && !(parts.negative() && magnitude != 0.0)) {
    throw UsageError(subject(option, text), "is not a decimal number (such as 12, 0.5 or 1e-6, no sign)");
  }
  if (!range.holds(value)) outOfRange(option, text, rangeText(range));
  return value;
}

float decimalFloat(const std::string& option, const std::string& text, const RealRange& range) {
  const double value = decimalReal(option, text, range);
  const float held = static_cast<float>(value);
  if (!range.holds(double(held)) || held > std::numeric_limits<float>::max()) {
    outOfRange(option, text, rangeText(range));
  }
  return held;
}

}  // namespace qz::tool
