// SPDX-License-Identifier: GPL-3.0-or-later
// The file commands as a desktop program's: the title names the points file and
// marks unsaved changes, nothing is dropped without asking, New, the recent
// list, what each save and open reports, the question before saving a program
// the check finds fault with, and where and with which file types the dialogs
// start.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "commands/main_window_logic.h"
#include "commands/tool_dialog_logic.h"
#include "input/points_file.h"
#include "support/desktop_fakes.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::kNarrowSlotEntry;
using testing::kRectangleEntry;
using testing::kTwoCornerPointsFile;

// The five-point entry text that these tests type to give the job a change; a save of it reports
// "5 points".
const std::string kRectangle{kRectangleEntry};

// The desktop is a public base, unlike in a fixture whose test bodies alone use it: the lambdas in
// the case tables reach session, window and the fakes through a FileCommandsTest&, which a
// protected base would not allow from a derived test class.
class FileCommandsTest : public ::testing::Test, public testing::FakeDesktop<> {
 protected:
  /// The job as the points file /jobs/part.scb, just opened: no unsaved change.
  void openPart() {
    // Written afresh on each call, so a test that opens the part once per case starts from the
    // same bytes even if an earlier case saved over this path.
    files.files["/jobs/part.scb"] = std::string(kTwoCornerPointsFile);
    // Opening by name shows no dialog, so it uses up none of the answers a test has queued in the
    // chooser.
    window.openNamedPointsFile("/jobs/part.scb");
    // The streamed text is evaluated only when the assertion fails, so the first message is read
    // only when there is one. A fatal assertion returns from this helper alone; the calling test
    // runs on with the failure recorded.
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
    ASSERT_FALSE(session.modified());
  }
  /// The questions asked so far, their texts only.
  std::vector<std::string> questionTexts() const {
    // Copies the texts out in the order asked, so that a test can compare the whole list at once
    // and see a missing or surplus question as well as a wrong one.
    std::vector<std::string> texts;
    for (const auto& question : messages.asked) texts.push_back(question.text);
    return texts;
  }
};

TEST_F(FileCommandsTest, TheTitleNamesThePointsFileAndMarksUnsavedChanges) {
  EXPECT_EQ(session.windowTitle(), "Untitled - Vantrel");
  // Handing over a text that differs from the present one is enough for the mark; no view change
  // or recalculation is needed first.
  session.setEntryText(kRectangle);
  EXPECT_EQ(session.windowTitle(), "Untitled* - Vantrel");
  chooser.answer("/jobs/part.scb");
  window.savePointsFile();
  EXPECT_EQ(session.windowTitle(), "part.scb - Vantrel");
  EXPECT_EQ(session.pointsFilePath(), "/jobs/part.scb");
  // A program is no save of the job: the points file is still what it was.
  chooser.answer("/out/part.nc");
  window.saveCncFile();
  // A keystroke counts as a change by itself: the entry text is still the one just saved, yet the
  // title gets its mark.
  session.entryEdited();
  EXPECT_EQ(session.windowTitle(), "part.scb* - Vantrel");
  chooser.answer("/out/part.nc");
  // The same save is made again with the mark set, because the one above ran on an unchanged job
  // and could not show that a program save leaves the mark standing.
  window.saveCncFile();
  EXPECT_EQ(session.windowTitle(), "part.scb* - Vantrel");
  files.files["/jobs/other.scb"] = std::string(kTwoCornerPointsFile);
  chooser.answer("/jobs/other.scb");
  // The job is still changed here, so this open passes the question about unsaved changes. No
  // answer is queued for it, and the expected title relies on the open going ahead all the same.
  window.openPointsFile();
  EXPECT_EQ(session.windowTitle(), "other.scb - Vantrel");
  // A failed save keeps both the name and the mark.
  session.setEntryText(kRectangle);
  // The failure stays set for the rest of the test; the next test gets its own fixture with its
  // own fake files.
  files.failWritesWith("cannot save \"/full/x.scb\": No space left on device");
  chooser.answer("/full/x.scb");
  window.savePointsFile();
  EXPECT_EQ(session.windowTitle(), "other.scb* - Vantrel");
}

