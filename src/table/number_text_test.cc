/*
 * Tests the invariant number text functions: whole and real numbers are formatted to exact
 * strings, every finite double must read back bit for bit through `TryParseInvariantDouble`, and
 * the integer and double parsers are checked on accepted and rejected texts. Each parse case
 * starts `out` at 99, so the test can see that success writes the value and failure resets it to
 * 0. The last two tests pin `RoundToPlaces` to halves-to-even and to keeping the sign of values
 * that round to zero.
 */
#include "table/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <string_view>

namespace tabloom {
namespace {

TEST(FormatWholeNumberTest, DigitsWithMinusSign) {
  EXPECT_EQ(FormatWholeNumber(0), "0");
  EXPECT_EQ(FormatWholeNumber(-42), "-42");
  EXPECT_EQ(FormatWholeNumber(std::numeric_limits<std::int64_t>::max()), "9223372036854775807");
  // The minimum is 19 digits plus the sign, 20 characters, so it fits the 24-character buffer of
  // `FormatWholeNumber`.
  EXPECT_EQ(FormatWholeNumber(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(FormatRealNumberTest, PlainOrScientificByExponent) {
  struct Case {
    double value;
    std::string_view text;
  };
  // 1e16 is above 2^53, so it takes the digit search: digits "1", exponent 16 < max(17, 1) gives
  // plain text padded with 16 zeros. 1.2345678901234567e19 has 17 digits and exponent 19 >= 17, so
  // it is scientific.
  const Case cases[] = {
      {1234.5, "1234.5"},
      {-1234.5, "-1234.5"},
      {0.1, "0.1"},  // Shortest digits, not 0.10000000000000001.
      {1.0 / 3.0, "0.3333333333333333"},
      {100, "100"},
      {0.0001, "0.0001"},  // Exponent -4 is still plain...
      {0.00001, "1E-05"},  // ...-5 is not.
      {0.0000015, "1.5E-06"},
      {1e16, "10000000000000000"},  // Exponent 16 is below 17.
      {1e17, "1E+17"},
      {1e20, "1E+20"},
      {-1e20, "-1E+20"},
      {1.2345678901234567e19, "1.2345678901234567E+19"},
      {123456789012345.67, "123456789012345.67"},
      {1e100, "1E+100"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
      {5e-324, "5E-324"},
      {0.0, "0"},
      {-0.0, "-0"},
      {std::numeric_limits<double>::quiet_NaN(), "NaN"},
      {std::numeric_limits<double>::infinity(), "Infinity"},
      {-std::numeric_limits<double>::infinity(), "-Infinity"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    EXPECT_EQ(FormatRealNumber(c.value), c.text);
  }
}

// Every finite double must read back as itself from its text form; any
// pattern of bits is a double, so random bits reach all exponents.
TEST(FormatRealNumberTest, TextReadsBackAsTheSameDouble) {
  // A fixed seed makes every run draw the same values, so a failure can be reproduced.
  std::mt19937_64 random(20240115);
  for (int i = 0; i < 20000; ++i) {
    const double value = std::bit_cast<double>(random());
    if (!std::isfinite(value)) continue;
    const std::string text = FormatRealNumber(value);
    SCOPED_TRACE(text);
    double parsed = 0;
    ASSERT_TRUE(TryParseInvariantDouble(text, parsed));
    // Comparing bits rather than doubles tells -0 from 0 and catches a difference in the last bit.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(parsed), std::bit_cast<std::uint64_t>(value));
  }
}

TEST(TryParseInt64Test, Accepted) {
  struct Case {
    std::string_view text;
    std::int64_t value;
  };
  // "-9223372036854775808" fits only because the parser accumulates negatively. Long runs of
  // leading zeros are accepted because the value stays 0 until the first nonzero digit.
  const Case cases[] = {
      {"0", 0},
      {"12", 12},
      {"+5", 5},
      {"-7", -7},
      {" \t-7 \n", -7},
      {"\u00a0 42\u3000", 42},  // Any Unicode white space around the number.
      {"007", 7},
      {"-0", 0},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"000000000000000000000000000000001", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    std::int64_t out = 99;
    ASSERT_TRUE(TryParseInt64(c.text, out));
    EXPECT_EQ(out, c.value);
  }
}

TEST(TryParseInt64Test, Rejected) {
  // "9223372036854775808" accumulates to exactly the minimum and is then rejected because it has
  // no minus sign. "-9223372036854775809" fails the per-digit bound check before its last step.
  const std::string_view cases[] = {
      "",
      " ",
      "+",
      "-",
      "--5",
      "+-5",
      "5-",
      "1,000",
      "1 000",
      "12.0",
      "1e3",
      "0x1F",
      "\u0663",
      "9223372036854775808",
      "-9223372036854775809",
      "99999999999999999999999999",
      std::string_view("12\0", 3),
      "12\xff",
      "\u200b12",  // Zero-width space is no white space.
  };
  for (std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    std::int64_t out = 99;
    EXPECT_FALSE(TryParseInt64(text, out));
    // Both parsers set `out` to 0 on entry, so every failure path leaves it 0.
    EXPECT_EQ(out, 0);
  }
}

TEST(TryParseInt32Test, RangeOfThirtyTwoBits) {
  std::int32_t out = 99;
  ASSERT_TRUE(TryParseInt32("2147483647", out));
  EXPECT_EQ(out, 2147483647);
  ASSERT_TRUE(TryParseInt32("-2147483648", out));
  EXPECT_EQ(out, std::numeric_limits<std::int32_t>::min());
  EXPECT_FALSE(TryParseInt32("2147483648", out));
  EXPECT_EQ(out, 0);
  // `out` is reset to 99 so that this check does not pass merely on the 0 left by the failure
  // before it.
  out = 99;
  EXPECT_FALSE(TryParseInt32("-2147483649", out));
  EXPECT_EQ(out, 0);
}

TEST(TryParseInvariantDoubleTest, Accepted) {
  struct Case {
    std::string text;
    double value;
  };
  // The 400-zero texts drive the range-error path. For "1" followed by 400 zeros, the first digit
  // sits 400 places before the point, so `IsAtLeastOne` reports overflow and the result is
  // infinity. "0." then 400 zeros then "1" sits 401 places after the point, so it underflows to 0.
  // Huge exponents are clamped at 2^40 there, and a zero mantissa never overflows.
  const Case cases[] = {
      {"12", 12},
      {"-12.5", -12.5},
      {"+0.25", 0.25},
      {".5", 0.5},
      {"5.", 5},
      {"1e3", 1000},
      {"1E+3", 1000},
      {"2.5e-3", 0.0025},
      {" \t3.75\r\n", 3.75},
      {"\u2007-1\u2029", -1},
      {"0.1", 0.1},
      {"9223372036854775808", 9223372036854775808.0},
      {"1e308", 1e308},
      // Beyond the range: overflow gives infinity, underflow zero.
      {"1e400", std::numeric_limits<double>::infinity()},
      {"-1e400", -std::numeric_limits<double>::infinity()},
      {"1e-400", 0},
      {"1" + std::string(400, '0'), std::numeric_limits<double>::infinity()},
      {"1" + std::string(400, '0') + "e-200", 1e200},
      {"0." + std::string(400, '0') + "1", 0},
      {"0." + std::string(400, '0') + "1e700", 1e299},
      {"1" + std::string(400, '0') + "e-700", 1e-300},
      {"1e99999999999999999999999", std::numeric_limits<double>::infinity()},
      {"1e-99999999999999999999999", 0},
      {"0e99999999999999999999999", 0},
  };
  for (const Case& c : cases) {
    // Only the first 40 characters are traced, so the 400-digit texts stay readable.
    SCOPED_TRACE(c.text.substr(0, 40));
    double out = 99;
    ASSERT_TRUE(TryParseInvariantDouble(c.text, out));
    EXPECT_EQ(out, c.value);
  }
}

TEST(TryParseInvariantDoubleTest, Rejected) {
  // "inf", "Infinity" and "NaN" fail the hand-written grammar check before `from_chars` could
  // accept them.
  const std::string_view cases[] = {
      "",      " ",     ".",        "-",      "+.",
      "e5",    ".e5",   "1e",       "1e+",    "1.2.3",
      "1,5",   "1,000", "$5",       "(5)",    "5%",
      "0x1F",  "inf",   "Infinity", "NaN",    "nan",
      "--1",   "1 2",   "1e5.5",    "\u0661", std::string_view("1\0", 2),
      "1\xc3",
  };
  for (std::string_view text : cases) {
    SCOPED_TRACE(std::string(text));
    double out = 99;
    EXPECT_FALSE(TryParseInvariantDouble(text, out));
    EXPECT_EQ(out, 0);
  }
}

TEST(TryParseInvariantDoubleTest, NegativeZeroKeepsItsSign) {
  double out = 99;
  ASSERT_TRUE(TryParseInvariantDouble("-0", out));
  EXPECT_TRUE(std::signbit(out));
  // An underflow becomes 0.0 before the sign is applied, so the negation still yields -0.
  ASSERT_TRUE(TryParseInvariantDouble("-1e-400", out));
  EXPECT_TRUE(std::signbit(out));
}

TEST(NumberTextTest, RoundingGoesHalfToEven) {
  struct Case {
    double value;
    int places;
    double expected;
  };
  // 2.125 is exact in binary, so 212.5 is a true tie and goes to the even 212, giving 2.12. 2.375
  // gives 237.5, which rounds to 238. 99.999 scales to about 9999.9, which rounds to 10000 and
  // then to 100.
  const Case cases[] = {
      {2.125, 2, 2.12},     {2.375, 2, 2.38},
      {-2.125, 2, -2.12},   {0.125, 2, 0.12},
      {0.015, 2, 0.02},     {12.34567, 4, 12.3457},
      {1.00005, 4, 1.0001}, {0.03125, 4, 0.0312},
      {99.999, 2, 100.0},   {7, 2, 7},
      {1e16, 2, 1e16},      {-2.5e17, 4, -2.5e17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.places);
    EXPECT_EQ(RoundToPlaces(c.value, c.places), c.expected);
  }
  // NaN fails the `fabs < 1e16` test, so it comes back unchanged, as infinity does.
  EXPECT_TRUE(std::isnan(RoundToPlaces(std::nan(""), 2)));
  const double infinity = std::numeric_limits<double>::infinity();
  EXPECT_EQ(RoundToPlaces(infinity, 2), infinity);
}

// Rounding keeps the sign, as IEEE rounding does: every negative value that
// rounds to zero gives negative zero, not only negative zero itself.
TEST(NumberTextTest, RoundingToZeroKeepsTheSign) {
  struct Case {
    double value;
    int places;
    bool negative;
  };
  const Case cases[] = {
      {-0.003, 2, true}, {-0.005, 2, true},  // a half goes to the even neighbour 0
      {-0.0, 2, true},   {-0.00004, 4, true}, {-0.00005, 4, true},
      {0.003, 2, false}, {0.0, 4, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " to " << c.places);
    const double rounded = RoundToPlaces(c.value, c.places);
    // This equality holds for -0 as well; only the `signbit` check tells the two zeros apart.
    EXPECT_EQ(rounded, 0.0);
    EXPECT_EQ(std::signbit(rounded), c.negative);
  }
}

}  // namespace
}  // namespace tabloom
