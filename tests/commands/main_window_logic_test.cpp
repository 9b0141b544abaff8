// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/main_window_logic.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "commands/tool_dialog_logic.h"
#include "input/points_file.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "support/desktop_fakes.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

const std::string kRectangle{testing::kRectangleEntry};
constexpr const char* kProgramFolder = "/opt/vantrel/bin";

// The main window's command logic with every desktop service faked; the program
// folder is at kProgramFolder.
class MainWindowLogicTest : public ::testing::Test, protected testing::FakeDesktop<> {};

TEST_F(MainWindowLogicTest, LoadShowsEditPointsAtOneX) {
  EXPECT_EQ(window.view(), View::EditPoints);
  EXPECT_EQ(window.zoomCaption(), "1X");
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_EQ(job.pointCount, 0);  // nothing is recalculated on load
  EXPECT_TRUE(plot.calls().empty());
}

// The layouts are there to show one work area at a time: the one that the
// view's command has just filled.
TEST_F(MainWindowLogicTest, EachViewShowsOnlyTheWorkAreaItsCommandFills) {
  struct Case {
    const char* name;
    void (MainWindowLogic::*command)();
    View view;
    bool ViewLayout::*area;
    unsigned ChangeCounts::*filled;  ///< null: the area shows the operator's own text
  };
  const Case cases[] = {
      {"Path", &MainWindowLogic::showPath, View::Path, &ViewLayout::plotVisible,
       &ChangeCounts::plot},
      {"Point File", &MainWindowLogic::showPointFile, View::PointFile, &ViewLayout::tableVisible,
       &ChangeCounts::table},
      {"CNC Program", &MainWindowLogic::showCncProgram, View::CncProgram,
       &ViewLayout::programVisible, &ChangeCounts::program},
      {"Edit Points", &MainWindowLogic::showEditPoints, View::EditPoints, &ViewLayout::entryVisible,
       nullptr},
  };
  constexpr bool ViewLayout::*kAreas[] = {&ViewLayout::entryVisible, &ViewLayout::plotVisible,
                                          &ViewLayout::tableVisible, &ViewLayout::programVisible};
  constexpr unsigned ChangeCounts::*kFilled[] = {&ChangeCounts::plot, &ChangeCounts::table,
                                                 &ChangeCounts::program, &ChangeCounts::entryText};
  window.setEntryText(kRectangle);
  std::set<Colour> backgrounds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChangeCounts before = window.changes();
    (window.*c.command)();
    EXPECT_EQ(window.view(), c.view);
    const ViewLayout layout = viewLayout(window.view());
    for (bool ViewLayout::*area : kAreas) EXPECT_EQ(layout.*area, area == c.area);
    EXPECT_EQ(layout.zoomCommandsVisible, c.view == View::Path);
    for (unsigned ChangeCounts::*filled : kFilled) {
      EXPECT_EQ(window.changes().*filled != before.*filled, filled == c.filled);
    }
    backgrounds.insert(layout.background);
  }
  EXPECT_EQ(backgrounds.size(), 4U);
}

TEST_F(MainWindowLogicTest, TableAndProgramViewsRecalculateFromTheCurrentText) {
  window.setEntryText(kRectangle);
  window.showPointFile();
  ASSERT_EQ(window.tableLines().size(), 6U);
  EXPECT_EQ(window.tableLines()[0],
            "X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter");
  EXPECT_EQ(window.tableLines()[2], "  2.0000,    .0000,   -.2500,    .2500,   1.7500,    .2500");
  window.showCncProgram();
  EXPECT_EQ(window.programText(),
            "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.2\r\nM03 F15\r\n"
            "G00 X0.2500 Y0.2500 Z0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\n"
            "G01 X1.7500 Y0.2500 Z-0.2\r\nG01 X1.7500 Y0.7500 Z-0.2\r\n"
            "G01 X0.2500 Y0.7500 Z-0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\n"
            "G00 Z 0.2\r\nG00 X0.0000 Y0.0000 Z 0.2\r\nM30\r\n");

  window.setEntryText("1,1\r\n3,1");
  window.showCncProgram();
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_NE(window.programText().find("G01 X3.0000 Y1.2500 Z-0.2\r\n"), std::string::npos)
      << window.programText();
  // Edit Points shows the text as typed, whatever the last parse read.
  window.showEditPoints();
  EXPECT_EQ(window.entryText(), "1,1\r\n3,1");
}

