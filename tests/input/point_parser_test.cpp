// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/point_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace vantrel {
namespace {

// --- leadingNumber -----------------------------------------------------------

struct NumberCase {
  const char* name;
  std::string text;
  // Compared with EXPECT_EQ, which treats -0.0 and 0.0 as equal; the sign of zero therefore has a
  // test of its own.
  double expected;
};

TEST(LeadingNumber, ReadsTheNumberAtTheStartOfTheText) {
  const std::string manyZeros(400, '0');
  // Blanks, tabs and line feeds are skipped even inside a number, so 1 e - 2 gives 0.01, while a
  // carriage return ends it and 1, CR, 2 gives 1. An exponent letter without digits is dropped and
  // the number before it kept. A second sign or a missing digit gives 0. The long rows are 10 to
  // the 200th times 10 to the -195th, which must come out as exactly 100000 with or without a
  // blank.
  const NumberCase cases[] = {
      {"leading blank", " 12.5", 12.5},
      {"comma ends the number", "3,", 3},
      {"text after the comma ignored", "3,4", 3},
      {"blank inside the digits", "1 000", 1000},
      {"point without integer digits", "-.5", -0.5},
      {"blank after the sign", "- 2", -2},
      {"exponent then letters", "2.5e1x", 25},
      {"D exponent", "2D3", 2000},
      {"lower-case d exponent", "2d3", 2000},
      {"upper-case E with signed exponent", "15E-1", 1.5},
      {"exponent with plus sign", "1e+2", 100},
      {"exponent letter without digits", "1e", 1},
      {"exponent sign without digits", "1e-", 1},
      {"blanks inside the exponent", "1 e - 2", 0.01},
      {"second point ends the number", "1.2.3", 1.2},
      {"letters", "abc", 0},
      {"empty text", "", 0},
      {"sign alone", "-", 0},
      {"point alone", ".", 0},
      {"sign and point", "-.", 0},
      {"exponent without mantissa", "e5", 0},
      {"plus sign", "+5", 5},
      {"two signs", "+-5", 0},
      {"trailing point", "7.", 7},
      {"tabs and line feeds ignored", "\t1\n2\t.\n5", 12.5},
      {"carriage return is not a blank", "1\r2", 1},
      {"nearest double", "0.1", 0.1},
      {"blank after the exponent letter", "1e 5", 1e5},
      {"blank after the exponent sign", "1e- 5", 1e-5},
      {"trailing blank", "1.5 ", 1.5},
      {"blank then an exponent letter without digits", "3 e", 3},
      {"blank then a D exponent", "3 D2", 300},
      {"upper-case E in one piece", "-3.25E2,", -325},
      {"long digits in one piece", "1" + std::string(200, '0') + "e-195", 1e5},
      {"long digits with a blank", "1 " + std::string(200, '0') + "e-195", 1e5},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(leadingNumber(c.text), c.expected);
  }
}

// Values too large in either direction are held at the bound, so no infinity reaches the job.
// Values too small for a double become 0, but a subnormal such as 1e-310 is kept. A zero mantissa
// stays 0 whatever its exponent.
TEST(LeadingNumber, KeepsMagnitudesWithinTheLargestCoordinate) {
  const NumberCase cases[] = {
      {"just above the bound", "1e301", kLargestCoordinate},
      {"the bound itself", "1e300", 1e300},
      {"just below the bound", "9.9e299", 9.9e299},
      {"beyond the double range", "1e400", kLargestCoordinate},
      {"negative beyond the double range", "-1e400", -kLargestCoordinate},
      {"largest double", "1.7976931348623157e308", kLargestCoordinate},
      {"400 integer digits", "1" + std::string(400, '0'), kLargestCoordinate},
      {"exponent beyond every integer type", "1e99999999999999999999999", kLargestCoordinate},
      {"too small for a double", "1e-400", 0},
      {"negative too small for a double", "-1e-400", 0},
      {"400 zeros after the point", "0." + std::string(400, '0') + "1", 0},
      {"negative exponent beyond every integer type", "1e-99999999999999999999999", 0},
      {"zero with a huge exponent", "0e99999", 0},
      {"smallest normal double", "2.2250738585072014e-308", 2.2250738585072014e-308},
      {"subnormal double kept", "1e-310", 1e-310},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.name);
    const double value = leadingNumber(c.text);
    EXPECT_EQ(value, c.expected);
    EXPECT_TRUE(std::isfinite(value));
  }
}