// From a points file just opened, which events leave unsaved changes.
TEST_F(FileCommandsTest, EditsAndChangedSettingsAreChangesAndNothingElseIs) {
  // Each event gets the fixture with a part freshly opened and unchanged, and the last field says
  // whether the job must then count as changed. A new kind of edit or setting belongs in this
  // table, on whichever side it falls.
  struct Case {
    const char* name;
    std::function<void(FileCommandsTest&)> event;
    bool modified;
  };
  const Case cases[] = {
      {"a typed text", [](FileCommandsTest& t) { t.session.setEntryText(kRectangle); }, true},
      {"the same text handed over",
       [](FileCommandsTest& t) { t.session.setEntryText(t.session.entryText()); }, false},
      {"a keystroke in the entry box", [](FileCommandsTest& t) { t.session.entryEdited(); }, true},
      {"a commit that changes the diameter",
       [](FileCommandsTest& t) {
         // The tool dialog works on the job directly, without the session. That is why these
         // events end with settingsChanged(), which makes the session compare the job with what
         // was opened.
         ToolDialogLogic tool(t.job);
         tool.load();
         tool.controls().diameter = "0.75";
         (void)tool.commit();
         t.session.settingsChanged();
       },
       true},
      {"a commit of the boxes as filled",
       [](FileCommandsTest& t) {
         // The boxes are filled from the job and read back without an edit. Writing a number as
         // text and parsing it again must give a job that compares equal, or merely confirming the
         // dialog would mark the file as changed.
         ToolDialogLogic tool(t.job);
         tool.load();
         (void)tool.commit();
         t.session.settingsChanged();
       },
       false},
      {"a unit switch",
       [](FileCommandsTest& t) {
         ToolDialogLogic tool(t.job);
         tool.load();
         // The unit click takes effect on the job at once; no commit follows it, and the change
         // must still be seen.
         tool.unitClicked(true);
         t.session.settingsChanged();
       },
       true},
      {"the other side",
       [](FileCommandsTest& t) {
         ToolDialogLogic tool(t.job);
         tool.load();
         // As with the unit, choosing the side changes the job without a commit.
         tool.sideClicked(false);
         t.session.settingsChanged();
       },
       true},
      {"a Z setting noticed by the next view",
       [](FileCommandsTest& t) {
         // Set in the job behind the session's back, with no settingsChanged() after it. The view
         // change in the next line has to notice the difference.
         t.job.machining.cutDepth = 0.5F;
         t.session.showPointFile();
       },
       true},
      {"views, zoom and printouts",
       [](FileCommandsTest& t) {
         // Looking at the job, zooming, pressing a mouse button in the plot and printing all
         // recalculate or redraw at most, so none of them may set the mark.
         t.session.showCncProgram();
         t.session.showPointFile();
         t.session.showPath();
         t.session.zoomIn();
         t.session.plotMouseDown(PlotButton::Left, 1, 1);
         t.window.printPointFile();
         t.window.printCncProgram();
         t.session.showEditPoints();
       },
       false},
      {"a CNC and a Compact5 save",
       [](FileCommandsTest& t) {
         // Both programs are derived from the job and written to files of their own. Neither
         // replaces the points file, so neither may alter whether the job counts as saved.
         t.chooser.answer("/out/part.nc");
         t.window.saveCncFile();
         t.chooser.answer("/out/part.lnc");
         t.window.saveCompact5File();
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The previous case may have left the job changed; opening the part again and asserting that
    // it is unmodified keeps the cases independent of their order.
    openPart();
    c.event(*this);
    EXPECT_EQ(session.modified(), c.modified);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
  }
}

/// The plate with four holes and a slot, the second hole left uncut and the
/// slot cut on its line by the operator, as its points file holds it.
JobState plateJob() {
  // The cuts stand in the order of the contours, six of each: index 5 is the slot, and an entry
  // without a value leaves the cut to the nesting. Two entries hold an operator's choice, so a
  // round trip through the points file has both kinds to keep.
  JobState plate = testing::contourJob(testing::plateWithHolesAndSlot());
  plate.contourCuts = {std::nullopt, ContourCut::Off, std::nullopt,
                       std::nullopt, std::nullopt,    ContourCut::On};
  // A depth set here travels in the points file too, which lets the test below tell the part's own
  // settings from the defaults.
  plate.machining.cutDepth = 6;
  return plate;
}

// A part opens into the job with no entry text, and saves as it opened; a typed
// file opened after it leaves no contour behind.
TEST_F(FileCommandsTest, APartOpensWithoutEntryTextAndSavesAsItOpened) {
  const JobState plate = plateJob();
  // The text is kept as the expected result of the later save, which must match it byte for byte.
  const std::string plateFile = pointsFileText(plate);
  files.files["/jobs/plate.scb"] = plateFile;
  // A text is typed first so that there is something to empty; with an empty box the check on the
  // entry text would pass even if the open left it alone.
  session.setEntryText(kRectangle);
  // The change counters are noted before the open and later compared for inequality only. What
  // matters is that the window is told to refresh; by how much a counter moves is left open.
  const unsigned entryChanges = session.changes().entryText;
  const unsigned settingChanges = session.changes().settings;
  window.openNamedPointsFile("/jobs/plate.scb");
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  EXPECT_EQ(session.entryText(), "");
  EXPECT_NE(session.changes().entryText, entryChanges) << "the entry box is emptied";
  EXPECT_NE(session.changes().settings, settingChanges);
  // Corners and contours exclude each other in a job: an opened part has no corners at all, and a
  // file of corners, opened further down, must clear the contours and their cuts.
  EXPECT_EQ(job.pointCount, 0);
  // Contours and cuts are compared whole, so the entries without a choice must come back empty and
  // not filled in with the cut the nesting gives.
  EXPECT_EQ(job.contours, plate.contours);
  EXPECT_EQ(job.contourCuts, plate.contourCuts);
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.machining.cutDepth, 6.0F);
  // With no entry text to edit, a part comes up in the path view.
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(session.fileReport(), "Opened plate.scb: 6 contours");
  EXPECT_EQ(session.windowTitle(), "plate.scb - Vantrel");
  EXPECT_FALSE(session.modified());

  chooser.answer("/jobs/copy.scb");
  window.savePointsFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  // Equal bytes show that opening and saving loses and adds nothing, including the two cuts chosen
  // by the operator and the cut depth.
  EXPECT_EQ(files.files["/jobs/copy.scb"], plateFile);
  EXPECT_EQ(session.fileReport(), "Saved copy.scb: 6 contours");

  files.files["/jobs/two.scb"] = std::string(kTwoCornerPointsFile);
  window.openNamedPointsFile("/jobs/two.scb");
  // Cuts have to go together with the contours, since they are matched to them by position.
  EXPECT_FALSE(job.hasContours());
  EXPECT_TRUE(job.contourCuts.empty());
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_EQ(session.entryText(), "0,0\r\n2.5,-1\r\n");
  EXPECT_EQ(session.fileReport(), "Opened two.scb: 2 points");

  // A file of corners and contours opens neither: the job stays as it was.
  files.files["/jobs/both.scb"] = std::string(kTwoCornerPointsFile) + "contour=1 open\r\n";
  // The two-corner text has nine lines, so the appended contour line is the tenth, the number the
  // message gives.
  window.openNamedPointsFile("/jobs/both.scb");
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_NE(messages.shown[0].find("line 10: contours after 2 corners"), std::string::npos)
      << messages.shown[0];
  // Path and entry text are both those of the file before, so the refusal came before anything in
  // the session was replaced.
  EXPECT_EQ(session.pointsFilePath(), "/jobs/two.scb");
  EXPECT_EQ(session.entryText(), "0,0\r\n2.5,-1\r\n");
}

// From a part just opened, a changed contour or cut is an unsaved change as a
// changed setting is; looking at the part is none.
TEST_F(FileCommandsTest, AChangedContourOrCutOfAPartIsAnUnsavedChange) {
  // The change edits the job directly, as a dialog would; the expected flag then applies after
  // settingsChanged().
  struct Case {
    const char* name;
    std::function<void(JobState&)> change;
    bool modified;
  };
  // A cut is compared as stored and not by its effect. Contour 0 goes from no choice to Outside,
  // the cut the nesting already gave it, and this counts as a change because the points file now
  // has a choice to hold; taking back the choice at index 5 counts in the same way.
  const Case cases[] = {
      {"another cut for a contour", [](JobState& j) { j.contourCuts[1] = ContourCut::Inside; },
       true},
      {"a cut chosen where the nesting gave it",
       [](JobState& j) { j.contourCuts[0] = ContourCut::Outside; }, true},
      {"the operator's cut given back to the nesting",
       [](JobState& j) { j.contourCuts[5] = std::nullopt; }, true},
      {"a slot moved", [](JobState& j) { j.contours[5] = testing::stadiumSlot(35, 25, 30, 10); },
       true},
      {"an arc turned the other way",
       [](JobState& j) { j.contours[1].segments[0].clockwise = true; }, true},
      {"a hole dropped", [](JobState& j) { j.contours.erase(j.contours.begin() + 2); }, true},
      {"nothing changed", [](JobState&) {}, false},
  };
  // Writing the file once is enough here, as no case saves over it.
  files.files["/jobs/plate.scb"] = pointsFileText(plateJob());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening replaces the contours and cuts the previous case altered, and the two assertions
    // below stop the test if anything of them is left.
    window.openNamedPointsFile("/jobs/plate.scb");
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
    ASSERT_FALSE(session.modified());
    c.change(job);
    // The session does not watch the job, so without this call the edit above would go unnoticed
    // at this point.
    session.settingsChanged();
    EXPECT_EQ(session.modified(), c.modified);
    EXPECT_EQ(session.windowTitle(), c.modified ? "plate.scb* - Vantrel" : "plate.scb - Vantrel");
  }
  // Every view and the program of an unchanged part leave it saved.
  window.openNamedPointsFile("/jobs/plate.scb");
  session.showCncProgram();
  session.showPointFile();
  session.zoomFit();
  session.showEditPoints();
  chooser.answer("/out/plate.nc");
  window.saveCncFile();
  EXPECT_FALSE(session.modified());
}