TEST_F(MainWindowLogicTest, PathCommandAlwaysStartsAtOneX) {
  window.setEntryText(kRectangle);
  window.showPath();
  window.zoomIn();
  window.zoomIn();
  EXPECT_EQ(window.zoomCaption(), "4X");
  window.showEditPoints();
  window.showPath();
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_EQ(window.zoomCaption(), "1X");
}

TEST_F(MainWindowLogicTest, FitShowsThePathViewWithItsFactorAndCaption) {
  window.setEntryText(kRectangle);  // 2 x 1 with the tool inside: 4X
  window.showPointFile();
  window.zoomFit();
  EXPECT_EQ(window.view(), View::Path);
  EXPECT_EQ(job.zoomFactor, 4);
  EXPECT_EQ(window.zoomCaption(), "4X");
  // The text typed since is what the fit reads: a longer job needs 2X.
  window.setEntryText("0,0\r\n4,0\r\n4,1\r\n0,1\r\n0,0\r\n");
  window.zoomFit();
  EXPECT_EQ(window.zoomCaption(), "2X");
  window.zoomIn();
  EXPECT_EQ(window.zoomCaption(), "4X");
}

TEST_F(MainWindowLogicTest, ZoomIndicatorFollowsTheZoomCommandsButNotTheUnitSwitch) {
  window.showPath();
  window.plotMouseDown(PlotButton::Left, 3, 2);
  EXPECT_EQ(window.zoomCaption(), "2X");
  window.plotMouseDown(PlotButton::Other, 3, 2);
  EXPECT_EQ(window.zoomCaption(), "2X");
  ToolDialogLogic tool(job);
  tool.load();
  tool.unitClicked(true);
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_EQ(window.zoomCaption(), "2X");  // until the next zoom command
  window.zoomReset();                     // the reset works in any view and keeps the view
  EXPECT_EQ(window.zoomCaption(), "1X");
  EXPECT_EQ(window.view(), View::Path);
}

TEST_F(MainWindowLogicTest, SavedPointsOpenAgainAsTheSameJobInThePathView) {
  window.setEntryText("0,0\r\n2.5,-1\r\n\r\nignored,after,the,blank,line");
  chooser.answer("/jobs/two.scb");
  window.savePointsFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  ASSERT_EQ(chooser.questions.size(), 1U);
  EXPECT_TRUE(chooser.questions[0].save);
  EXPECT_EQ(chooser.questions[0].initialFolder, kProgramFolder);
  EXPECT_EQ(chooser.questions[0].defaultSuffix, "scb");
  EXPECT_EQ(files.files["/jobs/two.scb"],
            " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n");

  window.setEntryText("");
  job.toolDiameter = 3;
  window.showCncProgram();
  chooser.answer("/jobs/two.scb");
  window.openPointsFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  EXPECT_EQ(chooser.questions[1].initialFolder, kProgramFolder);
  EXPECT_EQ(window.entryText(), "0,0\r\n2.5,-1\r\n");
  EXPECT_EQ(window.view(), View::Path);
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.5F);
  EXPECT_EQ(job.pointCount, 2);
}

TEST_F(MainWindowLogicTest, CncAndCompact5SavesUseTheirDialogs) {
  window.setEntryText(kRectangle);
  chooser.answer("/out/rect.nc");
  window.saveCncFile();  // before any points save, the shared dialog has no folder yet
  chooser.answer("/jobs/rect.scb");
  window.savePointsFile();
  chooser.answer("/out/rect2.nc");
  window.saveCncFile();  // now it starts where the points save left it
  chooser.answer("/out/rect.c5");
  window.saveCompact5File();
  ASSERT_EQ(chooser.questions.size(), 4U);
  EXPECT_EQ(chooser.questions[0].initialFolder, "");
  EXPECT_EQ(chooser.questions[2].initialFolder, kProgramFolder);
  EXPECT_EQ(chooser.questions[3].initialFolder, "");
  EXPECT_EQ(chooser.questions[3].defaultSuffix, "lnc");
  const std::string& program = files.files["/out/rect.nc"];
  EXPECT_EQ(program.substr(program.size() - 7), "M30\r\n\r\n");
  EXPECT_EQ(
      std::count(files.files["/out/rect.c5"].begin(), files.files["/out/rect.c5"].end(), '\n'),
      223);
}

