// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/unit_switch.h"

#include <gtest/gtest.h>

#include <string>

#include "job/number_text.h"
#include "job/settings_table.h"

namespace vantrel {
namespace {

TEST(UnitSwitch, ConvertedValuesAreRoundedToFourDecimalsOfTheNewUnit) {
  struct Case {
    const char* name;
    float value;
    bool toMillimetres;
    float expected;
  };
  const Case cases[] = {
      {"0.2 in", 0.2F, true, 5.08F},
      {"3 mm is 0.11811 in", 3, false, 0.1181F},
      {"a cut in the air", -0.1F, true, -2.54F},
      {"zero stays zero", 0, false, 0},
      {"5.08 mm back to inches", 5.08F, false, 0.2F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(convertedValue(c.value, c.toMillimetres), c.expected);
  }
}

/// A job in inches whose every number setting is 1 but the tab height, a half
/// below the cutting depth (a valid set), and the stepover, a half of the tool
/// diameter, and whose corners are round, with its own tool, speed and side.
JobState jobAtOne() {
  JobState job;
  applyStartUpDefaults(job);
  for (const SettingRow& row : settingRows()) {
    if (!row.isChoice()) job.machining.*row.number = 1;
  }
  job.machining.tabHeight = 0.5F;
  job.machining.stepover = 0.5F;
  job.machining.corners = CornerStyle::Round;
  setToolDiameter(job, 0.375F);
  job.feedRate = 7;
  job.spindleSpeed = 2400;
  job.offsetSide = kOffsetRight;
  return job;
}

// The session (a drawing in millimetres), the command line (--units) and the
// tool dialog all switch the units through this one step.
TEST(UnitSwitch, ConvertsEverySettingWithAUnitAndGivesTheUnitsDefaultTool) {
  JobState job = jobAtOne();
  const UnitSwitch toMillimetres = switchUnits(job, true);
  EXPECT_TRUE(toMillimetres.switched);
  EXPECT_FALSE(toMillimetres.refused);
  EXPECT_TRUE(job.isMetric());
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    if (row.isChoice()) continue;
    const float before = jobAtOne().machining.*row.number;
    EXPECT_EQ(job.machining.*row.number, row.unit == SettingUnit::None ? before : before * 25.4F);
  }
  EXPECT_EQ(job.machining.corners, CornerStyle::Round) << "a choice stays";
  EXPECT_EQ(job.toolDiameter, 5.0F);
  EXPECT_EQ(job.toolRadius, 2.5F);
  EXPECT_EQ(job.feedRate, 100.0F);
  EXPECT_EQ(job.spindleSpeed, 2400.0F) << "the speed stays";
  EXPECT_EQ(job.offsetSide, kOffsetRight) << "the side stays";

  // And back: every setting is 1 again, exactly.
  EXPECT_TRUE(switchUnits(job, false).switched);
  EXPECT_FALSE(job.isMetric());
  EXPECT_EQ(job.machining, jobAtOne().machining);
  EXPECT_EQ(job.toolDiameter, 0.5F);
  EXPECT_EQ(job.toolRadius, 0.25F);
  EXPECT_EQ(job.feedRate, 15.0F);
}

TEST(UnitSwitch, TheUnitTheJobHasAlreadyChangesNothing) {
  for (const bool millimetres : {false, true}) {
    SCOPED_TRACE(millimetres ? "millimetres" : "inches");
    JobState job = jobAtOne();
    job.metric = millimetres ? kTrue : kFalse;
    const JobState before = job;
    EXPECT_FALSE(switchUnits(job, millimetres).switched);
    EXPECT_EQ(job.machining, before.machining);
    EXPECT_EQ(job.toolDiameter, before.toolDiameter);
    EXPECT_EQ(job.toolRadius, before.toolRadius);
    EXPECT_EQ(job.feedRate, before.feedRate);
  }
}

TEST(UnitSwitch, ASetRefusedInTheNewUnitKeepsItsNumbersAndTheToolStillSwitches) {
  JobState job = jobAtOne();
  // 500000 in is 12700000 mm, a clearance a controller cannot read.
  job.machining.clearance = 500000;
  const MachiningSettings before = job.machining;
  const UnitSwitch change = switchUnits(job, true);
  EXPECT_TRUE(change.switched);
  ASSERT_TRUE(change.refused);
  EXPECT_EQ(change.refused->setting, MachiningSetting::Clearance);
  EXPECT_EQ(change.refused->text,
            "the clearance height 1.27E+07 is too large for a controller to read: below 10000000");
  EXPECT_EQ(job.machining, before);
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.toolDiameter, 5.0F);
}

}  // namespace
}  // namespace vantrel
