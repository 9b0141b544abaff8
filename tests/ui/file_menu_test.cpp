// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's File menu as a desktop program's: the title, the question
// before unsaved changes are dropped (close, Exit, New, open), the recent
// files, and what the status line says after a save or an open.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QKeySequence>
#include <QMenu>
#include <QPointer>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "support/sample_jobs.h"

namespace vantrel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Drives a real main window through its menu actions and reads the outcome from the title, the
// status line, the job and what the fakes recorded. The answer to a message box or file dialog is
// set before the command that raises it, because the question comes up while the action is being
// triggered. The fakes' records run on through a whole test, so a later count includes the earlier
// questions. Tests that involve the tool dialog also depend on which window is active, since
// leaving the dialog commits its boxes.
std::vector<std::string> captions(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (const QAction* action : actions) texts.push_back(action->text().toStdString());
  return texts;
}

class FileMenuTest : public DesktopTest {
 protected:
  QString title() const { return mainWindow->windowTitle(); }
  // Looked up on each call, because open() replaces the main window and a kept pointer would
  // dangle.
  QMenu* recentMenu() const { return child<QMenu>("rf"); }
  // Holds the questions of the whole test so far, oldest first, not only those of the last
  // command.
  std::vector<std::string> askedTexts() const {
    std::vector<std::string> texts;
    for (const auto& question : messages.asked) texts.push_back(question.text);
    return texts;
  }
};

TEST_F(FileMenuTest, NewRecentFilesAndExitFollowTheFileCommands) {
  // An empty caption is a separator. ElementsAre checks the order too, so a command moved to
  // another group fails here.
  EXPECT_THAT(
      captions(child<QMenu>("fi")->actions()),
      ElementsAre("Open Points File", "Save Points File", "Save CNC File", "Save Compact5 File",
                  "Print Point File", "Print CNC Program", "", "Import DXF File", "Export DXF File",
                  "Export SVG File", "", "New", "Recent Files", "", "Exit"));
  EXPECT_EQ(action("nw")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
  EXPECT_EQ(action("ext")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
  // Nothing opened or saved yet: nothing to choose.
  EXPECT_TRUE(recentMenu()->actions().isEmpty());
  EXPECT_FALSE(recentMenu()->isEnabled());
}

TEST_F(FileMenuTest, TheTitleNamesThePointsFileAndMarksUnsavedChanges) {
  EXPECT_EQ(title(), QString("Untitled - Vantrel"));
  // The first keystroke marks the change, before any command.
  QTest::keyClicks(entryBox(), QLatin1String("0"));
  EXPECT_EQ(title(), QString("Untitled* - Vantrel"));
  // Without this the first typed line would follow the stray 0 and read "00,0".
  entryBox()->clear();
  typeRectangle();
  chooser.answer("/jobs/part.scb");
  choose("spf");
  EXPECT_EQ(title(), QString("part.scb - Vantrel"));
  // The closing 0,0 counts as a point: four corners and the return make 5.
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Saved part.scb: 5 points"));

  choose("cn");  // a view is no change
  EXPECT_EQ(title(), QString("part.scb - Vantrel"));
  choose("ep");
  entryBox()->clear();
  // 3 wide instead of the saved 2, with the same number of points, so only the coordinates differ
  // from the file.
  typeLines({"0,0", "3,0", "3,1", "0,1", "0,0"});
  EXPECT_EQ(title(), QString("part.scb* - Vantrel"));
  chooser.answer("/out/part.nc");
  choose("scnc");  // a program is no save of the job
  EXPECT_EQ(title(), QString("part.scb* - Vantrel"));
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Saved part.nc: 14 lines"));
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("No overcut")) << "the check stays";

  // The open writes its own text into the entry box: no change of the operator's.
  messages.answer(Choice::Discard);
  chooser.answer("/jobs/part.scb");
  choose("opf");
  EXPECT_EQ(title(), QString("part.scb - Vantrel"));
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Opened part.scb: 5 points"));
  // One entry for the whole test also shows that saving the points file and the program asked
  // nothing.
  EXPECT_EQ(askedTexts(), std::vector<std::string>{"Save changes to part.scb?"});
  // The report stays until the job changes.
  choose("pf");
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Opened part.scb: 5 points"));
  choose("ep");
  typeLines({"9,9"});
  choose("pf");
  EXPECT_THAT(statusLine().toStdString(), Not(HasSubstr("Opened")));
  EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(FileMenuTest, TheExportsAndPrintoutsReportOnTheStatusLineAsTheSavesDo) {
  struct Case {
    const char* name;
    const char* command;
    // The name is also the switch: a printout opens no file dialog, so no answer is set for it.
    const char* file;  ///< the dialog's answer, or null for a printout
    const char* report;
  };
  const Case cases[] = {
      {"Export DXF File", "edxf", "/out/part.dxf", "Exported part.dxf"},
      {"Export SVG File", "esvg", "/out/part.svg", "Exported part.svg"},
      {"Print Point File", "ppf", nullptr, "Printed 1 page"},
      {"Print CNC Program", "pcnc", nullptr, "Printed 1 page"},
  };
  typeRectangle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.file != nullptr) chooser.answer(c.file);
    choose(c.command);
    // The three spaces that part the report from the check are matched too, so "Printed 1 page"
    // cannot pass as the start of "Printed 1 pages".
    EXPECT_TRUE(statusLine().startsWith(QLatin1String(c.report) + QLatin1String("   ")))
        << statusLine().toStdString();
    EXPECT_THAT(statusLine().toStdString(), HasSubstr("No overcut")) << "the check stays";
  }
  // Into a PDF file when there is no printer.
  printer.printAs({3, "/home/op/sheet.pdf"});
  choose("pcnc");
  // The page count comes from the printer's result, not from the job: the same rectangle was
  // reported as 1 page above. The file is named without its folder.
  EXPECT_TRUE(statusLine().startsWith("Printed 3 pages to PDF file sheet.pdf"))
      << statusLine().toStdString();
  EXPECT_THAT(messages.shown, IsEmpty());
}