TEST_F(MainWindowLogicTest, CancelledDialogsTouchNoFileAndChangeNothing) {
  files.files["/jobs/keep.scb"] = "precious";
  window.setEntryText(kRectangle);
  using Command = void (MainWindowLogic::*)();
  for (Command command :
       {Command{&MainWindowLogic::savePointsFile}, Command{&MainWindowLogic::saveCncFile},
        Command{&MainWindowLogic::saveCompact5File}, Command{&MainWindowLogic::openPointsFile}}) {
    chooser.cancel();
    (window.*command)();
  }
  EXPECT_EQ(chooser.questions.size(), 4U);
  EXPECT_EQ(files.files.size(), 1U);
  EXPECT_EQ(files.files["/jobs/keep.scb"], "precious");
  EXPECT_TRUE(files.writtenPaths.empty());
  EXPECT_TRUE(files.readPaths.empty());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(window.entryText(), kRectangle);
  EXPECT_EQ(window.view(), View::EditPoints);
}

TEST_F(MainWindowLogicTest, FailedOpenLeavesJobTextAndViewAsTheyWere) {
  window.setEntryText(kRectangle);
  window.showPointFile();
  const JobState before = job;
  files.files["/jobs/bad.scb"] = " 2 \r\n 0 , 0 \r\n 1 , x \r\n";
  chooser.answer("/jobs/bad.scb");
  window.openPointsFile();
  chooser.answer("/jobs/missing.scb");
  window.openPointsFile();
  ASSERT_EQ(messages.shown.size(), 2U);
  EXPECT_NE(messages.shown[0].find("bad.scb"), std::string::npos) << messages.shown[0];
  EXPECT_NE(messages.shown[0].find("line 3"), std::string::npos) << messages.shown[0];
  EXPECT_NE(messages.shown[1].find("missing.scb"), std::string::npos) << messages.shown[1];
  EXPECT_EQ(window.entryText(), kRectangle);
  EXPECT_EQ(window.view(), View::PointFile);
  EXPECT_EQ(job.pointCount, before.pointCount);
  EXPECT_EQ(job.points.cornerX[2], before.points.cornerX[2]);
  EXPECT_EQ(job.toolDiameter, before.toolDiameter);
}

TEST_F(MainWindowLogicTest, AProgramOrCompact5FileOpenedAsPointsIsNamedForWhatItIs) {
  window.setEntryText(kRectangle);
  window.showCncProgram();
  files.files["/jobs/prog.scb"] = cncFileBytes(window.programText());
  files.files["/jobs/part.lnc"] = compact5File(job).value();
  const JobState before = job;
  for (const char* path : {"/jobs/prog.scb", "/jobs/part.lnc"}) {
    chooser.answer(path);
    window.openPointsFile();
  }
  ASSERT_EQ(messages.shown.size(), 2U);
  EXPECT_EQ(messages.shown[0], "/jobs/prog.scb is a CNC program, not a points file");
  EXPECT_EQ(messages.shown[1], "/jobs/part.lnc is a Compact5 file, not a points file");
  EXPECT_EQ(window.entryText(), kRectangle);
  EXPECT_EQ(window.view(), View::CncProgram);
  EXPECT_EQ(job.pointCount, before.pointCount);
}

TEST_F(MainWindowLogicTest, FailedSaveIsReported) {
  files.failWritesWith("cannot save \"/full/x.nc\": No space left on device");
  chooser.answer("/full/x.nc");
  window.saveCncFile();
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_EQ(messages.shown[0], "cannot save \"/full/x.nc\": No space left on device");
}

TEST_F(MainWindowLogicTest, PrintoutsGoToThePrinterAndFailuresAreShown) {
  window.setEntryText(kRectangle);
  window.printPointFile();
  std::vector<std::string> lines = printer.printedLines();
  ASSERT_EQ(lines.size(), 12U);
  EXPECT_EQ(lines[3], "   .0000,    .0000,    .2500,    .2500,    .2500,    .2500");
  EXPECT_EQ(lines[8], "Diameter of Tool= 0.5 ");
  EXPECT_EQ(lines[11], "Offset Left");
  window.printCncProgram();
  EXPECT_EQ(printer.printedLines().back(), "M30");

  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  printer.failEndDocument("no printer is available");
  window.printCncProgram();
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_EQ(messages.shown[0], "no printer is available");
  // A printer that has already told the operator returns an empty description.
  printer.failEndDocument("");
  window.printCncProgram();
  EXPECT_EQ(messages.shown.size(), 1U);
}

