// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/cnc_program.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/job_tool_path.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "output/golden_file.h"
#include "output/program_check.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/program_moves.h"
#include "support/recording_printer.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>
#endif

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
    // The comparison covers every byte, including the CR LF line ends and the blanks inside the
    // closing lines.
    EXPECT_EQ(text, goldenBytes(c.golden));
    // The 14 lines are five opening lines, the rapid move to the first tool centre, five cutting
    // moves (the closed rectangle returns to its first corner) and three closing lines.
    EXPECT_EQ(splitCrLfLines(text).size(), 14u);
  }
}

TEST(Cnc, NoPointsGivesTheOpeningLinesThenTheClosingLines) {
  // Without points both the rapid move and the cutting moves are missing. The clearance height is
  // spelled in two ways: "Z0.2" in the opening and "Z 0.2" with a blank in the closing lines, and
  // both spellings have to be kept.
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
  // The tiny negative Y rounds to zero but keeps its minus sign. The count of 10 is five opening
  // lines, one rapid move, one cutting move and three closing lines.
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
    // Index 6 is the first cutting move: five opening lines and the rapid move come before it.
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
  // Speed and feed are written with the digits of a float. Widened to double, 12.34F would read
  // 12.3400001525879.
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
    // Each case starts from a new job, so no unit, speed or feed carries over from the case
    // before.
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
  // Only the flag changes, after the job has been computed. Coordinates, heights, speed and feed
  // are written as stored and never converted, so just G20 becomes G21.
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
  // Between passes an open path goes up to the clearance height and back above its first centre. A
  // closed path, or a single point, already ends there and plunges straight on. With a plunge feed
  // of 5, the plunge carries F5 and the next move F15 to bring the normal feed back; later moves
  // need no F word because the feed stays in force. With a plunge feed of 0 no cutting move names
  // a feed. A depth of -0.5 gives Z0.5, and its pass depth has no effect.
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
  // Corner 3 still equals corner 1, but its tool centre is now at 0.5,0 instead of 0,0. Whether
  // the path counts as closed must therefore depend on the tool centres.
  job.points.cutterX.set(3, 0.5);
  const std::vector<std::string> lines = splitCrLfLines(cncProgram(job));
  // The 17 lines are six up to the rapid move, three moves of the first pass, a retract and a
  // return, three moves of the second pass and three closing lines.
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

/// A square of side `side` from (x, y), counter-clockwise.
Contour square(double x, double y, double side) {
  return testing::ContourDrawing(x, y)
      .lineTo(x + side, y)
      .lineTo(x + side, y + side)
      .lineTo(x, y + side)
      .close()
      .contour();
}

/// A job of `contours` (millimetres, a 6 mm tool) with the Z settings and lead of `settings`.
JobState partJob(std::vector<Contour> contours, const MachiningSettings& settings,
                 std::vector<std::optional<ContourCut>> cuts = {}) {
  JobState job = testing::contourJob(std::move(contours));
  job.machining = settings;
  job.contourCuts = std::move(cuts);
  return job;
}

// A part of contours: each cut entered by a rapid at the clearance height over
// its first point, plunged, cut in every pass and left at the clearance height
// before the next; a closed tool path without a lead goes down to the next
// level where it stands, anything else retracts and returns.
TEST(Cnc, PartsOfContoursCutEveryCutInItsPasses) {
  const std::string setUp = "G21 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z5\r\nM03 F15\r\n";
  const std::string closing = "G00 Z 5\r\nG00 X0.0000 Y0.0000 Z 5\r\nM30\r\n";
  // The square from the origin cut outside at the level `z`, from (0, -3).
  auto squarePass = [](const std::string& z) {
    return "G01 X10.0000 Y-3.0000 " + z + "\r\nG03 X13.0000 Y0.0000 " + z +
           " I0.0000 J3.0000\r\nG01 X13.0000 Y10.0000 " + z + "\r\nG03 X10.0000 Y13.0000 " + z +
           " I-3.0000 J0.0000\r\nG01 X0.0000 Y13.0000 " + z + "\r\nG03 X-3.0000 Y10.0000 " + z +
           " I0.0000 J-3.0000\r\nG01 X-3.0000 Y0.0000 " + z + "\r\nG03 X0.0000 Y-3.0000 " + z +
           " I3.0000 J0.0000\r\n";
  };
  struct Case {
    const char* name;
    JobState job;
    std::string program;
  };
  const Case cases[] = {
      {"a closed contour without a lead plunges to the next level where it stands",
       partJob({square(0, 0, 10)}, {4, 5, 2, 0}),
       setUp + "G00 X0.0000 Y-3.0000 Z5\r\nG01 X0.0000 Y-3.0000 Z-2\r\n" + squarePass("Z-2") +
           "G01 X0.0000 Y-3.0000 Z-4\r\n" + squarePass("Z-4") + closing},
      {"a closed contour with a lead retracts and returns over the lead-in point",
       partJob({square(0, 0, 10)}, {4, 5, 2, 0, CornerStyle::Sharp, 2}),
       setUp +
           "G00 X0.0000 Y-5.0000 Z5\r\nG01 X0.0000 Y-5.0000 Z-2\r\nG01 X0.0000 Y-3.0000 Z-2\r\n" +
           squarePass("Z-2") + "G01 X0.0000 Y-5.0000 Z-2\r\nG00 Z5\r\n" +
           "G00 X0.0000 Y-5.0000 Z5\r\nG01 X0.0000 Y-5.0000 Z-4\r\nG01 X0.0000 Y-3.0000 Z-4\r\n" +
           squarePass("Z-4") + "G01 X0.0000 Y-5.0000 Z-4\r\n" + closing},
      {"an open contour on the line retracts and returns over its start",
       partJob({testing::ContourDrawing(0, 0).lineTo(10, 0).lineTo(10, 10).contour()},
               {4, 5, 2, 0}),
       setUp +
           "G00 X0.0000 Y0.0000 Z5\r\nG01 X0.0000 Y0.0000 Z-2\r\nG01 X10.0000 Y0.0000 Z-2\r\n"
           "G01 X10.0000 Y10.0000 Z-2\r\nG00 Z5\r\n"
           "G00 X0.0000 Y0.0000 Z5\r\nG01 X0.0000 Y0.0000 Z-4\r\nG01 X10.0000 Y0.0000 Z-4\r\n"
           "G01 X10.0000 Y10.0000 Z-4\r\n" +
           closing},
      {"two contours with a plunge feed: a retract between the cuts, each plunge at its feed",
       partJob({square(0, 0, 10), square(30, 0, 10)}, {2, 5, 0, 30}),
       setUp + "G00 X0.0000 Y-3.0000 Z5\r\nG01 X0.0000 Y-3.0000 Z-2 F30\r\n" +
           "G01 X10.0000 Y-3.0000 Z-2 F15\r\n" +
           squarePass("Z-2").substr(squarePass("Z-2").find('\n') + 1) +
           "G00 Z5\r\nG00 X30.0000 Y-3.0000 Z5\r\nG01 X30.0000 Y-3.0000 Z-2 F30\r\n"
           "G01 X40.0000 Y-3.0000 Z-2 F15\r\nG03 X43.0000 Y0.0000 Z-2 I0.0000 J3.0000\r\n"
           "G01 X43.0000 Y10.0000 Z-2\r\nG03 X40.0000 Y13.0000 Z-2 I-3.0000 J0.0000\r\n"
           "G01 X30.0000 Y13.0000 Z-2\r\nG03 X27.0000 Y10.0000 Z-2 I0.0000 J-3.0000\r\n"
           "G01 X27.0000 Y0.0000 Z-2\r\nG03 X30.0000 Y-3.0000 Z-2 I3.0000 J0.0000\r\n" +
           closing},
      {"no contour cut: the set-up and closing lines only",
       partJob({square(0, 0, 10), square(30, 0, 10)}, {4, 5, 2, 0},
               {ContourCut::Off, ContourCut::Off}),
       setUp + closing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string program = cncProgram(c.job);
    EXPECT_EQ(program, c.program);
    EXPECT_EQ(testing::programFault(c.job, program), "");
  }
}

// The shared program reader tells a part's program from one that leaves out the
// retract between two cuts or cuts a contour's passes differently.
TEST(Cnc, ProgramReaderCatchesAPartProgramThatLeavesOutTheRetractBetweenCuts) {
  const JobState job = partJob({square(0, 0, 10), square(30, 0, 10)}, {4, 5, 2, 0});
  const std::string program = cncProgram(job);
  ASSERT_EQ(testing::programFault(job, program), "");
  std::string withoutRetract = program;
  const std::size_t second = withoutRetract.find("G00 Z5\r\nG00 X30.0000");
  ASSERT_NE(second, std::string::npos);
  withoutRetract.erase(second, 8);
  EXPECT_NE(testing::programFault(job, withoutRetract), "");
  JobState deeper = job;
  deeper.machining.passDepth = 1;
  EXPECT_NE(testing::programFault(deeper, program), "");
}

#ifdef VANTREL_HAVE_GEOS

/// GEOS's round buffer of the area closed contours enclose, and the distance
/// from points to its rings, for one test.
class GeosBuffers {
 public:
  GeosBuffers() : context_(GEOS_init_r()) {}
  ~GeosBuffers() { GEOS_finish_r(context_); }
  GeosBuffers(const GeosBuffers&) = delete;
  GeosBuffers& operator=(const GeosBuffers&) = delete;

  /// The rings of the area `contour` encloses (given in chords `chord` off its
  /// arcs), grown by `width` or shrunk by -`width`, its joins round.
  std::vector<testing::Polyline> rings(const Contour& contour, double width, double chord) const {
    GEOSGeometry* area = GEOSGeom_createPolygon_r(
        context_, GEOSGeom_createLinearRing_r(context_, sequence(testing::chorded(contour, chord))),
        nullptr, 0);
    GEOSBufferParams* params = GEOSBufferParams_create_r(context_);
    GEOSBufferParams_setQuadrantSegments_r(context_, params, kQuadrantSegments);
    GEOSBufferParams_setJoinStyle_r(context_, params, GEOSBUF_JOIN_ROUND);
    GEOSGeometry* grown = GEOSBufferWithParams_r(context_, area, params, width);
    GEOSBufferParams_destroy_r(context_, params);
    std::vector<testing::Polyline> out;
    for (int k = 0; k < GEOSGetNumGeometries_r(context_, grown); ++k) {
      const GEOSGeometry* part = GEOSGetGeometryN_r(context_, grown, k);
      if (GEOSisEmpty_r(context_, part) != 0) continue;
      out.push_back(points(GEOSGetExteriorRing_r(context_, part)));
      for (int h = 0; h < GEOSGetNumInteriorRings_r(context_, part); ++h) {
        out.push_back(points(GEOSGetInteriorRingN_r(context_, part, h)));
      }
    }
    GEOSGeom_destroy_r(context_, grown);
    GEOSGeom_destroy_r(context_, area);
    return out;
  }

  /// The largest distance from any of `from` to the lines through `to`.
  double farthest(const std::vector<testing::Polyline>& from,
                  const std::vector<testing::Polyline>& to) const {
    std::vector<GEOSGeometry*> lines;
    for (const testing::Polyline& p : to) {
      lines.push_back(GEOSGeom_createLineString_r(context_, sequence(p)));
    }
    GEOSGeometry* target = GEOSGeom_createCollection_r(context_, GEOS_MULTILINESTRING, lines.data(),
                                                       static_cast<unsigned>(lines.size()));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context_, target);
    double worst = 0;
    for (const testing::Polyline& polyline : from) {
      for (const PlanePoint& p : polyline) {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context_, p.x, p.y);
        double d = 0;
        GEOSPreparedDistance_r(context_, prepared, point, &d);
        worst = std::max(worst, d);
        GEOSGeom_destroy_r(context_, point);
      }
    }
    GEOSPreparedGeom_destroy_r(context_, prepared);
    GEOSGeom_destroy_r(context_, target);
    return worst;
  }

  /// Chords of GEOS's round joins: a quarter turn in this many.
  static constexpr int kQuadrantSegments = 256;

 private:
  GEOSCoordSequence* sequence(const testing::Polyline& points) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(context_, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) {
      GEOSCoordSeq_setXY_r(context_, s, i, points[i].x, points[i].y);
    }
    return s;
  }
  testing::Polyline points(const GEOSGeometry* line) const {
    const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(context_, line);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(context_, s, &size);
    testing::Polyline out(size);
    for (unsigned i = 0; i < size; ++i) GEOSCoordSeq_getXY_r(context_, s, i, &out[i].x, &out[i].y);
    return out;
  }

  GEOSContextHandle_t context_;
};

