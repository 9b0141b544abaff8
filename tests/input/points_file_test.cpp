// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/points_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <random>
#include <string>

#include "input/point_parser.h"
#include "input/settings_lines.h"
#include "job/number_text.h"
#include "support/output_checks.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {

// The tests hold the points file format to its exact bytes and its exact error messages, in both
// directions. A JobState goes through pointsFileText to text, readPointsFile turns text into a
// PointsFileContent or an error, and applyPointsFile puts that content into a job. The worked
// example exists as a job, as bytes and as content, and most other cases are built by changing one
// of the three. Later tests add contour lines after the settings, and the last ones use seeded
// random jobs and damaged bytes. This printer gives gtest a readable form of the content when a
// comparison fails.
void PrintTo(const PointsFileContent& c, std::ostream* os) {
  *os << "{count " << c.pointCount << ", corners";
  for (const auto& corner : c.corners) *os << " (" << corner.x << ", " << corner.y << ")";
  *os << ", side " << c.offsetSide << ", diameter " << c.toolDiameter << ", radius " << c.toolRadius
      << ", speed " << c.spindleSpeed << ", feed " << c.feedRate << ", metric " << c.metric << "}";
}

namespace {

// The job of the worked example: corners (0, 0) and (2.5, -1), offset left, the
// start-up tool, inches.
JobState workedExampleJob() {
  // The offset side, tool, speed, feed and unit come from applyStartUpDefaults, so a change to
  // those defaults shows up in the byte comparisons below. The corner slots count from 1, and
  // pointCount has to be set by hand because filling a slot does not raise it in these tests.
  JobState job;
  applyStartUpDefaults(job);
  job.points.cornerX.set(1, 0.0);
  job.points.cornerY.set(1, 0.0);
  job.points.cornerX.set(2, 2.5);
  job.points.cornerY.set(2, -1.0);
  job.pointCount = 2;
  return job;
}

// The order of the fields is the format: count, one X,Y line for each corner, offset side,
// diameter, radius, speed, feed, unit. A number is followed by a blank and has a blank in front
// where a minus sign would stand, hence " 2.5 ,-1 ". The unit is a bare word without blanks.
const std::string kWorkedExampleFile =
    " 2 \r\n"
    " 0 , 0 \r\n"
    " 2.5 ,-1 \r\n"
    "-1 \r\n"
    " 0.5 \r\n"
    " 0.25 \r\n"
    " 1200 \r\n"
    " 15 \r\n"
    "False\r\n";

// What reading kWorkedExampleFile must give. The settings 0.5, 0.25, 1200 and 15 have exact binary
// forms, so comparing them with == is sound. The machining settings and contours stay as a new
// PointsFileContent has them, since the file has no lines for them.
PointsFileContent workedExampleContent() {
  PointsFileContent content;
  content.pointCount = 2;
  content.corners = {{0.0, 0.0}, {2.5, -1.0}};
  content.offsetSide = kOffsetLeft;
  content.toolDiameter = 0.5F;
  content.toolRadius = 0.25F;
  content.spindleSpeed = 1200.0F;
  content.feedRate = 15.0F;
  content.metric = kFalse;
  return content;
}

// The worked example's file with its settings lines after `points` point lines.
std::string fileWith(
    const std::string& count, const std::string& points,
    const std::string& settings = "-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n") {
  // The count is taken as text and is not checked against the point lines, so a caller can pass "
  // -3 ", "two" or a count that does not match. Only the count gets its line end here; points and
  // settings must bring their own.
  return count + "\r\n" + points + settings;
}

std::string repeatedText(const std::string& piece, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += piece;
  return text;
}

TEST(PointsFileTextTest, WritesTheWorkedExampleByteForByte) {
  // The size is the sum of the nine lines with their CR LF: 5 + 9 + 11 + 5 + 7 + 8 + 8 + 6 + 7 =
  // 66.
  const std::string text = pointsFileText(workedExampleJob());
  EXPECT_EQ(text.size(), 66U);
  EXPECT_EQ(text, kWorkedExampleFile);
}

TEST(PointsFileTextTest, WritesEachKindInItsOwnForm) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing. Each
    // one edits a job that already holds the worked example, so a case sets only what differs from
    // it.
    void (*change)(JobState&);
    std::string expected;
  };
  const Case cases[] = {
      {"no points: the count line and the settings", [](JobState& j) { j.pointCount = 0; },
       " 0 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n"},
      {"metric, offset right, a radius that is not half the diameter",
       [](JobState& j) {
         j.pointCount = 0;
         j.metric = kTrue;
         j.offsetSide = kOffsetRight;
         j.toolDiameter = 5.0F;
         j.toolRadius = 3.0F;
         j.feedRate = 100.0F;
       },
       " 0 \r\n 1 \r\n 5 \r\n 3 \r\n 1200 \r\n 100 \r\nTrue\r\n"},
      {"corners with 15 digits, settings with 7",
       [](JobState& j) {
         // More digits than the file keeps. Corners are doubles written with 15 significant
         // digits, so the X ends in ...346; the tool settings are floats written with 7, so
         // 12345678 becomes 1.234568E+07.
         j.pointCount = 1;
         j.points.cornerX.set(1, 1.23456789012345678);
         j.points.cornerY.set(1, -1e-7);
         j.toolDiameter = 1.0F / 3.0F;
         j.spindleSpeed = 12345678.0F;
       },
       " 1 \r\n 1.23456789012346 ,-1E-07 \r\n-1 \r\n 0.3333333 \r\n 0.25 \r\n 1.234568E+07 \r\n"
       " 15 \r\nFalse\r\n"},
      {"points above the count are not written",
       [](JobState& j) {
         // Slot 3 is filled here and slot 2 still holds (2.5, -1) from the worked example. With a
         // count of 1 neither may reach the file.
         j.points.cornerX.set(3, 9.0);
         j.pointCount = 1;
       },
       " 1 \r\n 0 , 0 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job for each case, so that one case's change cannot leak into the next.
    JobState job = workedExampleJob();
    c.change(job);
    EXPECT_EQ(pointsFileText(job), c.expected);
  }
}