TEST_F(FileMenuTest, AToolDialogCommitThatChangesASettingMarksTheTitle) {
  ToolDialog* dialog = openTool();
  ASSERT_NE(dialog, nullptr);
  backToMainWindow();  // a commit of the boxes as filled changes nothing
  EXPECT_EQ(title(), QString("Untitled - Vantrel"));
  activate(dialog);
  retype(control<QLineEdit>(dialog, "Text1"), "0.75");
  // Going back to the main window commits the box, so the job is read only after this.
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  EXPECT_EQ(title(), QString("Untitled* - Vantrel"));
}

TEST_F(FileMenuTest, ClosingWithUnsavedChangesAsksAndCancelKeepsTheWindow) {
  typeRectangle();
  messages.answer(Choice::Cancel);
  // QWidget::close returns false when the window refuses the close event.
  EXPECT_FALSE(mainWindow->close());
  EXPECT_TRUE(mainWindow->isVisible());
  EXPECT_EQ(askedTexts(), std::vector<std::string>{"Save changes to Untitled?"});
  EXPECT_EQ(messages.asked[0].buttons, Buttons::SaveDiscardCancel);

  // Save, its dialog cancelled: still open; then saved: closed.
  messages.answer(Choice::Save);
  // Choosing Save but no file saves nothing, so the close must be given up as if Cancel had been
  // chosen.
  chooser.cancel();
  EXPECT_FALSE(mainWindow->close());
  messages.answer(Choice::Save);
  chooser.answer("/jobs/part.scb");
  EXPECT_TRUE(mainWindow->close());
  EXPECT_FALSE(mainWindow->isVisible());
  // The file opens with its point count between spaces and a CR LF, five characters in all.
  EXPECT_EQ(files.files["/jobs/part.scb"].substr(0, 5), " 5 \r\n");
  EXPECT_EQ(messages.asked.size(), 3U);
}

// The tool dialog is still the active window when the main window's close
// arrives: what was typed into it is a change the question must know of.
TEST_F(FileMenuTest, TheCloseQuestionKnowsTheToolDialogsUncommittedBoxes) {
  ToolDialog* dialog = openTool();
  ASSERT_NE(dialog, nullptr);
  retype(control<QLineEdit>(dialog, "Text1"), "0.75");
  // If the main window were active already, the box would have been committed before the close and
  // the test would prove nothing.
  ASSERT_TRUE(dialog->isActiveWindow());
  messages.answer(Choice::Cancel);
  EXPECT_FALSE(mainWindow->close());
  EXPECT_EQ(askedTexts(), std::vector<std::string>{"Save changes to Untitled?"});
  // The commit made for the question stays after Cancel, which is why the title is marked below.
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  EXPECT_TRUE(dialog->isVisible()) << "a cancelled close closed the tool dialog";
  EXPECT_EQ(title(), QString("Untitled* - Vantrel"));
}

TEST_F(FileMenuTest, ExitIsAClose) {
  typeRectangle();
  messages.answer(Choice::Cancel);
  choose("ext");
  EXPECT_TRUE(mainWindow->isVisible());
  messages.answer(Choice::Discard);
  choose("ext");
  EXPECT_FALSE(mainWindow->isVisible());
  EXPECT_EQ(messages.asked.size(), 2U);
  EXPECT_THAT(files.writtenPaths, IsEmpty());
}

