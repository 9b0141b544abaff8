// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/main_window_logic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "commands/tool_dialog_logic.h"
#include "input/points_file.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "support/desktop_fakes.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

// Runs the main window's command logic and its job session against faked dialogs, files, printer
// and plot surface, and checks what the operator would meet: views, captions, notices, tables,
// program text and saved files. A test usually puts text into the session, changes the shared job
// directly or through the tool dialog's logic, runs a command, and then reads the session or the
// fakes. Setting the text computes nothing by itself; the next command does, so the order of these
// steps matters. Whether something was shown again is read from change counts or from the number
// of recorded draw calls before and after a command.
const std::string kRectangle{testing::kRectangleEntry};
constexpr const char* kProgramFolder = "/opt/vantrel/bin";

/// A command of the job session, run through the logic that holds it.
std::function<void(MainWindowLogic&)> sessionCommand(void (JobSession::*command)()) {
  // The member pointer is captured by value and bound to a session when the result is called, so
  // one table entry works on whichever logic is passed to it.
  return [command](MainWindowLogic& logic) { (logic.session().*command)(); };
}

// The main window's command logic with every desktop service faked; the program
// folder is at kProgramFolder.
class MainWindowLogicTest : public ::testing::Test, protected testing::FakeDesktop<> {};

// No command runs first: the expectations describe the state in which the fixture hands the
// session to the tests of this group.
TEST_F(MainWindowLogicTest, LoadShowsEditPointsAtOneX) {
  EXPECT_EQ(session.view(), View::EditPoints);
  EXPECT_EQ(session.zoomCaption(), "1X");
  EXPECT_EQ(session.viewState().zoomFactor, 1);
  EXPECT_EQ(job.pointCount, 0);  // nothing is recalculated on load
  EXPECT_TRUE(plot.calls().empty());
}

// The layouts are there to show one work area at a time: the one that the
// view's command has just filled.
TEST_F(MainWindowLogicTest, EachViewShowsOnlyTheWorkAreaItsCommandFills) {
  // Pointers to members let one loop run the command, name the area that must be visible and name
  // the counter that must move, without a branch for each view.
  struct Case {
    const char* name;
    void (JobSession::*command)();
    View view;
    bool ViewLayout::*area;
    unsigned ChangeCounts::*filled;  ///< null: the area shows the operator's own text
  };
  const Case cases[] = {
      {"Path", &JobSession::showPath, View::Path, &ViewLayout::plotVisible, &ChangeCounts::plot},
      {"Point File", &JobSession::showPointFile, View::PointFile, &ViewLayout::tableVisible,
       &ChangeCounts::table},
      {"CNC Program", &JobSession::showCncProgram, View::CncProgram, &ViewLayout::programVisible,
       &ChangeCounts::program},
      {"Edit Points", &JobSession::showEditPoints, View::EditPoints, &ViewLayout::entryVisible,
       nullptr},
  };
  // Holds the areas a case does not name as well, so the loop also proves that they stay hidden:
  // for Path, plotVisible must be true and the three other flags false.
  constexpr bool ViewLayout::*kAreas[] = {&ViewLayout::entryVisible, &ViewLayout::plotVisible,
                                          &ViewLayout::tableVisible, &ViewLayout::programVisible};
  // The null of Edit Points equals none of these, so that command must leave all four counters
  // alone. entryText is listed although no case names it, which proves that no view command
  // rewrites the operator's text.
  constexpr unsigned ChangeCounts::*kFilled[] = {&ChangeCounts::plot, &ChangeCounts::table,
                                                 &ChangeCounts::program, &ChangeCounts::entryText};
  session.setEntryText(kRectangle);
  std::set<Colour> backgrounds;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Taken before the command runs, since a counter tells something only by its difference from
    // an earlier value.
    const ChangeCounts before = session.changes();
    (session.*c.command)();
    EXPECT_EQ(session.view(), c.view);
    const ViewLayout layout = viewLayout(session.view());
    for (bool ViewLayout::*area : kAreas) EXPECT_EQ(layout.*area, area == c.area);
    EXPECT_EQ(layout.zoomCommandsVisible, c.view == View::Path);
    for (unsigned ChangeCounts::*filled : kFilled) {
      EXPECT_EQ(session.changes().*filled != before.*filled, filled == c.filled);
    }
    backgrounds.insert(layout.background);
  }
  // A set keeps equal colours once, so four entries from four views mean that no two views share a
  // background.
  EXPECT_EQ(backgrounds.size(), 4U);
}

TEST_F(MainWindowLogicTest, TableAndProgramViewsRecalculateFromTheCurrentText) {
  session.setEntryText(kRectangle);
  session.showPointFile();
  // One heading line and one line for each of the rectangle's five points, the closing point
  // included.
  ASSERT_EQ(session.tableLines().size(), 6U);
  EXPECT_EQ(session.tableLines()[0],
            "X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter");
  // The second corner, 2,0: the 0.5 tool on the inside moves it by half its diameter on both axes,
  // 2 - 0.25 = 1.75 and 0 + 0.25 = 0.25.
  EXPECT_EQ(session.tableLines()[2], "  2.0000,    .0000,   -.2500,    .2500,   1.7500,    .2500");
  session.showCncProgram();
  // The X and Y values are the cutter corners of the table, not the corners typed. The first one
  // is reached with G00 at Z0.2 and then entered with G01 to Z-0.2, and the fifth point brings the
  // cut back to where it began.
  EXPECT_EQ(session.programText(),
            "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.2\r\nM03 F15\r\n"
            "G00 X0.2500 Y0.2500 Z0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\n"
            "G01 X1.7500 Y0.2500 Z-0.2\r\nG01 X1.7500 Y0.7500 Z-0.2\r\n"
            "G01 X0.2500 Y0.7500 Z-0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\n"
            "G00 Z 0.2\r\nG00 X0.0000 Y0.0000 Z 0.2\r\nM30\r\n");

  session.setEntryText("1,1\r\n3,1");
  session.showCncProgram();
  EXPECT_EQ(job.pointCount, 2);
  // The path runs towards +X, so its left side is +Y and the cutter goes at 1 + 0.25 = 1.25. The
  // end of an open path has no next side to make room for, so X stays at 3.
  EXPECT_NE(session.programText().find("G01 X3.0000 Y1.2500 Z-0.2\r\n"), std::string::npos)
      << session.programText();
  // Edit Points shows the text as typed, whatever the last parse read.
  session.showEditPoints();
  EXPECT_EQ(session.entryText(), "1,1\r\n3,1");
}

TEST_F(MainWindowLogicTest, PathCommandAlwaysStartsAtOneX) {
  session.setEntryText(kRectangle);
  session.showPath();
  session.zoomIn();
  session.zoomIn();
  // Each step doubles the factor: 1X, 2X, 4X.
  EXPECT_EQ(session.zoomCaption(), "4X");
  // The view is left while it stands at 4X, so a factor carried over to the next Path command
  // would show up below.
  session.showEditPoints();
  session.showPath();
  EXPECT_EQ(session.viewState().zoomFactor, 1);
  EXPECT_EQ(session.zoomCaption(), "1X");
}