/// A GEOS ring in steps of at most `step`, so a distance to it sees between its vertices.
testing::Polyline inSteps(const testing::Polyline& ring, double step) {
  testing::Polyline out{ring.front()};
  for (std::size_t k = 1; k < ring.size(); ++k) {
    const PlanePoint a = ring[k - 1], b = ring[k];
    const int steps =
        std::max(1, static_cast<int>(std::ceil(std::hypot(b.x - a.x, b.y - a.y) / step)));
    for (int s = 1; s <= steps; ++s) {
      const double t = static_cast<double>(s) / steps;
      out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
  }
  return out;
}

// Whole parts read back from their programs: at the last level each cut, its
// arcs sampled finely, lies on GEOS's round buffer of one contour of the part,
// grown for a contour cut outside and shrunk for a hole, within a millionth of
// the part's size both ways; every contour is cut once, holes before the
// outline that holds them, and the arcs of the tool paths are G02/G03 moves,
// not chords.
TEST(Cnc, ProgramsOfWholePartsCutOnGeossBufferOfEachContour) {
  const double r = 3;  // the 6 mm tool of a part's job
  struct Case {
    const char* name;
    std::vector<Contour> part;
    std::vector<double> widths;  ///< GEOS's buffer width of each contour: + outside, - inside
    std::vector<std::size_t> movesOfEach;  ///< the moves of each contour's cut at a level
    std::vector<std::size_t> arcsOfEach;   ///< of them, the arcs
  };
  const Case cases[] = {
      {"a plate with four holes and a slot: the holes and slot inside, the plate outside",
       testing::plateWithHolesAndSlot(),
       {r, -r, -r, -r, -r, -r},
       {8, 2, 2, 2, 2, 4},
       {4, 2, 2, 2, 2, 2}},
      {"three quarters of a disc: an arc of 270 degrees, two outside corners rounded",
       {testing::ContourDrawing(10, 0).arcTo(0, -10, 0, 0, false).lineTo(0, 0).close().contour()},
       {r},
       {5},
       {3}},
  };
  const GeosBuffers geos;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = partJob(c.part, {6, 5, 2, 0});
    const std::string program = cncProgram(job);
    ASSERT_EQ(testing::programFault(job, program), "");
    const testing::ProgramReading reading = testing::readProgramMoves(program);
    ASSERT_EQ(reading.fault, "");
    const std::vector<std::vector<testing::ProgramMove>> runs =
        testing::runsAtLevel(reading.moves, -6);
    ASSERT_EQ(runs.size(), c.part.size());

    const double size = testing::sizeOf(testing::chorded(c.part[0], 1e-3));
    const double contourChord = 1e-6 * size;
    const double joinChord =
        r * (1 - std::cos(std::numbers::pi / (4 * GeosBuffers::kQuadrantSegments)));
    const double tolerance = 1e-6 * size + contourChord + joinChord;
    std::vector<std::vector<testing::Polyline>> buffers;
    for (std::size_t k = 0; k < c.part.size(); ++k) {
      buffers.push_back(geos.rings(c.part[k], c.widths[k], contourChord));
      for (testing::Polyline& ring : buffers.back()) ring = inSteps(ring, size / 400);
    }
    std::vector<std::size_t> cutOrder;
    for (const std::vector<testing::ProgramMove>& run : runs) {
      const std::vector<testing::Polyline> ours{testing::pointsAlong(run, 1e-9 * size)};
      // The contour whose buffer the run lies on.
      std::size_t nearest = 0;
      double nearestDistance = INFINITY;
      for (std::size_t k = 0; k < buffers.size(); ++k) {
        const double d = geos.farthest(ours, buffers[k]);
        if (d < nearestDistance) {
          nearestDistance = d;
          nearest = k;
        }
      }
      SCOPED_TRACE("the cut of contour " + std::to_string(nearest) + " as the part lists them");
      cutOrder.push_back(nearest);
      EXPECT_LT(nearestDistance, tolerance);
      EXPECT_LT(geos.farthest(buffers[nearest], ours), tolerance);
      EXPECT_EQ(run.size(), c.movesOfEach[nearest]);
      EXPECT_EQ(std::count_if(run.begin(), run.end(),
                              [](const testing::ProgramMove& m) { return m.isArc(); }),
                static_cast<std::ptrdiff_t>(c.arcsOfEach[nearest]));
    }
    std::vector<std::size_t> eachOnce = cutOrder;
    std::sort(eachOnce.begin(), eachOnce.end());
    EXPECT_TRUE(std::adjacent_find(eachOnce.begin(), eachOnce.end()) == eachOnce.end())
        << "a contour is cut twice";
    EXPECT_EQ(cutOrder.back(), 0U) << "the outline is cut last";
  }
}

