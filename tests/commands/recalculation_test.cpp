// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/recalculation.h"

#include <gtest/gtest.h>

#include <string>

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

}  // namespace
}  // namespace vantrel
