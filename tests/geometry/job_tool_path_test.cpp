// SPDX-License-Identifier: GPL-3.0-or-later
// The one tool path of a job: a typed path as its one cut, a part of contours as
// a cut per tool-centre loop in cutting order, holes first, with leads on the
// tool's side.
#include "geometry/job_tool_path.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

TEST(JobToolPathTest, ATypedPathIsOneCutOfItsToolPath) {
  for (const float lead : {0.0F, 0.25F}) {
    SCOPED_TRACE(lead);
    JobState job = testing::rectangleJob(kOffsetRight);
    job.machining.lead = lead;
    const JobToolPath path = jobToolPath(job);
    ASSERT_EQ(path.cuts.size(), 1U);
    EXPECT_FALSE(path.ofContours);
    EXPECT_TRUE(path.cuts[0].closed);
    const ToolPath expected = toolPath(job);
    EXPECT_EQ(path.cuts[0].path.start, expected.start);
    ASSERT_EQ(path.cuts[0].path.moves.size(), expected.moves.size());
    EXPECT_EQ(path.cuts[0].path.leadIn, expected.leadIn);
  }
  EXPECT_TRUE(jobToolPath(JobState{}).cuts.empty());
}

TEST(JobToolPathTest, APlateIsCutHolesFirstThenItsOutline) {
  const JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  const JobToolPath path = jobToolPath(job);
  ASSERT_TRUE(path.ofContours);
  ASSERT_EQ(path.cuts.size(), 6U);
  for (std::size_t k = 0; k < path.cuts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(path.cuts[k].contour, static_cast<int>(k + 1));
    EXPECT_TRUE(path.cuts[k].closed);
    EXPECT_TRUE(path.cuts[k].path.hasArcs());
    EXPECT_FALSE(path.cuts[k].path.leadIn);
  }
  // The outline, the plate's first contour as drawn, is cut last.
  EXPECT_EQ(path.plan.contours.back().source, 0U);
  EXPECT_EQ(path.plan.contours.back().cut, ContourCut::Outside);
  EXPECT_TRUE(jobToolPathFindingTexts(path, true).empty());
}

TEST(JobToolPathTest, AChangedCutToolOrContourIsPlannedAgain) {
  JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  EXPECT_EQ(jobToolPath(job).cuts.size(), 6U);
  job.contourCuts = {std::nullopt, ContourCut::Off};
  EXPECT_EQ(jobToolPath(job).cuts.size(), 5U);
  setToolDiameter(job, 9);  // wider than the 8 mm holes, narrower than the 10 mm slot
  EXPECT_EQ(jobToolPath(job).cuts.size(), 2U);
  job.contours.pop_back();
  EXPECT_EQ(jobToolPath(job).cuts.size(), 1U);
}

TEST(JobToolPathTest, LeadsStandSquareToTheTravelInTheWaste) {
  // A hole of radius 10 cut inside by a 6 mm tool with a 2 mm lead: the tool path
  // is a circle of radius 7, and both lead points stand 2 further in, at radius 5.
  JobState job = testing::contourJob({testing::circle(50, 50, 10), testing::circle(50, 50, 40)});
  job.machining.lead = 2;
  const JobToolPath path = jobToolPath(job);
  ASSERT_EQ(path.cuts.size(), 2U);
  const ToolPath& hole = path.cuts[0].path;
  ASSERT_TRUE(hole.leadIn && hole.leadOut);
  EXPECT_NEAR(std::hypot(hole.start.x - 50, hole.start.y - 50), 7, 1e-9);
  EXPECT_NEAR(std::hypot(hole.leadIn->x - 50, hole.leadIn->y - 50), 5, 1e-9);
  EXPECT_NEAR(std::hypot(hole.leadOut->x - 50, hole.leadOut->y - 50), 5, 1e-9);
  const ToolPath& outline = path.cuts[1].path;
  ASSERT_TRUE(outline.leadIn);
  EXPECT_NEAR(std::hypot(outline.leadIn->x - 50, outline.leadIn->y - 50), 45, 1e-9);
}

TEST(JobToolPathTest, AnArcOfAContourSweepsMoreThanAHalfCircle) {
  const ToolMove arc{MoveKind::Arc, {0, -1}, {0, 0}, false, 0};
  EXPECT_NEAR(arcSweep({1, 0}, arc), 1.5 * std::acos(-1.0), 1e-12);
  const ToolMove clockwise{MoveKind::Arc, {0, -1}, {0, 0}, true, 0};
  EXPECT_NEAR(arcSweep({1, 0}, clockwise), 0.5 * std::acos(-1.0), 1e-12);
  const std::vector<PathPoint> chords = arcChordPoints({1, 0}, arc, 0.01);
  // Walked through the upper half: its middle chord point lies above the X axis.
  EXPECT_GT(chords[chords.size() / 3].y, 0.5);
}

}  // namespace
}  // namespace vantrel