// EXPECT_EQ cannot tell -0.0 from 0.0, so the sign bit is read directly. The text -1e-400 belongs
// here because it shrinks to zero while carrying a minus sign.
TEST(LeadingNumber, ZeroIsNeverNegative) {
  for (const char* text : {"-0", "-0.000", "-1e-400", "- 0e5"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(std::signbit(leadingNumber(text)));
  }
}

// --- parseEntryText ---------------------------------------------------------

using Corners = std::vector<std::pair<double, double>>;

struct ParseCase {
  const char* name;
  std::string text;
  // In slot order, with corners[0] meant for slot 1; the size is also the expected point count.
  Corners corners;
};

TEST(ParseEntryText, ReadsOnePointPerLine) {
  // A line needs at least two characters to be a point, so ,5 gives (0, 5) while a lone 5 ends the
  // list. In the row that starts with a line feed, that character is taken as part of the first
  // line and then skipped as a blank, giving (1, 2). In the last row the line feed has no CR
  // before it, so the 1 is dropped, the line is left empty and no point is read.
  const ParseCase cases[] = {
      {"rectangle, last line without line feed",
       "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0",
       {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}},
      {"rectangle, last line with line feed",
       "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n",
       {{0, 0}, {2, 0}, {2, 1}, {0, 1}, {0, 0}}},
      {"missing comma, second comma, then an empty line ends the list",
       "1.5, -2\r\n12\r\n3,4,5\r\n\r\n7,8",
       {{1.5, -2}, {0, 12}, {3, 4}}},
      {"line feed without carriage return drops the character before it",
       "12,34\n56,78",
       {{12, 3}, {56, 78}}},
      {"empty text", "", {}},
      {"first line empty", "\r\n1,2\r\n3,4", {}},
      {"a one-character line ends the list", "1,2\r\n5\r\n3,4", {{1, 2}}},
      {"a one-character last line ends the list", "1,2\r\n5", {{1, 2}}},
      {"a two-character line is a point", ",5\r\n", {{0, 5}}},
      {"a two-character last line is a point", "1,2\r\n,5", {{1, 2}, {0, 5}}},
      {"line ending in a comma", "3,\r\n", {{3, 0}}},
      {"blanks around the numbers", " 1 , 2 \r\n", {{1, 2}}},
      {"letters give 0", "ab,cd\r\nx1,2y\r\n", {{0, 0}, {0, 2}}},
      {"a line's first character is never examined for a line feed",
       "\n1,2\r\n3,4",
       {{1, 2}, {3, 4}}},
      {"a lone line feed after the first character", "1\n2,3", {}},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    const ParseReport report = parseEntryText(c.text, job);
    // Stops the test on a wrong count, since the loop below would otherwise compare slots that
    // were not filled.
    ASSERT_EQ(report.pointCount, static_cast<std::int16_t>(c.corners.size()));
    EXPECT_EQ(job.pointCount, report.pointCount);
    EXPECT_EQ(report.linesLeftOut, 0U);
    for (std::size_t k = 0; k < c.corners.size(); ++k) {
      const int slot = static_cast<int>(k) + 1;
      SCOPED_TRACE(slot);
      EXPECT_EQ(job.points.cornerX[slot], c.corners[k].first);
      EXPECT_EQ(job.points.cornerY[slot], c.corners[k].second);
    }
  }
}

// Line k holds the value firstValue + k and its negative, so a slot's content shows which line
// filled it. For example, pointLines(2, 10) gives 10,-10 and 11,-11, each ended by CR LF.
std::string pointLines(int count, int firstValue = 1) {
  std::string text;
  for (int k = 0; k < count; ++k) {
    text += std::to_string(firstValue + k) + "," + std::to_string(-(firstValue + k)) + "\r\n";
  }
  return text;
}

TEST(ParseEntryText, LaterParseLeavesHigherSlotsAndOtherColumnsAlone) {
  JobState job;
  // Set before parsing, to show that a parse leaves this column alone.
  job.points.offsetX.set(1, 42);
  ASSERT_EQ(parseEntryText(pointLines(5, 10), job).pointCount, 5);
  // The first parse puts 10 to 14 into slots 1 to 5; this one puts 20 to 22 into slots 1 to 3.
  // Slots 4 and 5 therefore still hold 13 and 14, although the count is now 3.
  ASSERT_EQ(parseEntryText(pointLines(3, 20), job).pointCount, 3);

  EXPECT_EQ(job.points.cornerX[3], 22);
  EXPECT_EQ(job.points.cornerX[4], 13);
  EXPECT_EQ(job.points.cornerY[5], -14);
  // Slot 6 lies past the longest parse and slot 0 is no point, so neither may be marked as
  // written.
  EXPECT_FALSE(job.points.cornerX.written(6));
  EXPECT_EQ(job.points.offsetX[1], 42);
  EXPECT_FALSE(job.points.cutterX.written(1));
  EXPECT_FALSE(job.points.cornerX.written(0));
}

struct CapacityCase {
  const char* name;
  std::string text;
  std::int16_t pointCount;
  // Lines past the 200th point, up to the end of the text or the line that ends the list.
  std::size_t linesLeftOut;
};

TEST(ParseEntryText, ReadsAtMostTwoHundredPointsAndCountsTheRest) {
  const CapacityCase cases[] = {
      {"exactly 200 lines", pointLines(200), 200, 0},
      {"201 lines", pointLines(201), 200, 1},
      {"250 lines, the last without line feed", pointLines(249) + "250,-250", 200, 50},
      {"counting stops at a short line", pointLines(230) + "\r\n" + pointLines(40), 200, 30},
      {"counting stops at a one-character line", pointLines(205) + "7\r\n" + pointLines(3), 200, 5},
  };
  for (const CapacityCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    const ParseReport report = parseEntryText(c.text, job);
    EXPECT_EQ(report.pointCount, c.pointCount);
    EXPECT_EQ(job.pointCount, c.pointCount);
    EXPECT_EQ(report.linesLeftOut, c.linesLeftOut);
    EXPECT_EQ(job.points.cornerX[200], 200);
    EXPECT_EQ(job.points.cornerY[200], -200);
  }
}

// A position kept in 16 bits would overflow inside the first line. The blanks themselves are
// skipped, so that line still reads as (1, 2).
TEST(ParseEntryText, PositionsBeyondSixteenBitsWork) {
  // One line of 40,000 blanks puts every later line past position 32,767.
  const std::string padded = "1" + std::string(40'000, ' ') + ",2\r\n3,4\r\n5,6";
  JobState job;
  const ParseReport report = parseEntryText(padded, job);
  ASSERT_EQ(report.pointCount, 3);
  EXPECT_EQ(job.points.cornerX[1], 1);
  EXPECT_EQ(job.points.cornerY[1], 2);
  EXPECT_EQ(job.points.cornerX[3], 5);
  EXPECT_EQ(job.points.cornerY[3], 6);
}

TEST(ParseEntryText, TenMegabyteTextIsReadWhole) {
  std::string text;
  const std::string line = "123.456,-78.9\r\n";  // 15 characters
  // 10,000,000 / 15 is 666,666, and the added line takes the text just over ten megabytes, to
  // 10,000,005 characters.
  const std::size_t lines = 10'000'000 / line.size() + 1;
  text.reserve(lines * line.size());
  for (std::size_t k = 0; k < lines; ++k) text += line;

  JobState job;
  const ParseReport report = parseEntryText(text, job);
  EXPECT_EQ(report.pointCount, 200);
  // All 666,667 lines must be walked to the end, which gives 666,467 beyond the 200 points.
  EXPECT_EQ(report.linesLeftOut, lines - 200);
  EXPECT_EQ(job.points.cornerX[200], 123.456);
  EXPECT_EQ(job.points.cornerY[200], -78.9);
}

}  // namespace
}  // namespace vantrel
