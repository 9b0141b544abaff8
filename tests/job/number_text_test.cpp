// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

namespace vantrel {
namespace {

using Number = std::variant<std::int16_t, int, float, double>;

// The visit calls generalText with the type the variant holds, and that type decides the number of
// digits. Turning everything into double first would write 0.1F as 0.100000001490116.
std::string generalOf(const Number& n) {
  return std::visit([](auto v) { return generalText(v); }, n);
}

std::string patternOf(const Number& n, std::string_view pattern) {
  return std::visit(
      [pattern](auto v) {
        // 16-bit values are widened to int before the call, which loses nothing. The other kinds
        // are passed as they are, so a float keeps its 7 digits.
        if constexpr (std::is_same_v<decltype(v), std::int16_t>) {
          return patternText(static_cast<int>(v), pattern);
        } else {
          return patternText(v, pattern);
        }
      },
      n);
}

TEST(GeneralTextTest, WritesEachKindWithItsOwnDigits) {
  struct Case {
    const char* name;
    Number value;
    const char* expected;
  };
  // Exponent form is chosen after rounding to the type's digits, not before. 999999999999999.9
  // rounds to 10^15, which needs a sixteenth digit, so it becomes 1E+15. 0.0000999999999999999999
  // rounds up to 0.0001 and stays plain. For floats the upper change comes at 10^7, for doubles at
  // 10^15.
  const Case cases[] = {
      // 16-bit and plain integers: every digit.
      {"int16 one", std::int16_t{1}, "1"},
      {"int16 zero", std::int16_t{0}, "0"},
      {"int16 most negative", std::int16_t{-32768}, "-32768"},
      {"int16 largest", std::int16_t{32767}, "32767"},
      {"int most negative", std::numeric_limits<int>::min(), "-2147483648"},
      // 32-bit floats: 7 significant digits, never widened.
      {"float half", 0.5F, "0.5"},
      {"float speed", 1200.0F, "1200"},
      {"float third", 1.0F / 3.0F, "0.3333333"},
      {"float eight digits go to exponent form", 12345678.0F, "1.234568E+07"},
      {"float smallest plain exponent", 0.0001F, "0.0001"},
      {"float below 1E-04 is exponent form", 0.000015F, "1.5E-05"},
      {"float negative", -2.5F, "-2.5"},
      {"float tenth is not widened", 0.1F, "0.1"},
      {"float seven integer digits stay plain", 9999999.0F, "9999999"},
      {"float 10^7 is exponent form", 10000000.0F, "1E+07"},
      {"float negative zero", -0.0F, "0"},
      {"float largest", std::numeric_limits<float>::max(), "3.402823E+38"},
      {"float smallest subnormal", std::numeric_limits<float>::denorm_min(), "1.401298E-45"},
      // Doubles: 15 significant digits.
      {"double third", 1.0 / 3.0, "0.333333333333333"},
      {"double binary noise rounded away", 0.1 + 0.2, "0.3"},
      {"double 10^15 is exponent form", 1e15, "1E+15"},
      {"double fifteen integer digits stay plain", 123456789012345.0, "123456789012345"},
      {"double rounding carries into exponent form", 999999999999999.9, "1E+15"},
      {"double rounding carries into plain form", 0.0000999999999999999999, "0.0001"},
      {"double three digit exponent", 1e300, "1E+300"},
      {"double tiny negative", -1.5e-300, "-1.5E-300"},
      {"double zero", 0.0, "0"},
      {"double negative zero", -0.0, "0"},
      {"double small plain", -0.00012, "-0.00012"},
      {"double integer and fraction", 1035.35533905933, "1035.35533905933"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(generalOf(c.value), c.expected);
  }
}

TEST(PrintTextTest, NumbersGetBlanksTruthAndTextDoNot) {
  struct Case {
    const char* name;
    PrintItem item;
    const char* expected;
  };
  const std::string paddedText = "  a ";
  // A number always ends with a blank and starts with either its minus sign or a blank in its
  // place. Negative zero counts as not negative and gets the blank. Truth values and text get
  // nothing added, not even when the text is empty.
  const Case cases[] = {
      {"float half", PrintItem(0.5F), " 0.5 "},
      {"float tenth", PrintItem(0.1F), " 0.1 "},
      {"float negative", PrintItem(-2.5F), "-2.5 "},
      {"int16 five", PrintItem(std::int16_t{5}), " 5 "},
      {"int16 minus one", PrintItem(std::int16_t{-1}), "-1 "},
      {"int16 zero", PrintItem(std::int16_t{0}), " 0 "},
      {"double third", PrintItem(1.0 / 3.0), " 0.333333333333333 "},
      {"double negative zero is not negative", PrintItem(-0.0), " 0 "},
      {"true", PrintItem::truth(true), "True"},
      {"false", PrintItem::truth(false), "False"},
      {"text", PrintItem("G01 X1.0000"), "G01 X1.0000"},
      {"empty text", PrintItem(""), ""},
      {"text with blanks kept", PrintItem(paddedText), "  a "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(printText(c.item), c.expected);
  }
}

TEST(AppendPrintLineTest, WritesItemsBackToBackThenCrLf) {
  std::string out = "kept\r\n";
  // The pieces are " 3 ", " 0.5 ", ",", "-1.25 " and "False". Two blanks meet between 3 and 0.5
  // because one number's trailing blank is followed by the next one's sign place. The text already
  // in the string has to stay.
  appendPrintLine(out, {std::int16_t{3}, 0.5F, ",", -1.25, PrintItem::truth(false)});
  EXPECT_EQ(out, "kept\r\n 3  0.5 ,-1.25 False\r\n");
}

TEST(AppendPrintLineTest, NoItemsGiveAnEmptyLine) {
  std::string out;
  // An empty list still ends its line, so two calls give two line ends.
  appendPrintLine(out, {});
  appendPrintLine(out, {});
  EXPECT_EQ(out, "\r\n\r\n");
}

TEST(AppendPrintLineTest, LineLeftOpenContinuesOnTheSameLine) {
  std::string out;
  // An open line gets no line end, so the next call continues right behind the blank after 1.5.
  // The last call has no items and leaves the line open, so it adds nothing at all.
  appendPrintLine(out, {"X", 1.5}, LineEnd::LeaveOpen);
  appendPrintLine(out, {"Y", -2.0});
  appendPrintLine(out, {}, LineEnd::LeaveOpen);
  EXPECT_EQ(out, "X 1.5 Y-2 \r\n");
}

TEST(PatternTextTest, NumericPatternsRoundAndPlaceDigits) {
  struct Case {
    const char* name;
    const char* pattern;
    Number value;
    const char* expected;
  };
  // A 0 in the pattern always writes a digit, a # only a digit that is needed, and extra integer
  // digits are never dropped. Rounding works on the decimal digits, halves away from zero:
  // 1.00005F is stored as about 1.00004995, reads 1.00005 in 7 digits and so gives 1.0001. The
  // sign is taken before rounding, which is why -0.00001 gives -0.0000 and -0.4 under ##### gives
  // a lone minus, while -0.0 has no sign. The smallest int has no positive counterpart in int, so
  // its digits can't come from negating it.
  const Case cases[] = {
      {"one zero before point", "#0.0000", 1.5, "1.5000"},
      {"negative below one", "#0.0000", -0.25, "-0.2500"},
      {"zero", "#0.0000", 0.0, "0.0000"},
      {"integer zero", "#0.0000", 0, "0.0000"},
      {"rounds up at fifth decimal", "#0.0000", 12.34567, "12.3457"},
      {"more integer digits than placeholders", "#0.0000", 1234.56789, "1234.5679"},
      {"tiny negative keeps its sign", "#0.0000", -0.00001, "-0.0000"},
      {"rounds on the written digits, not the binary value", "#0.0000", 2.00005, "2.0001"},
      {"negative half unit rounds away from zero", "#0.0000", -2.00005, "-2.0001"},
      {"carry through every digit", "#0.0000", 9.99995, "10.0000"},
      {"half unit from zero rounds up", "#0.0000", 0.00005, "0.0001"},
      {"just under half unit rounds down", "#0.0000", 0.0000499, "0.0000"},
      {"negative zero is not negative", "#0.0000", -0.0, "0.0000"},
      {"tiny positive", "#0.0000", 1e-300, "0.0000"},
      {"tiny negative", "#0.0000", -1e-300, "-0.0000"},
      {"float uses its 7 digits", "#0.0000", 1.00005F, "1.0001"},
      {"float tenth", "#0.0000", 0.1F, "0.1000"},
      {"no zero before point", "##.0000", 0.25, ".2500"},
      {"no zero before point, negative", "##.0000", -0.25, "-.2500"},
      {"no zero before point, zero", "##.0000", 0.0, ".0000"},
      {"no zero before point, tiny negative", "##.0000", -0.00001, "-.0000"},
      {"three integer digits", "##.0000", 123.45678, "123.4568"},
      {"integer digits never cut", "##.0000", 1234.5, "1234.5000"},
      {"carry reaches the integer part", "##.0000", 0.99995, "1.0000"},
      {"thousandths", "####", 1035.35533905933, "1035"},
      {"half rounds up", "####", 0.5, "1"},
      {"below half is empty", "####", 0.4, ""},
      {"zero is empty", "####", 0.0, ""},
      {"zero is empty, five places", "#####", 0.0, ""},
      {"whole number", "#####", 2250.0, "2250"},
      {"digits beyond placeholders kept", "####", 12345.6, "12346"},
      {"negative whole number", "#####", -2250.4, "-2250"},
      {"negative below half keeps sign only", "#####", -0.4, "-"},
      {"float feed", "###", 100.0F, "100"},
      {"float half rounds up", "###", 2.5F, "3"},
      {"integer", "####", 42, "42"},
      {"negative integer", "####", -7, "-7"},
      {"most negative integer", "#0.0000", std::numeric_limits<int>::min(), "-2147483648.0000"},
      {"two decimals", "0.00", 3.14159, "3.14"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(patternOf(c.value, c.pattern), c.expected);
  }
}

TEST(PatternTextTest, HugeValuesWriteEveryIntegerDigit) {
  // The value is written from its rounded decimal digits, here a single 1, and filled up with
  // zeros. The exact binary value of 1e300 has other digits in those places.
  EXPECT_EQ(patternText(1e300, "#0.0000"), "1" + std::string(300, '0') + ".0000");
  EXPECT_EQ(patternText(-1e300, "####"), "-1" + std::string(300, '0'));
  // Digits beyond the 15 that a double writes are zeros, not binary noise.
  EXPECT_EQ(patternText(123456789012345678.0, "####"), "123456789012346000");
}

TEST(PatternTextTest, FourAndFivePlacesAgreeForEveryValue) {
  // The values cover an empty result, halves, a carry into a fourth digit (999.5 becomes 1000),
  // negatives, and numbers longer than both patterns.
  const double values[] = {0.0, 0.4999, 0.5, 1.5, -1.5, 999.5, 12345.5, -98765.4321, 1e20};
  for (double v : values) {
    SCOPED_TRACE(v);
    // This compares the two patterns only with each other; the exact texts are pinned in the table
    // of numeric patterns.
    EXPECT_EQ(patternText(v, "####"), patternText(v, "#####"));
  }
}

TEST(PatternTextTest, TextPatternRightAlignsAndNeverCuts) {
  struct Case {
    const char* name;
    const char* text;
    const char* expected;
  };
  // The eight placeholders set a minimum width. ".2500" has 5 characters and gets 3 blanks in
  // front, while 9 characters pass through whole.
  const Case cases[] = {
      {"short text gets blanks in front", ".2500", "   .2500"},
      {"empty text is all blanks", "", "        "},
      {"exactly eight stays", "-12.3456", "-12.3456"},
      {"nine is not cut", "1234.5679", "1234.5679"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(patternText(std::string_view(c.text), "@@@@@@@@"), c.expected);
  }
}

TEST(NumberTextTest, NonFiniteValuesAreWrittenAsZero) {
  // Infinities and NaNs have to give the same text as zero in every form, with no sign left:
  // negative infinity prints with a leading blank, and ##### gives an empty text.
  const double doubles[] = {
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
  for (double v : doubles) {
    SCOPED_TRACE(v);
    EXPECT_EQ(generalText(v), "0");
    EXPECT_EQ(printText(v), " 0 ");
    EXPECT_EQ(patternText(v, "#0.0000"), "0.0000");
    EXPECT_EQ(patternText(v, "##.0000"), ".0000");
    EXPECT_EQ(patternText(v, "#####"), "");
    // The cast keeps infinity and NaN as they are, so the float versions meet the same values.
    const auto f = static_cast<float>(v);
    EXPECT_EQ(generalText(f), "0");
    EXPECT_EQ(printText(f), " 0 ");
    EXPECT_EQ(patternText(f, "###"), "");
  }
}

TEST(NumberTextTest, PointStaysADotUnderACommaLocale) {
  // Locale names differ between systems, so several spellings are tried and the first one
  // installed is used.
  const char* const commaLocales[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8",
                                      "de_DE"};
  // A copy is needed because later setlocale calls may overwrite the string that the returned
  // pointer refers to.
  const std::string previous = std::setlocale(LC_ALL, nullptr);
  const char* chosen = nullptr;
  for (const char* name : commaLocales) {
    // A failed setlocale returns null and leaves the locale unchanged, so nothing has to be undone
    // before trying the next name or skipping the test.
    if (std::setlocale(LC_ALL, name) != nullptr) {
      chosen = name;
      break;
    }
  }
  if (chosen == nullptr) {
    GTEST_SKIP() << "no comma-decimal locale installed";
  }
  SCOPED_TRACE(chosen);
  // All texts are produced while the comma locale is active, but checked only after the old one is
  // back. A failing check therefore can't leave the changed locale behind for later tests.
  const std::string general = generalText(1.5);
  const std::string generalFloat = generalText(0.25F);
  const std::string pattern = patternText(1234.56789, "#0.0000");
  const std::string print = printText(-2.5F);
  std::setlocale(LC_ALL, previous.c_str());
  EXPECT_EQ(general, "1.5");
  EXPECT_EQ(generalFloat, "0.25");
  EXPECT_EQ(pattern, "1234.5679");
  EXPECT_EQ(print, "-2.5 ");
}

}  // namespace
}  // namespace vantrel