// Open Points File, Recent Files, New and a close each ask with unsaved changes,
// and go ahead or not as the operator answers.
TEST_F(FileCommandsTest, DroppingAChangedJobAsksAndFollowsTheAnswer) {
  // Each command reports for itself whether the job was dropped, because the sign of it differs:
  // another file path, an empty entry text, a returned true, or the next dialog coming up.
  struct Command {
    const char* name;
    /// Runs the command; whether the job was dropped.
    std::function<bool(FileCommandsTest&)> run;
  };
  const Command commands[] = {
      {"Open Points File",
       [](FileCommandsTest& t) {
         // Queued behind the save dialog's answer, if there is one, because the save's dialog
         // comes first. When the command stops at the question or at the save, this answer is left
         // over.
         t.chooser.answer("/jobs/other.scb");
         t.window.openPointsFile();
         return t.session.pointsFilePath() == "/jobs/other.scb";
       }},
      {"Recent Files",
       [](FileCommandsTest& t) {
         t.window.openRecentFile("/jobs/other.scb");
         return t.session.pointsFilePath() == "/jobs/other.scb";
       }},
      {"New",
       [](FileCommandsTest& t) {
         // New has no dialog of its own, so the emptied entry text is the sign that it went ahead.
         t.window.newJob();
         return t.session.entryText().empty();
       }},
      {"close", [](FileCommandsTest& t) { return t.window.mayDropJob(); }},
      {"Import DXF File",
       [](FileCommandsTest& t) {
         // Dropped: the import's own dialog came up (and was cancelled).
         t.chooser.cancel();
         // The chooser is fresh for each run, so no question at all means that the command stopped
         // at the question. If the last dialog is a save dialog, it was the save that got
         // cancelled.
         t.window.importDxfFile();
         return !t.chooser.questions.empty() && !t.chooser.questions.back().save;
       }},
  };
  // Choosing Save is not enough to drop the job: only a save that went through allows it. So the
  // last row, where the save dialog is cancelled, must end like Cancel.
  struct Answer {
    const char* name;
    Choice choice;
    std::optional<std::string> savedAs;  ///< the save dialog's answer; nothing: cancelled
    bool dropped;
    bool saved;
  };
  const Answer answers[] = {
      {"Discard", Choice::Discard, std::nullopt, true, false},
      {"Cancel", Choice::Cancel, std::nullopt, false, false},
      {"Save", Choice::Save, "/jobs/kept.scb", true, true},
      {"Save, its dialog cancelled", Choice::Save, std::nullopt, false, false},
  };
  // Every command meets every answer: five commands and four answers give twenty runs.
  for (const Command& command : commands) {
    for (const Answer& answer : answers) {
      SCOPED_TRACE(std::string(command.name) + ", " + answer.name);
      // A new chooser, since a run that stopped early leaves its open dialog's answer in the
      // queue, where the next run's save would pick it up.
      chooser = {};
      openPart();
      files.files["/jobs/other.scb"] = std::string(kTwoCornerPointsFile);
      // The fake files last through all the runs, so a copy saved by an earlier one would hide a
      // save that did not happen in this one.
      files.files.erase("/jobs/kept.scb");
      session.setEntryText(kRectangle);
      // Cleared after the part is opened and changed, so that exactly one question can be expected
      // from the command itself.
      messages.asked.clear();
      messages.answer(answer.choice);
      // The save's answer must be queued before the command runs, for the command queues its own
      // behind it.
      if (answer.choice == Choice::Save) {
        if (answer.savedAs) {
          chooser.answer(*answer.savedAs);
        } else {
          chooser.cancel();
        }
      }
      // Marks where this run's dialogs begin; the checks below index from here.
      const std::size_t dialogsBefore = chooser.questions.size();

      EXPECT_EQ(command.run(*this), answer.dropped);
      ASSERT_EQ(messages.asked.size(), 1U);
      // The question gives the file's name without its folder, as the title does.
      EXPECT_EQ(messages.asked[0].text, "Save changes to part.scb?");
      EXPECT_EQ(messages.asked[0].buttons, Buttons::SaveDiscardCancel);
      EXPECT_EQ(files.files.contains("/jobs/kept.scb"), answer.saved);
      if (answer.saved) {
        // The changed job, saved before it was dropped.
        const auto kept = readPointsFile(files.files["/jobs/kept.scb"]);
        ASSERT_TRUE(kept) << kept.error();
        // The typed rectangle comes back, not the two corners of the opened file. The text was
        // typed without a recalculation, so the save has to bring the points up to date before it
        // writes them.
        EXPECT_EQ(entryTextFor(kept.value()), kRectangle);
      }
      if (answer.choice == Choice::Save && chooser.questions.size() > dialogsBefore) {
        EXPECT_TRUE(chooser.questions[dialogsBefore].save) << "the first dialog is the save's";
      }
      if (!answer.dropped) {
        EXPECT_EQ(session.entryText(), kRectangle) << "the kept job changed";
        EXPECT_TRUE(session.modified());
        // Cancelling goes no further: no open dialog follows.
        for (std::size_t i = dialogsBefore; i < chooser.questions.size(); ++i) {
          EXPECT_TRUE(chooser.questions[i].save);
        }
      }
    }
  }
}

