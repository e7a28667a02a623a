/*
 * Tests the number readers of the command line, decimalInteger and decimalReal. Tables of texts go
 * through each reader; accepted texts are compared with the expected value, refused ones with the
 * message of the UsageError, which names the option, the text and the reason. Integer refusals
 * mostly go through a helper that turns the exception into its message, while the tests for reals
 * catch it in place.
 */
#include "cli/decimal_numbers.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tool_error.hpp"

namespace qz::tool {
namespace {

// Gives the message of the UsageError, or an empty string when the text is accepted, so a wrongly
// accepted text shows up as a mismatch with the expected message. Exceptions of other types pass
// through and fail the test.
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
  // Without bounds, the range is that of the type argument: 0 to 4294967295 here, so 4294967296 is
  // refused further down.
  EXPECT_EQ(decimalInteger<std::uint32_t>("--seed", "007"), 7u);
  EXPECT_EQ(decimalInteger<std::int32_t>("--offset", "-0300"), -300);
}

TEST(DecimalInteger, RefusesWhatIsNotADecimalWholeNumber) {
  for (const char* text : {"", " 7", "7 ", "0x10", "0X10", "1e3", "1.0", "12x", "+", "-", "--1",
                           "+-1", "٣", "1_000", "0b1", "inf"}) {
    // An empty text is shown as a pair of quotes, so the message still shows that a value was
    // given.
    const std::string named = *text ? "--n " + std::string(text) : "--n \"\"";
    EXPECT_EQ(refusal(text, -10, 10),
              named + ": is not a decimal whole number (digits, with - or + in front)");
  }
  // No sign where no value is negative.
  EXPECT_NE(refusal("-1", 0, 10).find("is not a decimal whole number (digits only)"), std::string::npos);
  // Even a plus is refused then, though 1 lies in 0..10.
  EXPECT_NE(refusal("+1", 0, 10).find("is not a decimal whole number (digits only)"), std::string::npos);
  EXPECT_EQ(refusal("", 0, 10), "--n \"\": is not a decimal whole number (digits only)");
}

TEST(DecimalInteger, RefusesValuesOutsideItsRange) {
  EXPECT_EQ(refusal("11", -10, 10), "--n 11: is out of range -10..10");
  EXPECT_EQ(refusal("-11", -10, 10), "--n -11: is out of range -10..10");
  EXPECT_EQ(refusal("256", 0, 255), "--n 256: is out of range 0..255");
  EXPECT_EQ(refusal("99999999999999999999999", 0, 255), "--n 99999999999999999999999: is out of range 0..255");
  // These are 2^64, 2^63 and -2^63 - 1. The first would wrap to 0 in a 64-bit sum, and the other
  // two lie one step outside the range.
  for (const char* text : {"18446744073709551616", "9223372036854775808", "-9223372036854775809"}) {
    EXPECT_EQ(refusal(text, INT64_MIN, INT64_MAX),
              "--n " + std::string(text) +
                  ": is out of range -9223372036854775808..9223372036854775807");
  }
  EXPECT_THROW(decimalInteger<std::uint32_t>("--seed", "4294967296"), UsageError);
  EXPECT_THROW(decimalInteger<std::int32_t>("--size", "2147483648"), UsageError);
}

TEST(DecimalReal, ReadsDecimalNotation) {
  struct Case { const char* text; double value; };
  const Case cases[] = {{"12", 12.0},    {"010", 10.0},   {"-0.5", -0.5}, {"+2.25", 2.25},
                        {".5", 0.5},     {"5.", 5.0},     {"1e-6", 1e-6}, {"1E3", 1000.0},
                        {"0.000001", 1e-6}, {"-045", -45.0}};
  for (const Case& c : cases) EXPECT_EQ(decimalReal("--x", c.text), c.value) << c.text;
}

TEST(DecimalReal, RefusesEverythingElse) {
  for (const char* text : {"", " 1", "1 ", "0x10", "0x1p-3", "inf", "-inf", "nan", "infinity", ".",
                           "-.", "e5", "1e", "5%", "1,5", "--1", "+-1", "1.5.2"}) {
    try {
      decimalReal("--x", text);
      ADD_FAILURE() << "'" << text << "' was read";
    } catch (const UsageError& e) {
      EXPECT_NE(std::string(e.what()).find("is not a decimal number"), std::string::npos) << e.what();
    }
  }
  // Beyond a double, or beyond the option's own bound (a float's).
  for (const char* text : {"1e400", "-1e400", "1e-400", "1e39"}) {
    try {
      // 1e39 fits a double and is refused by the 3.4e38 bound alone; 1e-400 is too small for a
      // double and is refused, not read as 0.
      decimalReal("--x", text, 3.4e38);
      ADD_FAILURE() << "'" << text << "' was read";
    } catch (const UsageError& e) {
      EXPECT_EQ(std::string(e.what()), "--x " + std::string(text) + ": is out of range");
    }
  }
}

}  // namespace
}  // namespace qz::tool
