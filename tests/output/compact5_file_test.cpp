// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/compact5_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "geometry/cutter_offset.h"
#include "job/machining_settings.h"
#include "output/golden_file.h"
#include "support/crlf_lines.h"
#include "support/output_fields.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using output_test::goldenBytes;
using testing::computedJob;
using testing::kRectangleEntry;
using testing::lineOfPointsEntry;
using testing::onePointJob;
using testing::rectangleJob;
using testing::splitCrLfLines;

// Pins the text that compact5File makes from a job, as whole golden files, as single lines and as
// refusals. A sample job is built, sometimes changed, and handed to compact5File, and the result
// is cut at each CR LF so that lines can be addressed by index. Those indexes rest on one fixed
// layout: two header lines, an origin line, the moves, an end line, filler, a trailer and an empty
// line. The last test goes the other way and turns the written fields back into points, to measure
// them against the contour they came from.
constexpr const char* kEndLine = "1,30,0,0,0,0,0,0,0";
constexpr const char* kFillerLine = "2,-.001,0,0,0,0,0,0,0";
constexpr const char* kTrailerLine = "8000,11000,4000,1000,2000,10000,1";

TEST(Compact5File, RectangleOnEitherSideMatchesItsGoldenFile) {
  struct Case {
    const char* name;
    std::int16_t side;
    const char* golden;
  };
  const Case cases[] = {
      {"offset left", kOffsetLeft, "rectangle_left.c5"},
      {"offset right", kOffsetRight, "rectangle_right.c5"},
  };
  for (const Case& c : cases) {
    // The whole text is compared, so a changed line ending or a missing blank line at the end
    // fails as surely as a wrong coordinate.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compact5File(rectangleJob(c.side)).value(), goldenBytes(c.golden));
  }
}

TEST(Compact5File, HoldsNoDepthsSoTheZSettingsLeaveItAsItIs) {
  JobState job = computedJob(kRectangleEntry);
  // All four values are replaced after the offsets are computed, and the result must still equal
  // the golden file made with the start-up values.
  job.machining = {6, 5, 2, 30};
  EXPECT_EQ(compact5File(job).value(), goldenBytes("rectangle_left.c5"));
}