#endif

TEST(CncFileBytes, IsTheTextFollowedByOneEmptyLine) {
  const std::string text = cncProgram(rectangleJob());
  const std::string bytes = cncFileBytes(text);
  // The program text already ends with a line end, so the added one makes an empty last line in
  // the file.
  EXPECT_EQ(bytes, text + "\r\n");
  EXPECT_TRUE(bytes.ends_with("M30\r\n\r\n"));
}

TEST(PrintCncProgram, SetsTheSizeOnlyThenPrintsTheProgramLinesThenEndsTheDocument) {
  const std::string text = cncProgram(rectangleJob());
  RecordingPrinter printer;

  const Status status = printCncProgram(text, printer);

  EXPECT_TRUE(status.ok());
  // The whole sequence of calls is compared, so any additional printer call before, between or
  // after the lines would fail the test. The 14 here is the size passed to the printer, not the
  // number of program lines.
  std::vector<PrinterCall> expected = {PrinterCall::size(14)};
  // The expected lines come from the golden file and not from the text being printed, so a mistake
  // in cutting that text into lines can't hide in the expectation.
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
  // A line end closes a line and doesn't open a new one, so "A" with one line end prints one line
  // and with two prints "A" and an empty line. The empty text is the exception: it still prints
  // one empty line.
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
  // The printer is told in advance to fail at the end of the document, after the lines have been
  // accepted.
  printer.failEndDocument("the printer reported an error: out of paper");

  const Status status = printCncProgram(cncProgram(rectangleJob()), printer);

  EXPECT_FALSE(status.ok());
  // The printer's own message has to arrive unchanged, so the caller can show the actual cause.
  EXPECT_EQ(status.error(), "the printer reported an error: out of paper");
  // Ending the document is attempted once the lines are out, and nothing more is sent to the
  // printer after it fails.
  EXPECT_EQ(printer.calls().back(), PrinterCall::end());
}

