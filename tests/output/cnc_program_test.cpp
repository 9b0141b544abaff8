// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cnc_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "job/machining_settings.h"
#include "output/golden_file.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/recording_printer.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using output_test::goldenBytes;
using testing::computedJob;
using ::testing::ElementsAreArray;
using testing::kRectangleEntry;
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

/// A job whose corners and tool centres are the given points (no offset
/// computation runs), with the start-up settings in `metric` units and the given
/// Z settings.
JobState pathJob(std::vector<std::pair<double, double>> centres, std::int16_t metric,
                 const MachiningSettings& settings) {
  JobState job;
  applyStartUpDefaults(job);
  job.metric = metric;
  if (metric == kTrue) job.feedRate = 100;
  job.machining = settings;
  job.pointCount = static_cast<std::int16_t>(centres.size());
  for (int i = 1; i <= job.pointCount; ++i) {
    const auto [x, y] = centres[static_cast<std::size_t>(i - 1)];
    job.points.cornerX.set(i, x);
    job.points.cornerY.set(i, y);
    job.points.cutterX.set(i, x);
    job.points.cutterY.set(i, y);
  }
  return job;
}

TEST(Cnc, PassesAtEachLevel) {
  struct Case {
    const char* name;
    JobState job;
    std::string program;
  };
  const Case cases[] = {
      {"open path, inches: retract and return above the first centre before each pass",
       pathJob({{0.25, 0.25}, {1.75, 0.25}}, kFalse, {0.3F, 0.25F, 0.1F, 0}),
       "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.25\r\nM03 F15\r\n"
       "G00 X0.2500 Y0.2500 Z0.25\r\n"
       "G01 X0.2500 Y0.2500 Z-0.1\r\nG01 X1.7500 Y0.2500 Z-0.1\r\n"
       "G00 Z0.25\r\nG00 X0.2500 Y0.2500 Z0.25\r\n"
       "G01 X0.2500 Y0.2500 Z-0.2\r\nG01 X1.7500 Y0.2500 Z-0.2\r\n"
       "G00 Z0.25\r\nG00 X0.2500 Y0.2500 Z0.25\r\n"
       "G01 X0.2500 Y0.2500 Z-0.3\r\nG01 X1.7500 Y0.2500 Z-0.3\r\n"
       "G00 Z 0.25\r\nG00 X0.0000 Y0.0000 Z 0.25\r\nM30\r\n"},
      {"open path with a plunge feed: each plunge names it, the next move the feed",
       pathJob({{0.25, 0.25}, {1.75, 0.25}, {1.75, 0.75}}, kFalse, {0.2F, 0.2F, 0.1F, 5}),
       "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.2\r\nM03 F15\r\n"
       "G00 X0.2500 Y0.2500 Z0.2\r\n"
       "G01 X0.2500 Y0.2500 Z-0.1 F5\r\nG01 X1.7500 Y0.2500 Z-0.1 F15\r\n"
       "G01 X1.7500 Y0.7500 Z-0.1\r\n"
       "G00 Z0.2\r\nG00 X0.2500 Y0.2500 Z0.2\r\n"
       "G01 X0.2500 Y0.2500 Z-0.2 F5\r\nG01 X1.7500 Y0.2500 Z-0.2 F15\r\n"
       "G01 X1.7500 Y0.7500 Z-0.2\r\n"
       "G00 Z 0.2\r\nG00 X0.0000 Y0.0000 Z 0.2\r\nM30\r\n"},
      {"closed path, millimetres: the next pass plunges where the last one ended",
       pathJob({{0, 0}, {10, 0}, {0, 10}, {0, 0}}, kTrue, {7.62F, 5, 2.54F, 30}),
       "G21 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z5\r\nM03 F100\r\n"
       "G00 X0.0000 Y0.0000 Z5\r\n"
       "G01 X0.0000 Y0.0000 Z-2.54 F30\r\nG01 X10.0000 Y0.0000 Z-2.54 F100\r\n"
       "G01 X0.0000 Y10.0000 Z-2.54\r\nG01 X0.0000 Y0.0000 Z-2.54\r\n"
       "G01 X0.0000 Y0.0000 Z-5.08 F30\r\nG01 X10.0000 Y0.0000 Z-5.08 F100\r\n"
       "G01 X0.0000 Y10.0000 Z-5.08\r\nG01 X0.0000 Y0.0000 Z-5.08\r\n"
       "G01 X0.0000 Y0.0000 Z-7.62 F30\r\nG01 X10.0000 Y0.0000 Z-7.62 F100\r\n"
       "G01 X0.0000 Y10.0000 Z-7.62\r\nG01 X0.0000 Y0.0000 Z-7.62\r\n"
       "G00 Z 5\r\nG00 X0.0000 Y0.0000 Z 5\r\nM30\r\n"},
      {"one point: one plunge per level where the tool stands",
       pathJob({{1, 2}}, kTrue, {6, 5, 2, 0}),
       "G21 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z5\r\nM03 F100\r\n"
       "G00 X1.0000 Y2.0000 Z5\r\nG01 X1.0000 Y2.0000 Z-2\r\nG01 X1.0000 Y2.0000 Z-4\r\n"
       "G01 X1.0000 Y2.0000 Z-6\r\n"
       "G00 Z 5\r\nG00 X0.0000 Y0.0000 Z 5\r\nM30\r\n"},
      {"an air cut above the work in one pass, a pass depth below the depth ignored",
       pathJob({{0, 0}, {1, 0}}, kFalse, {-0.5F, 0.75F, 0.1F, 0}),
       "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.75\r\nM03 F15\r\n"
       "G00 X0.0000 Y0.0000 Z0.75\r\nG01 X0.0000 Y0.0000 Z0.5\r\nG01 X1.0000 Y0.0000 Z0.5\r\n"
       "G00 Z 0.75\r\nG00 X0.0000 Y0.0000 Z 0.75\r\nM30\r\n"},
      {"no points: only the clearance height shows", pathJob({}, kFalse, {0.3F, 1.5F, 0.1F, 5}),
       "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z1.5\r\nM03 F15\r\n"
       "G00 Z 1.5\r\nG00 X0.0000 Y0.0000 Z 1.5\r\nM30\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(cncProgram(c.job), c.program);
  }
}

TEST(Cnc, ClosedCornersWithToolCentresThatDoNotMeetAreCutAsAnOpenPath) {
  // Tool centres as they stood before the last corner was moved: the tool is not
  // above the first centre at the end of a pass, so it must not feed across.
  JobState job = pathJob({{0, 0}, {1, 0}, {0, 0}}, kFalse, {0.2F, 0.2F, 0.1F, 0});
  job.points.cutterX.set(3, 0.5);
  const std::vector<std::string> lines = splitCrLfLines(cncProgram(job));
  ASSERT_EQ(lines.size(), 17u);
  EXPECT_EQ(lines[8], "G01 X0.5000 Y0.0000 Z-0.1");
  EXPECT_EQ(lines[9], "G00 Z0.2");
  EXPECT_EQ(lines[10], "G00 X0.0000 Y0.0000 Z0.2");
  EXPECT_EQ(lines[11], "G01 X0.0000 Y0.0000 Z-0.2");
}

TEST(Cnc, ComputedRectangleInPassesRunsEachPassOverTheGoldenMoves) {
  for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
    SCOPED_TRACE(side);
    const std::vector<std::string> golden = splitCrLfLines(
        goldenBytes(side == kOffsetLeft ? "rectangle_left.nc" : "rectangle_right.nc"));
    JobState job = computedJob(kRectangleEntry, side);
    job.machining.passDepth = 0.1F;
    job.machining.cutDepth = 0.3F;
    const std::vector<std::string> lines = splitCrLfLines(cncProgram(job));
    // The golden program's five lines of the pass, once per level, with no
    // retract between them: the rectangle is closed.
    ASSERT_EQ(lines.size(), golden.size() + 2 * 5);
    EXPECT_THAT(std::vector<std::string>(lines.begin(), lines.begin() + 6),
                ElementsAreArray(golden.begin(), golden.begin() + 6));
    for (int pass = 0; pass < 3; ++pass) {
      const std::string z = pass == 0 ? " Z-0.1" : pass == 1 ? " Z-0.2" : " Z-0.3";
      for (int i = 0; i < 5; ++i) {
        std::string expected = golden[static_cast<std::size_t>(6 + i)];
        expected.replace(expected.find(" Z-0.2"), 6, z);
        EXPECT_EQ(lines[static_cast<std::size_t>(6 + 5 * pass + i)], expected);
      }
    }
    EXPECT_THAT(std::vector<std::string>(lines.end() - 3, lines.end()),
                ElementsAreArray(golden.end() - 3, golden.end()));
  }
}

// The shared readers of every output, which the window and fuzz tests use, read
// jobs in passes too; and they catch a pass that is left out.
TEST(Cnc, OutputReadersTakeJobsInPasses) {
  const MachiningSettings settings[] = {
      {}, {0.3F, 0.25F, 0.1F, 5}, {1, 0.2F, 0.3F, 0}, {-0.5F, 0.75F, 0, 0}, {0.2F, 0.2F, 0, 7.5F}};
  for (const char* entry : {"0,0\r\n2,0\r\n2,1\r\n", "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n", ""}) {
    for (const MachiningSettings& z : settings) {
      SCOPED_TRACE(std::string(entry) + " cut " + std::to_string(z.cutDepth));
      JobState job = computedJob(entry);
      job.machining = z;
      EXPECT_EQ(testing::outputsFault(job), "");
    }
  }
  JobState job = computedJob(kRectangleEntry);
  job.machining.cutDepth = 0.3F;
  job.machining.passDepth = 0.1F;
  std::string program = cncProgram(job);
  EXPECT_EQ(testing::programFault(job, program), "");
  job.machining.passDepth = 0.15F;
  EXPECT_NE(testing::programFault(job, program), "");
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