TEST(Compact5File, HasTheSameLinesForAnyNumberOfPoints) {
  struct Case {
    const char* name;
    int points;
  };
  const Case cases[] = {
      {"no points", 0}, {"one point", 1}, {"rectangle", 5}, {"a full table", 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = computedJob(lineOfPointsEntry(c.points));
    // The indexes below are worked out from c.points, so a sample entry that was not read in full
    // has to stop the test here.
    ASSERT_EQ(job.pointCount, c.points);
    const std::string file = compact5File(job).value();
    const std::vector<std::string> lines = splitCrLfLines(file);

    // The sum is 3 opening lines, the moves, 1 end line, 217 less the moves as filler, the trailer
    // and one empty line: 223 for any point count tried here.
    ASSERT_EQ(lines.size(), 223u);
    EXPECT_TRUE(file.ends_with(std::string(kTrailerLine) + "\r\n\r\n"));
    EXPECT_EQ(lines[0], "0,24,0,0,0,0,0,0,0");
    EXPECT_EQ(lines[1], "0,90,0,0,0,0,0,0,0");
    EXPECT_TRUE(lines[2].starts_with("0,92,"));
    for (int block = 1; block <= c.points; ++block) {
      EXPECT_TRUE(lines[2 + block].starts_with("0,01,")) << "block " << block;
    }
    EXPECT_EQ(lines[3 + c.points], kEndLine);
    // The count over the whole file and the range check after it work as a pair: together they
    // show that the fillers are all there, in one unbroken run, and nowhere else.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), kFillerLine), 217 - c.points);
    EXPECT_TRUE(std::all_of(lines.begin() + 4 + c.points, lines.begin() + 221,
                            [](const std::string& l) { return l == kFillerLine; }));
    EXPECT_EQ(lines[221], kTrailerLine);
    EXPECT_EQ(lines[222], "");
  }
}

TEST(Compact5File, FreshJobWithNoPointsReadsTheEmptySlotOneForItsOriginLine) {
  const std::vector<std::string> lines = splitCrLfLines(compact5File(computedJob("")).value());
  ASSERT_EQ(lines.size(), 223u);
  // A coordinate of zero is written as sign 0 and an empty magnitude, not as the digit 0.
  EXPECT_EQ(lines[2], "0,92,0,,0,,0,0,0");
  EXPECT_EQ(lines[3], kEndLine);
}

TEST(Compact5File, NoPointsAfterAnEarlierJobTakesTheOriginFromItsSlotOne) {
  JobState job = rectangleJob();
  // Computing from an empty entry sets the point count to 0 but leaves the old tool centre in slot
  // 1. The rectangle put X0.25 Y0.25 there, which is why the origin line below reads 250 on both
  // axes.
  testing::computeFrom("", job);
  ASSERT_EQ(job.pointCount, 0);
  const std::vector<std::string> lines = splitCrLfLines(compact5File(job).value());
  EXPECT_EQ(lines[2], "0,92,-1,250,0,250,0,0,0");
  EXPECT_EQ(lines[3], kEndLine);
}

// After the code come the Y sign and magnitude, the X sign and magnitude, a 0, the feed times ten
// and a 0. Magnitudes are in thousandths. The sign field is -1 for a positive Y but for a negative
// X, and it is taken from the value before rounding, so 0.0001 in Y gives -1 with nothing after
// it. The feed differs: once it rounds to zero, its sign goes too.
TEST(Compact5File, MoveLineFields) {
  struct Case {
    const char* name;
    double x, y;
    float feed;
    const char* moveLine;
  };
  const Case cases[] = {
      {"Y exactly 0 is unsigned with an empty magnitude", 2.25, 0.0, 15, "0,01,0,,0,2250,0,150,0"},
      {"tiny positive Y is signed with an empty magnitude", 0.25, 0.0001, 15,
       "0,01,-1,,0,250,0,150,0"},
      {"tiny negative X is signed with an empty magnitude", -0.0001, -0.25, 15,
       "0,01,0,250,-1,,0,150,0"},
      {"a half thousandth rounds up", 0.0005, 0.0015, 15, "0,01,-1,2,0,1,0,150,0"},
      {"a large magnitude is not cut", 123.456, -12.3456, 15, "0,01,0,12346,0,123456,0,150,0"},
      {"fractional feed is rounded", 1, 1, 12.34F, "0,01,-1,1000,0,1000,0,123,0"},
      {"feed below a twentieth leaves the field empty", 1, 1, 0.04F, "0,01,-1,1000,0,1000,0,,0"},
      {"feed times ten is a single-precision product", 1, 1, 0.24999999F,
       "0,01,-1,1000,0,1000,0,3,0"},
      {"a negative feed keeps its sign", 1, 1, -5, "0,01,-1,1000,0,1000,0,-50,0"},
      {"a tiny negative feed leaves the field empty, not a lone sign", 1, 1, -0.04F,
       "0,01,-1,1000,0,1000,0,,0"},
      {"a feed beyond a tenth of the float range is written in full, not as 0", 1, 1, 3E+38F,
       "0,01,-1,1000,0,1000,0,3000000005497760000000000000000000000000,0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = onePointJob(c.x, c.y);
    // The largest case, 3E+38, would overflow a float when multiplied by ten, so it holds the
    // writer to a wider range there.
    job.feedRate = c.feed;
    const std::vector<std::string> lines = splitCrLfLines(compact5File(job).value());
    ASSERT_EQ(lines.size(), 223u);
    EXPECT_EQ(lines[3], c.moveLine);
  }
}

TEST(Compact5File, OriginLineHasCode92AndNoFeed) {
  JobState job = onePointJob(-0.25, 0.75);
  // In a move line this feed would be written as 123; the origin line must keep 0 in that field.
  job.feedRate = 12.34F;
  EXPECT_EQ(splitCrLfLines(compact5File(job).value())[2], "0,92,-1,750,-1,250,0,0,0");
}

/// A job of `contours` (millimetres, a 6 mm tool) with the operator's `cuts`.
JobState partJob(std::vector<Contour> contours, std::vector<std::optional<ContourCut>> cuts = {}) {
  JobState job = testing::contourJob(std::move(contours));
  // An entry without a value, or a list left empty, keeps the contour's default cut; only Off
  // takes a contour out of the count.
  job.contourCuts = std::move(cuts);
  return job;
}

// The file is one run of moves with no rapid: a part is written only when it
// cuts one contour in one piece, and no pocket, and otherwise refused with what
// it cuts.
TEST(Compact5File, APartIsRefusedUnlessItCutsOneContourInOnePiece) {
  const std::optional<ContourCut> off = ContourCut::Off;
  struct Case {
    const char* name;
    JobState job;
    const char* refusal;
  };
  // The one-ring pocket shows that a pocket is refused for its kind, not for its number of paths.
  // The limit of 217 is the room that moves and filler share in the fixed layout. The big circle
  // is far beyond it: at radius 103, a chord within half a thousandth spans about 0.0062 radians,
  // so a full turn takes more than 1000.
  const Case cases[] = {
      {"the plate with its holes and slot", partJob(testing::plateWithHolesAndSlot()),
       "the Compact5 file holds one contour; this job cuts 6"},
      {"the plate and one hole",
       partJob(testing::plateWithHolesAndSlot(), {{}, {}, off, off, off, off}),
       "the Compact5 file holds one contour; this job cuts 2"},
      {"every contour left uncut",
       partJob({testing::circle(0, 0, 10), testing::circle(30, 0, 10)}, {off, off}),
       "the Compact5 file holds one contour; this job cuts none"},
      {"one contour whose neck parts the tool path in two",
       partJob({testing::dumbbell(2)}, {ContourCut::Inside}),
       "the Compact5 file holds one tool path; this job's contour is cut in 2"},
      {"a small round pocket, cleared by one ring alone",
       partJob({testing::circle(0, 0, 5)}, {ContourCut::Pocket}),
       "the Compact5 file holds no pocket; contour 1 is cut as a pocket"},
      {"the pocket plate, its pocket among other cuts",
       partJob(testing::pocketPlate(), {{}, ContourCut::Pocket}),
       "the Compact5 file holds no pocket; contour 2 is cut as a pocket"},
      {"a circle of radius 100 in chords of half a thousandth",
       partJob({testing::circle(0, 0, 100)}),
       "the Compact5 file holds at most 217 moves; this path needs 1011 with its arcs in chords"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> file = compact5File(c.job);
    // The error text may be read only once the result is known to have failed.
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(), c.refusal);
  }
}

/// The points of the origin and move lines of a Compact5 file, drawing units.
std::vector<PlanePoint> writtenPositions(const std::vector<std::string>& lines) {
  std::vector<PlanePoint> points;
  // Starts at the origin line, past the two headers, and stops at the end line, the first that
  // begins with 1. The origin is therefore points[0] and move k is points[k].
  for (std::size_t k = 2; k < lines.size() && lines[k].starts_with("0,"); ++k) {
    const std::vector<std::string_view> f = testing::fields::splitAt(lines[k], ',');
    const double y = (f[3].empty() ? 0.0 : testing::fields::valueOf(f[3])) / 1000;
    const double x = (f[5].empty() ? 0.0 : testing::fields::valueOf(f[5])) / 1000;
    // Undoes the opposite sign rules of the two axes: -1,750,-1,250 comes back as X-0.25 Y0.75.
    points.push_back({f[4] == "-1" ? -x : x, f[2] == "-1" ? y : -y});
  }
  return points;
}

// A part of one contour is written as a round-corner path is: from its start
// round the whole tool path and back, every point the tool radius off the
// contour, its arcs in chords within half a thousandth.
TEST(Compact5File, AOneContourPartIsWrittenRoundItsToolPathWithArcsInChords) {
  // In inches, with the start-up 0.5 in tool.
  const Contour plate = testing::filletedPlate(0, 0, 4, 3, 0.5);
  const Result<std::string> file = compact5File(testing::contourJob({plate}, false));
  ASSERT_TRUE(file.ok()) << file.error();
  const std::vector<std::string> lines = splitCrLfLines(file.value());
  ASSERT_EQ(lines.size(), 223u);
  const std::vector<PlanePoint> points = writtenPositions(lines);
  ASSERT_GT(points.size(), 20u) << "the fillets are walked in chords";
  // The two headers and the points, origin included, fill the lines before this one, so the end
  // line must follow the last move directly.
  EXPECT_EQ(lines[2 + points.size()], kEndLine);
  EXPECT_EQ(points[0], points[1]) << "the origin is the first move";
  EXPECT_EQ(points[1], points.back()) << "the closed tool path ends where it started";
  // A position is written within half a thousandth on each axis, a chord's
  // middle within half a thousandth of the arc besides.
  const double written = 0.0005 * std::numbers::sqrt2 + 1e-9;
  double length = 0;
  for (std::size_t k = 1; k < points.size(); ++k) {
    const PlanePoint a = points[k - 1], b = points[k];
    length += std::hypot(b.x - a.x, b.y - a.y);
    // Checking the middle as well as the end catches a chord that cuts too deep between two good
    // points. On the first move both ends are the same point, so the middle equals b and gets the
    // tighter limit.
    for (const PlanePoint p : {b, PlanePoint{(a.x + b.x) / 2, (a.y + b.y) / 2}}) {
      const double d = testing::distanceToContour(p, plate);
      EXPECT_NEAR(d, 0.25, written + (p == b ? 0 : kCompact5ChordTolerance)) << "move " << k;
    }
  }
  // Two sides of 3 and two of 2 between the fillets, and the fillets grown to a
  // whole circle of radius 0.75, less what the chords cut off.
  EXPECT_NEAR(length, 10 + 2 * std::numbers::pi * 0.75, 0.005);
}

}  // namespace
}  // namespace vantrel
