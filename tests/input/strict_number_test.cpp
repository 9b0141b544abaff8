// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/strict_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vantrel {
namespace {

TEST(StrictNumberTest, ReadsTheNearestFloatOfEveryAcceptedForm) {
  struct Case {
    const char* name;
    const char* text;
    float expected;
  };
  // The range is judged on the final value: 1 with 41 zeros exceeds a float, yet e-41 brings it
  // back to 1. An exponent of twenty nines does not fit in 64 bits; with a minus it gives zero,
  // and after a zero mantissa its size does not matter. 3.4028235677e38 lies just under the
  // midpoint between the largest float and 2^128, about 3.4028235678e38, so it rounds down.
  const Case cases[] = {
      {"diameter", "0.5", 0.5F},
      {"blanks around", "  10  ", 10.0F},
      {"speed", "1200", 1200.0F},
      {"exponent", "1.5E2", 150.0F},
      {"lower-case exponent with sign", "1.5e-05", 1.5e-05F},
      {"exponent with plus", "3e+2", 300.0F},
      {"negative", "-3", -3.0F},
      {"plus sign", "+7", 7.0F},
      {"no digit before the point", ".5", 0.5F},
      {"negative without leading digit", "-.25", -0.25F},
      {"no digit after the point", "5.", 5.0F},
      {"leading zeros", "007.50", 7.5F},
      {"tenth is the nearest float, not a widened double", "0.1", 0.1F},
      // 2^24 + 1 lies halfway between two floats; the nearest even one wins.
      {"tie between floats", "16777217", 16777216.0F},
      {"largest float", "3.4028235E+38", std::numeric_limits<float>::max()},
      {"just below the rounding edge to infinity", "3.4028235677e38",
       std::numeric_limits<float>::max()},
      {"subnormal", "1.401298E-45", std::numeric_limits<float>::denorm_min()},
      {"too small for a float reads as zero", "1e-50", 0.0F},
      {"huge negative exponent", "1e-99999999999999999999", 0.0F},
      {"zero with a huge exponent", "0e99999999999999999999", 0.0F},
      {"many digits, exponent bringing it back", "100000000000000000000000000000000000000000e-41",
       1.0F},
      {"many zeros after the point", "0.0000000000000000000000000000000000000000000025e45", 2.5F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<float> read = strictNumber(c.text);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), c.expected);
  }
}

TEST(StrictNumberTest, KeepsTheSignOfATinyNegativeNumber) {
  Result<float> read = strictNumber("-1e-60");
  ASSERT_TRUE(read.ok());
  // -0 equals 0 in this comparison, so the sign bit needs its own check.
  EXPECT_EQ(read.value(), 0.0F);
  EXPECT_TRUE(std::signbit(read.value()));
}

TEST(StrictNumberTest, RefusesWhatIsNotOfTheFormAndSaysWhy) {
  struct Case {
    const char* name;
    // This is a std::string because one row holds a NUL byte, which would end a C string after the
    // 5 and leave a valid number.
    std::string text;
    std::string expected;
  };
  // Spaces at the ends are dropped before the text is judged; a tab is kept, refused and shown as
  // \x09. Text of the wrong form is quoted in the message, a number out of range is not.
  // 3.40282357e38 is above the midpoint where rounding still goes down to the largest float. The
  // last row has 52 characters and is shown as its first 40 and three dots.
  const Case cases[] = {
      {"empty box", "", "is empty"},
      {"blanks only", "   ", "is empty"},
      {"letters", "abc", "\"abc\" is not a number"},
      {"letters after a number", "1.5x", "\"1.5x\" is not a number"},
      {"blanks inside are not allowed", "1 5", "\"1 5\" is not a number"},
      {"only the number is quoted, not its blanks", "  1 5 ", "\"1 5\" is not a number"},
      {"tab is not a blank", "\t5", "\"\\x095\" is not a number"},
      {"comma as decimal point", "1,5", "\"1,5\" is not a number"},
      {"two points", "1.2.3", "\"1.2.3\" is not a number"},
      {"point alone", ".", "\".\" is not a number"},
      {"sign alone", "-", "\"-\" is not a number"},
      {"two signs", "--5", "\"--5\" is not a number"},
      {"exponent without digits", "1e", "\"1e\" is not a number"},
      {"exponent with sign only", "1e+", "\"1e+\" is not a number"},
      {"exponent without mantissa", "e5", "\"e5\" is not a number"},
      {"fractional exponent", "1e2.5", "\"1e2.5\" is not a number"},
      {"Fortran exponent", "1d5", "\"1d5\" is not a number"},
      {"not a number", "nan", "\"nan\" is not a number"},
      {"infinity", "inf", "\"inf\" is not a number"},
      {"spelled-out infinity", "-Infinity", "\"-Infinity\" is not a number"},
      {"hexadecimal", "0x10", "\"0x10\" is not a number"},
      {"thousands separator", "1,200", "\"1,200\" is not a number"},
      {"NUL byte", std::string("5\0", 2), "\"5\\x00\" is not a number"},
      {"beyond the float range", "1e39", "1e39 is too large"},
      {"negative beyond the float range", "-1e39", "-1e39 is too large"},
      {"rounds to infinity", "3.40282357e38", "3.40282357e38 is too large"},
      {"huge exponent", "1e99999999999999999999", "1e99999999999999999999 is too large"},
      {"long text is cut", std::string(50, '9') + "e9", std::string(40, '9') + "... is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<float> read = strictNumber(c.text);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

TEST(ReadDecimalTest, ReadsDoublesExactlyAndLeavesTheValueOnAFault) {
  double value = 0;
  EXPECT_EQ(readDecimal("1.23456789012346", value), DecimalFault::None);
  EXPECT_EQ(value, 1.23456789012346);
  EXPECT_EQ(readDecimal("-1E+300", value), DecimalFault::None);
  EXPECT_EQ(value, -1e300);
  // 1e400 is beyond a double, which ends near 1.8E+308. The earlier -1e300 stays in value, so a
  // caller must look at the fault before using the number.
  EXPECT_EQ(readDecimal("1e400", value), DecimalFault::TooLarge);
  EXPECT_EQ(value, -1e300);
  EXPECT_EQ(readDecimal("inf", value), DecimalFault::NotANumber);
  // Unlike strictNumber, readDecimal does not drop blanks, and it reports empty text as
  // NotANumber.
  EXPECT_EQ(readDecimal(" 1", value), DecimalFault::NotANumber);
  EXPECT_EQ(readDecimal("", value), DecimalFault::NotANumber);
  EXPECT_EQ(value, -1e300);
  // A number too small for a double is not a fault: it gives zero and does overwrite value.
  EXPECT_EQ(readDecimal("1e-400", value), DecimalFault::None);
  EXPECT_EQ(value, 0.0);
}

TEST(ReadDecimalTest, TellsZeroFromEveryOtherNumber) {
  for (const char* zero : {"0", "-0", "+0.000", ".0", "0.", "0E+99", "000e-5"}) {
    SCOPED_TRACE(zero);
    EXPECT_TRUE(isDecimalZero(zero));
  }
  // The text is judged, not the double it would read as: 1e-999 is below the smallest double, but
  // its digit 1 makes it other than zero. Text that is no number gives false as well, so false
  // does not mean that a number was found.
  for (const char* other : {"1", "-1", "0.0001", "1e-999", "10", "abc", ""}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(isDecimalZero(other));
  }
}

}  // namespace
}  // namespace vantrel
