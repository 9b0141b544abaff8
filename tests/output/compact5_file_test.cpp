// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/compact5_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "geometry/cutter_offset.h"
#include "job/machining_settings.h"
#include "output/golden_file.h"
#include "support/crlf_lines.h"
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
    SCOPED_TRACE(c.name);
    EXPECT_EQ(compact5File(rectangleJob(c.side)).value(), goldenBytes(c.golden));
  }
}

TEST(Compact5File, HoldsNoDepthsSoTheZSettingsLeaveItAsItIs) {
  JobState job = computedJob(kRectangleEntry);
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
    ASSERT_EQ(job.pointCount, c.points);
    const std::string file = compact5File(job).value();
    const std::vector<std::string> lines = splitCrLfLines(file);

    ASSERT_EQ(lines.size(), 223u);
    EXPECT_TRUE(file.ends_with(std::string(kTrailerLine) + "\r\n\r\n"));
    EXPECT_EQ(lines[0], "0,24,0,0,0,0,0,0,0");
    EXPECT_EQ(lines[1], "0,90,0,0,0,0,0,0,0");
    EXPECT_TRUE(lines[2].starts_with("0,92,"));
    for (int block = 1; block <= c.points; ++block) {
      EXPECT_TRUE(lines[2 + block].starts_with("0,01,")) << "block " << block;
    }
    EXPECT_EQ(lines[3 + c.points], kEndLine);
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
  EXPECT_EQ(lines[2], "0,92,0,,0,,0,0,0");
  EXPECT_EQ(lines[3], kEndLine);
}

TEST(Compact5File, NoPointsAfterAnEarlierJobTakesTheOriginFromItsSlotOne) {
  JobState job = rectangleJob();
  testing::computeFrom("", job);
  ASSERT_EQ(job.pointCount, 0);
  const std::vector<std::string> lines = splitCrLfLines(compact5File(job).value());
  EXPECT_EQ(lines[2], "0,92,-1,250,0,250,0,0,0");
  EXPECT_EQ(lines[3], kEndLine);
}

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
    job.feedRate = c.feed;
    const std::vector<std::string> lines = splitCrLfLines(compact5File(job).value());
    ASSERT_EQ(lines.size(), 223u);
    EXPECT_EQ(lines[3], c.moveLine);
  }
}

TEST(Compact5File, OriginLineHasCode92AndNoFeed) {
  JobState job = onePointJob(-0.25, 0.75);
  job.feedRate = 12.34F;
  EXPECT_EQ(splitCrLfLines(compact5File(job).value())[2], "0,92,-1,750,-1,250,0,0,0");
}

}  // namespace
}  // namespace vantrel
