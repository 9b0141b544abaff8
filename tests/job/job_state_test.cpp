// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/job_state.h"

#include <gtest/gtest.h>

#include "input/points_file.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

/// Every column of the table, so a check can cover all six alike.
std::array<const PointColumn*, 6> columnsOf(const PointTable& t) {
  return {&t.cornerX, &t.cornerY, &t.offsetX, &t.offsetY, &t.cutterX, &t.cutterY};
}

TEST(JobStateTest, StartUpToolIsTheToolOfTheWorkedPointsFile) {
  JobState job;
  applyStartUpDefaults(job);

  // The worked example's file was saved from a fresh job: opening it gives back
  // the start-up tool exactly, so a fresh job and that file agree on every setting.
  Result<PointsFileContent> worked = readPointsFile(testing::kTwoCornerPointsFile);
  ASSERT_TRUE(worked.ok()) << worked.error();
  EXPECT_EQ(job.offsetSide, worked.value().offsetSide);
  EXPECT_EQ(job.toolDiameter, worked.value().toolDiameter);
  EXPECT_EQ(job.toolRadius, worked.value().toolRadius);
  EXPECT_EQ(job.spindleSpeed, worked.value().spindleSpeed);
  EXPECT_EQ(job.feedRate, worked.value().feedRate);
  EXPECT_EQ(job.metric, worked.value().metric);
  EXPECT_FALSE(job.isMetric());

  // The offsets use the radius alone; it is half the diameter, as the tool dialog
  // sets it, computed in single precision.
  EXPECT_EQ(job.toolRadius, job.toolDiameter / 2.0F);
}

TEST(JobStateTest, StartUpLeavesEverythingButTheToolEmpty) {
  JobState job;
  applyStartUpDefaults(job);

  EXPECT_EQ(job.pointCount, 0);

  for (const PointColumn* column : columnsOf(job.points)) {
    for (int i = 0; i < kPointSlots; ++i) {
      SCOPED_TRACE(i);
      EXPECT_FALSE(column->written(i));
      EXPECT_EQ((*column)[i], 0.0);
    }
  }
}

TEST(PointColumnTest, WrittenZeroIsToldApartFromAnEmptySlot) {
  PointColumn column;
  column.set(3, 0.0);
  column.set(4, -0.0);
  column.set(5, 2.5);

  EXPECT_TRUE(column.written(3));
  EXPECT_EQ(column[3], 0.0);
  EXPECT_TRUE(column.written(4));
  EXPECT_EQ(column[4], 0.0);
  EXPECT_FALSE(column.written(2));
  EXPECT_EQ(column[2], 0.0);
  EXPECT_FALSE(column.written(6));
  EXPECT_EQ(column[5], 2.5);
}

TEST(PointColumnTest, WritingEverySlotLeavesSlotZeroEmpty) {
  PointColumn column;
  for (int i = 1; i <= kMaxPoints; ++i) {
    column.set(i, i * 1.5);
  }
  EXPECT_FALSE(column.written(0));
  EXPECT_EQ(column[0], 0.0);
  EXPECT_TRUE(column.written(kMaxPoints));
  EXPECT_EQ(column[kMaxPoints], kMaxPoints * 1.5);
}

TEST(PointColumnTest, ShorterListLeavesOlderSlotsInPlace) {
  PointColumn column;
  for (int i = 1; i <= 5; ++i) {
    column.set(i, i);
  }
  for (int i = 1; i <= 3; ++i) {
    column.set(i, -i);
  }
  EXPECT_EQ(column[3], -3.0);
  EXPECT_EQ(column[4], 4.0);
  EXPECT_EQ(column[5], 5.0);
  EXPECT_TRUE(column.written(5));
}

}  // namespace
}  // namespace vantrel
