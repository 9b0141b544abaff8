#include "commands/tool_dialog_logic.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace vantrel {
namespace {

class ToolDialogLogicTest : public ::testing::Test {
 protected:
  ToolDialogLogicTest() { applyStartUpDefaults(job); }
  JobState job;
  ToolDialogLogic dialog{job};
};

TEST_F(ToolDialogLogicTest, FirstFillShowsTheStartUpJob) {
  dialog.load();
  const ToolDialogControls& c = dialog.controls();
  EXPECT_EQ(c.diameter, "0.5");
  EXPECT_EQ(c.feed, "15");  // the job's feed, not the design-time 10
  EXPECT_EQ(c.speed, "1200");
  EXPECT_TRUE(c.offsetLeft);
  EXPECT_FALSE(c.millimetres);
}

TEST_F(ToolDialogLogicTest, UnitSwitchGivesTheUnitDefaultsAndKeepsTheSpeed) {
  job.spindleSpeed = 2400;
  job.zoomFactor = 4;
  dialog.load();
  dialog.controls().diameter = "0.3";  // typed, not committed: replaced by the switch
  dialog.unitClicked(true);
  EXPECT_EQ(dialog.controls().diameter, "5");
  EXPECT_EQ(dialog.controls().feed, "100");
  EXPECT_EQ(dialog.controls().speed, "2400");
  EXPECT_TRUE(dialog.controls().millimetres);
  EXPECT_EQ(job.metric, kTrue);
  EXPECT_FLOAT_EQ(job.toolRadius, 2.5F);
  EXPECT_EQ(job.zoomFactor, 1);

  dialog.unitClicked(false);
  EXPECT_EQ(dialog.controls().diameter, "0.5");
  EXPECT_EQ(dialog.controls().feed, "15");
  EXPECT_EQ(dialog.controls().speed, "2400");
  EXPECT_EQ(job.metric, kFalse);
  EXPECT_FLOAT_EQ(job.toolRadius, 0.25F);
}

TEST_F(ToolDialogLogicTest, ClickingTheUnitTheJobHasKeepsTheToolTheBoxesAndTheZoom) {
  // An operator who set a 6 mm tool and clicks "Millimeters" again keeps 6 mm.
  struct Case {
    const char* name;
    std::int16_t metric;
    float diameter, feed;
    const char* otherUnitDiameter;
  };
  const Case cases[] = {
      {"Millimeters on a metric job", kTrue, 6.0F, 250.0F, "0.5"},
      {"Inches on an inch job", kFalse, 0.375F, 22.0F, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.metric = c.metric;
    job.toolDiameter = c.diameter;
    job.toolRadius = c.diameter / 2.0F;
    job.feedRate = c.feed;
    job.zoomFactor = 4;
    dialog.load();
    dialog.controls().speed = "900";  // typed, not yet committed
    const ToolDialogControls before = dialog.controls();

    dialog.unitClicked(job.isMetric());
    EXPECT_EQ(job.metric, c.metric);
    EXPECT_FLOAT_EQ(job.toolDiameter, c.diameter);
    EXPECT_FLOAT_EQ(job.toolRadius, c.diameter / 2.0F);
    EXPECT_FLOAT_EQ(job.feedRate, c.feed);
    EXPECT_EQ(job.zoomFactor, 4);
    EXPECT_EQ(dialog.controls().diameter, before.diameter);
    EXPECT_EQ(dialog.controls().feed, before.feed);
    EXPECT_EQ(dialog.controls().speed, "900");
    EXPECT_EQ(dialog.controls().millimetres, before.millimetres);
    EXPECT_TRUE(dialog.commit().ok());
    EXPECT_FLOAT_EQ(job.toolDiameter, c.diameter) << "the commit after the click";

    // The other unit is still a switch with its defaults.
    dialog.unitClicked(!job.isMetric());
    EXPECT_EQ(dialog.controls().diameter, c.otherUnitDiameter);
    EXPECT_EQ(job.zoomFactor, 1);
  }
}

TEST_F(ToolDialogLogicTest, CommitTakesTheBoxesWithTheRadiusAsHalfTheDiameter) {
  dialog.load();
  dialog.controls().diameter = "0.75";
  dialog.controls().feed = " 12.5 ";
  dialog.controls().speed = "1.5E3";
  CommitReport report = dialog.commit();
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  EXPECT_FLOAT_EQ(job.toolRadius, 0.375F);
  EXPECT_FLOAT_EQ(job.feedRate, 12.5F);
  EXPECT_FLOAT_EQ(job.spindleSpeed, 1500.0F);
}

TEST_F(ToolDialogLogicTest, RejectedBoxKeepsItsFieldAndSaysWhichBoxAndWhy) {
  struct Case {
    const char* name;
    const char* diameter;
    const char* feed;
    const char* speed;
    const char* expectedInSummary;
  };
  const Case cases[] = {
      {"empty diameter", "", "20", "900", "Diameter is empty"},
      {"letters in the feed", "0.25", "abc", "900", "Horizontal Feed: \"abc\" is not a number"},
      {"speed beyond float range", "0.25", "20", "1e39", "Speed RPM: 1e39 is too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState fresh;
    applyStartUpDefaults(fresh);
    ToolDialogLogic d(fresh);
    d.load();
    d.controls().diameter = c.diameter;
    d.controls().feed = c.feed;
    d.controls().speed = c.speed;
    CommitReport report = d.commit();
    EXPECT_FALSE(report.ok());
    EXPECT_NE(report.summary().find(c.expectedInSummary), std::string::npos) << report.summary();
    // Valid boxes are committed, the rejected one keeps the job's value.
    EXPECT_FLOAT_EQ(fresh.toolDiameter, *c.diameter ? 0.25F : 0.5F);
    EXPECT_FLOAT_EQ(fresh.toolRadius, fresh.toolDiameter / 2);
    EXPECT_FLOAT_EQ(fresh.feedRate, std::string(c.feed) == "abc" ? 15.0F : 20.0F);
    EXPECT_FLOAT_EQ(fresh.spindleSpeed, std::string(c.speed) == "1e39" ? 1200.0F : 900.0F);
    // The next fill shows the job's values again.
    d.activate();
    EXPECT_EQ(d.controls().diameter, *c.diameter ? "0.25" : "0.5");
  }
}

TEST_F(ToolDialogLogicTest, SideOptionWritesTheSideAtOnce) {
  dialog.load();
  dialog.sideClicked(false);
  EXPECT_EQ(job.offsetSide, kOffsetRight);
  dialog.sideClicked(true);
  EXPECT_EQ(job.offsetSide, kOffsetLeft);
}

TEST_F(ToolDialogLogicTest, ActivateTakesTheSideFromTheDialogAndTheRestFromTheJob) {
  dialog.load();
  dialog.sideClicked(false);
  // A points file opened meanwhile changes the job behind the dialog's back.
  job.offsetSide = kOffsetLeft;
  job.toolDiameter = 0.125F;
  job.toolRadius = 0.1F;  // a stored radius that is not half the diameter
  job.feedRate = 7;
  dialog.activate();
  EXPECT_EQ(job.offsetSide, kOffsetRight);
  EXPECT_FALSE(dialog.controls().offsetLeft);
  EXPECT_EQ(dialog.controls().diameter, "0.125");
  EXPECT_EQ(dialog.controls().feed, "7");
  EXPECT_FLOAT_EQ(job.toolRadius, 0.0625F);
}

}  // namespace
}  // namespace vantrel