/// The lines of `program` that move the tool at the feed (G01, G02, G03).
std::vector<std::string> feedLines(const std::string& program) {
  std::vector<std::string> lines;
  for (const std::string& line : splitCrLfLines(program)) {
    if (line.starts_with("G01") || line.starts_with("G02") || line.starts_with("G03")) {
      lines.push_back(line);
    }
  }
  return lines;
}

/// `line` with every "-0.0000" word written "0.0000", as a controller reads it.
std::string unsignedZeros(std::string line) {
  for (std::size_t at = line.find("-0.0000"); at != std::string::npos; at = line.find("-0.0000")) {
    line.erase(at, 1);
  }
  return line;
}

// A grbl or LinuxCNC program sets every mode its moves rely on, names the job in
// comments a controller takes, works on G54 with no G92, waits for the spindle,
// cuts the classic program's moves without a "-0.0000" or a move to where the
// tool stands, and ends above the work with spindle and coolant off.
TEST(CncControllers, ProgramsForGrblAndLinuxCncAreCompleteAndCutTheClassicMoves) {
  for (const testing::SampleJob& sample : testing::controllerSampleJobs()) {
    for (const ControllerProfile controller :
         {ControllerProfile::Grbl, ControllerProfile::LinuxCnc}) {
      SCOPED_TRACE(sample.name + ", " + std::string(controllerName(controller).word));
      const JobState& job = sample.job;
      const std::string program = cncProgram(job, controller, "plate (copy).scb");
      const std::vector<std::string> lines = splitCrLfLines(program);
      ASSERT_GT(lines.size(), 12U);
      EXPECT_TRUE(checkProgram(program).empty()) << program;
      EXPECT_EQ(lines[0], "(Job: plate [copy].scb)");
      for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(lines[i].starts_with("(") && lines[i].ends_with(")")) << lines[i];
        EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '('), 1) << lines[i];
        EXPECT_LE(lines[i].size(), kGrblLineLimit) << lines[i];
      }
      EXPECT_EQ(lines[4], job.isMetric() ? "G17 G21 G40 G49 G80 G90 G91.1 G94"
                                         : "G17 G20 G40 G49 G80 G90 G91.1 G94");
      EXPECT_EQ(lines[5], "G54");
      EXPECT_EQ(program.find("G92"), std::string::npos);
      EXPECT_EQ(program.find("-0.0000"), std::string::npos);
      EXPECT_EQ(program.find("Z "), std::string::npos);
      const auto spindle = std::find(lines.begin(), lines.end(), "S1200 M03");
      ASSERT_NE(spindle, lines.end());
      EXPECT_EQ(*std::next(spindle), "G04 P2");
      const std::string clearance = "G00 Z" + generalText(job.machining.clearance);
      EXPECT_THAT(std::vector<std::string>(lines.end() - 4, lines.end()),
                  ElementsAreArray(
                      {clearance, std::string("M05"), std::string("M09"), std::string("M30")}));

      // No move goes to where the tool already stands. Where it stands across is
      // known from the first move across on (the reader starts at the origin,
      // where the tool need not be).
      const testing::ProgramReading reading = testing::readProgramMoves(program);
      ASSERT_TRUE(reading.fault.empty()) << reading.fault;
      for (std::size_t i = 2; i < reading.moves.size(); ++i) {
        const testing::ProgramMove& m = reading.moves[i];
        EXPECT_FALSE(m.from.x == m.to.x && m.from.y == m.to.y && m.fromZ == m.toZ)
            << "move " << i << " stays at X" << m.to.x << " Y" << m.to.y << " Z" << m.toZ;
      }
      // The cuts are the classic program's, each written once.
      std::vector<std::string> classic;
      for (const std::string& line : feedLines(cncProgram(job))) {
        std::string tidy = unsignedZeros(line);
        if (classic.empty() || classic.back() != tidy) classic.push_back(std::move(tidy));
      }
      EXPECT_EQ(feedLines(program), classic);
    }
  }
}

