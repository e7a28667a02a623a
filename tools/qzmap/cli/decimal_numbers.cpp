/*
 * Turns one option's text into a number, or throws UsageError with the option and the text as its
 * subject. Both readers split off the sign, check the shape of the rest themselves and only then
 * call std::from_chars, which knows no locale and reports overflow. Whole numbers are read as an
 * unsigned magnitude and get their sign after the range check, so even the lowest int64_t is read
 * without signed overflow.
 */
#include "cli/decimal_numbers.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

#include "tool_error.hpp"

namespace qz::tool {
namespace {

// The cast matters: std::isdigit is undefined for negative values, which bytes of UTF-8 text are
// where char is signed.
bool isDigit(char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; }

std::string subject(const std::string& option, const std::string& text) {
  return text.empty() ? option + " \"\"" : option + " " + text;
}

// The digits after an optional sign: a sign is taken only where allowed.
struct Signed {
  bool negative = false;
  std::string_view digits;
};
// Nothing comes back for a refused sign. "" and "-" both give empty digits, which the callers must
// reject, and "--5" leaves "-5", which fails their digit check. digits points into text, so text
// must outlive the result.
std::optional<Signed> splitSign(const std::string& text, bool signAllowed) {
  std::string_view rest(text);
  Signed result;
  if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
    if (!signAllowed) return std::nullopt;
    result.negative = rest.front() == '-';
    rest.remove_prefix(1);
  }
  result.digits = rest;
  return result;
}

}  // namespace

std::int64_t decimalInteger(const std::string& option, const std::string& text, std::int64_t lo,
                            std::int64_t hi) {
  const std::string range = std::to_string(lo) + ".." + std::to_string(hi);
  const auto parts = splitSign(text, lo < 0);
  const bool digitsOnly = parts && !parts->digits.empty() &&
                          std::all_of(parts->digits.begin(), parts->digits.end(), isDigit);
  if (!digitsOnly) {
    throw UsageError(subject(option, text),
                     lo < 0 ? "is not a decimal whole number (digits, with - or + in front)"
                            : "is not a decimal whole number (digits only)");
  }
  // Magnitudes up to 2^64 - 1 are read exactly; anything longer is out of range.
  std::uint64_t magnitude = 0;
  const char* first = parts->digits.data();
  const char* last = first + parts->digits.size();
  const auto [end, error] = std::from_chars(first, last, magnitude, 10);
  // The subtraction in unsigned arithmetic gives -lo even for the lowest int64_t, where negating
  // lo itself would overflow: lo = -128 gives 128, so "-129" is refused.
  const std::uint64_t limit = parts->negative ? std::uint64_t(0) - std::uint64_t(lo)
                                              : std::uint64_t(hi);
  // A negative hi would turn into a huge unsigned limit, so a text without a minus is refused
  // outright there.
  if (error != std::errc() || end != last || magnitude > limit ||
      (parts->negative && lo > 0 && magnitude != 0) || (!parts->negative && hi < 0)) {
    throw UsageError(subject(option, text), "is out of range " + range);
  }
  // Wraps to the two's complement value: magnitude 5 becomes 2^64 - 5, which converts to -5.
  const std::int64_t value = parts->negative ? std::int64_t(std::uint64_t(0) - magnitude)
                                             : std::int64_t(magnitude);
  // The limit above bounds only the far end on the sign's side. This catches the near end, such as
  // 3 in 5..10 or -1 in -10..-5.
  if (value < lo || value > hi) throw UsageError(subject(option, text), "is out of range " + range);
  return value;
}

double decimalReal(const std::string& option, const std::string& text, double maxMagnitude) {
  const auto parts = splitSign(text, true);
  // from_chars would also read "inf", "nan" and, in other formats, hex:
  // a decimal number starts with a digit or a point followed by one.
  const std::string_view body = parts ? parts->digits : std::string_view();
  const bool startsDecimal =
      !body.empty() && (isDigit(body.front()) || (body.front() == '.' && body.size() > 1 && isDigit(body[1])));
  double magnitude = 0.0;
  bool read = false;
  if (startsDecimal) {
    const char* last = body.data() + body.size();
    // On overflow or underflow from_chars still moves end past the number, so "1e400" counts as
    // read and is out of range, while "1e400x" is no number at all.
    const auto [end, error] = std::from_chars(body.data(), last, magnitude, std::chars_format::general);
    read = end == last && (error == std::errc() || error == std::errc::result_out_of_range);
    // Beyond a double either way (1e400, 1e-400), or beyond the option's own bound.
    if (read && (error != std::errc() || magnitude > maxMagnitude)) {
      throw UsageError(subject(option, text), "is out of range");
    }
  }
  if (!read) {
    throw UsageError(subject(option, text),
                     "is not a decimal number (such as 12, -0.5 or 1e-6)");
  }
  return parts->negative ? -magnitude : magnitude;
}

}  // namespace qz::tool