TEST_F(MainWindowLogicTest, FitShowsThePathViewWithItsFactorAndCaption) {
  session.setEntryText(kRectangle);  // 2 x 1 with the tool inside: 4X
  // Fit is given from another view, so it has to bring up the Path view itself.
  session.showPointFile();
  session.zoomFit();
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(session.viewState().zoomFactor, 4);
  EXPECT_EQ(session.zoomCaption(), "4X");
  // The text typed since is what the fit reads: a longer job needs 2X.
  session.setEntryText("0,0\r\n4,0\r\n4,1\r\n0,1\r\n0,0\r\n");
  session.zoomFit();
  EXPECT_EQ(session.zoomCaption(), "2X");
  // The step goes on from the factor that the fit has set: 2X doubled is 4X.
  session.zoomIn();
  EXPECT_EQ(session.zoomCaption(), "4X");
}

// Fit of a job even 1X cannot hold shows its middle and says so; the next
// command's notice speaks of the job alone again.
TEST_F(MainWindowLogicTest, FitOfAJobTooLargeForOneXSaysSoOnTheStatusLine) {
  constexpr const char* kTooLarge =
      "The job is larger than the 1X window: only its middle is shown.";
  // The side belongs to the case because it decides the size that must fit: the 0.5 tool run
  // outside an 11 x 1 job adds 0.25 at every edge and makes it 11.5 x 1.5.
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    bool tooLarge;
  };
  const Case cases[] = {
      {"the rectangle fits 4X", testing::kRectangleEntry, kOffsetLeft, false},
      // 11 x 1 fits 1X exactly with the tool inside, 11.5 x 1.5 does not.
      {"11 wide with the tool inside fits 1X", "0,0\r\n11,0\r\n11,1\r\n0,1\r\n0,0\r\n", kOffsetLeft,
       false},
      {"11 wide with the tool outside is wider than 1X", "0,0\r\n11,0\r\n11,1\r\n0,1\r\n0,0\r\n",
       kOffsetRight, true},
      {"8 high is taller than 1X", "0,0\r\n1,0\r\n1,8\r\n0,8\r\n0,0\r\n", kOffsetLeft, true},
      {"no points: nothing to show", "", kOffsetLeft, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.setEntryText(std::string(c.entry));
    // Written straight into the job without telling the session; zoomFit() recalculates, so it
    // reads the new side together with the new text.
    job.offsetSide = c.side;
    const unsigned statusBefore = session.changes().status;
    session.zoomFit();
    EXPECT_GT(session.changes().status, statusBefore);
    // Comparing the two booleans checks both directions: the sentence must be there for a job that
    // is too large and must be missing for the others, the empty job included.
    EXPECT_EQ(session.notice().starts_with(kTooLarge), c.tooLarge) << session.notice();
    if (c.tooLarge) {
      EXPECT_EQ(session.viewState().zoomFactor, 1);
      // A notice equal to the sentence would mean that it had pushed out the result of the overcut
      // check, which has to stand behind it.
      EXPECT_NE(session.notice(), kTooLarge) << "the check's notice follows";
    }
    // Any leftover of the sentence would also reach the next case, so the command after the fit
    // has to remove it from the whole notice, not just from its start.
    session.zoomIn();
    EXPECT_EQ(session.notice().find(kTooLarge), std::string::npos) << session.notice();
  }
}

TEST_F(MainWindowLogicTest, ZoomIndicatorFollowsTheZoomCommandsButNotTheUnitSwitch) {
  session.showPath();
  // A left click on the plot zooms in by one step, from 1X to 2X; the other buttons, tried next,
  // leave the zoom as it is.
  session.plotMouseDown(PlotButton::Left, 3, 2);
  EXPECT_EQ(session.zoomCaption(), "2X");
  session.plotMouseDown(PlotButton::Other, 3, 2);
  EXPECT_EQ(session.zoomCaption(), "2X");
  // The dialog's logic is built on the same job the session works on, so a click changes the job
  // while the session still knows nothing of it.
  ToolDialogLogic tool(job);
  tool.load();
  tool.unitClicked(true);
  session.recalculate();  // the switch reaches the zoom state with the next recalculation
  EXPECT_EQ(session.viewState().zoomFactor, 1);
  // recalculate() does not draw the plot, so for a while the two differ: the factor is 1 and the
  // caption still reads 2X.
  EXPECT_EQ(session.zoomCaption(), "2X");  // until the next zoom command
  session.zoomReset();                     // the reset works in any view and keeps the view
  EXPECT_EQ(session.zoomCaption(), "1X");
  EXPECT_EQ(session.view(), View::Path);
}

