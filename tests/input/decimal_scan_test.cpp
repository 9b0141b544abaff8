// SPDX-License-Identifier: GPL-3.0-or-later
// The entry text, the tool settings boxes and the points file all find their
// numbers with one scanner; these tests hold the readers to one another on every
// text more than one of them accepts.
#include "input/decimal_scan.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>

#include "input/point_parser.h"
#include "input/strict_number.h"

namespace vantrel {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

/// `text` with a blank, tab or line feed between every two characters, as the
/// entry text may hold a number.
std::string spreadOut(const std::string& text) {
  static constexpr char kIgnored[] = {' ', '\t', '\n'};
  std::string spread;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (i > 0) spread += kIgnored[i % 3];
    spread += text[i];
  }
  return spread;
}

/// `text` with its exponent letter written as a "D" of the same case.
std::string withDExponent(std::string text) {
  for (char& c : text) {
    if (c == 'e') c = 'd';
    if (c == 'E') c = 'D';
  }
  return text;
}

struct AgreementCase {
  const char* name;
  std::string text;
  double nearest;  ///< the double nearest the text; infinite beyond the double range
};

TEST(NumberReaders, AgreeOnEveryTextOfTheExactForm) {
  const AgreementCase cases[] = {
      {"zero", "0", 0.0},
      {"negative zero", "-0", -0.0},
      {"signed zero with decimals", "+0.000", 0.0},
      {"whole number", "5", 5},
      {"plus sign", "+5", 5},
      {"negative fraction", "-0.25", -0.25},
      {"no digit before the point", ".5", 0.5},
      {"no digit after the point", "5.", 5},
      {"leading zeros", "007.50", 7.5},
      {"upper-case exponent", "1.5E2", 150},
      {"negative exponent", "1.5e-05", 1.5e-05},
      {"signs everywhere", "+3e+2", 300},
      {"nearest double", "0.1", 0.1},
      {"more digits than a double keeps", "123456789.123456789", 123456789.123456789},
      {"long digits brought back by the exponent", "1" + std::string(200, '0') + "e-195", 1e5},
      {"the largest coordinate", "1e300", 1e300},
      {"the negative largest coordinate", "-1E+300", -1e300},
      {"just above the largest coordinate", "1.000000000000001e300", 1.000000000000001e300},
      {"largest double", "1.7976931348623157e308", DBL_MAX},
      {"just beyond the double range", "1e309", kInf},
      {"negative beyond the double range", "-1e400", -kInf},
      {"400 integer digits", "1" + std::string(400, '0'), kInf},
      {"exponent beyond every integer type", "1e99999999999999999999", kInf},
      {"subnormal", "1e-310", 1e-310},
      {"too small for a double", "1e-400", 0.0},
      {"negative too small for a double", "-1e-400", -0.0},
      {"400 zeros after the point", "0." + std::string(400, '0') + "1", 0.0},
      {"400 leading zeros before a tiny number", std::string(400, '0') + "1e-720", 0.0},
      {"400 zeros after the point before a huge exponent", "0." + std::string(400, '0') + "1e720",
       kInf},
      {"negative exponent beyond every integer type", "1e-99999999999999999999", 0.0},
      {"zero with a huge exponent", "0e99999", 0.0},
  };
  for (const AgreementCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(isDecimalNumber(c.text));

    constexpr double kUntouched = 42.0;
    double exact = kUntouched;
    if (std::isinf(c.nearest)) {
      EXPECT_EQ(readDecimal(c.text, exact), DecimalFault::TooLarge);
      EXPECT_EQ(exact, kUntouched);
    } else {
      EXPECT_EQ(readDecimal(c.text, exact), DecimalFault::None);
      EXPECT_EQ(exact, c.nearest);
      EXPECT_EQ(std::signbit(exact), std::signbit(c.nearest));
    }

    const bool beyond = std::fabs(c.nearest) > kLargestCoordinate;
    double coordinate = kUntouched;
    if (beyond) {
      EXPECT_EQ(readCoordinate(c.text, coordinate), DecimalFault::TooLarge);
      EXPECT_EQ(coordinate, kUntouched);
    } else {
      EXPECT_EQ(readCoordinate(c.text, coordinate), DecimalFault::None);
      EXPECT_EQ(coordinate, c.nearest);
      EXPECT_EQ(std::signbit(coordinate), std::signbit(c.nearest));
    }

    // The entry text keeps what the points file refuses at the largest coordinate,
    // and its zero has no sign, however the number is written there.
    const double kept = beyond ? std::copysign(kLargestCoordinate, c.nearest) : c.nearest + 0.0;
    for (const std::string& entry :
         {c.text, spreadOut(c.text), withDExponent(c.text), spreadOut(withDExponent(c.text))}) {
      SCOPED_TRACE(entry.size() > 60 ? entry.substr(0, 60) + "..." : entry);
      const double lenient = leadingNumber(entry);
      EXPECT_EQ(lenient, kept);
      EXPECT_FALSE(std::signbit(lenient) && lenient == 0);
    }
  }
}

TEST(NumberReaders, TheExactReadersRefuseTheSameTexts) {
  const char* const texts[] = {
      "",   "-",   ".",   "-.",  "e5",  "1e",  "1e+", "1e2.5", "1.2.3", "1 5",  " 1",
      "1 ", "\t5", "1d5", "1D5", "1,5", "--5", "+-5", "nan",   "inf",   "0x10", "5\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(isDecimalNumber(text));
    double exact = 42.0;
    EXPECT_EQ(readDecimal(text, exact), DecimalFault::NotANumber);
    float setting = 42.0F;
    EXPECT_EQ(readDecimal(text, setting), DecimalFault::NotANumber);
    EXPECT_EQ(readCoordinate(text, exact), DecimalFault::NotANumber);
    EXPECT_EQ(exact, 42.0);
    EXPECT_EQ(setting, 42.0F);
    EXPECT_FALSE(isDecimalZero(text));
  }
}

}  // namespace
}  // namespace vantrel