TEST_F(FileMenuTest, NewStartsTheStartUpJobAfterTheQuestion) {
  typeRectangle();
  // The Path view, the open dialog and the changed diameter each give New something to reset.
  choose("pth");
  ToolDialog* dialog = openTool();
  ASSERT_NE(dialog, nullptr);
  retype(control<QLineEdit>(dialog, "Text1"), "0.75");
  backToMainWindow();
  // A QPointer turns null when its object is destroyed; the raw pointer would dangle and could not
  // be tested.
  QPointer<ToolDialog> watched(dialog);

  messages.answer(Choice::Cancel);
  choose("nw");
  EXPECT_TRUE(plotWidget()->isVisible()) << "a cancelled New changed the view";
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);

  messages.answer(Choice::Discard);
  choose("nw");
  // A dialog given to deleteLater goes only when its deferred delete event is delivered, and no
  // event loop runs here to do that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(askedTexts(), std::vector<std::string>(2, "Save changes to Untitled?"));
  EXPECT_TRUE(watched.isNull()) << "the tool dialog outlived New";
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_TRUE(entryBox()->toPlainText().isEmpty());
  EXPECT_EQ(title(), QString("Untitled - Vantrel"));
  EXPECT_EQ(statusLine(), QString());
  EXPECT_EQ(action("ix")->text(), QString("1X"));
  EXPECT_EQ(programBox()->toPlainText(), QString("Text3"));
  EXPECT_EQ(tableList()->count(), 0);
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.5F);
  EXPECT_EQ(job.pointCount, 0);
  // Nothing to save now: the next New asks nothing.
  choose("nw");
  EXPECT_EQ(messages.asked.size(), 2U);
}

TEST_F(FileMenuTest, RecentFilesOpenFromTheSubmenuMostRecentFirst) {
  files.files["/jobs/a&b.scb"] = std::string(kTwoCornerPointsFile);
  recent.paths = {"/jobs/a&b.scb", "/jobs/gone.scb"};
  // The window from SetUp was made while the list was still empty, so a new one is opened on the
  // filled list.
  open(files);
  ASSERT_TRUE(recentMenu()->isEnabled());
  // The single ampersand marks the digit as the menu key; one within a path is doubled so that it
  // shows as itself.
  EXPECT_THAT(captions(recentMenu()->actions()),
              ElementsAre("&1 /jobs/a&&b.scb", "&2 /jobs/gone.scb"));
  choose("rf2");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(messages.shown.size(), 1U);
  EXPECT_THAT(messages.shown[0], HasSubstr("gone.scb"));
  // The file that could not be opened has left the list.
  EXPECT_THAT(captions(recentMenu()->actions()), ElementsAre("&1 /jobs/a&&b.scb"));

  choose("rf1");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2.5,-1\n"));
  EXPECT_EQ(title(), QString("a&b.scb - Vantrel"));

  chooser.answer("/jobs/new.scb");
  choose("spf");
  EXPECT_THAT(captions(recentMenu()->actions()),
              ElementsAre("&1 /jobs/new.scb", "&2 /jobs/a&&b.scb"));
  // The stored list keeps the plain paths, without the menu's numbers or doubled ampersands.
  EXPECT_EQ(recent.paths, (std::vector<std::string>{"/jobs/new.scb", "/jobs/a&b.scb"}));
}

TEST_F(FileMenuTest, AProgramTheCheckFindsFaultWithIsSavedOnlyAfterYes) {
  typeLines({"0,0", "2,0", "2,0.3", "0,0.3", "0,0"});  // a slot narrower than the tool
  messages.answer(Choice::No);
  choose("scnc");
  ASSERT_EQ(messages.asked.size(), 1U);
  EXPECT_THAT(messages.asked[0].text, HasSubstr("4 problems: Corners 1 to 2: the tool cuts"));
  EXPECT_THAT(messages.asked[0].text, ::testing::EndsWith(". Save anyway?"));
  EXPECT_THAT(files.writtenPaths, IsEmpty());
  // The question comes before the file dialog, so after No the operator is not asked for a name.
  EXPECT_THAT(chooser.questions, IsEmpty());

  messages.answer(Choice::Yes);
  chooser.answer("/out/slot.lnc");
  choose("sc5");
  // The second program command asks again: the earlier No is not remembered, and this format
  // passes through the same check.
  EXPECT_EQ(messages.asked.size(), 2U);
  EXPECT_THAT(files.writtenPaths, ElementsAre("/out/slot.lnc"));
}

}  // namespace
}  // namespace vantrel::testing