// A unit switch starts the Path view over at 1X, whichever view is shown; a
// click on the unit the job has already keeps the zoom. The caption follows
// where the Path view is drawn again.
TEST_F(MainWindowLogicTest, AUnitSwitchStartsTheZoomOverAtOneX) {
  // Factor and caption are expected separately because they part company outside the Path view:
  // after a switch to millimetres in the Point File view the factor is 1, while the caption keeps
  // the 4X of the last drawing.
  struct Case {
    const char* name;
    void (JobSession::*view)();  ///< null: the Path view stays
    bool millimetres;            ///< the unit clicked; the job is in inches
    std::int16_t zoomFactor;
    const char* caption;
  };
  const Case cases[] = {
      {"Path view, millimetres", nullptr, true, 1, "1X"},
      {"Path view, inches again", nullptr, false, 4, "4X"},
      {"Point File view, millimetres", &JobSession::showPointFile, true, 1, "4X"},
      {"CNC Program view, inches again", &JobSession::showCncProgram, false, 4, "4X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Brings the job back to inches and its start values; the unit clicked in the case before
    // would otherwise still be set and turn a switch into a click on the present unit.
    window.newJob();
    session.setEntryText(kRectangle);
    session.showPath();
    session.zoomIn();
    session.zoomIn();
    // The precondition of the case: starting from 1X, a lost zoom and a kept one could not be told
    // apart.
    ASSERT_EQ(session.viewState().zoomFactor, 4);
    if (c.view != nullptr) (session.*c.view)();
    ToolDialogLogic tool(job);
    tool.load();
    tool.unitClicked(c.millimetres);
    // Tells the session that the dialog has changed the job. The zoom state and the view shown are
    // brought up to date here, not by the click.
    session.settingsChanged();
    EXPECT_EQ(job.isMetric(), c.millimetres);
    EXPECT_EQ(session.viewState().zoomFactor, c.zoomFactor);
    EXPECT_EQ(session.zoomCaption(), c.caption);
    // The next zoom goes on from there.
    session.showPath();
    session.zoomIn();
    // The result is 2 in every case, also where the zoom was kept at 4, because showPath() goes
    // back to 1X before the step.
    EXPECT_EQ(session.viewState().zoomFactor, 2);
  }
}

// A tool change made while a result view is shown reaches that view at once,
// not only at the view's next command.
TEST_F(MainWindowLogicTest, TheViewShownFollowsEveryToolChange) {
  // The change is a function because each case applies it three times, once for each result view,
  // to a job put back to its start values in between.
  struct Case {
    const char* name;
    std::function<void(ToolDialogLogic&)> change;
    // False for the cut depth: the table lists corners, offsets and cutter positions, none of
    // which depend on it. The program changes in every case, so it needs no flag.
    bool tableChanges;  ///< the offset table shows the setting
  };
  const Case cases[] = {
      {"a new diameter",
       [](ToolDialogLogic& tool) {
         // Text in a control reaches the job with commit(), while the clicks in the other cases
         // take effect without one.
         tool.controls().diameter = "0.75";
         (void)tool.commit();
       },
       true},
      {"the other side", [](ToolDialogLogic& tool) { tool.sideClicked(false); }, true},
      {"another unit", [](ToolDialogLogic& tool) { tool.unitClicked(true); }, true},
      // Outside the rectangle, where its corners are rounded.
      {"round corners outside",
       [](ToolDialogLogic& tool) {
         // The side comes first because the corner choice shows in the table when the tool runs
         // outside the rectangle.
         tool.sideClicked(false);
         tool.choiceClicked(MachiningSetting::Corners, "round");
       },
       true},
      {"a deeper cut",
       [](ToolDialogLogic& tool) {
         tool.controls()[MachiningSetting::CutDepth] = "0.3";
         (void)tool.commit();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before has left its change in the shared job. The object is assigned to, not
    // replaced, so the session and the dialog's logic go on working with the same job.
    job = JobState{};
    applyStartUpDefaults(job);
    session.setEntryText(kRectangle);
    ToolDialogLogic tool(job);
    tool.load();

    session.showPointFile();
    // The table and, below, the program at the start settings are kept for two uses: to prove that
    // the change makes a difference, and to confirm later that the job is back where it was.
    const std::vector<std::string> table = session.tableLines();
    session.showCncProgram();
    const std::string program = session.programText();
    session.showPath();
    // The calls recorded so far; used as an index, it points at the first call that the change
    // causes.
    const std::size_t drawn = plot.calls().size();

    c.change(tool);
    session.settingsChanged();
    ASSERT_GT(plot.calls().size(), drawn) << "the Path view was not drawn again";
    // At 1X a redraw starts by setting the window. A zoomed view starts with a clear instead and
    // keeps its window, as the test after this one checks.
    EXPECT_EQ(plot.calls()[drawn].kind, DrawCall::Kind::SetWindow);
    EXPECT_EQ(session.zoomCaption(), "1X");
    // The circles drawn are the tool's of the changed job.
    const auto lastCircle =
        std::find_if(plot.calls().rbegin(), plot.calls().rend(),
                     [](const DrawCall& call) { return call.kind == DrawCall::Kind::Circle; });
    ASSERT_NE(lastCircle, plot.calls().rend());
    // The recording still holds the circles of the drawing before the change, so the search runs
    // from the end. For the new diameter the radius must be 0.75 / 2 = 0.375.
    EXPECT_FLOAT_EQ(lastCircle->radius, job.toolRadius);

    // Fetches the changed table and program through the plain view commands; they are the
    // reference for the views that have to follow by themselves below.
    session.showEditPoints();
    session.showPointFile();
    const std::vector<std::string> changedTable = session.tableLines();
    session.showCncProgram();
    const std::string changedProgram = session.programText();
    // Stops the case if the change has no effect where one is expected: the comparisons below
    // would then hold even for a view that was never brought up to date.
    ASSERT_EQ(changedTable != table, c.tableChanges);
    ASSERT_NE(changedProgram, program);

    // Back to the settings before, one view at a time: each shown view follows.
    job = JobState{};
    applyStartUpDefaults(job);
    // The job was put back without the dialog's knowledge, so its controls have to be loaded again
    // before the change is applied once more.
    tool.load();
    session.showPointFile();
    ASSERT_EQ(session.tableLines(), table);
    c.change(tool);
    // No view command stands between the change and the check, so the new table can come from
    // settingsChanged() alone.
    session.settingsChanged();
    EXPECT_EQ(session.tableLines(), changedTable);

    job = JobState{};
    applyStartUpDefaults(job);
    tool.load();
    session.showCncProgram();
    // Confirms that the start settings are back before the change; without this the last check
    // could pass on a program left over from the previous step.
    ASSERT_EQ(session.programText(), program);
    c.change(tool);
    session.settingsChanged();
    EXPECT_EQ(session.programText(), changedProgram);
  }
}

TEST_F(MainWindowLogicTest, AToolChangeRedrawsAZoomedPathViewInTheWindowItShows) {
  session.setEntryText(kRectangle);
  session.showPath();
  session.plotMouseDown(PlotButton::Left, 3, 2);
  // Keeps the window of the 2X view round the clicked point, to be compared with the window after
  // the redraw.
  const CoordinateWindow zoomed = plot.window();
  ToolDialogLogic tool(job);
  tool.load();
  tool.sideClicked(false);
  const std::size_t drawn = plot.calls().size();
  session.settingsChanged();
  ASSERT_GT(plot.calls().size(), drawn);
  // The redraw begins with a clear and not with a new window, so changing the side of the tool
  // does not throw the operator out of the detail being looked at.
  EXPECT_EQ(plot.calls()[drawn].kind, DrawCall::Kind::Clear);
  EXPECT_EQ(plot.window().left, zoomed.left);
  EXPECT_EQ(plot.window().top, zoomed.top);
  EXPECT_EQ(session.viewState().zoomFactor, 2);
  EXPECT_EQ(session.zoomCaption(), "2X");
  // A unit switch brings the factor to 1: the view shows the new unit's 1X
  // window, and the caption says so.
  tool.unitClicked(true);
  session.settingsChanged();
  EXPECT_EQ(plot.window().left, -12.0F);
  EXPECT_EQ(plot.window().top, 72.0F);
  EXPECT_EQ(session.zoomCaption(), "1X");
  // A commit that changes nothing leaves the program box's text alone.
  session.showCncProgram();
  // The program command itself writes its text afresh each time; settingsChanged() must not do so
  // for an unchanged program, and the counter tells the two apart.
  const unsigned written = session.changes().program;
  (void)tool.commit();
  session.settingsChanged();
  EXPECT_EQ(session.changes().program, written);
}

TEST_F(MainWindowLogicTest, SavedPointsOpenAgainAsTheSameJobInThePathView) {
  // The blank line ends the list, so the job has two points and the last line must appear neither
  // in the file nor in the text read back from it.
  session.setEntryText("0,0\r\n2.5,-1\r\n\r\nignored,after,the,blank,line");
  chooser.answer("/jobs/two.scb");
  window.savePointsFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  ASSERT_EQ(chooser.questions.size(), 1U);
  EXPECT_TRUE(chooser.questions[0].save);
  EXPECT_EQ(chooser.questions[0].initialFolder, kProgramFolder);
  EXPECT_EQ(chooser.questions[0].defaultSuffix, "scb");
  // The first line counts the points, 2, and one line for each follows. The job's settings come
  // after them, among them the 0.5 that returns as the tool diameter further down.
  EXPECT_EQ(files.files["/jobs/two.scb"],
            " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n");

  session.setEntryText("");
  // Text, diameter and view are all moved away from what was saved, so the values checked after
  // the opening can come from nowhere but the file.
  job.toolDiameter = 3;
  session.showCncProgram();
  chooser.answer("/jobs/two.scb");
  window.openPointsFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  EXPECT_EQ(chooser.questions[1].initialFolder, kProgramFolder);
  // The text is written anew from the points in the file: each line ends in a line break, and what
  // stood behind the blank line is gone.
  EXPECT_EQ(session.entryText(), "0,0\r\n2.5,-1\r\n");
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(session.viewState().zoomFactor, 1);
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.5F);
  EXPECT_EQ(job.pointCount, 2);
}

TEST_F(MainWindowLogicTest, CncAndCompact5SavesUseTheirDialogs) {
  session.setEntryText(kRectangle);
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
  // The folder passed on is the one in which the points dialog was started, not /jobs, where the
  // operator put the file.
  EXPECT_EQ(chooser.questions[2].initialFolder, kProgramFolder);
  // The Compact5 dialog keeps to itself: neither the points save nor the CNC saves before it give
  // it a folder. Its suffix is a default too, as the file is written under the .c5 name that was
  // answered.
  EXPECT_EQ(chooser.questions[3].initialFolder, "");
  EXPECT_EQ(chooser.questions[3].defaultSuffix, "lnc");
  const std::string& program = files.files["/out/rect.nc"];
  // The seven characters are M30 and two line ends. The program text itself ends with one, so the
  // saved file carries an extra empty line.
  EXPECT_EQ(program.substr(program.size() - 7), "M30\r\n\r\n");
  EXPECT_EQ(
      std::count(files.files["/out/rect.c5"].begin(), files.files["/out/rect.c5"].end(), '\n'),
      223);
}

TEST_F(MainWindowLogicTest, CancelledDialogsTouchNoFileAndChangeNothing) {
  files.files["/jobs/keep.scb"] = "precious";
  session.setEntryText(kRectangle);
  using Command = void (MainWindowLogic::*)();
  for (Command command :
       {Command{&MainWindowLogic::savePointsFile}, Command{&MainWindowLogic::saveCncFile},
        Command{&MainWindowLogic::saveCompact5File}, Command{&MainWindowLogic::openPointsFile}}) {
    // The answer is laid down before the command, because the command asks its question while it
    // runs. Four questions at the end show that every command got as far as its dialog.
    chooser.cancel();
    (window.*command)();
  }
  EXPECT_EQ(chooser.questions.size(), 4U);
  // Still one file: a command that wrote despite the cancel would have added a second one or
  // replaced the text of this one.
  EXPECT_EQ(files.files.size(), 1U);
  EXPECT_EQ(files.files["/jobs/keep.scb"], "precious");
  EXPECT_TRUE(files.writtenPaths.empty());
  EXPECT_TRUE(files.readPaths.empty());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(session.entryText(), kRectangle);
  EXPECT_EQ(session.view(), View::EditPoints);
}

TEST_F(MainWindowLogicTest, FailedOpenLeavesJobTextAndViewAsTheyWere) {
  session.setEntryText(kRectangle);
  // Gives the job computed points and moves the view away from the start view, so a failed open
  // that cleared either of them would be noticed.
  session.showPointFile();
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
  EXPECT_EQ(session.entryText(), kRectangle);
  EXPECT_EQ(session.view(), View::PointFile);
  EXPECT_EQ(job.pointCount, before.pointCount);
  // A damaged file fails after its first point has been read, so the points of the job must not be
  // filled in while reading. Index 2 is the second corner, as the arrays are used from 1.
  EXPECT_EQ(job.points.cornerX[2], before.points.cornerX[2]);
  EXPECT_EQ(job.toolDiameter, before.toolDiameter);
}

TEST_F(MainWindowLogicTest, AProgramOrCompact5FileOpenedAsPointsIsNamedForWhatItIs) {
  session.setEntryText(kRectangle);
  session.showCncProgram();
  // Both files are made with the program's own writers, so the check follows the formats as they
  // are saved. The CNC program gets the suffix of a points file, so its name cannot give it away.
  files.files["/jobs/prog.scb"] = cncFileBytes(session.programText());
  files.files["/jobs/part.lnc"] = compact5File(job).value();
  const JobState before = job;
  for (const char* path : {"/jobs/prog.scb", "/jobs/part.lnc"}) {
    chooser.answer(path);
    window.openPointsFile();
  }
  ASSERT_EQ(messages.shown.size(), 2U);
  EXPECT_EQ(messages.shown[0],
            "cannot open \"/jobs/prog.scb\": it is a CNC program, not a points file");
  EXPECT_EQ(messages.shown[1],
            "cannot open \"/jobs/part.lnc\": it is a Compact5 file, not a points file");
  EXPECT_EQ(session.entryText(), kRectangle);
  EXPECT_EQ(session.view(), View::CncProgram);
  EXPECT_EQ(job.pointCount, before.pointCount);
}

TEST_F(MainWindowLogicTest, FailedSaveIsReported) {
  // The failure's text has to reach the operator word for word, with nothing added by the window's
  // logic.
  files.failWritesWith("cannot save \"/full/x.nc\": No space left on device");
  chooser.answer("/full/x.nc");
  window.saveCncFile();
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_EQ(messages.shown[0], "cannot save \"/full/x.nc\": No space left on device");
}

TEST_F(MainWindowLogicTest, PrintoutsGoToThePrinterAndFailuresAreShown) {
  session.setEntryText(kRectangle);
  window.printPointFile();
  std::vector<std::string> lines = printer.printedLines();
  ASSERT_EQ(lines.size(), 12U);
  // Three lines stand before the first point, so the five points take indexes 3 to 7 and the
  // settings start at 8. The first corner 0,0 moves to 0.25,0.25 inside the rectangle.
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
  // The count stays at 1 from the failure before: an empty description must not bring up an empty
  // message.
  EXPECT_EQ(messages.shown.size(), 1U);
}

TEST_F(MainWindowLogicTest, MoreThanTwoHundredPointsGiveANotice) {
  std::string text;
  // Three lines more than the 200 points a job can use, so the notice has to report 203 - 200 = 3
  // left out.
  for (int i = 0; i < 203; ++i) text += std::to_string(i) + ",1\r\n";
  session.setEntryText(text);
  session.showPointFile();
  EXPECT_EQ(job.pointCount, 200);
  EXPECT_EQ(session.notice(),
            "Only the first 200 points are used: 3 more point lines were left out.   No overcut");
  session.setEntryText(kRectangle);
  session.showPointFile();
  EXPECT_EQ(session.notice(), "No overcut");
}

TEST_F(MainWindowLogicTest, EntryNoticesStandOnTheStatusLineAndAllInItsTooltip) {
  struct Case {
    const char* name;
    std::string entry;
    const char* notice;   // the whole status notice, or its start
    const char* details;  // the tooltip, or its start
  };
  // The line without a comma counts as a point too, which makes 201 of them and leaves one out.
  // Notices about the text then have to stand behind the one about the limit.
  std::string leftOut = "10\r\n";
  for (int i = 0; i < 200; ++i) leftOut += std::to_string(i) + ",1\r\n";
  // The status line names the first notice about the text and its number, while the tooltip has
  // one line for each. In the slot the tool is 0.5 wide and the gap 0.3, which gives the 0.2000 it
  // cuts into the path.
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
    session.setEntryText(c.entry);
    session.showPath();
    EXPECT_TRUE(session.notice().starts_with(c.notice)) << session.notice();
    EXPECT_TRUE(session.noticeDetails().starts_with(c.details)) << session.noticeDetails();
    // Every string starts with an empty one, so the prefix check above proves nothing when no
    // tooltip is expected; that case needs a comparison of its own.
    if (std::string_view(c.details).empty()) {
      EXPECT_EQ(session.noticeDetails(), "");
    }
  }
  // The notices follow the text: read afresh, a plain text has none.
  session.setEntryText(kRectangle);
  session.showPath();
  EXPECT_EQ(session.notice(), "No overcut");
  EXPECT_EQ(session.noticeDetails(), "");
}

// Typing changes the notices about the entry text at once; what the last
// command computed (the job, the check) stays until the next command.
TEST_F(MainWindowLogicTest, EntryNoticesFollowTheTextAsItIsTyped) {
  // 201 lines, one more than a job can use, so exactly one is left out.
  std::string tooMany;
  for (int i = 0; i < 201; ++i) tooMany += std::to_string(i) + ",1\r\n";
  session.setEntryText("0,0\r\n2;0\r\n2,1\r\n");
  session.showPath();
  ASSERT_TRUE(session.notice().starts_with("1 notice about the entry text")) << session.notice();
  // The number of points computed from the first text. The cases type texts with other numbers of
  // points, and none of them may reach the job.
  const int points = job.pointCount;
  const std::string overcut = "No overcut";
  struct Case {
    const char* name;
    std::string typed;
    const char* notice;   // the whole status notice
    const char* details;  // the whole tooltip
  };
  const Case cases[] = {
      {"a second notice typed", "0,0\r\n2;0\r\n2 1,1\r\n",
       "2 notices about the entry text: Line 2: \"2;0\" is read as 0, 2   No overcut",
       "Line 2: \"2;0\" is read as 0, 2\nLine 3: the blank in \"2 1\" is skipped: read as 21"},
      {"undone to an empty box", "", "No overcut", ""},
      {"a notice typed again", "2;0\r\n",
       "1 notice about the entry text: Line 1: \"2;0\" is read "
       "as 0, 2   No overcut",
       "Line 1: \"2;0\" is read as 0, 2"},
      {"the notice typed away", "0,0\r\n2,0\r\n2,1\r\n", "No overcut", ""},
      {"more than 200 points", tooMany,
       "Only the first 200 points are used: 1 more point line was left out.   No overcut", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const unsigned status = session.changes().status;
    // entryTyped() reads the notices afresh, unlike setEntryText(), which leaves the status line
    // alone until the next command.
    session.entryTyped(c.typed);
    EXPECT_EQ(session.notice(), c.notice);
    EXPECT_EQ(session.noticeDetails(), c.details);
    // The status line must move in each case, so the order of the cases matters: each one has
    // other notices than the case before it.
    EXPECT_NE(session.changes().status, status) << "the status line is not shown again";
    EXPECT_EQ(session.entryText(), c.typed);
    EXPECT_EQ(job.pointCount, points) << "the job changed before a command";
    EXPECT_TRUE(session.modified());
  }
  // The same notices again: nothing to show afresh.
  const unsigned status = session.changes().status;
  // The added line end makes an empty last line with nothing behind it, which gives no notice
  // about unread lines, so the status line has nothing new to show.
  session.entryTyped(tooMany + "\r\n");
  EXPECT_EQ(session.changes().status, status);
}

TEST_F(MainWindowLogicTest, TheHiddenButtonsParseShowsItsNoticesAlone) {
  session.setEntryText("0,0\r\n200");
  session.parseEntry();
  // Parsing alone does not run the overcut check, so neither problems nor "No overcut" may follow
  // the notice about the text.
  EXPECT_EQ(session.notice(), "1 notice about the entry text: Line 2 has no comma: read as 0, 200");
  EXPECT_EQ(session.noticeDetails(), "Line 2 has no comma: read as 0, 200");
}

TEST_F(MainWindowLogicTest, OvercutCheckFollowsEveryRecalculationAndChangesNoOutput) {
  // A slot 0.3 wide cut from inside with a half-inch tool.
  const char* slot = "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0";
  session.setEntryText(slot);
  session.showCncProgram();
  const std::string program = session.programText();
  // Searching backwards from position 0 can match at the start alone, so this is a prefix check.
  // The depth is the tool's width less the slot's: 0.5 - 0.3 = 0.2.
  EXPECT_EQ(session.notice().rfind(
                "4 problems: Corners 1 to 2: the tool cuts 0.2000 in into the path", 0),
            0U)
      << session.notice();
  EXPECT_NE(session.noticeDetails().find("Corners 3 to 4: the tool cuts"), std::string::npos)
      << session.noticeDetails();
  session.showPath();  // the Path view's redraw checks as well
  EXPECT_FALSE(session.findings().empty());
  session.showCncProgram();
  // The findings are reports and nothing more: the program comes out the same after the check has
  // run several times.
  EXPECT_EQ(session.programText(), program);

  session.setEntryText(kRectangle);
  // The zoom command recalculates as well, so the verdict has to be about the rectangle and no
  // longer about the slot.
  session.zoomIn();
  // A checked job without findings says so, so it is told from an unchecked one.
  EXPECT_EQ(session.notice(), "No overcut");
  EXPECT_EQ(session.noticeDetails(), "");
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
    session.setEntryText(c.entry);
    job.spindleSpeed = c.speed;
    // Called while the Edit Points view is shown: the recalculation and the check run although no
    // result view is there to be updated.
    session.settingsChanged();
    EXPECT_TRUE(session.notice().starts_with(c.notice)) << session.notice();
    const std::string details = session.noticeDetails();
    // The text after the last line break is the tooltip's last line. Without any break rfind()
    // returns npos, and npos + 1 wraps round to 0, so a tooltip of one line is taken whole.
    EXPECT_EQ(details.substr(details.rfind('\n') + 1), c.lastInDetail) << details;
  }
}

TEST_F(MainWindowLogicTest, APointsFileNamedWithoutItsDialogOpensAsOpenPointsFileDoes) {
  files.files["/jobs/two.scb"] =
      " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";
  window.openNamedPointsFile("/jobs/two.scb");
  EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
  EXPECT_TRUE(chooser.questions.empty());  // no dialog: the name was given
  EXPECT_EQ(session.entryText(), "0,0\r\n2.5,-1\r\n");
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(job.pointCount, 2);

  window.openNamedPointsFile("/jobs/missing.scb");
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_NE(messages.shown[0].find("missing.scb"), std::string::npos) << messages.shown[0];
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_EQ(session.entryText(), "0,0\r\n2.5,-1\r\n");
}

// The operations under the file commands take their path and return their
// failure; only the dialog commands show it.
TEST_F(MainWindowLogicTest, FileOperationsOnAPathReturnTheirFailureAndShowNothing) {
  session.setEntryText(kRectangle);
  // Brings the job and the program text up to the typed text without changing the view, so that
  // the three files and the texts they are compared with come from the same state.
  session.rebuildProgram();
  ASSERT_TRUE(session.savePointsFile("/jobs/rect.scb").ok());
  ASSERT_TRUE(session.saveCncFile("/out/rect.nc").ok());
  ASSERT_TRUE(session.saveCompact5File("/out/rect.lnc").ok());
  EXPECT_EQ(files.files["/jobs/rect.scb"], pointsFileText(job));
  EXPECT_EQ(files.files["/out/rect.nc"], cncFileBytes(session.programText()));
  EXPECT_EQ(files.files["/out/rect.lnc"], compact5File(job).value());
  EXPECT_TRUE(chooser.questions.empty());

  files.files["/jobs/bad.scb"] = " 2 \r\n 0 , 0 \r\n 1 , x \r\n";
  const Status damaged = session.openPointsFile("/jobs/bad.scb");
  ASSERT_FALSE(damaged.ok());
  EXPECT_EQ(damaged.error().rfind("cannot open \"/jobs/bad.scb\": ", 0), 0U) << damaged.error();
  const Status missing = session.openPointsFile("/jobs/missing.scb");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find("missing.scb"), std::string::npos) << missing.error();
  files.failWritesWith("cannot save \"/full/x.nc\": No space left on device");
  EXPECT_EQ(session.saveCncFile("/full/x.nc").error(),
            "cannot save \"/full/x.nc\": No space left on device");
  // The session has returned three failures by now, and each went to the caller alone.
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(session.view(), View::EditPoints);
  EXPECT_EQ(session.entryText(), kRectangle);

  // The write failure stays set until it is cleared. The points file opened next was saved before
  // it was set, so its contents are complete.
  files.clearFailures();
  ASSERT_TRUE(session.openPointsFile("/jobs/rect.scb").ok());
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(session.entryText(), "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n");
}