// The tool change, the spin-up and the coolant follow their settings and the
// controller; the classic program has no words for them and stays as it is.
TEST(CncControllers, ToolChangeSpinUpAndCoolantFollowTheirSettings) {
  struct Case {
    const char* name;
    ControllerProfile controller;
    float toolNumber, spinUpSeconds;
    Coolant coolant;
    std::vector<std::string> setUp;  ///< the lines from G54 to the first move across
  };
  const Case cases[] = {
      {"grbl at the defaults",
       ControllerProfile::Grbl,
       0,
       2,
       Coolant::Off,
       {"G54", "G00 Z0.2", "S1200 M03", "G04 P2", "F15"}},
      {"grbl, tool 3, mist, no wait",
       ControllerProfile::Grbl,
       3,
       0,
       Coolant::Mist,
       {"G54", "T3 M06", "G00 Z0.2", "S1200 M03", "M07", "F15"}},
      {"LinuxCNC, tool 12 with its length, flood, 1.5 s",
       ControllerProfile::LinuxCnc,
       12,
       1.5F,
       Coolant::Flood,
       {"G54", "T12 M06", "G43 H12", "G00 Z0.2", "S1200 M03", "G04 P1.5", "M08", "F15"}},
  };
  const std::string classicAtDefaults = cncProgram(rectangleJob());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = rectangleJob();
    job.machining.toolNumber = c.toolNumber;
    job.machining.spinUpSeconds = c.spinUpSeconds;
    job.machining.coolant = c.coolant;
    const std::vector<std::string> lines = splitCrLfLines(cncProgram(job, c.controller));
    const auto g54 = std::find(lines.begin(), lines.end(), "G54");
    ASSERT_NE(g54, lines.end());
    const auto across = std::find_if(
        g54, lines.end(), [](const std::string& line) { return line.starts_with("G00 X"); });
    EXPECT_EQ(std::vector<std::string>(g54, across), c.setUp);
    EXPECT_EQ(lines[2], c.toolNumber > 0
                            ? "(Tool: 0.5 in diameter, T" + generalText(c.toolNumber) + ")"
                            : std::string("(Tool: 0.5 in diameter, no tool change)"));
    EXPECT_EQ(cncProgram(job), classicAtDefaults);
  }
}