// The operator agrees to save and picks a file, but the write fails. New must then stop, as the
// changes exist nowhere but in the job.
TEST_F(FileCommandsTest, AFailedSaveInTheQuestionKeepsTheJob) {
  session.setEntryText(kRectangle);
  messages.answer(Choice::Save);
  chooser.answer("/full/x.scb");
  files.failWritesWith("cannot save \"/full/x.scb\": No space left on device");
  window.newJob();
  // A job without a file is called Untitled in the question too.
  EXPECT_EQ(questionTexts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_EQ(messages.shown,
            std::vector<std::string>{"cannot save \"/full/x.scb\": No space left on device"});
  EXPECT_EQ(session.entryText(), kRectangle);
  EXPECT_EQ(session.windowTitle(), "Untitled* - Vantrel");
}

// Opening, looking, zooming and opening the same file again all leave the job as saved, so each
// way of dropping it goes straight ahead.
TEST_F(FileCommandsTest, NothingIsAskedWithoutUnsavedChanges) {
  // The job is as the program starts it, which also counts as having nothing to lose.
  window.newJob();
  EXPECT_TRUE(window.mayDropJob());
  openPart();
  session.showCncProgram();
  session.zoomIn();
  chooser.answer("/jobs/part.scb");
  window.openPointsFile();
  window.newJob();
  EXPECT_TRUE(window.mayDropJob());
  EXPECT_TRUE(messages.asked.empty()) << messages.asked[0].text;
}

TEST_F(FileCommandsTest, NewIsTheJobAsTheProgramStartsIt) {
  openPart();
  // Text, tool, depth, view and zoom are all moved away from their starting values first; any of
  // them left as it was would prove nothing about New.
  session.setEntryText(kRectangle);
  job.toolDiameter = 3;
  job.machining.cutDepth = 1;
  session.showPointFile();
  session.showCncProgram();
  session.showPath();
  session.zoomIn();
  window.newJob();

  // A second, untouched desktop supplies the expected values, so the test holds when a start-up
  // default changes.
  testing::FakeDesktop<> fresh;
  // Comparing the points file texts covers all the settings that such a file holds, with no need
  // to name them one by one.
  EXPECT_EQ(pointsFileText(job), pointsFileText(fresh.job));
  EXPECT_EQ(job.pointCount, 0);
  EXPECT_EQ(session.viewState().zoomFactor, 1);
  EXPECT_FALSE(session.viewState().baseWindow.has_value());
  EXPECT_EQ(session.entryText(), "");
  EXPECT_EQ(session.view(), View::EditPoints);
  EXPECT_EQ(session.zoomCaption(), fresh.session.zoomCaption());
  EXPECT_EQ(session.tableLines(), fresh.session.tableLines());
  EXPECT_EQ(session.programText(), fresh.session.programText());
  EXPECT_EQ(session.notice(), fresh.session.notice());
  EXPECT_EQ(session.findings().size(), 0U);
  EXPECT_EQ(session.fileReport(), "");
  EXPECT_EQ(session.windowTitle(), "Untitled - Vantrel");
  EXPECT_EQ(session.pointsFilePath(), "");
  EXPECT_EQ(window.recentFiles(), std::vector<std::string>{"/jobs/part.scb"})
      << "New keeps the recent list";
}

// The list is held to five entries, has no path twice, and is stored with each change.
TEST_F(FileCommandsTest, TheRecentListKeepsTheLastFiveOpenedOrSavedMostRecentFirst) {
  session.setEntryText(kRectangle);
  // Six saves for five places: "a", the oldest, falls off.
  for (const char* name : {"a", "b", "c", "d", "e", "f"}) {
    chooser.answer(std::string("/jobs/") + name + ".scb");
    window.savePointsFile();
  }
  EXPECT_EQ(window.recentFiles(),
            (std::vector<std::string>{"/jobs/f.scb", "/jobs/e.scb", "/jobs/d.scb", "/jobs/c.scb",
                                      "/jobs/b.scb"}));
  // Opened again, a file moves to the front instead of standing twice.
  chooser.answer("/jobs/c.scb");
  window.openPointsFile();
  window.openNamedPointsFile("/jobs/d.scb");
  // From f, e, d, c, b, opening c gives c, f, e, d, b; opening d then gives d, c, f, e, b. Both
  // the dialog and the opening by name move the file to the front.
  const std::vector<std::string> expected{"/jobs/d.scb", "/jobs/c.scb", "/jobs/f.scb",
                                          "/jobs/e.scb", "/jobs/b.scb"};
  EXPECT_EQ(window.recentFiles(), expected);
  EXPECT_EQ(recent.paths, expected) << "the stored list";
  // A program saved or a failed open adds nothing.
  chooser.answer("/out/part.nc");
  window.saveCncFile();
  window.openNamedPointsFile("/jobs/missing.scb");
  EXPECT_EQ(window.recentFiles(), expected);

  // The next run starts with the stored list.
  testing::FakeDesktop<> next;
  // One path more than the list holds, as if stored by something else; the last is cut off and the
  // order kept.
  next.recent.paths = {"/1.scb", "/2.scb", "/3.scb", "/4.scb", "/5.scb", "/6.scb"};
  // A new window over the same services, made after the stored list is filled, stands for the next
  // start of the program.
  MainWindowLogic later(next.job, next.services(), next.plot);
  EXPECT_EQ(later.recentFiles(),
            (std::vector<std::string>{"/1.scb", "/2.scb", "/3.scb", "/4.scb", "/5.scb"}));
}

TEST_F(FileCommandsTest, ARecentFileThatNoLongerOpensIsReportedAndLeavesTheList) {
  recent.paths = {"/jobs/gone.scb", "/jobs/part.scb"};
  files.files["/jobs/part.scb"] = std::string(kTwoCornerPointsFile);
  // Built only after the stored list is set. This window has its own session, so the checks below
  // go through logic and not through the fixture's session.
  MainWindowLogic logic(job, services(), plot);
  logic.session().load();
  logic.openRecentFile("/jobs/gone.scb");
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_EQ(messages.shown[0],
            "cannot open \"/jobs/gone.scb\": No such file or directory (the file does not exist)");
  // Failing to open takes the path off both the window's list and the stored one, so it is not
  // offered again at the next start.
  EXPECT_EQ(logic.recentFiles(), std::vector<std::string>{"/jobs/part.scb"});
  EXPECT_EQ(recent.paths, std::vector<std::string>{"/jobs/part.scb"});
  // The other entry must still open, which shows that only the failing path was removed.
  logic.openRecentFile("/jobs/part.scb");
  EXPECT_EQ(logic.session().windowTitle(), "part.scb - Vantrel");
  EXPECT_EQ(logic.session().entryText(), "0,0\r\n2.5,-1\r\n");
}

TEST_F(FileCommandsTest, EachSaveAndOpenSaysWhatItWroteOrRead) {
  session.setEntryText(kRectangle);
  chooser.answer("/jobs/part.scb");
  window.savePointsFile();
  // A job of corners is reported by its points and a program by its lines, both with the file's
  // name and no folder.
  EXPECT_EQ(session.fileReport(), "Saved part.scb: 5 points");
  chooser.answer("/out/part.nc");
  window.saveCncFile();
  EXPECT_EQ(session.fileReport(), "Saved part.nc: 14 lines");
  chooser.answer("/out/part.lnc");
  window.saveCompact5File();
  EXPECT_EQ(session.fileReport(), "Saved part.lnc: 223 lines");
  files.files["/jobs/two.scb"] = std::string(kTwoCornerPointsFile);
  chooser.answer("/jobs/two.scb");
  window.openPointsFile();
  EXPECT_EQ(session.fileReport(), "Opened two.scb: 2 points");
  // It stays while the job and the check stay as they were...
  session.showPointFile();
  session.plotFocusGained();
  EXPECT_EQ(session.fileReport(), "Opened two.scb: 2 points");
  // ...and goes at the recalculation after a change.
  session.setEntryText(kRectangle);
  EXPECT_EQ(session.fileReport(), "Opened two.scb: 2 points");
  // Read after the edit and before the view change, so the difference below belongs to the
  // recalculation alone.
  const unsigned status = session.changes().status;
  session.showPointFile();
  EXPECT_EQ(session.fileReport(), "");
  EXPECT_NE(session.changes().status, status);
  // A job changed back to what the check said before is still a change.
  chooser.answer("/jobs/rect.scb");
  window.savePointsFile();
  // The text stays the same, so the recalculated check says just what it said before. The report
  // must go because of the edit, not because the notice differs.
  session.entryEdited();
  session.showCncProgram();
  EXPECT_EQ(session.fileReport(), "");
  // So is a new notice with the job unchanged: a tool setting.
  chooser.answer("/out/rect.nc");
  window.saveCncFile();
  job.toolDiameter = 1.5F;
  // Here the report goes at once: a changed setting needs no view change to take effect on the
  // status line.
  session.settingsChanged();
  EXPECT_EQ(session.fileReport(), "");

  // A failure reports nothing but the failure.
  chooser.answer("/jobs/two.scb");
  window.savePointsFile();
  // Confirms that a success is on display, so the empty report below must come from the failed
  // save clearing it.
  ASSERT_EQ(session.fileReport(), "Saved two.scb: 5 points");
  files.failWritesWith("cannot save \"/full/x.nc\": No space left on device");
  chooser.answer("/full/x.nc");
  window.saveCncFile();
  EXPECT_EQ(session.fileReport(), "");
  // The file was never written, so the read fails on its own; the write failure still set above
  // has no part in it.
  window.openNamedPointsFile("/jobs/missing.scb");
  EXPECT_EQ(session.fileReport(), "");
  EXPECT_EQ(messages.shown.size(), 2U);
}

TEST_F(FileCommandsTest, ALineOfThePointsFileThatIsNoSettingIsNamedOnTheStatusLine) {
  // A note written after the settings lines: the job opens with its settings and
  // the status line names the line passed over.
  files.files["/jobs/noted.scb"] =
      std::string(kTwoCornerPointsFile) + "cutDepth=0.3\r\nsecond fixture, 2 clamps\r\n";
  window.openNamedPointsFile("/jobs/noted.scb");
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_EQ(job.machining.cutDepth, 0.3F);
  EXPECT_EQ(session.fileReport(), "Opened noted.scb: 2 points");
  const std::string notRead = "Line 11 of the points file is not a setting and was not read";
  // Searching backwards from position 0 matches only at the start, so this is a prefix test. The
  // three spaces after the sentence show that the usual notice still follows it.
  EXPECT_EQ(session.notice().rfind(notRead + "   ", 0), 0U) << session.notice();
  EXPECT_EQ(session.windowTitle(), "noted.scb - Vantrel");
  session.showPointFile();
  EXPECT_EQ(session.notice().rfind(notRead, 0), 0U) << session.notice();

  // It goes with the file's text: after an edit, and after another file opens.
  session.setEntryText(kRectangle);
  // The edit alone does not rebuild the notice; the recalculation does, and the remark has to be
  // gone after it.
  session.recalculate();
  EXPECT_EQ(session.notice().find("not read"), std::string::npos) << session.notice();
  window.openNamedPointsFile("/jobs/noted.scb");
  EXPECT_EQ(session.notice().rfind(notRead, 0), 0U) << session.notice();
  files.files["/jobs/two.scb"] = std::string(kTwoCornerPointsFile);
  window.openNamedPointsFile("/jobs/two.scb");
  EXPECT_EQ(session.notice().find("not read"), std::string::npos) << session.notice();

  // A setting of a later version is no note: the file is refused and the job kept.
  files.files["/jobs/later.scb"] = std::string(kTwoCornerPointsFile) + "chipAir=on\r\n";
  // This line has the form of a setting, name=value, with a name the reader does not know. Passing
  // over it could drop something the job depends on, so the whole file is refused, whereas the
  // free note above is only reported.
  window.openNamedPointsFile("/jobs/later.scb");
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_NE(messages.shown[0].find("line 10: unknown setting \"chipAir\""), std::string::npos)
      << messages.shown[0];
  EXPECT_EQ(session.pointsFilePath(), "/jobs/two.scb");
}

// The exports and printouts report on the status line as the saves do; a
// failed one reports nothing, not even the success before it.
TEST_F(FileCommandsTest, EachExportAndPrintoutSaysWhereItWent) {
  struct Case {
    const char* name;
    std::function<void(FileCommandsTest&)> command;
    const char* report;
  };
  const Case cases[] = {
      {"Export DXF File",
       [](FileCommandsTest& t) {
         t.chooser.answer("/out/part.dxf");
         t.window.exportDxfFile();
       },
       "Exported part.dxf"},
      {"Export SVG File",
       [](FileCommandsTest& t) {
         t.chooser.answer("/out/part.svg");
         t.window.exportSvgFile();
       },
       "Exported part.svg"},
      {"Print Point File at the printer", [](FileCommandsTest& t) { t.window.printPointFile(); },
       "Printed 1 page"},
      {"Print CNC Program into a PDF file",
       [](FileCommandsTest& t) {
         // Two pages and a file path: the report gives both, the path cut down to its name. The
         // printer case above has no path and names no file.
         t.printer.printAs({2, "/home/op/printout.pdf"});
         t.window.printCncProgram();
       },
       "Printed 2 pages to PDF file printout.pdf"},
      {"an export that fails",
       [](FileCommandsTest& t) {
         t.files.failWritesWith("cannot save \"/full/x.svg\": No space left on device");
         t.chooser.answer("/full/x.svg");
         t.window.exportSvgFile();
       },
       ""},
      {"a printout that fails",
       [](FileCommandsTest& t) {
         // The printer's failure is not among those cleared at the top of the loop, so this case
         // stands last.
         t.printer.failEndDocument("the printer is out of paper");
         t.window.printPointFile();
       },
       ""},
  };
  // The SVG export needs a picture writer to succeed; a fixed text will do, as only the report is
  // looked at here.
  window.setSvgEncoder(
      [](const JobState&) -> Result<std::string> { return std::string("<svg/>"); });
  session.setEntryText(kRectangle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // An export case makes writes fail, and without this the next pass could not make its opening
    // save.
    files.clearFailures();
    // A report of an earlier save stands before each.
    chooser.answer("/jobs/part.scb");
    window.savePointsFile();
    ASSERT_EQ(session.fileReport(), "Saved part.scb: 5 points");
    // Taken after the save, so that the change seen below is the command's own, also where it only
    // empties the report.
    const unsigned status = session.changes().status;
    c.command(*this);
    EXPECT_EQ(session.fileReport(), c.report);
    EXPECT_NE(session.changes().status, status);
  }
  // One message for each of the two failing cases, and none from those that succeed.
  EXPECT_EQ(messages.shown.size(), 2U);
}

TEST_F(FileCommandsTest, ProgramsTheCheckFindsFaultWithAreSavedOnlyWhenTheOperatorSaysSo) {
  struct Case {
    const char* name;
    // Both program saves have the same signature, so a member pointer lets one loop run them
    // through the same checks.
    void (MainWindowLogic::*save)();
    Choice answer;
  };
  const Case cases[] = {
      {"CNC program, Yes", &MainWindowLogic::saveCncFile, Choice::Yes},
      {"CNC program, No", &MainWindowLogic::saveCncFile, Choice::No},
      {"Compact5 file, Yes", &MainWindowLogic::saveCompact5File, Choice::Yes},
      {"Compact5 file, No", &MainWindowLogic::saveCompact5File, Choice::No},
  };
  session.setEntryText(std::string(kNarrowSlotEntry));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.files.clear();
    messages.asked.clear();
    chooser.questions.clear();
    messages.answer(c.answer);
    // An answer is queued only where a dialog is expected; after No it would stay in the queue for
    // the next case.
    if (c.answer == Choice::Yes) chooser.answer("/out/slot");
    (window.*c.save)();
    ASSERT_EQ(messages.asked.size(), 1U);
    EXPECT_EQ(messages.asked[0].buttons, Buttons::YesNo);
    // The check's own summary, then the question.
    EXPECT_EQ(messages.asked[0].text, session.notice() + ". Save anyway?");
    EXPECT_TRUE(messages.asked[0].text.starts_with(
        "4 problems: Corners 1 to 2: the tool cuts 0.2000 in into the path"))
        << messages.asked[0].text;
    // Yes must lead to one dialog and a written file, No to neither.
    const bool yes = c.answer == Choice::Yes;
    // No asks before the dialog, so no dialog follows.
    EXPECT_EQ(chooser.questions.size(), yes ? 1U : 0U);
    EXPECT_EQ(files.files.contains("/out/slot"), yes);
  }
  // Notes alone, and the points file whatever the check says, save without a question.
  messages.asked.clear();
  // The narrow slot is still the job here, with all its problems, and its points file is saved
  // unasked: the question is about programs only.
  chooser.answer("/jobs/slot.scb");
  window.savePointsFile();
  // The first corner is typed twice. The check has a remark about that but finds no overcut, and a
  // remark alone must not raise the question.
  session.setEntryText("0,0\r\n0,0\r\n2,0");
  chooser.answer("/out/notes.nc");
  window.saveCncFile();
  ASSERT_TRUE(session.notice().starts_with("No overcut; ")) << session.notice();
  EXPECT_TRUE(messages.asked.empty()) << messages.asked[0].text;
  EXPECT_TRUE(files.files.contains("/jobs/slot.scb"));
  EXPECT_TRUE(files.files.contains("/out/notes.nc"));
}