TEST_F(MainWindowLogicTest, MoreThanTwoHundredPointsGiveANotice) {
  std::string text;
  for (int i = 0; i < 203; ++i) text += std::to_string(i) + ",1\r\n";
  window.setEntryText(text);
  window.showPointFile();
  EXPECT_EQ(job.pointCount, 200);
  EXPECT_EQ(window.notice(),
            "Only the first 200 points are used: 3 more point lines were left out.   No overcut");
  window.setEntryText(kRectangle);
  window.showPointFile();
  EXPECT_EQ(window.notice(), "No overcut");
}

TEST_F(MainWindowLogicTest, EntryNoticesStandOnTheStatusLineAndAllInItsTooltip) {
  struct Case {
    const char* name;
    std::string entry;
    const char* notice;   // the whole status notice, or its start
    const char* details;  // the tooltip, or its start
  };
  std::string leftOut = "10\r\n";
  for (int i = 0; i < 200; ++i) leftOut += std::to_string(i) + ",1\r\n";
  const Case cases[] = {
      {"no notice: the status line as it always was", "0 ,0\r\n2, 0\r\n2,1 \r\n0,1\r\n0,0",
       "No overcut", ""},
      {"text after the blank line", kRectangle + "\r\n5,5\r\n6,6",
       "1 notice about the entry text: The blank line 6 ends the list: 2 more lines are not read"
       "   No overcut",
       "The blank line 6 ends the list: 2 more lines are not read"},
      {"two notices, then the check's problems", "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0 0,0x",
       "2 notices about the entry text: Line 5: \"0 0,0x\" is read as 0, 0   4 problems: "
       "Corners 1 to 2: the tool cuts 0.2000 in into the path",
       "Line 5: \"0 0,0x\" is read as 0, 0\nLine 5: the blank in \"0 0\" is skipped: read as 0\n"
       "Corners 1 to 2: the tool cuts 0.2000 in into the path"},
      {"after the points left out", leftOut,
       "Only the first 200 points are used: 1 more point line was left out.   1 notice about the "
       "entry text: Line 1 has no comma: read as 0, 10   ",
       "Line 1 has no comma: read as 0, 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.setEntryText(c.entry);
    window.showPath();
    EXPECT_TRUE(window.notice().starts_with(c.notice)) << window.notice();
    EXPECT_TRUE(window.noticeDetails().starts_with(c.details)) << window.noticeDetails();
    if (std::string_view(c.details).empty()) {
      EXPECT_EQ(window.noticeDetails(), "");
    }
  }
  // The notices follow the text: read afresh, a plain text has none.
  window.setEntryText(kRectangle);
  window.showPath();
  EXPECT_EQ(window.notice(), "No overcut");
  EXPECT_EQ(window.noticeDetails(), "");
}

TEST_F(MainWindowLogicTest, TheHiddenButtonsParseShowsItsNoticesAlone) {
  window.setEntryText("0,0\r\n200");
  window.parseEntry();
  EXPECT_EQ(window.notice(), "1 notice about the entry text: Line 2 has no comma: read as 0, 200");
  EXPECT_EQ(window.noticeDetails(), "Line 2 has no comma: read as 0, 200");
}

TEST_F(MainWindowLogicTest, OvercutCheckFollowsEveryRecalculationAndChangesNoOutput) {
  // A slot 0.3 wide cut from inside with a half-inch tool.
  const char* slot = "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0";
  window.setEntryText(slot);
  window.showCncProgram();
  const std::string program = window.programText();
  EXPECT_EQ(
      window.notice().rfind("4 problems: Corners 1 to 2: the tool cuts 0.2000 in into the path", 0),
      0U)
      << window.notice();
  EXPECT_NE(window.noticeDetails().find("Corners 3 to 4: the tool cuts"), std::string::npos)
      << window.noticeDetails();
  window.showPath();  // the Path view's redraw checks as well
  EXPECT_FALSE(window.findings().empty());
  window.showCncProgram();
  EXPECT_EQ(window.programText(), program);

  window.setEntryText(kRectangle);
  window.zoomIn();
  // A checked job without findings says so, so it is told from an unchecked one.
  EXPECT_EQ(window.notice(), "No overcut");
  EXPECT_EQ(window.noticeDetails(), "");
}

TEST_F(MainWindowLogicTest, ProgramLinesAControllerRefusesAreCountedWithTheOvercuts) {
  struct Case {
    const char* name;
    const char* entry;
    float speed;
    const char* notice;        // the whole status notice, or its start
    const char* lastInDetail;  // the tooltip's last line
  };
  const char* slot = "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0";
  const Case cases[] = {
      {"a program line alone", kRectangle.c_str(), 2E+07F,
       "1 problem: Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form",
       "Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form"},
      // The overcuts come first, in the order of the path; the program's line after.
      {"with four overcuts", slot, 2E+07F, "5 problems: Corners 1 to 2: the tool cuts 0.2000",
       "Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form"},
      {"the speed set right again", kRectangle.c_str(), 1200.0F, "No overcut", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window.setEntryText(c.entry);
    job.spindleSpeed = c.speed;
    window.settingsChanged();
    EXPECT_TRUE(window.notice().starts_with(c.notice)) << window.notice();
    const std::string details = window.noticeDetails();
    EXPECT_EQ(details.substr(details.rfind('\n') + 1), c.lastInDetail) << details;
  }
}

TEST_F(MainWindowLogicTest, APointsFileNamedWithoutItsDialogOpensAsOpenPointsFileDoes) {
  files.files["/jobs/two.scb"] =
      " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";
  window.openNamedPointsFile("/jobs/two.scb");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
  EXPECT_TRUE(chooser.questions.empty());  // no dialog: the name was given
  EXPECT_EQ(window.entryText(), "0,0\r\n2.5,-1\r\n");
  EXPECT_EQ(window.view(), View::Path);
  EXPECT_EQ(job.pointCount, 2);

  window.openNamedPointsFile("/jobs/missing.scb");
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_NE(messages.shown[0].find("missing.scb"), std::string::npos) << messages.shown[0];
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_EQ(window.entryText(), "0,0\r\n2.5,-1\r\n");
}

// The operations under the file commands take their path and return their
// failure; only the dialog commands show it.
TEST_F(MainWindowLogicTest, FileOperationsOnAPathReturnTheirFailureAndShowNothing) {
  window.setEntryText(kRectangle);
  window.rebuildProgram();
  ASSERT_TRUE(window.savePointsFile("/jobs/rect.scb").ok());
  ASSERT_TRUE(window.saveCncFile("/out/rect.nc").ok());
  ASSERT_TRUE(window.saveCompact5File("/out/rect.lnc").ok());
  EXPECT_EQ(files.files["/jobs/rect.scb"], pointsFileText(job));
  EXPECT_EQ(files.files["/out/rect.nc"], cncFileBytes(window.programText()));
  EXPECT_EQ(files.files["/out/rect.lnc"], compact5File(job).value());
  EXPECT_TRUE(chooser.questions.empty());

  files.files["/jobs/bad.scb"] = " 2 \r\n 0 , 0 \r\n 1 , x \r\n";
  const Status damaged = window.openPointsFile("/jobs/bad.scb");
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().rfind("cannot open \"/jobs/bad.scb\": ", 0), 0U) << damaged.error();
  const Status missing = window.openPointsFile("/jobs/missing.scb");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("missing.scb"), std::string::npos) << missing.error();
  files.failWritesWith("cannot save \"/full/x.nc\": No space left on device");
  EXPECT_EQ(window.saveCncFile("/full/x.nc").error(),
            "cannot save \"/full/x.nc\": No space left on device");
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(window.view(), View::EditPoints);
  EXPECT_EQ(window.entryText(), kRectangle);

  files.clearFailures();
  ASSERT_TRUE(window.openPointsFile("/jobs/rect.scb").ok());
  EXPECT_EQ(window.view(), View::Path);
  EXPECT_EQ(window.entryText(), "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n");
}