TEST(ReadPointsFileTest, ReadsTheWorkedExample) {
  Result<PointsFileContent> read = readPointsFile(kWorkedExampleFile);
  // ASSERT rather than EXPECT, so the test stops here with the reader's message instead of going
  // on to take a value from a failed result.
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), workedExampleContent());
  // The entry text is the form an operator types: no blanks around the numbers and one corner to a
  // line, without the count or the settings.
  EXPECT_EQ(entryTextFor(read.value()), "0,0\r\n2.5,-1\r\n");
}

TEST(ReadPointsFileTest, AcceptsTheOddities) {
  PointsFileContent metric = workedExampleContent();
  metric.metric = kTrue;
  PointsFileContent noPoints = workedExampleContent();
  noPoints.corners.clear();
  // The content keeps the count as the file states it, -3 here, while the corner list is empty. It
  // becomes 0 only when the content is applied to a job.
  noPoints.pointCount = -3;
  PointsFileContent zeroPoints = noPoints;
  zeroPoints.pointCount = 0;
  PointsFileContent odd = workedExampleContent();
  odd.pointCount = 1;
  odd.corners = {{1.5e-5, 1e15}};
  odd.offsetSide = kOffsetRight;
  // Not half of the 0.5 diameter, so a reader that worked the radius out from the diameter would
  // fail this case.
  odd.toolRadius = 0.3F;

  const std::string points = " 0 , 0 \r\n 2.5 ,-1 \r\n";
  struct Case {
    const char* name;
    std::string bytes;
    PointsFileContent expected;
  };
  // Commas and line ends separate fields alike. In the case with fields spread over other lines,
  // "-1,-1,0.5" is the Y of point 2, then the offset side, then the diameter. For the unit, a
  // number other than zero means metric, so -1 and 2.5 both read as true while 0.0E+5 reads as
  // false. The "-0" among the tabs may give a negative zero, which still compares equal to 0.0.
  const Case cases[] = {
      {"a negative count reads no point", fileWith(" -3 ", ""), noPoints},
      {"a count of 0 reads no point", fileWith("0", ""), zeroPoints},
      {"fields spread over other lines, no last line end",
       "2\r\n0\r\n0\r\n2.5\r\n-1,-1,0.5\r\n0.25,1200\r\n15\r\nFalse", workedExampleContent()},
      {"Unix line ends", " 2 \n 0 , 0 \n 2.5 ,-1 \n-1 \n 0.5 \n 0.25 \n 1200 \n 15 \nFalse\n",
       workedExampleContent()},
      {"lone CR line ends", " 2 \r 0 , 0 \r 2.5 ,-1 \r-1 \r 0.5 \r 0.25 \r 1200 \r 15 \rFalse\r",
       workedExampleContent()},
      {"unit true", fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\ntrue\r\n"), metric},
      {"unit TRUE", fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\nTRUE\r\n"), metric},
      {"unit -1", fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\n-1\r\n"), metric},
      {"unit 2.5 is not zero", fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\n2.5\r\n"),
       metric},
      {"unit 0", fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\n0\r\n"),
       workedExampleContent()},
      {"unit 0.0E+5", fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\n0.0E+5\r\n"),
       workedExampleContent()},
      {"unit fAlSe with blanks",
       fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\n fAlSe \r\n"),
       workedExampleContent()},
      {"text after the unit field on its line is not read; blank lines after it are ignored",
       fileWith("2", points, "-1\r\n0.5\r\n0.25\r\n1200\r\n15\r\nFalse,garbage,,x\r\n\r\n \t\r\n"),
       workedExampleContent()},
      {"tabs and blanks around fields, leading zeros, plus signs",
       "\t002\t\r\n+0\t,\t-0\r\n  +2.50 ,  -1.0 "
       "\r\n-01\r\n.5\r\n0.250\r\n1.2E3\r\n+15\r\nFalse\r\n",
       workedExampleContent()},
      {"exponent forms, offset right, a radius of its own",
       fileWith(" 1 ", " 1.5E-05 , 1E+15 \r\n",
                " 1 \r\n 0.5 \r\n 0.3 \r\n 1200 \r\n 15 \r\nFalse\r\n"),
       odd},
      {"the largest coordinate", fileWith("1", "1E+300,-1E+300\r\n"),
       [] {
         // The lambda is called on the spot, which lets the expected content be built inside the
         // table from the worked example.
         PointsFileContent c = workedExampleContent();
         c.pointCount = 1;
         c.corners = {{1e300, -1e300}};
         return c;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PointsFileContent> read = readPointsFile(c.bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), c.expected);
  }
}

TEST(ReadPointsFileTest, RefusesHostileFilesSayingWhichFieldAndWhy) {
  const std::string points = " 0 , 0 \r\n 2.5 ,-1 \r\n";
  // Unlike the default settings of fileWith, this text stops before the unit, so a case can end
  // the file there or add a unit of its own.
  const std::string settings = "-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\n";
  struct Case {
    const char* name;
    std::string bytes;
    // The whole message is compared, so a reworded message or a newly known setting name has to be
    // carried over to this table as well.
    std::string expected;
  };
  const Case cases[] = {
      {"empty file", "", "the file is empty"},
      {"blanks only", "   ",
       "line 1: expected a whole number for the point count, found an empty field"},
      {"empty first line", "\r\n 2 \r\n",
       "line 1: expected a whole number for the point count, found an empty field"},
      // Cut after each field in turn.
      {"ends before the first X", " 2 \r\n", "the file ends before the X of point 1"},
      {"ends before the first Y", " 2 \r\n 0 ,", "the file ends before the Y of point 1"},
      {"ends before the second X", " 2 \r\n 0 , 0 \r\n", "the file ends before the X of point 2"},
      {"ends before the second Y", " 2 \r\n 0 , 0 \r\n 2.5 ,",
       "the file ends before the Y of point 2"},
      {"ends before the side", " 2 \r\n" + points, "the file ends before the offset side"},
      {"ends before the diameter", " 2 \r\n" + points + "-1 \r\n",
       "the file ends before the tool diameter"},
      {"ends before the radius", " 2 \r\n" + points + "-1 \r\n 0.5 \r\n",
       "the file ends before the tool radius"},
      {"ends before the speed", " 2 \r\n" + points + "-1 \r\n 0.5 \r\n 0.25 \r\n",
       "the file ends before the spindle speed"},
      {"ends before the feed", " 2 \r\n" + points + "-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n",
       "the file ends before the feed rate"},
      {"ends before the unit", " 2 \r\n" + points + settings, "the file ends before the unit"},
      // The settings are read as the third point, so the side falls on the radius.
      {"count larger than the points that follow", " 3 \r\n" + points + settings + "False\r\n",
       "line 6: expected -1 (offset left) or 1 (offset right) for the offset side, found \"0.25\""},
      {"count larger than all fields", " 9 \r\n" + points + settings + "False\r\n",
       "line 9: expected a number for the Y of point 5, found \"False\""},
      // A field that is not of its kind.
      {"letter for the count", "two\r\n",
       "line 1: expected a whole number for the point count, found \"two\""},
      {"fraction for the count", "2.5\r\n",
       "line 1: expected a whole number for the point count, found \"2.5\""},
      {"letter for an X", fileWith("1", " abc , 0 \r\n"),
       "line 2: expected a number for the X of point 1, found \"abc\""},
      {"empty Y", fileWith("1", " 0 ,\r\n"),
       "line 2: expected a number for the Y of point 1, found an empty field"},
      {"not a number", fileWith("1", "nan,0\r\n"),
       "line 2: expected a number for the X of point 1, found \"nan\""},
      {"infinity", fileWith("1", "0,-inf\r\n"),
       "line 2: expected a number for the Y of point 1, found \"-inf\""},
      {"hexadecimal", fileWith("1", "0x10,0\r\n"),
       "line 2: expected a number for the X of point 1, found \"0x10\""},
      {"decimal comma splits the field", fileWith("1", "1,5,0\r\n"),
       "line 2: expected -1 (offset left) or 1 (offset right) for the offset side, found \"0\""},
      {"control bytes are shown, not passed on", fileWith("1", std::string("1\0x,0\r\n", 7)),
       "line 2: expected a number for the X of point 1, found \"1\\x00x\""},
      {"bytes that are not UTF-8 are shown as escapes", fileWith("1", "caf\xe9,0\r\n"),
       "line 2: expected a number for the X of point 1, found \"caf\\xE9\""},
      {"a long field of letters is cut after 40 of them",
       fileWith("1", "1" + repeatedText("\xc3\xa9", 50) + ",0\r\n"),
       "line 2: expected a number for the X of point 1, found \"1" + repeatedText("\xc3\xa9", 39) +
           "...\""},
      {"letter for the diameter", fileWith("1", " 0 , 0 \r\n", "-1 \r\nabc\r\n"),
       "line 4: expected a number for the tool diameter, found \"abc\""},
      {"letter for the feed",
       fileWith("0", "", "-1\r\n0.5\r\n0.25\r\n1200\r\n15 in/min\r\nFalse\r\n"),
       "line 6: expected a number for the feed rate, found \"15 in/min\""},
      {"unit maybe", fileWith("0", "", settings + "maybe\r\n"),
       "line 7: expected True, False or a number for the unit, found \"maybe\""},
      {"unit empty", fileWith("0", "", settings + "\r\n"),
       "line 7: expected True, False or a number for the unit, found an empty field"},
      // A side that would cut on the path or too far from it.
      {"side 0", fileWith("0", "", "0\r\n"),
       "line 2: expected -1 (offset left) or 1 (offset right) for the offset side, found \"0\""},
      {"side 2", fileWith("0", "", "2\r\n"),
       "line 2: expected -1 (offset left) or 1 (offset right) for the offset side, found \"2\""},
      {"side -1.0", fileWith("0", "", "-1.0\r\n"),
       "line 2: expected -1 (offset left) or 1 (offset right) for the offset side, found \"-1.0\""},
      // Values beyond their range.
      {"count 250", "250\r\n",
       "line 1: the point count 250 is more than the 200 points a job holds"},
      {"count 201", "201\r\n",
       "line 1: the point count 201 is more than the 200 points a job holds"},
      {"count 70000", "70000\r\n",
       "line 1: the point count 70000 is beyond the range of a count (-32768 to 32767)"},
      {"count -40000", "-40000\r\n",
       "line 1: the point count -40000 is beyond the range of a count (-32768 to 32767)"},
      {"count beyond 64 bits", "99999999999999999999999\r\n",
       "line 1: the point count 99999999999999999999999 is beyond the range of a count (-32768 to "
       "32767)"},
      {"corner above the largest coordinate", fileWith("1", "2e300,0\r\n"),
       "line 2: the X of point 1 is 2e300, beyond the largest coordinate 1E+300"},
      {"corner beyond the double range", fileWith("1", "0,-1e400\r\n"),
       "line 2: the Y of point 1 is -1e400, beyond the largest coordinate 1E+300"},
      {"radius beyond the float range", fileWith("0", "", "-1\r\n0.5\r\n1e39\r\n"),
       "line 4: the tool radius 1e39 is beyond the range of a tool setting (about 3.4E+38)"},
      {"speed beyond the float range", fileWith("0", "", "-1\r\n0.5\r\n0.25\r\n-3.5e38\r\n"),
       "line 5: the spindle speed -3.5e38 is beyond the range of a tool setting (about 3.4E+38)"},
      {"long field is cut in the message", fileWith("1", std::string(100, 'x') + ",0\r\n"),
       "line 2: expected a number for the X of point 1, found \"" + std::string(40, 'x') + "...\""},
      {"line numbers count Unix and CR line ends alike", "1\n0,0\r-1\r\n\nabc\n",
       "line 4: expected a number for the tool diameter, found an empty field"},
      // A line after the unit line that names no known setting may hold one of a
      // later version, which the job must not be cut without.
      {"an unknown setting after the unit line", kWorkedExampleFile + "garbage,,x=1\r\n",
       "line 10: unknown setting \"garbage,,x\" (known: cutDepth, clearance, passDepth, "
       "plungeFeed, corners, lead, toolNumber, spinUpSeconds, coolant, tabs, tabWidth, tabHeight, "
       "entryStyle, rampAngle, direction, finishAllowance, leadStyle, feedHeight, stepover)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PointsFileContent> read = readPointsFile(c.bytes);
    // Stops the case if the file was read after all, as there would be no error text to compare.
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

// The limit is tested from both sides: a count of exactly kMaxPoints reads whole, and a larger one
// is refused on the count line.
TEST(ReadPointsFileTest, ReadsTwoHundredPointsAndNoMore) {
  std::string points;
  // Each point has its own values, (i, -i), so a lost or shifted point would show in the last
  // corner, which must be (200, -200).
  for (int i = 1; i <= kMaxPoints; ++i)
    points += std::to_string(i) + "," + std::to_string(-i) + "\r\n";
  Result<PointsFileContent> full = readPointsFile(fileWith("200", points));
  ASSERT_TRUE(full.ok()) << full.error();
  ASSERT_EQ(full.value().corners.size(), 200U);
  EXPECT_EQ(full.value().corners.back(), (PointsFileContent::Corner{200.0, -200.0}));

  // 400 point lines follow the count of 250, so the refusal can come only from the limit and not
  // from a lack of points.
  Result<PointsFileContent> over = readPointsFile(fileWith("250", points + points));
  ASSERT_FALSE(over.ok());
  EXPECT_EQ(over.error(), "line 1: the point count 250 is more than the 200 points a job holds");
}

TEST(ApplyPointsFileTest, ChangesOnlyTheStoredFieldsAndSlots) {
  JobState job = workedExampleJob();
  // These three values are markers: a slot above the new count, a tool centre, and a unit opposite
  // to the one in the content. The first two must survive applyPointsFile and the third must
  // change.
  job.points.cornerX.set(3, 7.0);
  job.points.cutterX.set(1, 4.0);
  job.metric = kTrue;

  PointsFileContent content;
  content.pointCount = 1;
  content.corners = {{-1.5, 3.25}};
  content.offsetSide = kOffsetRight;
  // The diameter and radius do not match on purpose. Half of 0.75 is 0.375, so a radius of 0.5
  // afterwards can only have come from the content.
  content.toolDiameter = 0.75F;
  content.toolRadius = 0.5F;
  content.spindleSpeed = 900.0F;
  content.feedRate = 12.0F;
  content.metric = kFalse;
  applyPointsFile(content, job);

  EXPECT_EQ(job.pointCount, 1);
  EXPECT_EQ(job.points.cornerX[1], -1.5);
  EXPECT_EQ(job.points.cornerY[1], 3.25);
  EXPECT_EQ(job.points.cornerX[2], 2.5) << "slots above the count keep older values";
  EXPECT_EQ(job.points.cornerX[3], 7.0);
  EXPECT_EQ(job.points.cutterX[1], 4.0) << "tool centres wait for the recalculation";
  EXPECT_EQ(job.offsetSide, kOffsetRight);
  EXPECT_EQ(job.toolDiameter, 0.75F);
  EXPECT_EQ(job.toolRadius, 0.5F) << "the file's radius, not half the diameter";
  EXPECT_EQ(job.spindleSpeed, 900.0F);
  EXPECT_EQ(job.feedRate, 12.0F);
  EXPECT_EQ(job.metric, kFalse);
}

TEST(ApplyPointsFileTest, ANegativeCountLeavesNoPoints) {
  // The text "-3" reads as a success with no corners, so the settings follow the count line at
  // once. Applying it has to replace the worked example's count of 2 with 0, not with -3, as the
  // count is used as the upper bound of loops over the slots.
  Result<PointsFileContent> read = readPointsFile(fileWith("-3", ""));
  ASSERT_TRUE(read.ok()) << read.error();
  JobState job = workedExampleJob();
  applyPointsFile(read.value(), job);
  EXPECT_EQ(job.pointCount, 0);
  EXPECT_EQ(entryTextFor(read.value()), "");
}

// The tool, the unit and no settings of the worked example's file, with no
// corners: what stands before a part's contour lines, which start on line 8.
const std::string kPartHeader = " 0 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";

// A 10 x 5 right triangle as contour lines, on lines 8 to 12 after the header.
const std::string kTriangleLines =
    "contour=1 closed\r\nstart=0,0\r\nline=10,0\r\nline=10,5\r\nline=0,0\r\n";

// close() supplies the third side back to (0, 0), which the text form in kTriangleLines spells out
// as its last line, "line=0,0". Reading those lines must therefore give a contour equal to this
// one.
Contour triangle() {
  return testing::ContourDrawing(0, 0).lineTo(10, 0).lineTo(10, 5).close().contour();
}

// The worked example's tool and unit with no corners and the given contours.
PointsFileContent partContent(std::vector<StoredContour> contours) {
  // A job holds either typed corners or contours, so the count and the corners of the worked
  // example are cleared before the contours go in.
  PointsFileContent content = workedExampleContent();
  content.pointCount = 0;
  content.corners.clear();
  content.contours = std::move(contours);
  return content;
}

TEST(PointsFileContoursTest, WritesAPartAsNoCornersTheSettingsThenItsContourLines) {
  // The circle is stored as two half arcs, from (2.5, 0) to (-2.5, 0) and back about the centre
  // (0, 0), which is why two arc lines are expected for it. The second contour is open and has a
  // single segment.
  JobState job = testing::contourJob(
      {testing::circle(0, 0, 2.5), testing::ContourDrawing(-0.5, 1).lineTo(0.1, 0.2).contour()});
  job.machining.cutDepth = 3;
  // One entry for each contour, in the same order. An empty entry leaves the cut to be worked out
  // from the nesting and writes no cut line, so only contour 2 gets "cut=left".
  job.contourCuts = {std::nullopt, ContourCut::Left};
  EXPECT_EQ(pointsFileText(job),
            " 0 \r\n-1 \r\n 6 \r\n 3 \r\n 1200 \r\n 15 \r\nTrue\r\n"
            "cutDepth=3\r\n"
            "contour=1 closed\r\nstart=2.5,0\r\narc=-2.5,0,0,0,ccw\r\narc=2.5,0,0,0,ccw\r\n"
            "contour=2 open\r\ncut=left\r\nstart=-0.5,1\r\nline=0.1,0.2\r\n");
  // The part after the corners is what tells an unsaved change: it holds the
  // contours and their cuts as much as the settings.
  const std::string before = pointsFileSettingsText(job);
  job.contourCuts[1] = ContourCut::Right;
  EXPECT_NE(pointsFileSettingsText(job), before);
  // The cut goes back to Left first, so the next comparison can differ from the earlier text only
  // through the coordinate.
  job.contourCuts[1] = ContourCut::Left;
  // The change from 0.1 is in the 16th significant digit. The 15 digits used for typed corners
  // would write both as 0.1 and hide the change, so contour numbers need the longer form.
  job.contours[1].segments[0].to.x = 0.1000000000000001;
  EXPECT_NE(pointsFileSettingsText(job), before);
}

// A pocket is written as its contour's cut line, and the stepover as a
// settings line only when it is not at its default.
TEST(PointsFileContoursTest, WritesAPocketsCutAndTheStepoverWhenSet) {
  JobState job = testing::contourJob({testing::circle(0, 0, 10)});
  job.contourCuts = {ContourCut::Pocket};
  // The six settings and the count, split from the contour lines so that the stepover line can be
  // expected between the two parts.
  const std::string head = " 0 \r\n-1 \r\n 6 \r\n 3 \r\n 1200 \r\n 15 \r\nTrue\r\n";
  const std::string circle = "start=10,0\r\narc=-10,0,0,0,ccw\r\narc=10,0,0,0,ccw\r\n";
  EXPECT_EQ(pointsFileText(job), head + "contour=1 closed\r\ncut=pocket\r\n" + circle);
  // Settings lines have to come before the first contour line, because the reader takes whatever
  // follows that line as contour lines.
  job.machining.stepover = 0.6F;
  EXPECT_EQ(pointsFileText(job),
            head + "stepover=0.6\r\ncontour=1 closed\r\ncut=pocket\r\n" + circle);
}

// A saved part opens with every number to the bit and every cut as chosen, in
// either unit, and saves again to the same bytes.
TEST(PointsFileContoursTest, ASavedPartOpensBitForBitTheSame) {
  // Numbers a shorter form would not give back: thirds, sums that round, a
  // number near the smallest, a negative zero; an arc about a centre of such
  // numbers with its ends worked out on the circle; the largest coordinates.
  const double r = std::sqrt(2.0) / 10;
  // Thirds and sevenths have no exact binary form. The arc below runs from angle 0.3 to 2.9 on a
  // circle of radius r, about 0.141, and the rounding of its ends means that their distances from
  // the centre may differ in the last bits. The reader must accept that and still give back the
  // same bits.
  const PlanePoint centre{1.0 / 3, 2.0 / 7};
  Contour awkward = testing::ContourDrawing(-0.0, 0.1 + 0.2)
                        .lineTo(1.0 / 3, 4.9e-300)
                        .lineTo(centre.x + r * std::cos(0.3), centre.y + r * std::sin(0.3))
                        .arcTo(centre.x + r * std::cos(2.9), centre.y + r * std::sin(2.9), centre.x,
                               centre.y, false)
                        .lineTo(-12345.6789012345678, 1e-7 / 3)
                        .contour();
  struct Case {
    const char* name;
    JobState job;
  };
  std::vector<Case> cases;
  for (const bool metric : {true, false}) {
    // The plate is built once for each unit, and the cutting depth set below suits the unit: 6 mm
    // or 0.25 inches.
    JobState plate = testing::contourJob(testing::plateWithHolesAndSlot(), metric);
    // The nesting's cut for some, the operator's for others, the last left to
    // the nesting by a list of cuts shorter than the contours.
    plate.contourCuts = {std::nullopt, ContourCut::Off, std::nullopt, ContourCut::On,
                         ContourCut::Inside};
    plate.machining.cutDepth = metric ? 6.0F : 0.25F;
    plate.machining.corners = CornerStyle::Round;
    cases.push_back({metric ? "the plate with holes, millimetres" : "the plate with holes, inches",
                     std::move(plate)});
  }
  JobState odd = testing::contourJob({awkward, triangle()});
  // Right on the open contour and Outside on the closed one, so both families of cuts go through
  // the file.
  odd.contourCuts = {ContourCut::Right, ContourCut::Outside};
  cases.push_back({"numbers of every shape", std::move(odd)});
  JobState pocket = testing::contourJob(testing::pocketPlate());
  pocket.contourCuts = {std::nullopt, ContourCut::Pocket};
  pocket.machining.stepover = 0.25F;
  cases.push_back({"a pocket and its stepover", std::move(pocket)});
  // The ends stand exactly at the largest coordinate, so the limit itself must be accepted when
  // read back.
  cases.push_back({"the largest coordinates",
                   testing::contourJob({testing::ContourDrawing(-kLargestCoordinate, 1.0 / 3)
                                            .lineTo(kLargestCoordinate, -0.0)
                                            .contour()})});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(testing::pointsFileFault(c.job), "");
    const std::string text = pointsFileText(c.job);
    Result<PointsFileContent> read = readPointsFile(text);
    ASSERT_TRUE(read.ok()) << read.error();
    // Entry text can only describe typed corners, and these files have a count of 0.
    EXPECT_EQ(entryTextFor(read.value()), "") << "a part has no entry text";
    EXPECT_TRUE(read.value().linesNotRead.empty());
    // Opened over a typed job, the part takes its place.
    JobState opened = workedExampleJob();
    applyPointsFile(read.value(), opened);
    EXPECT_EQ(opened.pointCount, 0);
    EXPECT_EQ(opened.contours, c.job.contours);
    std::vector<std::optional<ContourCut>> cuts = c.job.contourCuts;
    // The saved list of cuts may be shorter than the contours, while the opened job has one entry
    // for each. Resizing adds empty entries, which mean the same as missing ones; without it the
    // plate would fail although nothing was lost.
    cuts.resize(c.job.contours.size());
    EXPECT_EQ(opened.contourCuts, cuts);
    EXPECT_EQ(opened.isMetric(), c.job.isMetric());
    EXPECT_EQ(settingsLinesText(opened.machining), settingsLinesText(c.job.machining));
    // Writing the opened job again checks the fields not compared above as well, such as the tool,
    // speed and feed.
    EXPECT_EQ(pointsFileText(opened), text);
  }
}

TEST(PointsFileContoursTest, ATypedFileOpenedOverAPartLeavesNoContours) {
  // The opposite direction to the test above: here a part with a cut is replaced by typed corners.
  // The contours and the cuts must both go, or the next save would put contour lines after the two
  // corners, which the reader refuses.
  JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  job.contourCuts = {ContourCut::Off};
  applyPointsFile(workedExampleContent(), job);
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_FALSE(job.hasContours());
  EXPECT_TRUE(job.contourCuts.empty());
  EXPECT_EQ(pointsFileText(job), kWorkedExampleFile);
}

TEST(PointsFileContoursTest, ReadsContourLinesFromTheFirstContourLine) {
  PointsFileContent noted = partContent({{triangle(), std::nullopt}});
  noted.linesNotRead = {9};
  noted.machining.cutDepth = 0.3F;
  PointsFileContent negative = partContent({{triangle(), ContourCut::Inside}});
  // The count stays -3 in the content, as for a file without contours. What allows contours to
  // follow is that no corner was read, not that the count is exactly 0.
  negative.pointCount = -3;
  struct Case {
    const char* name;
    std::string bytes;
    PointsFileContent expected;
  };
  // A single CR, a single LF and a CR LF pair each end one line, so "\r\r\n" is a line end
  // followed by an empty line. Blank lines between settings or contour lines are passed over.
  const Case cases[] = {
      {"the triangle after the header", kPartHeader + kTriangleLines,
       partContent({{triangle(), std::nullopt}})},
      {"blanks around the contour line's name, Unix and lone CR line ends, blank lines",
       "0\n-1\n0.5\n0.25\n1200\n15\nFalse\n\n \t contour = 1  closed \r\r\n"
       "start=0,0\rline=10,0\n\nline = 10 , 5\r\nline=0,0",
       partContent({{triangle(), std::nullopt}})},
      {"a setting and a note before the contour lines",
       kPartHeader + "cutDepth=0.3\r\nsecond fixture\r\n" + kTriangleLines, noted},
      {"a negative count reads no corner, so the contours stand alone",
       " -3 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\ncontour=1 closed\r\ncut=inside"
       "\r\nstart=0,0\r\nline=10,0\r\nline=10,5\r\nline=0,0\r\n",
       negative},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PointsFileContent> read = readPointsFile(c.bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), c.expected);
  }
}

TEST(PointsFileContoursTest, RefusesContourLinesThatDoNotDescribeAPartWithTheFileLine) {
  const std::string corners = fileWith("2", " 0 , 0 \r\n 2.5 ,-1 \r\n");
  struct Case {
    const char* name;
    std::string bytes;
    std::string expected;
  };
  const Case cases[] = {
      // A job is a typed path or a part, never both.
      {"contours after two corners", corners + kTriangleLines,
       "line 10: contours after 2 corners; a job holds either typed corners (a count above 0) or "
       "contours (a count of 0)"},
      {"contours after one corner", fileWith("1", "0,0\r\n") + "cutDepth=0.3\r\n" + kTriangleLines,
       "line 10: contours after 1 corner; a job holds either typed corners (a count above 0) or "
       "contours (a count of 0)"},
      // After the first contour= line every line is a contour line.
      {"a line of a later version after the contours", kPartHeader + kTriangleLines + "coolant=on",
       "line 13: unknown contour line \"coolant\" (known: contour, cut, start, line, arc)"},
      {"a setting after the contours", kPartHeader + kTriangleLines + "cutDepth=0.3\r\n",
       "line 13: unknown contour line \"cutDepth\" (known: contour, cut, start, line, arc)"},
      {"a note after the contours", kPartHeader + kTriangleLines + "\r\nsecond fixture\r\n",
       "line 14: expected a contour line (name=value), found \"second fixture\""},
      // Lines counted over the settings part, whatever ends them.
      {"a bad number, lines ended by LF",
       "0\n-1\n0.5\n0.25\n1200\n15\nFalse\ncutDepth=0.3\n\ncontour=1 closed\nstart=0,0\nline=a,0\n",
       "line 12: expected a number for the line's end X, found \"a\""},
      {"a contour that does not close", kPartHeader + "\r\r" + kTriangleLines.substr(0, 51),
       "line 10: contour 1 is marked closed but ends at 10, 5, not at its start 0, 0"},
      {"contours numbered from 2", kPartHeader + "contour=2 closed\r\n",
       "line 8: expected contour=1 closed or contour=1 open, found \"contour=2 closed\""},
      // The settings part is read first, and stands after the unit line.
      {"a bad setting before the contours", kPartHeader + "cutDepth=abc\r\n" + kTriangleLines,
       "line 8: expected a number for the cutting depth, found \"abc\""},
      {"a contour's start before its contour line", kPartHeader + "start=0,0\r\n" + kTriangleLines,
       "line 8: unknown setting \"start\" (known: cutDepth, clearance, passDepth, plungeFeed, "
       "corners, lead, toolNumber, spinUpSeconds, coolant, tabs, tabWidth, tabHeight, entryStyle, "
       "rampAngle, direction, finishAllowance, leadStyle, feedHeight, stepover)"},
      {"contour lines in place of the unit",
       " 0 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\n" + kTriangleLines,
       "line 7: expected True, False or a number for the unit, found \"contour=1 closed\""},
      {"contour lines in place of the count", kTriangleLines,
       "line 1: expected a whole number for the point count, found \"contour=1 closed\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PointsFileContent> read = readPointsFile(c.bytes);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

// A part of 100,000 segments, half of them arcs, saves and opens whole; a
// reading that went back over the lines read would not finish.
TEST(PointsFileContoursTest, AHundredThousandSegmentsSaveAndOpen) {
  // Each bump k is a line from 3k to 3k + 1 and a half circle to 3k + 3 about 3k + 2, turning the
  // other way each time. For k = 1 that is a line from 3 to 4 and an arc from 4 to 6 about 5.
  // 50,000 bumps give 100,000 segments.
  testing::ContourDrawing wave(0, 0);
  for (int bump = 0; bump < 50000; ++bump) {
    const double x = 3.0 * bump;
    wave.lineTo(x + 1, 0).arcTo(x + 3, 0, x + 2, 0, bump % 2 == 0);
  }
  JobState job = testing::contourJob({wave.contour(), testing::circle(-10, 0, 2)});
  // Only the first of the two contours has an entry; the circle's cut is left to the nesting.
  job.contourCuts = {ContourCut::On};
  const std::string text = pointsFileText(job);
  Result<PointsFileContent> read = readPointsFile(text);
  ASSERT_TRUE(read.ok()) << read.error();
  ASSERT_EQ(read.value().contours.size(), 2U);
  EXPECT_EQ(read.value().contours[0].contour, job.contours[0]);
  EXPECT_EQ(read.value().contours[0].cut, ContourCut::On);
  EXPECT_EQ(read.value().contours[1].contour, job.contours[1]);

  // A fault on the last line is named with its line in the file.
  const std::size_t lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  // The text ends with a line end, so the added line has the number of LFs plus one. Three values
  // do not fit "line=X,Y", and the expected number shows that the count held over the whole file.
  Result<PointsFileContent> damaged = readPointsFile(text + "line=9,9,9\r\n");
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error(),
            "line " + std::to_string(lines + 1) + ": expected line=X,Y, found \"line=9,9,9\"");
}

// Jobs of every shape: 0 to 200 corners of magnitudes from subnormal to the
// largest coordinate, settings across the float range, both sides and units.
JobState randomJob(std::mt19937_64& random) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  // The exponents are chosen so that the results fit. A double of 10^-320 is already subnormal,
  // and a factor between -1 and 1 times 10^299 stays below the largest coordinate of 1E+300. The
  // float exponents below, -44 to 37, do the same for the float range.
  std::uniform_int_distribution<int> decade(-320, 299);
  std::uniform_int_distribution<int> floatDecade(-44, 37);
  std::uniform_int_distribution<int> shape(0, 9);
  // shape draws 0 to 9, so zero, whole numbers, the limit and small values come up about once in
  // ten each, and the other six in ten spread over the full range of exponents.
  auto coordinate = [&]() -> double {
    switch (shape(random)) {
      case 0:
        return 0.0;
      case 1:
        return std::round(unit(random) * 1000.0);
      case 2:
        return unit(random) < 0 ? -kLargestCoordinate : kLargestCoordinate;
      case 3:
        return unit(random) * 10.0;
      default:
        return unit(random) * std::pow(10.0, decade(random));
    }
  };
  // Works like coordinate but for floats. The largest float, about 3.40282347E+38, is written with
  // 7 digits as 3.402823E+38, which lies just below it and so can be read back.
  auto setting = [&]() -> float {
    switch (shape(random)) {
      case 0:
        return 0.0F;
      case 1:
        return std::numeric_limits<float>::max();
      case 2:
        return static_cast<float>(std::round(unit(random) * 5000.0));
      default:
        return static_cast<float>(unit(random) * std::pow(10.0, floatDecade(random)));
    }
  };

  JobState job;
  applyStartUpDefaults(job);
  std::uniform_int_distribution<int> count(0, kMaxPoints);
  // About one job in ten is forced to the full 200 points, which an even draw from 0 to 200 would
  // seldom reach.
  job.pointCount = static_cast<std::int16_t>(shape(random) == 0 ? kMaxPoints : count(random));
  for (int i = 1; i <= job.pointCount; ++i) {
    // X and Y are drawn in separate statements, which fixes the order in which they use up the
    // random numbers.
    job.points.cornerX.set(i, coordinate());
    job.points.cornerY.set(i, coordinate());
  }
  job.offsetSide = unit(random) < 0 ? kOffsetLeft : kOffsetRight;
  job.metric = unit(random) < 0 ? kTrue : kFalse;
  job.toolDiameter = setting();
  job.toolRadius = setting();
  job.spindleSpeed = setting();
  job.feedRate = setting();
  return job;
}

TEST(PointsFileRoundTripTest, SavingThenOpeningGivesBackTheJob) {
  // The fixed seed makes a failing round come up again on the next run. The distributions may
  // differ between standard libraries, so the same round number can mean another job elsewhere.
  std::mt19937_64 random(20240601);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE("job " + std::to_string(round));
    const JobState saved = randomJob(random);
    const std::string text = pointsFileText(saved);
    Result<PointsFileContent> read = readPointsFile(text);
    ASSERT_TRUE(read.ok()) << read.error();
    const PointsFileContent& content = read.value();

    ASSERT_EQ(content.pointCount, saved.pointCount);
    ASSERT_EQ(content.corners.size(), static_cast<std::size_t>(saved.pointCount));
    for (int i = 1; i <= saved.pointCount; ++i) {
      const auto& corner = content.corners[static_cast<std::size_t>(i - 1)];
      // The texts are compared, not the doubles, because the file keeps 15 significant digits of a
      // corner and 7 of a setting. A saved 1/3 comes back as 0.333333333333333, which is another
      // double but has the same text. The list of corners counts from 0 and the slots from 1,
      // hence i - 1 above.
      ASSERT_EQ(generalText(corner.x), generalText(saved.points.cornerX[i])) << "point " << i;
      ASSERT_EQ(generalText(corner.y), generalText(saved.points.cornerY[i])) << "point " << i;
    }
    EXPECT_EQ(content.offsetSide, saved.offsetSide);
    EXPECT_EQ(content.metric, saved.metric);
    EXPECT_EQ(generalText(content.toolDiameter), generalText(saved.toolDiameter));
    EXPECT_EQ(generalText(content.toolRadius), generalText(saved.toolRadius));
    EXPECT_EQ(generalText(content.spindleSpeed), generalText(saved.spindleSpeed));
    EXPECT_EQ(generalText(content.feedRate), generalText(saved.feedRate));

    // Opened and saved again, the file is the same to the byte.
    JobState opened;
    applyPointsFile(content, opened);
    EXPECT_EQ(pointsFileText(opened), text);

    // The rebuilt entry text parses back to exactly the corners read.
    JobState reparsed;
    const ParseReport report = parseEntryText(entryTextFor(content), reparsed);
    ASSERT_EQ(report.pointCount, saved.pointCount);
    for (int i = 1; i <= saved.pointCount; ++i) {
      const auto& corner = content.corners[static_cast<std::size_t>(i - 1)];
      // Here the doubles themselves must match. The corner has already been cut to the digits of
      // the file, so writing it as entry text and parsing it again must not change it further.
      ASSERT_EQ(reparsed.points.cornerX[i], corner.x) << "point " << i;
      ASSERT_EQ(reparsed.points.cornerY[i], corner.y) << "point " << i;
    }
  }
}

// Damaged copies of a good file: every one either reads whole or fails with one
// line that names its cause; none crashes, and a success is self-consistent.
TEST(ReadPointsFileTest, DamagedFilesFailCleanly) {
  const std::string good = kWorkedExampleFile;
  // The letters are picked to hurt: separators, signs and exponent marks that still give fields
  // close to valid ones, the letters of True and False, a control byte and 0xFF, which is not
  // valid UTF-8.
  const std::string alphabet = " ,\r\n\t-+.eE0123456789abcTrueFals\x01\xff";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> edits(1, 6);
  std::uniform_int_distribution<std::size_t> letter(0, alphabet.size() - 1);
  for (int round = 0; round < 5000; ++round) {
    std::string bytes = good;
    for (int e = edits(random); e > 0; --e) {
      // The range is rebuilt for each edit because the length changes. It includes the position
      // after the last byte, where an insertion is possible but there is nothing to erase or
      // overwrite, hence the checks on where below. Six erasures at most leave 60 of the 66 bytes,
      // so the text does not become empty.
      std::uniform_int_distribution<std::size_t> at(0, bytes.size());
      const std::size_t where = at(random);
      switch (random() % 3) {
        case 0:
          bytes.insert(where, 1, alphabet[letter(random)]);
          break;
        case 1:
          if (where < bytes.size()) bytes.erase(where, 1);
          break;
        default:
          if (where < bytes.size()) bytes[where] = alphabet[letter(random)];
      }
    }
    // Prints the bytes with escapes, so that a failing text can be copied into a test of its own.
    SCOPED_TRACE(::testing::PrintToString(bytes));
    Result<PointsFileContent> read = readPointsFile(bytes);
    if (read.ok()) {
      const PointsFileContent& c = read.value();
      // A damaged count may be negative and still read, with no corners. Raising it to 0 before
      // the cast matters, as a negative number would turn into a huge size.
      ASSERT_EQ(c.corners.size(), static_cast<std::size_t>(std::max<int>(c.pointCount, 0)));
      ASSERT_TRUE(c.offsetSide == kOffsetLeft || c.offsetSide == kOffsetRight);
      for (const auto& corner : c.corners) {
        ASSERT_LE(std::fabs(corner.x), kLargestCoordinate);
        ASSERT_LE(std::fabs(corner.y), kLargestCoordinate);
      }
      // The comparisons with the largest coordinate above already refuse NaN and infinity for the
      // corners. The settings have no such bound here, so they are checked on their own.
      ASSERT_TRUE(std::isfinite(c.toolDiameter) && std::isfinite(c.toolRadius) &&
                  std::isfinite(c.spindleSpeed) && std::isfinite(c.feedRate));
    } else {
      ASSERT_FALSE(read.error().empty());
      // The message may quote a damaged field, so a line end inside it would mean that raw bytes
      // of the file had got through unescaped.
      ASSERT_EQ(read.error().find_first_of("\r\n"), std::string::npos) << read.error();
    }
  }
}

}  // namespace
}  // namespace vantrel
