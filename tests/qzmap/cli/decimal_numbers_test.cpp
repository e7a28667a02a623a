/*
 * Checks how the text of an option becomes a number, and the exact words of the UsageError when it
 * doesn't. The tests go from whole numbers to doubles to floats, and each kind can be refused for
 * its notation or for lying outside the bounds. Signs tie the two refusals together: where the
 * bounds hold no negative value, a plus or a minus zero makes the text malformed, while a negative
 * number is out of range. Two small helpers turn the thrown message into a string so that whole
 * messages can be compared.
 */
#include "cli/decimal_numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tool_error.hpp"

namespace qz::tool {
namespace {

// Returns the message of the UsageError, or an empty string when the text is accepted. No expected
// message is empty, so a value accepted by mistake fails the comparison.
std::string refusal(const std::string& text, std::int64_t lo, std::int64_t hi) {
  try {
    decimalInteger("--n", text, lo, hi);
  } catch (const UsageError& e) {
    return e.what();
  }
  return "";
}

TEST(DecimalInteger, ReadsDigitsAsDecimal) {
  struct Case { const char* text; std::int64_t lo, hi, value; };
  // Leading zeros carry no meaning: 010 is ten, not octal eight, and a long run of zeros is not an
  // overflow. INT64_MIN is among the cases because its magnitude does not fit a signed 64-bit
  // integer, so reading the digits first and negating afterwards would overflow.
  const Case cases[] = {
      {"10", 0, 255, 10},        {"010", 0, 255, 10},   {"0", 0, 255, 0},
      {"00000000000000000000255", 0, 255, 255},          {"-3", -5, 5, -3},
      {"+3", -5, 5, 3},          {"-0", -5, 5, 0},      {"-5", -5, 5, -5},
      {"4294967295", 0, 4294967295, 4294967295},
      {"-2147483648", INT32_MIN, INT32_MAX, INT32_MIN},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
      {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decimalInteger("--n", c.text, c.lo, c.hi), c.value) << c.text;
  }
  // Without bounds, the template argument sets them: the limits of that integer type.
  EXPECT_EQ(decimalInteger<std::uint32_t>("--seed", "007"), 7u);
  EXPECT_EQ(decimalInteger<std::int32_t>("--offset", "-0300"), -300);
}

TEST(DecimalInteger, RefusesWhatIsNotADecimalWholeNumber) {
  // The whole text has to fit the notation, so a good beginning such as the 12 of 12x is not
  // enough. The Arabic digit three is a digit in Unicode but not one of ASCII 0 to 9.
  for (const char* text : {"", " 7", "7 ", "0x10", "0X10", "1e3", "1.0", "12x", "+", "-", "--1",
                           "+-1", "٣", "1_000", "0b1", "inf"}) {
    // Empty text is named as a pair of quotes, so the message still shows what was typed.
    const std::string named = *text ? "--n " + std::string(text) : "--n \"\"";
    EXPECT_EQ(refusal(text, -10, 10),
              named + ": is not a decimal whole number (digits, with - or + in front)");
  }
  // No sign where no value is negative: a + (or -0) there reads as a
  // change, which no option takes.
  for (const char* text : {"+1", "+0", "-0", "-00", "+", "-", "", "-x"}) {
    const std::string named = *text ? "--n " + std::string(text) : "--n \"\"";
    EXPECT_EQ(refusal(text, 0, 10), named + ": is not a decimal whole number (digits only)") << text;
    // These bounds leave out 0 as well: the "digits only" wording follows from a lower bound that
    // is not negative, not from its being exactly 0.
    EXPECT_EQ(refusal(text, 256, 4096), named + ": is not a decimal whole number (digits only)") << text;
  }
}

TEST(DecimalInteger, RefusesValuesOutsideItsRange) {
  EXPECT_EQ(refusal("11", -10, 10), "--n 11: is out of range -10..10");
  EXPECT_EQ(refusal("-11", -10, 10), "--n -11: is out of range -10..10");
  EXPECT_EQ(refusal("256", 0, 255), "--n 256: is out of range 0..255");
  EXPECT_EQ(refusal("99999999999999999999999", 0, 255), "--n 99999999999999999999999: is out of range 0..255");
  // The first is 2^64, which wraps to 0 in unsigned 64-bit arithmetic; the other two lie one past
  // each end of the signed range.
  for (const char* text : {"18446744073709551616", "9223372036854775808", "-9223372036854775809"}) {
    EXPECT_EQ(refusal(text, INT64_MIN, INT64_MAX),
              "--n " + std::string(text) +
                  ": is out of range -9223372036854775808..9223372036854775807");
  }
  // A negative value of an option that has none is out of its range.
  EXPECT_EQ(refusal("-1", 0, 10), "--n -1: is out of range 0..10");
  // A minus before a nonzero number gets the range message, unlike -0 under the same bounds, which
  // is refused for its form.
  EXPECT_EQ(refusal("-512", 256, 4096), "--n -512: is out of range 256..4096");
  EXPECT_EQ(refusal("-99999999999999999999999", 0, 10), "--n -99999999999999999999999: is out of range 0..10");
  EXPECT_EQ(refusal("255", 256, 4096), "--n 255: is out of range 256..4096");
  // Cut to 32 bits, 2^32 would turn into 0 and 2^31 into INT32_MIN, both plausible values, so the
  // check must come before the narrowing.
  EXPECT_THROW(decimalInteger<std::uint32_t>("--seed", "4294967296"), UsageError);
  EXPECT_THROW(decimalInteger<std::int32_t>("--size", "2147483648"), UsageError);
}

TEST(DecimalReal, ReadsDecimalNotation) {
  struct Case { const char* text; double value; };
  const Case cases[] = {{"12", 12.0},    {"010", 10.0},   {"-0.5", -0.5}, {"+2.25", 2.25},
                        {".5", 0.5},     {"5.", 5.0},     {"1e-6", 1e-6}, {"1E3", 1000.0},
                        {"0.000001", 1e-6}, {"-045", -45.0}};
  // The comparison is exact: 0.000001 and 1e-6 must both give the double nearest to one millionth.
  for (const Case& c : cases) EXPECT_EQ(decimalReal("--x", c.text), c.value) << c.text;
}

TEST(DecimalReal, RefusesEverythingElse) {
  // Several of these, such as 0x10, inf, nan and a leading space, are accepted by strtod, so the
  // notation needs a check of its own.
  for (const char* text : {"", " 1", "1 ", "0x10", "0x1p-3", "inf", "-inf", "nan", "infinity", ".",
                           "-.", "e5", "1e", "5%", "1,5", "--1", "+-1", "1.5.2"}) {
    try {
      decimalReal("--x", text);
      ADD_FAILURE() << "'" << text << "' was read";
    } catch (const UsageError& e) {
      // Just the core of the message is looked for here; the full wording with its hint is
      // compared in TakesASignOnlyWhereTheValueMayBeNegative.
      EXPECT_NE(std::string(e.what()).find("is not a decimal number"), std::string::npos) << e.what();
    }
  }
}

std::string realRefusal(const std::string& text, const RealRange& range) {
  try {
    decimalReal("--x", text, range);
  } catch (const UsageError& e) {
    return e.what();
  }
  return "";
}

constexpr RealRange kDegrees{.lo = 0.0, .hi = 90.0, .unit = "degrees"};
// With loExcluded the bound itself is refused, and the message says so with "(above 0)". The upper
// bound lies just below the largest float, about 3.4028e38.
constexpr RealRange kPositive{.lo = 0.0, .hi = 3.4e38, .loExcluded = true};

TEST(DecimalReal, RefusesValuesOutsideItsRangeWithTheBoundsAndTheTypedText) {
  struct Case { const char* text; RealRange range; const char* message; };
  // A null message marks a text too long to repeat; for those the loop checks the range part,
  // built with rangeText.
  const Case cases[] = {
      {"-5", kDegrees, "--x -5: is out of range 0..90 degrees"},
      {"90.5", kDegrees, "--x 90.5: is out of range 0..90 degrees"},
      {"1e1000", kDegrees, "--x 1e1000: is out of range 0..90 degrees"},
      {"0", kPositive, "--x 0: is out of range 0..3.4e+38 (above 0)"},
      {"-0.5", kPositive, "--x -0.5: is out of range 0..3.4e+38 (above 0)"},
      {"1e300", kPositive, "--x 1e300: is out of range 0..3.4e+38 (above 0)"},
      {"1e39", kPositive, "--x 1e39: is out of range 0..3.4e+38 (above 0)"},
      // Beyond a double: too large is out of every range, too near 0 is 0.
      {"1e400", {}, "--x 1e400: is out of range -1.7976931348623157e+308..1.7976931348623157e+308"},
      {"-1e400", {}, "--x -1e400: is out of range -1.7976931348623157e+308..1.7976931348623157e+308"},
      {"1e-400", kPositive, "--x 1e-400: is out of range 0..3.4e+38 (above 0)"},
      {"0.00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000001",
       kPositive, nullptr},
      {"10000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "00000000000000000000000000000000000000000000000000000000000000000000000000000000e-10",
       kDegrees, nullptr},
  };
  for (const Case& c : cases) {
    const std::string message = realRefusal(c.text, c.range);
    if (c.message) {
      EXPECT_EQ(message, c.message);
    } else {
      EXPECT_NE(message.find(": is out of range " + rangeText(c.range)), std::string::npos) << message;
    }
  }
  // 1e-400 rounds to 0 as a double. These bounds include 0 and take it, while kPositive refuses
  // the same text above.
  EXPECT_EQ(decimalReal("--x", "1e-400", kDegrees), 0.0);
  EXPECT_EQ(decimalReal("--x", "90", kDegrees), 90.0);
  // 1e-300 would be 0 as a float, but decimalReal judges the double, so it passes.
  EXPECT_EQ(decimalReal("--x", "1e-300", kPositive), 1e-300);
}

TEST(DecimalReal, TakesASignOnlyWhereTheValueMayBeNegative) {
  EXPECT_EQ(decimalReal("--x", "-45", RealRange{.lo = -360.0, .hi = 360.0}), -45.0);
  EXPECT_EQ(decimalReal("--x", "+45", RealRange{.lo = -360.0, .hi = 360.0}), 45.0);
  // The last text rounds to zero, so it is refused for its sign like -0, whereas -5 under the same
  // bounds is out of range.
  for (const char* text : {"+5", "+0", "-0", "-0.0", "-1e-400"}) {
    EXPECT_EQ(realRefusal(text, kDegrees),
              "--x " + std::string(text) + ": is not a decimal number (such as 12, 0.5 or 1e-6, no sign)");
  }
}

TEST(DecimalFloat, RefusesWhatAFloatLosesAsOutOfRange) {
  EXPECT_EQ(decimalFloat("--x", "0.5", kPositive), 0.5f);
  EXPECT_EQ(decimalFloat("--x", "1e-6", kPositive), 1e-6f);
  // Both numbers lie inside the bounds as doubles; the float is what fails. 1e-50 is below the
  // smallest float, about 1.4e-45, and would become 0, and 3.5e38 is above the largest.
  for (const char* text : {"1e-50", "3.5e38"}) {
    try {
      decimalFloat("--x", text, RealRange{.lo = 0.0, .hi = 1e300, .loExcluded = true});
      ADD_FAILURE() << text << " was read";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), "--x " + std::string(text) + ": is out of range 0..1e+300 (above 0)");
    }
  }
}

}  // namespace
}  // namespace qz::tool
