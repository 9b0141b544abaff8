#include "output/cnc_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "output/golden_file.h"
#include "support/crlf_lines.h"
#include "support/recording_printer.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using output_test::goldenBytes;
using testing::computedJob;
using ::testing::ElementsAreArray;
using testing::onePointJob;
using testing::rectangleJob;
using testing::splitCrLfLines;

TEST(Cnc, RectangleOnEitherSideMatchesItsGoldenProgram) {
  struct Case {
    const char* name;
    std::int16_t side;
    const char* golden;
  };
  const Case cases[] = {
      {"offset left runs inside", kOffsetLeft, "rectangle_left.nc"},
      {"offset right runs outside", kOffsetRight, "rectangle_right.nc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = cncProgram(rectangleJob(c.side));
    EXPECT_EQ(text, goldenBytes(c.golden));
    EXPECT_EQ(splitCrLfLines(text).size(), 14u);
  }
}

TEST(Cnc, NoPointsGivesTheOpeningLinesThenTheClosingLines) {
  EXPECT_EQ(cncProgram(computedJob("")),
            "G20 G40 G80 G90\r\n"
            "G92 X0 Y0 Z0\r\n"
            "S1200\r\n"
            "G00 Z0.2\r\n"
            "M03 F15\r\n"
            "G00 Z 0.2\r\n"
            "G00 X0.0000 Y0.0000 Z 0.2\r\n"
            "M30\r\n");
}

TEST(Cnc, OnePointGetsTheRapidMoveAndOneCuttingMoveToItsToolCentre) {
  const std::vector<std::string> lines = splitCrLfLines(cncProgram(onePointJob(0.5, -0.00001)));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines[5], "G00 X0.5000 Y-0.0000 Z0.2");
  EXPECT_EQ(lines[6], "G01 X0.5000 Y-0.0000 Z-0.2");
  EXPECT_EQ(lines[7], "G00 Z 0.2");
}

TEST(Cnc, CoordinateWords) {
  struct Case {
    const char* name;
    double x, y;
    const char* cuttingMove;
  };
  const Case cases[] = {
      {"below one keeps its leading zero", 0.25, -0.25, "G01 X0.2500 Y-0.2500 Z-0.2"},
      {"zero and a tiny negative value", 0.0, -0.00001, "G01 X0.0000 Y-0.0000 Z-0.2"},
      {"rounds on the decimal digits", 2.00005, 12.34567, "G01 X2.0001 Y12.3457 Z-0.2"},
      {"more integer digits than the pattern", 1234.56789, -100.0,
       "G01 X1234.5679 Y-100.0000 Z-0.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(splitCrLfLines(cncProgram(onePointJob(c.x, c.y)))[6], c.cuttingMove);
  }
}

TEST(Cnc, UnitLineSpeedAndFeed) {
  struct Case {
    const char* name;
    std::int16_t metric;
    float speed, feed;
    const char* unitLine;
    const char* speedLine;
    const char* feedLine;
  };
  const Case cases[] = {
      {"inches", kFalse, 1200, 15, "G20 G40 G80 G90", "S1200", "M03 F15"},
      {"millimetre defaults", kTrue, 1200, 100, "G21 G40 G80 G90", "S1200", "M03 F100"},
      {"fractions in their shortest form", kFalse, 1500.5F, 12.5F, "G20 G40 G80 G90", "S1500.5",
       "M03 F12.5"},
      {"float digits, not the widened binary value", kFalse, 0.1F, 12.34F, "G20 G40 G80 G90",
       "S0.1", "M03 F12.34"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = rectangleJob();
    job.metric = c.metric;
    job.spindleSpeed = c.speed;
    job.feedRate = c.feed;
    const std::vector<std::string> lines = splitCrLfLines(cncProgram(job));
    ASSERT_EQ(lines.size(), 14u);
    EXPECT_EQ(lines[0], c.unitLine);
    EXPECT_EQ(lines[2], c.speedLine);
    EXPECT_EQ(lines[4], c.feedLine);
  }
}

TEST(Cnc, MillimetresChangeOnlyTheUnitLine) {
  JobState job = rectangleJob();
  const std::vector<std::string> inches = splitCrLfLines(cncProgram(job));
  job.metric = kTrue;
  const std::vector<std::string> millimetres = splitCrLfLines(cncProgram(job));
  ASSERT_EQ(millimetres.size(), inches.size());
  EXPECT_EQ(millimetres[0], "G21 G40 G80 G90");
  EXPECT_THAT(std::vector<std::string>(millimetres.begin() + 1, millimetres.end()),
              ElementsAreArray(inches.begin() + 1, inches.end()));
}

TEST(CncFileBytes, IsTheTextFollowedByOneEmptyLine) {
  const std::string text = cncProgram(rectangleJob());
  const std::string bytes = cncFileBytes(text);
  EXPECT_EQ(bytes, text + "\r\n");
  EXPECT_TRUE(bytes.ends_with("M30\r\n\r\n"));
}

TEST(PrintCncProgram, SetsTheSizeOnlyThenPrintsTheProgramLinesThenEndsTheDocument) {
  const std::string text = cncProgram(rectangleJob());
  RecordingPrinter printer;

  const Status status = printCncProgram(text, printer);

  EXPECT_TRUE(status.ok());
  std::vector<PrinterCall> expected = {PrinterCall::size(14)};
  for (const std::string& line : splitCrLfLines(goldenBytes("rectangle_left.nc"))) {
    expected.push_back(PrinterCall::line(line));
  }
  expected.push_back(PrinterCall::end());
  EXPECT_THAT(printer.calls(), ElementsAreArray(expected));
}

TEST(PrintCncProgram, TextIsCutIntoPrintedLinesAtEachLineEnd) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"final line end adds no empty line", "A\r\nB\r\n", {"A", "B"}},
      {"an empty line inside is printed", "A\r\n\r\nB\r\n", {"A", "", "B"}},
      {"an empty last line is printed", "A\r\n\r\n", {"A", ""}},
      {"a last line without its line end is printed", "A\r\nB", {"A", "B"}},
      {"an empty text prints one empty line", "", {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingPrinter printer;
    EXPECT_TRUE(printCncProgram(c.text, printer).ok());
    EXPECT_THAT(printer.printedLines(), ElementsAreArray(c.lines));
  }
}

TEST(PrintCncProgram, FailureToEndTheDocumentIsReturned) {
  RecordingPrinter printer;
  printer.failEndDocument("the printer reported an error: out of paper");

  const Status status = printCncProgram(cncProgram(rectangleJob()), printer);

  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "the printer reported an error: out of paper");
  EXPECT_EQ(printer.calls().back(), PrinterCall::end());
}

}  // namespace
}  // namespace vantrel
