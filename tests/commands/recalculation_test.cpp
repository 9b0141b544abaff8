// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/recalculation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/job_session.h"
#include "support/memory_file_system.h"
#include "support/recording_surface.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

TEST(Recalculate, ComputesTheFirstTwoHundredCornersAndReportsTheRest) {
  std::string text;
  for (int k = 0; k < 230; ++k) text += std::to_string(k) + "," + std::to_string(k % 3) + "\r\n";
  JobState job;
  applyStartUpDefaults(job);
  const Recalculation result = recalculate(text, job);
  EXPECT_EQ(result.parse.pointCount, 200);
  EXPECT_EQ(result.parse.linesLeftOut, 30U);
  EXPECT_EQ(job.pointCount, 200);
  EXPECT_TRUE(job.points.cutterX.written(200));
  EXPECT_EQ(job.points.cutterX[200], job.points.cornerX[200] + job.points.offsetX[200]);
}

TEST(Recalculate, NotesTheCornersOfThisTextOnly) {
  JobState job;
  applyStartUpDefaults(job);
  // The path runs back on itself at corner 2: its tool centre is put square.
  const Recalculation reversed = recalculate("0,0\r\n2,0\r\n1,0", job);
  EXPECT_TRUE(reversed.notes.clamped.test(2));
  EXPECT_EQ(reversed.notes.clamped.count(), 1U);
  // The next recalculation's notes start afresh, whatever came before.
  const Recalculation square = recalculate("0,0\r\n2,0\r\n2,1", job);
  EXPECT_TRUE(square.notes.clamped.none());
  EXPECT_EQ(square.parse.pointCount, 3);
  EXPECT_EQ(square.parse.linesLeftOut, 0U);
  EXPECT_NEAR(job.points.cutterX[2], 1.75, 1e-6);
  EXPECT_NEAR(job.points.cutterY[2], 0.25, 1e-6);
}

// The session's recalculation keeps a part of contours as it is and makes what
// its check found the job's findings, so that the status line, its tooltip and
// the command line's check show them: a hole the tool cannot cut is a problem,
// the rapid travel a note.
TEST(RecalculateSession, TheFindingsOfAPartOfContoursAreTheJobs) {
  const std::vector<Contour> part = {testing::filletedPlate(0, 0, 100, 60, 5),
                                     testing::circle(50, 30, 2)};
  JobState job = testing::contourJob(part);
  // Rapid moves well above the work, which leave nothing to note about them.
  job.machining.clearance = 5;
  testing::MemoryFileSystem files;
  RecordingSurface plot;
  JobSession session(job, files, plot);
  session.load();
  session.recalculate();
  EXPECT_EQ(job.contours, part);
  EXPECT_EQ(job.pointCount, 0);
  std::vector<std::string> texts;
  for (const JobFinding& finding : session.findings()) texts.push_back(finding.text);
  ASSERT_EQ(texts.size(), 2U) << findingsList(session.findings());
  EXPECT_EQ(session.findings()[0].kind, FindingKind::Problem);
  EXPECT_EQ(texts[0],
            "Contour 1: the tool fits nowhere along it; 12.5664 mm of the contour are not cut");
  EXPECT_EQ(session.findings()[1].kind, FindingKind::Note);
  EXPECT_TRUE(texts[1].starts_with("Rapid moves travel ")) << texts[1];
  EXPECT_EQ(session.notice(),
            "1 problem: Contour 1: the tool fits nowhere along it; 12.5664 mm of the contour are "
            "not cut");
  EXPECT_EQ(session.noticeDetails(), findingsList(session.findings()));

  // With a tool that fits, only the note is left.
  setToolDiameter(job, 3);
  session.recalculate();
  ASSERT_EQ(session.findings().size(), 1U) << findingsList(session.findings());
  EXPECT_EQ(session.notice(), "No overcut; 1 note");
}

}  // namespace
}  // namespace vantrel