// Covers the choice of folder: the program's own if files can be written there, otherwise the
// documents folder, and the program's again when no documents folder is known.
TEST_F(FileCommandsTest, DialogsThatStartInTheProgramsFolderUseTheDocumentsWhenItTakesNoFiles) {
  struct Case {
    const char* name;
    bool writable;
    const char* documents;
    const char* expected;
  };
  const Case cases[] = {
      {"a writable program folder", true, "/home/operator/Documents", "/opt/vantrel/bin"},
      {"an installed program", false, "/home/operator/Documents", "/home/operator/Documents"},
      {"no documents folder known", false, "", "/opt/vantrel/bin"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A desktop for each case, so the folder setting of one does not carry into the next.
    testing::FakeDesktop<> desktop;
    // Done after the window exists, so the window has to look at the folder when a dialog opens
    // and not once at the start.
    if (!c.writable) desktop.folder.makeReadOnly(c.documents);
    MainWindowLogic& logic = desktop.window;
    // This save succeeds in /jobs, and the dialogs after it must still start in the expected
    // folder: the place of the last save is not carried over.
    desktop.chooser.answer("/jobs/part.scb");
    logic.savePointsFile();
    desktop.chooser.cancel();
    logic.saveCncFile();
    desktop.chooser.cancel();
    logic.openPointsFile();
    desktop.chooser.cancel();
    logic.saveCompact5File();
    const auto& asked = desktop.chooser.questions;
    ASSERT_EQ(asked.size(), 4U);
    EXPECT_EQ(asked[0].initialFolder, c.expected) << "Save Points File";
    EXPECT_EQ(asked[1].initialFolder, c.expected) << "Save CNC File, after it";
    EXPECT_EQ(asked[2].initialFolder, c.expected) << "Open Points File";
    // An empty folder is passed on in all three cases, whatever the state of the program's folder.
    EXPECT_EQ(asked[3].initialFolder, "") << "Save Compact5 File: the platform's choice";
  }
}

// Fixes what each dialog is given: whether it saves, the suffix for a name typed without one, and
// the file types in the order offered. The open dialogs pass an empty suffix.
TEST_F(FileCommandsTest, EachDialogOffersItsFileTypesAndSuffix) {
  const FileFilter all{"All files", {"*"}};
  struct Case {
    const char* name;
    std::function<void(MainWindowLogic&)> command;
    bool save;
    const char* suffix;
    FileFilters filters;
  };
  const Case cases[] = {
      {"Open Points File",
       [](MainWindowLogic& w) { w.openPointsFile(); },
       false,
       "",
       {{"Points files", {"*.scb"}}, all}},
      {"Save Points File",
       [](MainWindowLogic& w) { w.savePointsFile(); },
       true,
       "scb",
       {{"Points files", {"*.scb"}}, all}},
      {"Save CNC File",
       [](MainWindowLogic& w) { w.saveCncFile(); },
       true,
       "nc",
       {{"CNC programs", {"*.nc", "*.ngc", "*.tap", "*.scb"}}, all}},
      {"Save Compact5 File",
       [](MainWindowLogic& w) { w.saveCompact5File(); },
       true,
       "lnc",
       {{"Compact5 files", {"*.lnc"}}, all}},
      {"Import DXF File",
       [](MainWindowLogic& w) { w.importDxfFile(); },
       false,
       "",
       {{"DXF drawings", {"*.dxf"}}, all}},
      {"Export DXF File",
       [](MainWindowLogic& w) { w.exportDxfFile(); },
       true,
       "dxf",
       {{"DXF drawings", {"*.dxf"}}, all}},
      {"Export SVG File",
       [](MainWindowLogic& w) { w.exportSvgFile(); },
       true,
       "svg",
       {{"SVG pictures", {"*.svg"}}, all}},
  };
  // A job without a path is refused by the exports, so a rectangle is typed first. It also leaves
  // unsaved changes, which the open and the import have to get past before their dialogs appear.
  session.setEntryText(kRectangle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptied for each case so that index 0 is the dialog of the command under test.
    chooser.questions.clear();
    // Cancelling ends the command once its dialog has been recorded, so nothing is opened or
    // written and the rectangle stays for the next case.
    chooser.cancel();
    c.command(window);
    ASSERT_EQ(chooser.questions.size(), 1U);
    EXPECT_EQ(chooser.questions[0].save, c.save);
    EXPECT_EQ(chooser.questions[0].defaultSuffix, c.suffix);
    EXPECT_EQ(chooser.questions[0].filters, c.filters);
  }
}

}  // namespace
}  // namespace vantrel