// What each command changed, as the window learns it from the change counts.
TEST_F(MainWindowLogicTest, ChangeCountsNameExactlyWhatEachCommandChanged) {
  // The order of the fields is the order of the five values in each row of the table below.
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
  // The cases share one session and run in order, so a row's expectation depends on the rows
  // before it: Point File changes the table the first time and not the second, and the same points
  // file opened again leaves the text alone. The cancelled CNC save still counts as a change of
  // the program, which is rebuilt whatever the dialog's answer.
  const Case cases[] = {
      {"typing",
       [](MainWindowLogic& w) { w.session().setEntryText(kRectangle); },
       {false, false, false, false, false}},
      {"Edit Points",
       sessionCommand(&JobSession::showEditPoints),
       {false, false, false, false, false}},
      {"recalculation",
       sessionCommand(&JobSession::recalculate),
       {false, false, false, false, true}},
      {"hidden parse", sessionCommand(&JobSession::parseEntry), {false, false, false, false, true}},
      {"Point File", sessionCommand(&JobSession::showPointFile), {false, true, false, false, true}},
      {"Point File again, same table",
       sessionCommand(&JobSession::showPointFile),
       {false, false, false, false, true}},
      {"Print Point File, same table",
       &MainWindowLogic::printPointFile,
       {false, false, false, false, true}},
      {"CNC Program",
       sessionCommand(&JobSession::showCncProgram),
       {false, false, true, false, true}},
      {"CNC Program again: written afresh",
       sessionCommand(&JobSession::showCncProgram),
       {false, false, true, false, true}},
      {"Print CNC Program", &MainWindowLogic::printCncProgram, {false, false, true, false, true}},
      {"Save CNC File, cancelled",
       [](MainWindowLogic& w) { w.saveCncFile(); },
       {false, false, true, false, true}},
      {"Save Points File, cancelled",
       [](MainWindowLogic& w) { w.savePointsFile(); },
       {false, false, false, false, true}},
      {"Path", sessionCommand(&JobSession::showPath), {false, false, false, true, true}},
      {"zoom in", sessionCommand(&JobSession::zoomIn), {false, false, false, true, true}},
      {"zoom out", sessionCommand(&JobSession::zoomOut), {false, false, false, true, true}},
      {"1X", sessionCommand(&JobSession::zoomReset), {false, false, false, true, true}},
      {"Fit", sessionCommand(&JobSession::zoomFit), {false, false, false, true, true}},
      {"left click",
       [](MainWindowLogic& w) { w.session().plotMouseDown(PlotButton::Left, 3, 2); },
       {false, false, false, true, true}},
      {"middle click",
       [](MainWindowLogic& w) { w.session().plotMouseDown(PlotButton::Other, 3, 2); },
       {false, false, false, false, false}},
      {"focus", sessionCommand(&JobSession::plotFocusGained), {false, false, false, true, true}},
      // It drops the report of the printout before, and only that.
      {"a points file that fails to open",
       [](MainWindowLogic& w) { (void)w.session().openPointsFile("/none"); },
       {false, false, false, false, true}},
      {"a points file with another path",
       [](MainWindowLogic& w) { ASSERT_TRUE(w.session().openPointsFile("/jobs/other.scb").ok()); },
       {true, false, false, true, true}},
      {"the same points file again",
       [](MainWindowLogic& w) { ASSERT_TRUE(w.session().openPointsFile("/jobs/other.scb").ok()); },
       {false, false, false, true, true}},
      {"Point File of the opened path",
       sessionCommand(&JobSession::showPointFile),
       {false, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ChangeCounts before = session.changes();
    c.command(window);
    const ChangeCounts& after = session.changes();
    EXPECT_EQ(after.entryText != before.entryText, c.changed.entryText);
    EXPECT_EQ(after.table != before.table, c.changed.table);
    EXPECT_EQ(after.program != before.program, c.changed.program);
    EXPECT_EQ(after.plot != before.plot, c.changed.plot);
    // Both directions are checked for each counter: a change that was not announced would leave
    // the window stale, and one announced without need would make it write its contents again.
    EXPECT_EQ(after.status != before.status, c.changed.status);
  }
}

TEST_F(MainWindowLogicTest, EachRedrawRecalculatesTheCurrentTextOnceAndDrawsIt) {
  session.setEntryText(kRectangle);
  session.zoomReset();
  EXPECT_EQ(session.lastParse().pointCount, 5);
  EXPECT_EQ(job.pointCount, 5);
  // For the second corner this is 2 + (-0.25) = 1.75, as in the offset table.
  EXPECT_DOUBLE_EQ(job.points.cutterX[2], job.points.cornerX[2] + job.points.offsetX[2]);
  ASSERT_FALSE(plot.calls().empty());
  EXPECT_EQ(plot.calls()[0].kind, DrawCall::Kind::SetWindow);
  // A changed text is what the next redraw draws, in every redraw command.
  session.setEntryText("0,0\r\n3,0");
  // The plot gaining the focus is a redraw command like the zooms, so it has to read the new text
  // of two points itself.
  session.plotFocusGained();
  EXPECT_EQ(session.lastParse().pointCount, 2);
  EXPECT_EQ(job.pointCount, 2);
  // Index 2 is the second point typed, 3,0: the arrays are used from 1.
  EXPECT_DOUBLE_EQ(job.points.cornerX[2], 3);
}

// A part of contours in the window's commands: the plate with four holes and a
// slot, loaded as the window loads a job.
class ContourListTest : public ::testing::Test, protected testing::FakeDesktop<> {
 protected:
  ContourListTest() { loadPart(testing::plateWithHolesAndSlot()); }

  // Overwrites the job that the session was built on and then loads it, so rows, pick and the
  // modified mark start afresh for the new part.
  void loadPart(std::vector<Contour> contours) {
    job = testing::contourJob(std::move(contours));
    session.load();
  }

  /// The place in the job's contours of each row, in the list's order.
  std::vector<std::size_t> sources() const {
    // Row numbers follow the cutting order and change with it; the source is the contour's place
    // in the job and stays, so the tests use it to tell which contour a row means.
    std::vector<std::size_t> places;
    for (const ContourRow& row : session.contourRows()) places.push_back(row.source);
    return places;
  }
};

TEST_F(ContourListTest, ListsEveryContourInCuttingOrderWithItsTexts) {
  struct Row {
    std::size_t source;
    const char *number, *shape, *segments, *length, *cut;
  };
  // The holes and the slot, nearest next from X0 Y0, then the plate that holds them.
  const Row expected[] = {
      {1, "1", "closed", "2", "25.1327 mm", "inside"},
      {5, "2", "closed", "4", "91.4159 mm", "inside"},
      {3, "3", "closed", "2", "25.1327 mm", "inside"},
      {4, "4", "closed", "2", "25.1327 mm", "inside"},
      {2, "5", "closed", "2", "25.1327 mm", "inside"},
      {0, "6", "closed", "8", "311.4159 mm", "outside"},
  };
  EXPECT_TRUE(session.listsContours());
  const std::vector<ContourRow>& rows = session.contourRows();
  ASSERT_EQ(rows.size(), std::size(expected));
  for (std::size_t k = 0; k < rows.size(); ++k) {
    SCOPED_TRACE(k);
    const Row& want = expected[k];
    // Row numbers count from 1 while the source counts from 0, which leaves 0 free to mean that no
    // contour is picked.
    EXPECT_EQ(rows[k].number, static_cast<int>(k + 1));
    EXPECT_EQ(rows[k].source, want.source);
    EXPECT_EQ(rows[k].numberText, want.number);
    EXPECT_EQ(rows[k].shapeText, want.shape);
    EXPECT_EQ(rows[k].segmentsText, want.segments);
    // A hole of radius 4 measures 2 * pi * 4 = 25.1327. The slot is 10 wide, so its two round ends
    // make pi * 10 = 31.4159, and its straight sides add 60.
    EXPECT_EQ(rows[k].lengthText, want.length);
    EXPECT_EQ(rows[k].cutText, want.cut);
  }
  // Nothing is picked until the operator picks.
  EXPECT_EQ(session.selectedContour(), 0);
  EXPECT_EQ(session.viewState().highlightedContour, 0);
}

// The list names what keeps the tool off a contour, and the length's unit is
// the job's.
TEST_F(ContourListTest, TheCutSaysWhatKeepsTheToolOff) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    // Empty means that the operator has chosen nothing, so the cut is worked out from the drawing:
    // a contour inside another is cut inside, the outer one outside, an open one on the line.
    std::vector<std::optional<ContourCut>> given;  ///< the operator's cuts
    bool metric;
    std::vector<std::string> cuts;     ///< every row's cut text, in cutting order
    std::vector<std::string> lengths;  ///< every row's length text
  };
  // The lengths are those of the drawing, not of the tool's path: 4 * 40 = 160 for the square
  // plate, 3 + 4 = 7 for the open contour, 2 * (100 + 60) = 320 for the pocket.
  const Case cases[] = {
      {"a hole smaller than the 6 mm tool",
       {testing::filletedPlate(0, 0, 40, 40, 0), testing::circle(20, 20, 2)},
       {},
       true,
       {"inside (tool does not fit)", "outside"},
       {"12.5664 mm", "160 mm"}},
      {"a neck narrower than the tool, cut inside",
       {testing::dumbbell(4)},
       {ContourCut::Inside},
       true,
       {"inside (partly uncut)"},
       {"272 mm"}},
      {"two plates crossing each other",
       {testing::filletedPlate(0, 0, 40, 40, 0), testing::filletedPlate(20, 20, 40, 40, 0)},
       {},
       true,
       {"outside (drawing problem)", "outside (drawing problem)"},
       {"160 mm", "160 mm"}},
      {"an open contour, in inches",
       {testing::ContourDrawing(0, 0).lineTo(3, 0).lineTo(3, 4).contour()},
       {},
       false,
       {"on"},
       {"7 in"}},
      {"a pocket round a contour that crosses itself: stopped by it",
       {testing::filletedPlate(0, 0, 100, 60, 0), testing::ContourDrawing(40, 20)
                                                      .lineTo(60, 40)
                                                      .lineTo(60, 20)
                                                      .lineTo(40, 40)
                                                      .lineTo(40, 20)
                                                      .contour()},
       {ContourCut::Pocket},
       true,
       {"pocket (stopped by 2)", "inside (drawing problem)"},
       {"320 mm", "96.5685 mm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    job = testing::contourJob(c.contours, c.metric);
    // The cuts have to be in the job before load(), which works out the rows from them.
    job.contourCuts = c.given;
    session.load();
    std::vector<std::string> cuts, lengths;
    for (const ContourRow& row : session.contourRows()) {
      cuts.push_back(row.cutText);
      lengths.push_back(row.lengthText);
    }
    EXPECT_EQ(cuts, c.cuts);
    EXPECT_EQ(lengths, c.lengths);
  }
}

// A changed cut may move the contour in the cutting order: the pick, the
// highlight and the cut box stay on the contour the operator chose.
TEST_F(ContourListTest, ChangingACutRenumbersTheListAndKeepsThePick) {
  session.selectContour(1);  // the hole at 10, 10
  EXPECT_EQ(session.viewState().highlightedContour, 1);
  const ChangeCounts before = session.changes();
  // Picking a contour is no change of the job, so the modified mark further down can come from the
  // new cut alone.
  ASSERT_FALSE(session.modified());

  session.setContourCut(1, ContourCut::Off);

  // An uncut contour comes after every cut one.
  EXPECT_EQ(sources(), (std::vector<std::size_t>{5, 3, 4, 2, 0, 1}));
  // The pick follows the contour from row 1 to row 6. Had the number been kept, the operator's
  // next choice of a cut would have gone to the slot.
  EXPECT_EQ(session.selectedContour(), 6);
  EXPECT_EQ(session.viewState().highlightedContour, 6);
  EXPECT_EQ(session.contourRows()[5].cut, ContourCut::Off);
  EXPECT_EQ(session.contourRows()[5].cutText, "off");
  EXPECT_EQ(session.contourRows()[0].numberText, "1");
  // The list of cuts was empty until now and gets one place for each contour, in the order of the
  // job's contours and not of the rows. The contours not touched keep an empty entry and with it
  // their cut from the drawing.
  ASSERT_EQ(job.contourCuts.size(), job.contours.size());
  EXPECT_EQ(job.contourCuts[1], ContourCut::Off);
  for (std::size_t i : {0, 2, 3, 4, 5}) EXPECT_FALSE(job.contourCuts[i].has_value()) << i;
  EXPECT_TRUE(session.modified());
  EXPECT_EQ(session.windowTitle(), "Untitled* - Vantrel");
  EXPECT_NE(session.changes().contourList, before.contourList);
  EXPECT_NE(session.changes().status, before.status);

  // Back to inside: the hole is cut first again, and still picked.
  session.setContourCut(6, ContourCut::Inside);
  EXPECT_EQ(sources(), (std::vector<std::size_t>{1, 5, 3, 4, 2, 0}));
  EXPECT_EQ(session.selectedContour(), 1);
  // The choice stays on record although it is the cut the hole had without one.
  EXPECT_EQ(job.contourCuts[1], ContourCut::Inside);
}

TEST_F(ContourListTest, TheCutAContourHasOrANumberNotListedChangesNothing) {
  session.selectContour(2);
  const ChangeCounts before = session.changes();
  const std::vector<ContourRow> rows = session.contourRows();
  session.setContourCut(2, ContourCut::Inside);  // the slot, inside already
  // 0 stands for no contour and 7 is one past the six rows; both numbers have to be turned away
  // before they are used to look up a row.
  session.setContourCut(0, ContourCut::Off);
  session.setContourCut(7, ContourCut::Off);
  EXPECT_FALSE(session.modified());
  // Choosing the cut a contour already has is not recorded either, so the job does not count as
  // modified for it.
  EXPECT_TRUE(job.contourCuts.empty());
  EXPECT_EQ(session.contourRows(), rows);
  EXPECT_EQ(session.changes().contourList, before.contourList);
  EXPECT_EQ(session.changes().status, before.status);
  EXPECT_EQ(session.selectedContour(), 2);
  session.selectContour(7);
  // A number that is not in the list clears the pick instead of keeping the old one.
  EXPECT_EQ(session.selectedContour(), 0);
}

// The rows follow the job: a larger tool that no longer fits the holes, a unit
// switch, New.
TEST_F(ContourListTest, TheRowsFollowTheToolTheUnitsAndNew) {
  session.selectContour(3);
  setToolDiameter(job, 10);  // radius 5 against holes of radius 4
  unsigned counted = session.changes().contourList;
  session.settingsChanged();
  EXPECT_NE(session.changes().contourList, counted);
  EXPECT_EQ(session.contourRows()[0].cutText, "inside (tool does not fit)");
  // The tool fills the slot's width exactly, 10 against 10, and that still counts as fitting.
  EXPECT_EQ(session.contourRows()[1].cutText, "inside");  // the slot is 10 wide
  EXPECT_EQ(session.selectedContour(), 3);

  // The same rows again are no change.
  counted = session.changes().contourList;
  session.recalculate();
  EXPECT_EQ(session.changes().contourList, counted);

  job.metric = kFalse;
  session.settingsChanged();
  // The number stays and the unit alone changes: the drawing's coordinates are not converted.
  EXPECT_EQ(session.contourRows()[0].lengthText, "25.1327 in");

  counted = session.changes().contourList;
  session.startUpJob();
  EXPECT_FALSE(session.listsContours());
  EXPECT_TRUE(session.contourRows().empty());
  EXPECT_EQ(session.selectedContour(), 0);
  EXPECT_NE(session.changes().contourList, counted);
}

TEST_F(MainWindowLogicTest, ATypedJobHasNoContourList) {
  session.setEntryText(kRectangle);
  const unsigned counted = session.changes().contourList;
  session.showPointFile();
  session.selectContour(1);
  // There is no row 1 in a typed job, so neither the pick nor the cut may leave a trace in the job
  // or in the change counts.
  session.setContourCut(1, ContourCut::Off);
  EXPECT_FALSE(session.listsContours());
  EXPECT_TRUE(session.contourRows().empty());
  EXPECT_EQ(session.selectedContour(), 0);
  EXPECT_TRUE(job.contourCuts.empty());
  EXPECT_EQ(session.changes().contourList, counted);
}

// The controller is the machine's: the one kept from the last run writes the
// program from the start, a choice is kept for the next run and rewrites the
// program shown at once, and neither is a change of the job or of its file.
TEST(MainWindowLogicController, TheMachinesControllerIsKeptAndWritesTheProgram) {
  testing::DesktopFakes<> fakes;
  // Set before the logic is built, as the stored controller has to be in use from the first
  // program on. This is why the test makes its own fakes instead of using the fixture.
  fakes.machine.stored = ControllerProfile::LinuxCnc;
  RecordingSurface plot;
  MainWindowLogic logic(fakes.job, fakes.services(), plot);
  JobSession& session = logic.session();
  session.load();
  EXPECT_EQ(logic.controller(), ControllerProfile::LinuxCnc);
  session.setEntryText(kRectangle);
  session.showCncProgram();
  // A job without a file goes by the name Untitled in its program. Once it is saved, the name is
  // that of the file without its folder, part.scb further down.
  EXPECT_EQ(session.programText(), cncProgram(fakes.job, ControllerProfile::LinuxCnc, "Untitled"));
  ASSERT_TRUE(session.savePointsFile("/jobs/part.scb").ok());
  // A copy of the contents, because the second save goes to the same path and replaces them.
  const std::string saved = fakes.files.files["/jobs/part.scb"];

  const unsigned programs = session.changes().program;
  logic.chooseController(ControllerProfile::Grbl);
  EXPECT_EQ(fakes.machine.stored, ControllerProfile::Grbl);
  // One store for one choice: starting up, loading and saving the points must not write the
  // machine's setting.
  EXPECT_EQ(fakes.machine.stores, 1);
  EXPECT_GT(session.changes().program, programs);
  // The program view is shown, so the choice alone has to rewrite the text; no view command is
  // given in between.
  EXPECT_EQ(session.programText(), cncProgram(fakes.job, ControllerProfile::Grbl, "part.scb"));
  EXPECT_FALSE(session.modified());
  ASSERT_TRUE(session.savePointsFile("/jobs/part.scb").ok());
  EXPECT_EQ(fakes.files.files["/jobs/part.scb"], saved);

  // New keeps the machine's controller; the classic program comes back only
  // when it is chosen.
  logic.newJob();
  EXPECT_EQ(logic.controller(), ControllerProfile::Grbl);
  logic.chooseController(ControllerProfile::Classic);
  session.setEntryText(kRectangle);
  session.showCncProgram();
  // Without a controller argument cncProgram() gives the classic program, so this also ties the
  // default to the Classic choice.
  EXPECT_EQ(session.programText(), cncProgram(fakes.job));
  EXPECT_EQ(fakes.machine.stored, ControllerProfile::Classic);
}

}  // namespace
}  // namespace vantrel