// The pocket plate's pocket in two levels: at each level the tool goes from ring
// to ring by a feed where the plan links them so, so each feed link saves a
// retract and a plunge per level; along the links, as along the rings, no tool
// centre comes nearer the island (radius 10 about 70, 50) than the tool radius
// 3, nor leaves the pocket (100 x 60 from 20, 20) by more than it may.
TEST(CncPocket, APocketGoesDownByAHelixWhereOneFitsWhateverTheEntryStyle) {
  // At the default entry (a plunge) the pocket's first ring is still reached
  // by arcs that go down as they turn; the hole and the outline plunge.
  JobState job = testing::contourJob(testing::pocketPlate());
  job.contourCuts = {std::nullopt, ContourCut::Pocket};
  job.machining = {3, 5, 1.5F, 0};
  ASSERT_EQ(job.machining.entryStyle, EntryStyle::Plunge);
  const testing::ProgramReading read = testing::readProgramMoves(cncProgram(job));
  ASSERT_TRUE(read.fault.empty()) << read.fault;
  std::size_t helixArcs = 0;
  for (const testing::ProgramMove& m : read.moves) {
    if (m.isArc() && m.toZ < m.fromZ) ++helixArcs;
  }
  EXPECT_GT(helixArcs, 0U);
}

TEST(CncPocket, RingsAreFedFromOneToTheNextAtEachLevelClearOfTheIsland) {
  JobState job = testing::contourJob(testing::pocketPlate());
  job.contourCuts = {std::nullopt, ContourCut::Pocket};
  job.machining = {3, 5, 1.5F, 0};
  const std::vector<double> levels{-1.5, -3};
  const JobToolPath path = jobToolPath(job);
  std::size_t feedLinks = 0;
  for (const CutPath& cut : path.cuts) {
    if (cut.pocketRing && cut.pocketRing->fedFromBefore) ++feedLinks;
  }
  ASSERT_GT(feedLinks, 0U);
  const std::string program = cncProgram(job);
  ASSERT_TRUE(checkProgram(program).empty());
  const testing::ProgramReading read = testing::readProgramMoves(program);
  ASSERT_TRUE(read.fault.empty()) << read.fault;

  std::size_t plunges = 0, plungesInPlace = 0, retracts = 0;
  for (std::size_t i = 0; i < read.moves.size(); ++i) {
    const testing::ProgramMove& m = read.moves[i];
    if (m.code == 1 && m.from == m.to && m.toZ < m.fromZ) {
      ++plunges;
      if (i > 0 && read.moves[i - 1].code != 0) ++plungesInPlace;
    }
    if (m.code == 0 && m.toZ > m.fromZ) ++retracts;
  }
  const std::size_t entered = path.cuts.size() - feedLinks;
  EXPECT_EQ(plunges, entered * levels.size());
  // The hole and the outline, closed and without leads, go down to their
  // second level where they stand; every other plunge comes from the clearance
  // height, and the tool rises there once more before its first move across.
  EXPECT_EQ(plungesInPlace, 2U);
  EXPECT_EQ(retracts, plunges - plungesInPlace + 1);

  const PlanePoint middle{70, 50};
  // The least distance from the middle to the straight stretch from a to b.
  const auto nearest = [&](PlanePoint a, PlanePoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0
            ? std::clamp(((middle.x - a.x) * dx + (middle.y - a.y) * dy) / length2, 0.0, 1.0)
            : 0.0;
    return std::hypot(a.x + t * dx - middle.x, a.y + t * dy - middle.y);
  };
  for (const double z : levels) {
    SCOPED_TRACE(z);
    std::size_t pocketRuns = 0;
    for (const auto& run : testing::runsAtLevel(read.moves, z)) {
      const testing::Polyline points = testing::pointsAlong(run, 1e-5);
      ASSERT_FALSE(points.empty());
      const PlanePoint first = points.front();
      // The outline's runs lie outside the pocket, the hole's inside the island.
      if (first.x < 20 || first.x > 120 || first.y < 20 || first.y > 80) continue;
      if (std::hypot(first.x - middle.x, first.y - middle.y) < 4) continue;
      ++pocketRuns;
      for (std::size_t i = 0; i < points.size(); ++i) {
        const PlanePoint p = points[i];
        EXPECT_TRUE(p.x > 23 - 1e-4 && p.x < 117 + 1e-4 && p.y > 23 - 1e-4 && p.y < 77 + 1e-4)
            << p.x << ", " << p.y;
        if (i > 0) {
          EXPECT_GT(nearest(points[i - 1], p), 13 - 1e-4) << p.x << ", " << p.y;
        }
      }
    }
    EXPECT_EQ(pocketRuns, entered - 2);
  }
}

// A name too long for grbl's line, or with characters a controller cannot take
// in a comment, is cut and replaced; the comment stays one.
TEST(CncControllers, TheJobNameCommentStaysOneCommentWithinGrblsLine) {
  const std::string name = std::string(100, 'a') + "(b)\x01";
  const std::vector<std::string> lines =
      splitCrLfLines(cncProgram(rectangleJob(), ControllerProfile::Grbl, name));
  EXPECT_EQ(lines[0], "(Job: " + std::string(kGrblLineLimit - 7, 'a') + ")");
  EXPECT_EQ(splitCrLfLines(cncProgram(rectangleJob(), ControllerProfile::Grbl, "x(y)\x01"))[0],
            "(Job: x[y]?)");
}

}  // namespace
}  // namespace vantrel