// What each command changed, as the window learns it from the change counts.
TEST_F(MainWindowLogicTest, ChangeCountsNameExactlyWhatEachCommandChanged) {
  struct Changed {
    bool entryText, table, program, plot, status;
  };
  struct Case {
    const char* name;
    std::function<void(MainWindowLogic&)> command;
    Changed changed;
  };
  files.files["/jobs/other.scb"] =
      " 2 \r\n 0 , 0 \r\n 3 , 0 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";
  const Case cases[] = {
      {"typing",
       [](MainWindowLogic& w) { w.setEntryText(kRectangle); },
       {false, false, false, false, false}},
      {"Edit Points", &MainWindowLogic::showEditPoints, {false, false, false, false, false}},
      {"recalculation", &MainWindowLogic::recalculate, {false, false, false, false, true}},
      {"hidden parse", &MainWindowLogic::parseEntry, {false, false, false, false, true}},
      {"Point File", &MainWindowLogic::showPointFile, {false, true, false, false, true}},
      {"Point File again, same table",
       &MainWindowLogic::showPointFile,
       {false, false, false, false, true}},
      {"Print Point File, same table",
       &MainWindowLogic::printPointFile,
       {false, false, false, false, true}},
      {"CNC Program", &MainWindowLogic::showCncProgram, {false, false, true, false, true}},
      {"CNC Program again: written afresh",
       &MainWindowLogic::showCncProgram,
       {false, false, true, false, true}},
      {"Print CNC Program", &MainWindowLogic::printCncProgram, {false, false, true, false, true}},
      {"Save CNC File, cancelled",
       [](MainWindowLogic& w) { w.saveCncFile(); },
       {false, false, true, false, true}},
      {"Save Points File, cancelled",
       [](MainWindowLogic& w) { w.savePointsFile(); },
       {false, false, false, false, true}},
      {"Path", &MainWindowLogic::showPath, {false, false, false, true, true}},
      {"zoom in", &MainWindowLogic::zoomIn, {false, false, false, true, true}},
      {"zoom out", &MainWindowLogic::zoomOut, {false, false, false, true, true}},
      {"1X", &MainWindowLogic::zoomReset, {false, false, false, true, true}},
      {"Fit", &MainWindowLogic::zoomFit, {false, false, false, true, true}},
      {"left click",
       [](MainWindowLogic& w) { w.plotMouseDown(PlotButton::Left, 3, 2); },
       {false, false, false, true, true}},
      {"middle click",
       [](MainWindowLogic& w) { w.plotMouseDown(PlotButton::Other, 3, 2); },
       {false, false, false, false, false}},
      {"focus", &MainWindowLogic::plotFocusGained, {false, false, false, true, true}},
      {"a points file that fails to open",
       [](MainWindowLogic& w) { (void)w.openPointsFile("/none"); },
       {false, false, false, false, false}},
      {"a points file with another path",
       [](MainWindowLogic& w) { ASSERT_TRUE(w.openPointsFile("/jobs/other.scb").ok()); },
       {true, false, false, true, true}},
      {"the same points file again",
       [](MainWindowLogic& w) { ASSERT_TRUE(w.openPointsFile("/jobs/other.scb").ok()); },
       {false, false, false, true, true}},
      {"Point File of the opened path",
       &MainWindowLogic::showPointFile,
       {false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChangeCounts before = window.changes();
    c.command(window);
    const ChangeCounts& after = window.changes();
    EXPECT_EQ(after.entryText != before.entryText, c.changed.entryText);
    EXPECT_EQ(after.table != before.table, c.changed.table);
    EXPECT_EQ(after.program != before.program, c.changed.program);
    EXPECT_EQ(after.plot != before.plot, c.changed.plot);
    EXPECT_EQ(after.status != before.status, c.changed.status);
  }
}

TEST_F(MainWindowLogicTest, EachRedrawRecalculatesTheCurrentTextOnceAndDrawsIt) {
  window.setEntryText(kRectangle);
  window.zoomReset();
  EXPECT_EQ(window.lastParse().pointCount, 5);
  EXPECT_EQ(job.pointCount, 5);
  EXPECT_DOUBLE_EQ(job.points.cutterX[2], job.points.cornerX[2] + job.points.offsetX[2]);
  ASSERT_FALSE(plot.calls().empty());
  EXPECT_EQ(plot.calls()[0].kind, DrawCall::Kind::SetWindow);
  // A changed text is what the next redraw draws, in every redraw command.
  window.setEntryText("0,0\r\n3,0");
  window.plotFocusGained();
  EXPECT_EQ(window.lastParse().pointCount, 2);
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_DOUBLE_EQ(job.points.cornerX[2], 3);
}

}  // namespace
}  // namespace vantrel
