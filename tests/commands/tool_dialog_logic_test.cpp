// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/tool_dialog_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "job/number_text.h"
#include "job/settings_table.h"

namespace vantrel {
namespace {

// Checks how the tool dialog's boxes and options move values between a job and the operator,
// without a window. A fill (load or activate) copies the job into the controls as text, a test
// then types into those strings or clicks an option, and commit reads the text back and reports
// what it refused. Option clicks write to the job at once, so their tests need no commit. The
// fixture's dialog works on the fixture's job, so a test can change the job directly to stand for
// a file opened meanwhile. The last tests cover the unit captions, the tool tips and the limits
// they state.
class ToolDialogLogicTest : public ::testing::Test {
 protected:
  // The dialog member is already constructed when this body runs, so the defaults reach the job
  // behind it and the controls show them only after load or activate. That is why the tests fill
  // first.
  ToolDialogLogicTest() { applyStartUpDefaults(job); }
  JobState job;
  // Must stay declared after job: members are initialised in declaration order, and the dialog is
  // bound to that job for the whole test.
  ToolDialogLogic dialog{job};
};

// These are the start-up numbers that later tests lean on when they expect a kept value: diameter
// 0.5, feed 15, speed 1200, Offset Left, inches.
TEST_F(ToolDialogLogicTest, FirstFillShowsTheStartUpJob) {
  dialog.load();
  const ToolDialogControls& c = dialog.controls();
  EXPECT_EQ(c.diameter, "0.5");
  EXPECT_EQ(c.feed, "15");  // the job's feed, not the design-time 10
  EXPECT_EQ(c.speed, "1200");
  EXPECT_TRUE(c.offsetLeft);
  EXPECT_FALSE(c.millimetres);
}

// The tool's boxes are reset by a switch, not converted: 0.5 in does not become 12.7 but the
// metric default 5. The speed is in revolutions per minute, which mean the same in both units, so
// 2400 stays.
TEST_F(ToolDialogLogicTest, UnitSwitchGivesTheUnitDefaultsAndKeepsTheSpeed) {
  job.spindleSpeed = 2400;
  dialog.load();
  dialog.controls().diameter = "0.3";  // typed, not committed: replaced by the switch
  dialog.unitClicked(true);
  EXPECT_EQ(dialog.controls().diameter, "5");
  EXPECT_EQ(dialog.controls().feed, "100");
  EXPECT_EQ(dialog.controls().speed, "2400");
  EXPECT_TRUE(dialog.controls().millimetres);
  EXPECT_EQ(job.metric, kTrue);
  // The switch writes the tool into the job itself, with no commit in between: diameter 5 gives
  // radius 2.5.
  EXPECT_FLOAT_EQ(job.toolRadius, 2.5F);

  dialog.unitClicked(false);
  EXPECT_EQ(dialog.controls().diameter, "0.5");
  EXPECT_EQ(dialog.controls().feed, "15");
  EXPECT_EQ(dialog.controls().speed, "2400");
  EXPECT_EQ(job.metric, kFalse);
  EXPECT_FLOAT_EQ(job.toolRadius, 0.25F);
}

TEST_F(ToolDialogLogicTest, ClickingTheUnitTheJobHasKeepsTheToolAndTheBoxes) {
  // An operator who set a 6 mm tool and clicks "Millimeters" again keeps 6 mm.
  struct Case {
    const char* name;
    std::int16_t metric;
    float diameter, feed;
    // The default diameter of the unit the job does not have, so the rows look crossed: the metric
    // job expects the inch default 0.5 and the inch job the metric default 5.
    const char* otherUnitDiameter;
  };
  const Case cases[] = {
      {"Millimeters on a metric job", kTrue, 6.0F, 250.0F, "0.5"},
      {"Inches on an inch job", kFalse, 0.375F, 22.0F, "5"},
  };
  // The rows share one job and one dialog, and each row ends with a switch to the other unit.
  // Unit, diameter, radius and feed are therefore all set again before the load.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job.metric = c.metric;
    job.toolDiameter = c.diameter;
    job.toolRadius = c.diameter / 2.0F;
    job.feedRate = c.feed;
    dialog.load();
    dialog.controls().speed = "900";  // typed, not yet committed
    // A copy, not a reference, taken after the speed is typed. A reference would follow the click
    // and the comparisons below could not fail.
    const ToolDialogControls before = dialog.controls();

    // Passing the job's own unit makes this a click on the option that is already chosen.
    dialog.unitClicked(job.isMetric());
    EXPECT_EQ(job.metric, c.metric);
    EXPECT_FLOAT_EQ(job.toolDiameter, c.diameter);
    EXPECT_FLOAT_EQ(job.toolRadius, c.diameter / 2.0F);
    EXPECT_FLOAT_EQ(job.feedRate, c.feed);
    EXPECT_EQ(dialog.controls().diameter, before.diameter);
    EXPECT_EQ(dialog.controls().feed, before.feed);
    EXPECT_EQ(dialog.controls().speed, "900");
    EXPECT_EQ(dialog.controls().millimetres, before.millimetres);
    // The commit reads the boxes, so it would carry a default that the click had wrongly put there
    // into the job. Checking the job before the commit alone would not show that.
    EXPECT_TRUE(dialog.commit().ok());
    EXPECT_FLOAT_EQ(job.toolDiameter, c.diameter) << "the commit after the click";

    // The other unit is still a switch with its defaults.
    dialog.unitClicked(!job.isMetric());
    EXPECT_EQ(dialog.controls().diameter, c.otherUnitDiameter);
  }
}

// Blanks around a number and exponent notation are both read: " 12.5 " gives 12.5 and "1.5E3"
// gives 1500. The radius has no box; the commit derives it, 0.75 / 2 = 0.375.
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

// The tool's boxes are judged one by one: a refused box leaves its job value alone and does not
// hold back the other two. With "abc" as feed, the diameter 0.25 and the speed 900 are still taken
// and the feed stays 15.
TEST_F(ToolDialogLogicTest, RejectedBoxKeepsItsFieldAndSaysWhichBoxAndWhy) {
  struct Case {
    const char* name;
    const char* diameter;
    const char* feed;
    const char* speed;
    const char* expectedInSummary;
    float diameterAfter;
  };
  const Case cases[] = {
      {"empty diameter", "", "20", "900", "Diameter is empty", 0.5F},
      {"letters in the feed", "0.25", "abc", "900", "Horizontal Feed: \"abc\" is not a number",
       0.25F},
      {"speed beyond float range", "0.25", "20", "1e39", "Speed RPM: 1e39 is too large", 0.25F},
      // The tool centre would run on the other side than the side option says.
      {"negative diameter", "-0.25", "20", "900", "Diameter: -0.25 is negative; kept 0.5", 0.5F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new job and dialog per row, because the expected kept values are the start-up ones and an
    // earlier row's commit would have replaced them.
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
    EXPECT_FLOAT_EQ(fresh.toolDiameter, c.diameterAfter);
    // Holds for refused diameters too: 0.5 is kept and the radius stays 0.25, so the two never
    // part.
    EXPECT_FLOAT_EQ(fresh.toolRadius, fresh.toolDiameter / 2);
    // The feed is refused in the "abc" row alone, where it keeps the start-up 15; the other rows
    // type 20. The next line does the same for the speed, with 1200 kept for "1e39".
    EXPECT_FLOAT_EQ(fresh.feedRate, std::string(c.feed) == "abc" ? 15.0F : 20.0F);
    EXPECT_FLOAT_EQ(fresh.spindleSpeed, std::string(c.speed) == "1e39" ? 1200.0F : 900.0F);
    // The next fill shows the job's values again.
    d.activate();
    // The refused text is gone after the fill: the empty diameter box shows 0.5 again. The
    // expected text comes from generalText, so the box must use the same number format.
    EXPECT_EQ(d.controls().diameter, generalText(c.diameterAfter));
  }
}

// Zero is the lowest diameter taken. diameterRefusal returns an empty string for a value it
// accepts and the reason otherwise. Negative zero compares equal to zero, so it must not be
// refused as negative.
TEST_F(ToolDialogLogicTest, ADiameterOfZeroIsTakenAndPutsTheToolCentreOnThePath) {
  dialog.load();
  dialog.controls().diameter = "0";
  EXPECT_TRUE(dialog.commit().ok());
  EXPECT_EQ(job.toolDiameter, 0.0F);
  EXPECT_EQ(job.toolRadius, 0.0F);
  EXPECT_EQ(diameterRefusal(0.0F), "");
  EXPECT_EQ(diameterRefusal(-0.0F), "");
  EXPECT_EQ(diameterRefusal(-2.0F), "-2 is negative");
}

// There is no commit here on purpose: the job must hold the new side as soon as the click returns.
TEST_F(ToolDialogLogicTest, SideOptionWritesTheSideAtOnce) {
  dialog.load();
  dialog.sideClicked(false);
  EXPECT_EQ(job.offsetSide, kOffsetRight);
  dialog.sideClicked(true);
  EXPECT_EQ(job.offsetSide, kOffsetLeft);
}

// The danger covered here is a commit that writes back what the operator chose before the file was
// opened. Each row gives the dialog the opposite side and corners to those of the opened job, so a
// leftover choice would show.
TEST_F(ToolDialogLogicTest, ActivateShowsAJobOpenedMeanwhileAndTheCommitLeavesItAsItIs) {
  struct Case {
    const char* name;
    bool dialogLeft, dialogRound;  // what the operator chose before the open
    std::int16_t side;             // the opened job's
    CornerStyle corners;
  };
  const Case cases[] = {
      {"Offset Right and sharp, then a job with Offset Left and round", false, false, kOffsetLeft,
       CornerStyle::Round},
      {"Offset Left and round, then a job with Offset Right and sharp", true, true, kOffsetRight,
       CornerStyle::Sharp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applyStartUpDefaults(job);
    dialog.load();
    dialog.sideClicked(c.dialogLeft);
    dialog.choiceClicked(MachiningSetting::Corners, c.dialogRound ? "round" : "sharp");
    // Commits the operator's choices first, so that the dialog has really used them before the job
    // changes underneath it.
    ASSERT_TRUE(dialog.commit().ok());
    // A points file opened meanwhile changes the job behind the dialog's back.
    job.offsetSide = c.side;
    job.machining.corners = c.corners;
    job.toolDiameter = 0.125F;
    job.toolRadius = 0.1F;  // a stored radius that is not half the diameter
    job.feedRate = 7;
    job.metric = kTrue;
    // The values are cut depth, clearance, depth per pass, plunge feed, corners and lead, in that
    // order. The whole struct is replaced, so the corners have to be given again.
    job.machining = {6.0F, 5.0F, 2.5F, 40.0F, c.corners, 1.5F};
    dialog.activate();
    const ToolDialogControls& shown = dialog.controls();
    EXPECT_EQ(shown.offsetLeft, c.side == kOffsetLeft);
    EXPECT_EQ(shown[MachiningSetting::Corners],
              c.corners == CornerStyle::Round ? "round" : "sharp");
    EXPECT_TRUE(shown.millimetres);
    EXPECT_EQ(shown.diameter, "0.125");
    EXPECT_EQ(shown.feed, "7");
    EXPECT_EQ(shown[MachiningSetting::Lead], "1.5");
    // The fill itself writes to the job here: the stored radius 0.1 becomes 0.125 / 2 = 0.0625,
    // before any commit.
    EXPECT_FLOAT_EQ(job.toolRadius, 0.0625F);  // the fill's radius, half the diameter
    // Looking at the dialog and leaving it changes nothing.
    const JobState opened = job;
    // The copy to compare with was taken after activate, so it already holds the corrected radius;
    // taken earlier it would differ from the job by that correction.
    EXPECT_TRUE(dialog.commit().ok());
    EXPECT_EQ(job.offsetSide, c.side);
    EXPECT_EQ(job.machining.corners, c.corners);
    // Compared exactly, not nearly: printing a value into a box and reading it back must give the
    // same float, or opening and leaving the dialog would slowly change the job.
    EXPECT_EQ(job.toolDiameter, opened.toolDiameter);
    EXPECT_EQ(job.toolRadius, opened.toolRadius);
    EXPECT_EQ(job.feedRate, opened.feedRate);
    EXPECT_EQ(job.spindleSpeed, opened.spindleSpeed);
    EXPECT_EQ(job.metric, opened.metric);
    EXPECT_EQ(job.machining, opened.machining);
  }
}

TEST_F(ToolDialogLogicTest, FillShowsTheJobsZSettings) {
  dialog.load();
  EXPECT_EQ(dialog.controls()[MachiningSetting::CutDepth], "0.2");
  EXPECT_EQ(dialog.controls()[MachiningSetting::Clearance], "0.2");
  EXPECT_EQ(dialog.controls()[MachiningSetting::PassDepth], "0");
  EXPECT_EQ(dialog.controls()[MachiningSetting::PlungeFeed], "0");
  // A points file opened meanwhile brings its own settings lines.
  job.machining = {6.0F, 5.0F, 2.5F, 0.1F};
  // The typed 9 differs from both the old depth 0.2 and the new depth 6, so the check below can
  // tell which of the three the box shows.
  dialog.controls()[MachiningSetting::CutDepth] =
      "9";  // typed, not committed: the fill replaces it
  dialog.activate();
  EXPECT_EQ(dialog.controls()[MachiningSetting::CutDepth], "6");
  EXPECT_EQ(dialog.controls()[MachiningSetting::Clearance], "5");
  EXPECT_EQ(dialog.controls()[MachiningSetting::PassDepth], "2.5");
  EXPECT_EQ(dialog.controls()[MachiningSetting::PlungeFeed], "0.1");
}

// The commit works in two steps. First each box is read alone, and one that is no number falls
// back to the job's value while the others go on. Then the four values are checked as a set, and
// if they do not fit together all four keep their old values. So "abc" as depth costs the depth
// only, but clearance -1 with depth 0.5 costs the whole set.
TEST_F(ToolDialogLogicTest, ZSettingsAreReadBoxByBoxThenTakenOrKeptTogether) {
  struct Case {
    const char* name;
    const char* cutDepth;
    const char* clearance;
    const char* passDepth;
    const char* plungeFeed;
    MachiningSettings expected;         // the job's after the commit
    std::vector<const char*> messages;  // each in the summary, in this order
    // The boxes that must carry an error. A rule between two values marks both: clearance -3 lies
    // above the last level Z-6 but below the first pass at Z-2, so Clearance and Depth per Pass
    // are marked, not Cut Depth.
    std::vector<MachiningSetting> tinted;
  };
  // What the job holds when the set is refused. A row that expects it proves that the valid boxes
  // of the set were held back as well.
  const MachiningSettings kept{};  // the start-up settings
  const Case cases[] = {
      {"all four taken", "6", " 5 ", "2", "30", {6, 5, 2, 30}, {}, {}},
      {"cut in the air to try a program", "-1", "2", "0", "0", {-1, 2, 0, 0}, {}, {}},
      {"letters in Cut Depth",
       "abc",
       "5",
       "2",
       "30",
       {0.2F, 5, 2, 30},
       {"Cut Depth: \"abc\" is not a number; kept 0.2"},
       {MachiningSetting::CutDepth}},
      {"empty Clearance",
       "6",
       "",
       "2",
       "30",
       {6, 0.2F, 2, 30},
       {"Clearance is empty; kept 0.2"},
       {MachiningSetting::Clearance}},
      {"Depth per Pass beyond float range",
       "6",
       "5",
       "1e39",
       "30",
       {6, 5, 0, 30},
       {"Depth per Pass: 1e39 is too large; kept 0"},
       {MachiningSetting::PassDepth}},
      {"a comma in Plunge Feed",
       "6",
       "5",
       "2",
       "1,5",
       {6, 5, 2, 0},
       {"Plunge Feed: \"1,5\" is not a number; kept 0"},
       {MachiningSetting::PlungeFeed}},
      {"clearance below the cut",
       "0.5",
       "-1",
       "0",
       "0",
       kept,
       {"The clearance height -1 is not above the cutting level Z-0.5; the Z settings were kept"},
       {MachiningSetting::Clearance, MachiningSetting::CutDepth}},
      {"clearance below the first pass",
       "6",
       "-3",
       "2",
       "0",
       kept,
       {"The clearance height -3 is not above the first cutting level Z-2"},
       {MachiningSetting::Clearance, MachiningSetting::PassDepth}},
      {"negative plunge feed",
       "6",
       "5",
       "2",
       "-30",
       kept,
       {"The plunge feed -30 is negative"},
       {MachiningSetting::PlungeFeed}},
      {"a depth a controller cannot read",
       "1E-05",
       "5",
       "0",
       "0",
       kept,
       {"The cutting depth 1E-05 is too small for a controller to read"},
       {MachiningSetting::CutDepth}},
      // The box refused keeps its old value, and that value takes part in the check.
      {"refused box, then too many passes",
       "abc",
       "5",
       "0.0001",
       "0",
       kept,
       {"Cut Depth: \"abc\" is not a number; kept 0.2",
        "The depth per pass 0.0001 makes more than 1000 passes down to the cutting depth 0.2"},
       {MachiningSetting::CutDepth, MachiningSetting::PassDepth}},
  };
  // In the last row the two steps meet: "abc" falls back to depth 0.2, and 0.2 / 0.0001 makes 2000
  // passes, over the limit of 1000. Both messages appear and both boxes are marked.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState fresh;
    applyStartUpDefaults(fresh);
    ToolDialogLogic d(fresh);
    d.load();
    d.controls().diameter = "0.75";  // the tool's boxes commit whatever the Z settings do
    d.controls()[MachiningSetting::CutDepth] = c.cutDepth;
    d.controls()[MachiningSetting::Clearance] = c.clearance;
    d.controls()[MachiningSetting::PassDepth] = c.passDepth;
    d.controls()[MachiningSetting::PlungeFeed] = c.plungeFeed;
    const CommitReport report = d.commit();

    // Compares the whole struct, so a commit that disturbed a setting without a box in this table,
    // such as the corners or the lead, would fail here too.
    EXPECT_EQ(fresh.machining, c.expected)
        << generalText(fresh.machining.cutDepth) << " " << generalText(fresh.machining.clearance)
        << " " << generalText(fresh.machining.passDepth) << " "
        << generalText(fresh.machining.plungeFeed);
    EXPECT_FLOAT_EQ(fresh.toolDiameter, 0.75F);
    EXPECT_EQ(report.ok(), c.messages.empty()) << report.summary();
    // Each search starts where the last message was found, which is what checks the order. A
    // message that is not found leaves the position alone, so one failure does not make the
    // following ones fail as well.
    std::size_t from = 0;
    for (const char* message : c.messages) {
      const std::size_t at = report.summary().find(message, from);
      EXPECT_NE(at, std::string::npos) << message << " in " << report.summary();
      if (at != std::string::npos) from = at;
    }
    // The diameter 0.75 is valid in all rows, so its name must not turn up among the complaints
    // about the Z settings.
    EXPECT_EQ(report.summary().find("Diameter"), std::string::npos) << report.summary();
    for (MachiningSetting setting : {MachiningSetting::CutDepth, MachiningSetting::Clearance,
                                     MachiningSetting::PassDepth, MachiningSetting::PlungeFeed}) {
      const bool tinted = std::find(c.tinted.begin(), c.tinted.end(), setting) != c.tinted.end();
      // Checked in both directions: a listed box must have an error text and an unlisted one must
      // have none, so marking too many boxes fails as well.
      EXPECT_EQ(!report.boxError(setting).empty(), tinted) << machiningSettingName(setting);
    }
  }
}

// Unlike the tool, the Z settings and the lead describe the same lengths after the switch, so
// their numbers change: depth 0.2 in becomes 5.08 mm and plunge feed 30 in/min becomes 762 mm/min.
// Corners have no unit and zeros stay zero.
TEST_F(ToolDialogLogicTest, UnitSwitchConvertsTheZSettingsAndTheLeadIntoTheNewUnit) {
  struct Case {
    const char* name;
    bool toMillimetres;
    MachiningSettings committed;  // the job's before the switch, in the old unit
    MachiningSettings expected;   // after it, in the new unit
    const char* boxes[5];         // cut depth, clearance, depth per pass, plunge feed, lead
    const char* noteHas;
  };
  const Case cases[] = {
      {"inches to millimetres",
       true,
       {0.2F, 0.2F, 0.05F, 30, CornerStyle::Round, 0.1F},
       {5.08F, 5.08F, 1.27F, 762, CornerStyle::Round, 2.54F},
       {"5.08", "5.08", "1.27", "762", "2.54"},
       "converted to millimetres (x 25.4, to 4 decimals)"},
      // Rounded to 4 decimals of an inch: 3 mm is 0.11811 in.
      {"millimetres to inches",
       false,
       {3, 5, 1, 100, CornerStyle::Sharp, 2},
       {0.1181F, 0.1969F, 0.0394F, 3.937F, CornerStyle::Sharp, 0.0787F},
       {"0.1181", "0.1969", "0.0394", "3.937", "0.0787"},
       "converted to inches (/ 25.4, to 4 decimals)"},
      {"a cut in the air and no passes",
       true,
       {-0.1F, 0.5F, 0, 0, CornerStyle::Sharp, 0},
       {-2.54F, 12.7F, 0, 0, CornerStyle::Sharp, 0},
       {"-2.54", "12.7", "0", "0", "0"},
       "converted to millimetres"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    applyStartUpDefaults(job);
    // The job starts in the unit it is to leave; otherwise the click would count as no switch and
    // convert nothing.
    job.metric = c.toMillimetres ? kFalse : kTrue;
    job.machining = c.committed;
    dialog.load();
    const std::string note = dialog.unitClicked(c.toMillimetres);
    EXPECT_EQ(job.isMetric(), c.toMillimetres);
    // Tells the two treatments apart: the diameter is the new unit's default, while the settings
    // checked next are converted.
    EXPECT_EQ(dialog.controls().diameter, c.toMillimetres ? "5" : "0.5");  // the tool is reset
    EXPECT_EQ(job.machining, c.expected)
        << generalText(job.machining.cutDepth) << " " << generalText(job.machining.clearance) << " "
        << generalText(job.machining.passDepth) << " " << generalText(job.machining.plungeFeed)
        << " " << generalText(job.machining.lead);
    const ToolDialogControls& shown = dialog.controls();
    // Same order as the boxes field of the row, because the loop below pairs them by index.
    const std::string* boxes[] = {
        &shown[MachiningSetting::CutDepth], &shown[MachiningSetting::Clearance],
        &shown[MachiningSetting::PassDepth], &shown[MachiningSetting::PlungeFeed],
        &shown[MachiningSetting::Lead]};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*boxes[i], c.boxes[i]) << "box " << i;
    EXPECT_EQ(shown[MachiningSetting::Corners],
              c.committed.corners == CornerStyle::Round ? "round" : "sharp");
    // The note names more settings than the table above checks, because the tab sizes, the finish
    // allowance and the feed height are converted with them.
    EXPECT_NE(note.find("Cut Depth, Clearance, Depth per Pass, Plunge Feed, Lead, Tab Width, Tab "
                        "Height, Finish Allowance and Feed Height"),
              std::string::npos)
        << note;
    EXPECT_NE(note.find(c.noteHas), std::string::npos) << note;
    // The commit after it takes what the boxes show: nothing changes.
    EXPECT_TRUE(dialog.commit().ok());
    // Works because the conversion rounds to the 4 decimals the box shows: 3 mm is stored as
    // 0.1181, not 0.11811..., so reading the box gives the stored value again.
    EXPECT_EQ(job.machining, c.expected);
  }
}

// Boxes and job are converted separately, so an edit not yet committed survives the switch in the
// new unit and is still not committed.
TEST_F(ToolDialogLogicTest, UnitSwitchConvertsWhatTheBoxesHoldAndKeepsWhatTheyCannot) {
  dialog.load();
  // Typed since the last commit, in inches: the switch converts them as well.
  dialog.controls()[MachiningSetting::CutDepth] = "0.5";
  dialog.controls()[MachiningSetting::Lead] = "abc";  // no number: left for the commit to refuse
  // 1E+38 fits in a float, but times 25.4 it is 2.54E+39, above the largest float of about
  // 3.4E+38.
  dialog.controls()[MachiningSetting::PlungeFeed] =
      "1E+38";  // beyond float range in millimetres: left as typed
  EXPECT_FALSE(dialog.unitClicked(true).empty());
  EXPECT_EQ(dialog.controls()[MachiningSetting::CutDepth], "12.7");
  EXPECT_EQ(dialog.controls()[MachiningSetting::Clearance], "5.08");
  EXPECT_EQ(dialog.controls()[MachiningSetting::Lead], "abc");
  EXPECT_EQ(dialog.controls()[MachiningSetting::PlungeFeed], "1E+38");
  // The box went from 0.5 to 12.7, while the job went from its own 0.2 to 5.08: the switch did not
  // commit what was typed.
  EXPECT_FLOAT_EQ(job.machining.cutDepth, 5.08F);  // the job's committed 0.2 in
  // And back: 0.2 in comes back exactly.
  dialog.controls()[MachiningSetting::PlungeFeed] = "0";
  dialog.controls()[MachiningSetting::Lead] = "0";
  EXPECT_FALSE(dialog.unitClicked(false).empty());
  // Exact on purpose: 0.2 to 5.08 and back must not leave a rounding trace in the job. The box
  // returns to the typed 0.5, still apart from the job's 0.2.
  EXPECT_EQ(job.machining.cutDepth, 0.2F);
  EXPECT_EQ(job.machining.clearance, 0.2F);
  EXPECT_EQ(dialog.controls()[MachiningSetting::CutDepth], "0.5");
  // Clicking the unit the job has converts nothing and says nothing.
  EXPECT_EQ(dialog.unitClicked(false), "");
  // A second division by 25.4 would show here as 0.0197.
  EXPECT_EQ(dialog.controls()[MachiningSetting::CutDepth], "0.5");
  EXPECT_EQ(job.machining.cutDepth, 0.2F);
}

TEST_F(ToolDialogLogicTest, UnitSwitchWhoseConvertedSettingsAreRefusedKeepsTheirNumbers) {
  // 500000 in is 12700000 mm, a clearance a controller cannot read.
  job.machining = {1, 500000, 0, 0, CornerStyle::Sharp, 0.5F};
  dialog.load();
  // One converted value out of range holds back the conversion of all: the lead stays 0.5 instead
  // of becoming 12.7. The unit itself still changes, so the kept numbers now count as millimetres,
  // and the note has to say so.
  const std::string note = dialog.unitClicked(true);
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.machining, (MachiningSettings{1, 500000, 0, 0, CornerStyle::Sharp, 0.5F}));
  EXPECT_EQ(dialog.controls()[MachiningSetting::Clearance], "500000");
  EXPECT_EQ(dialog.controls()[MachiningSetting::Lead], "0.5");
  EXPECT_TRUE(note.starts_with("In millimetres the clearance height 1.27E+07 is too large"))
      << note;
  EXPECT_NE(note.find("keep their numbers"), std::string::npos) << note;
}

// The corners behave like the side option: a click writes them at once, and a fill takes them from
// the job, so no older choice can come back with the next commit.
TEST_F(ToolDialogLogicTest, CornerOptionsFillFromTheJobAndWriteTheCornersAtOnce) {
  job.machining.corners = CornerStyle::Round;
  dialog.load();
  EXPECT_EQ(dialog.controls()[MachiningSetting::Corners], "round");
  dialog.choiceClicked(MachiningSetting::Corners, "sharp");
  EXPECT_EQ(job.machining.corners, CornerStyle::Sharp);
  dialog.choiceClicked(MachiningSetting::Corners, "round");
  EXPECT_EQ(job.machining.corners, CornerStyle::Round);
  // As the side: a file opened meanwhile is shown as it is, and the commit
  // after it keeps the file's corners.
  job.machining.corners = CornerStyle::Sharp;
  dialog.activate();
  EXPECT_EQ(dialog.controls()[MachiningSetting::Corners], "sharp");
  EXPECT_EQ(job.machining.corners, CornerStyle::Sharp);
  EXPECT_TRUE(dialog.commit().ok());
  EXPECT_EQ(job.machining.corners, CornerStyle::Sharp);
}

// The lead is judged apart from the Z settings: a refused lead keeps its old value while a depth
// typed with it is taken, and it marks its own box alone.
TEST_F(ToolDialogLogicTest, LeadBoxFillsAndIsTakenOrKeptAloneWithItsReason) {
  job.machining.lead = 0.25F;
  dialog.load();
  EXPECT_EQ(dialog.controls()[MachiningSetting::Lead], "0.25");
  struct Case {
    const char* typed;
    float lead;         // the job's lead after the commit
    const char* error;  // a part of the lead's line, empty when taken
  };
  const Case cases[] = {
      {"0.5", 0.5F, ""},
      {"0", 0, ""},
      {"abc", 0.25F, "Lead: \"abc\" is not a number; kept 0.25"},
      {"", 0.25F, "Lead is empty; kept 0.25"},
      {"-1", 0.25F, "The lead -1 is negative; kept 0.25"},
      {"0.00001", 0.25F, "The lead 1E-05 is too small for a controller to read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // Rows share the job, so the lead goes back to 0.25, the value the messages name as kept. The
    // boxes are not filled again; the two that matter are typed anew in each row.
    job.machining.lead = 0.25F;
    dialog.controls()[MachiningSetting::Lead] = c.typed;
    dialog.controls()[MachiningSetting::CutDepth] =
        "0.3";  // a Z setting typed with it is taken all the same
    const CommitReport report = dialog.commit();
    EXPECT_FLOAT_EQ(job.machining.lead, c.lead);
    EXPECT_FLOAT_EQ(job.machining.cutDepth, 0.3F);
    if (*c.error == '\0') {
      EXPECT_TRUE(report.ok()) << report.summary();
    } else {
      EXPECT_NE(report.settingError(MachiningSetting::Lead).find(c.error), std::string::npos)
          << report.settingError(MachiningSetting::Lead);
      EXPECT_NE(report.summary().find(c.error), std::string::npos) << report.summary();
      // The same reason is reached in three ways: by setting, by box and inside the summary. The
      // first two must agree word for word.
      EXPECT_EQ(report.boxError(MachiningSetting::Lead),
                report.settingError(MachiningSetting::Lead));
      EXPECT_TRUE(report.boxError(MachiningSetting::CutDepth).empty());
    }
    // Puts the depth back so that 0.3 is a real change in the next row, not a value left over from
    // this one.
    job.machining.cutDepth = 0.2F;
  }
}

// Two refusals in one commit are both reported; the first must not hide the second. Clearance -4
// lies below the cut at Z-0.2, and the lead is negative.
TEST_F(ToolDialogLogicTest, RefusedZSettingsAndARefusedLeadAreEachKeptAndNamed) {
  dialog.load();
  dialog.controls()[MachiningSetting::Clearance] = "-4";
  dialog.controls()[MachiningSetting::Lead] = "-2";
  const CommitReport report = dialog.commit();
  EXPECT_FLOAT_EQ(job.machining.clearance, 0.2F);
  EXPECT_FLOAT_EQ(job.machining.lead, 0);
  EXPECT_NE(report.summary().find("the Z settings were kept"), std::string::npos);
  EXPECT_NE(report.summary().find("The lead -2 is negative; kept 0"), std::string::npos);
  // A good lead with refused Z settings is still taken.
  dialog.controls()[MachiningSetting::Lead] = "0.4";
  // Still not ok, because the Clearance box holds the refused -4 from before: a commit does not
  // put the old value back into the box, only a fill does.
  EXPECT_FALSE(dialog.commit().ok());
  EXPECT_FLOAT_EQ(job.machining.lead, 0.4F);
}

// The tab height is taken alone but weighed against the cutting depth: whichever
// of the two the operator changes first, or both at once, the job never holds a
// tab as high as its cut, and a set the boxes make together is taken.
TEST_F(ToolDialogLogicTest, TheTabHeightIsWeighedAgainstTheDepthTypedWithIt) {
  struct Case {
    const char* name;
    const char* depth;
    const char* tabHeight;
    // What the job holds afterwards. A refusal falls back to the row's starting values, depth 6
    // and tab height 2.
    float depthAfter, tabHeightAfter;
    const char* error;  // a part of the summary, empty when all is taken
  };
  const Case cases[] = {
      {"a lower tab", "6", "1", 6, 1, ""},
      {"a tab as high as the cut", "6", "6", 6, 2,
       "The tab height 6 is not below the cutting depth 6; kept 2"},
      {"both lowered together", "1", "0.5", 1, 0.5F, ""},
      {"the depth lowered under the tab", "1", "2", 6, 2,
       "The tab height 2 is not below the cutting depth 1; the Z settings were kept"},
      {"the default tab height follows the depth", "1", "0", 1, 0, ""},
      {"a deeper cut and a higher tab together", "9", "7", 9, 7, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting point of each row: a tab of 2 under a cut of 6. Depth 1 with tab 0.5 would fail if
    // the new depth were weighed against the old tab, and tab 7 with depth 9 if the new tab were
    // weighed against the old depth.
    job.machining.cutDepth = 6;
    job.machining.passDepth = 0;
    job.machining.tabHeight = 2;
    dialog.load();
    dialog.controls()[MachiningSetting::CutDepth] = c.depth;
    dialog.controls()[MachiningSetting::TabHeight] = c.tabHeight;
    const CommitReport report = dialog.commit();
    EXPECT_FLOAT_EQ(job.machining.cutDepth, c.depthAfter);
    EXPECT_FLOAT_EQ(job.machining.tabHeight, c.tabHeightAfter);
    if (*c.error == '\0') {
      EXPECT_TRUE(report.ok()) << report.summary();
    } else {
      EXPECT_NE(report.summary().find(c.error), std::string::npos) << report.summary();
    }
    // Whatever was refused, the job must be left with settings that pass the full check; a mix of
    // old and new values could break that.
    EXPECT_FALSE(checkMachiningSettings(job.machining).has_value());
  }
}

TEST_F(ToolDialogLogicTest, UnitSwitchLeavesTheCornersAlone) {
  dialog.load();
  dialog.choiceClicked(MachiningSetting::Corners, "round");
  ASSERT_TRUE(dialog.commit().ok());
  // The start-up job is in inches, so both turns of the loop are real switches, there and back.
  for (bool millimetres : {true, false}) {
    SCOPED_TRACE(millimetres ? "to millimetres" : "to inches");
    dialog.unitClicked(millimetres);
    EXPECT_EQ(job.machining.corners, CornerStyle::Round);
    EXPECT_EQ(dialog.controls()[MachiningSetting::Corners], "round");
  }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// Runs the free caption and tip functions for both units, without a dialog or a job. The speed has
// an empty caption in both, as it has no length in it.
TEST(ToolDialogUnits, EachBoxShowsItsUnitAndATipThatNamesIt) {
  struct Case {
    std::optional<ToolBox> box;  // a box of the tool, or else
    // Ignored when box holds a value; those rows give {} here just to fill the place.
    MachiningSetting setting;    // that of a setting
    const char* inches;
    const char* millimetres;
    const char* tipNames;  // a word of the tip that says what the box sets
  };
  const Case cases[] = {
      {ToolBox::Diameter, {}, "in", "mm", "Diameter"},
      {ToolBox::Feed, {}, "in/min", "mm/min", "Horizontal feed"},
      {ToolBox::Speed, {}, "", "", "revolutions per minute"},
      {{}, MachiningSetting::CutDepth, "in", "mm", "last pass"},
      {{}, MachiningSetting::Clearance, "in", "mm", "rapid move"},
      {{}, MachiningSetting::PassDepth, "in", "mm", "1000 passes"},
      {{}, MachiningSetting::PlungeFeed, "in/min", "mm/min", "plunge"},
      {{}, MachiningSetting::Lead, "in", "mm", "lead-in"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tipNames);
    // Picks the overload for a tool box or for a setting, so that the checks below are written
    // once for both kinds of row.
    auto caption = [&c](bool millimetres) {
      return c.box ? unitCaption(*c.box, millimetres) : unitCaption(c.setting, millimetres);
    };
    auto tip = [&c](bool millimetres) {
      return c.box ? boxToolTip(*c.box, millimetres) : boxToolTip(c.setting, millimetres);
    };
    EXPECT_EQ(caption(false), c.inches);
    EXPECT_EQ(caption(true), c.millimetres);
    const std::string inchTip = tip(false);
    const std::string metricTip = tip(true);
    EXPECT_NE(inchTip.find(c.tipNames), std::string::npos) << inchTip;
    // An empty optional is unequal to any value, so the rows of settings come in here too and the
    // speed row alone is left out.
    if (c.box != ToolBox::Speed) {
      EXPECT_NE(inchTip.find("inches"), std::string::npos) << inchTip;
      EXPECT_NE(metricTip.find("millimetres"), std::string::npos) << metricTip;
      // A metric tip that kept the inch wording beside the metric one would pass the check above
      // but not this one.
      EXPECT_EQ(metricTip.find("inches"), std::string::npos) << metricTip;
    }
  }
}

// These overloads take no unit: the dialog supplies the one its option shows. The captions must
// change with the click, with no commit or new fill between.
TEST(ToolDialogUnits, TheCaptionsFollowTheUnitOptionAtOnce) {
  JobState job;
  applyStartUpDefaults(job);
  ToolDialogLogic dialog{job};
  dialog.load();
  EXPECT_EQ(dialog.unitCaption(ToolBox::Diameter), "in");
  dialog.unitClicked(true);
  EXPECT_EQ(dialog.unitCaption(ToolBox::Diameter), "mm");
  EXPECT_EQ(dialog.unitCaption(MachiningSetting::PlungeFeed), "mm/min");
  EXPECT_NE(dialog.toolTip(MachiningSetting::Lead).find("millimetres"), std::string::npos);
  dialog.unitClicked(false);
  EXPECT_EQ(dialog.unitCaption(MachiningSetting::Lead), "in");
}

// The limits a tip states are the ones the commit applies.
TEST(ToolDialogUnits, TheRangesTheTipsStateAreTheOnesTheCommitTakes) {
  struct Case {
    MachiningSetting box;
    const char* value;
    bool taken;
  };
  // Pairs of values close to a limit, one on each side where both can be typed: 0.0001 is the
  // smallest depth taken and 0.00009 is refused, 9999999 is a lead taken and 10000000 is not.
  const Case cases[] = {
      {MachiningSetting::CutDepth, "0.0001", true}, {MachiningSetting::CutDepth, "0.00009", false},
      {MachiningSetting::CutDepth, "-0.1", true},  // in the air, below the clearance
      {MachiningSetting::PassDepth, "0", true},     {MachiningSetting::PassDepth, "-0.1", false},
      {MachiningSetting::PlungeFeed, "0", true},    {MachiningSetting::PlungeFeed, "-1", false},
      {MachiningSetting::Lead, "9999999", true},    {MachiningSetting::Lead, "10000000", false},
      {MachiningSetting::Clearance, "-0.1", true},   // above the cut at Z-0.2
      {MachiningSetting::Clearance, "-0.3", false},  // below it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    // Each row starts from a new start-up job and changes one box. The others stay valid, with
    // depth 0.2 and clearance 0.2, so ok() alone tells whether the changed value was taken.
    JobState job;
    applyStartUpDefaults(job);
    ToolDialogLogic dialog{job};
    dialog.load();
    dialog.controls()[c.box] = c.value;
    EXPECT_EQ(dialog.commit().ok(), c.taken);
  }
}

}  // namespace
}  // namespace vantrel
