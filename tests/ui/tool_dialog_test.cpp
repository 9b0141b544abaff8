// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tool_dialog.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFrame>
#include <functional>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "job/settings_table.h"
#include "support/sample_jobs.h"

namespace vantrel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

/// The tool dialog opened from the main window, with its controls at hand.
class ToolDialogTest : public DesktopTest {
 protected:
  void SetUp() override {
    DesktopTest::SetUp();
    attach();
  }

  /// Opens the dialog with "Tool" and finds its controls.
  void attach() {
    dialog = openTool();
    ASSERT_NE(dialog, nullptr);
    diameter = control<QLineEdit>(dialog, "Text1");
    feed = control<QLineEdit>(dialog, "Text2");
    speed = control<QLineEdit>(dialog, "Text3");
    left = control<QRadioButton>(dialog, "Option1");
    right = control<QRadioButton>(dialog, "Option2");
    millimetres = control<QRadioButton>(dialog, "Option3");
    inches = control<QRadioButton>(dialog, "Option4");
  }

  void expectBoxes(const char* d, const char* f, const char* s) const {
    EXPECT_EQ(diameter->text(), QString(d));
    EXPECT_EQ(feed->text(), QString(f));
    EXPECT_EQ(speed->text(), QString(s));
  }
  static void click(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
  }
  /// Opens the dialog again after closing it.
  void reopen() {
    dialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    attach();
  }

  ToolDialog* dialog = nullptr;
  QLineEdit* diameter = nullptr;
  QLineEdit* feed = nullptr;
  QLineEdit* speed = nullptr;
  QRadioButton* left = nullptr;
  QRadioButton* right = nullptr;
  QRadioButton* millimetres = nullptr;
  QRadioButton* inches = nullptr;
};

TEST_F(ToolDialogTest, FirstOpeningShowsTheStartUpTool) {
  EXPECT_EQ(dialog->windowTitle(), QString("Tool Description"));
  EXPECT_EQ(dialog->parentWidget(), nullptr);
  // The original 4890 x 3660 twips, taller by the four rows of the Z settings,
  // the rows of the lead, the tool number and the spin-up, and the frames of the
  // corner, coolant and controller options one below the other; the sheet's
  // settings stand beside them, and their column, under the unit options, is
  // the taller one.
  EXPECT_EQ(dialog->size(), QSize(4890 / 15, 11985 / 15));
  EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
  EXPECT_EQ(dialog->palette().color(QPalette::Window), QColor(128, 0, 128));
  expectBoxes("0.5", "15", "1200");
  EXPECT_TRUE(left->isChecked());
  EXPECT_FALSE(right->isChecked());
  EXPECT_TRUE(inches->isChecked());
  EXPECT_FALSE(millimetres->isChecked());
}

TEST_F(ToolDialogTest, UnitOptionsResetDiameterFeedAndZoomButNotSpeedOrTheZoomCaption) {
  choose("pth");
  choose("zn");
  ASSERT_EQ(action("ix")->text(), QString("2X"));
  // With another view shown the plot and its caption wait for their next command.
  choose("pf");
  activate(dialog);
  retype(diameter, "0.8");
  retype(speed, "900");

  click(millimetres);
  expectBoxes("5", "100", "1200");
  EXPECT_TRUE(job.isMetric());
  EXPECT_FLOAT_EQ(job.toolRadius, 2.5F);
  EXPECT_EQ(viewState().zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("2X"));

  click(inches);
  expectBoxes("0.5", "15", "1200");
  EXPECT_FALSE(job.isMetric());
  EXPECT_FLOAT_EQ(job.toolRadius, 0.25F);

  // The Path view shown follows the switch: drawn at 1X, and its caption says so.
  choose("pth");
  choose("zn");
  ASSERT_EQ(action("ix")->text(), QString("2X"));
  activate(dialog);
  click(millimetres);
  EXPECT_EQ(viewState().zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
}

TEST_F(ToolDialogTest, ClickingTheSelectedUnitAgainKeepsTheCommittedTool) {
  typeRectangle();
  choose("pth");
  choose("zn");
  activate(dialog);
  retype(diameter, "0.8");
  retype(feed, "22");
  backToMainWindow();
  activate(dialog);

  click(inches);  // already selected
  expectBoxes("0.8", "22", "1200");
  EXPECT_EQ(viewState().zoomFactor, 2);
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.8F);
  EXPECT_FLOAT_EQ(job.feedRate, 22.0F);
  choose("cn");
  EXPECT_THAT(programBox()->toPlainText().toStdString(), HasSubstr("G01 X1.6000 Y0.4000 Z-0.2"));

  // The same for millimetres: a 6 mm tool stays a 6 mm tool.
  activate(dialog);
  click(millimetres);
  retype(diameter, "6");
  backToMainWindow();
  activate(dialog);
  click(millimetres);
  click(millimetres);
  expectBoxes("6", "100", "1200");
  backToMainWindow();
  EXPECT_TRUE(job.isMetric());
  EXPECT_FLOAT_EQ(job.toolDiameter, 6.0F);
  EXPECT_FLOAT_EQ(job.toolRadius, 3.0F);
  EXPECT_FLOAT_EQ(job.feedRate, 100.0F);
}

TEST_F(ToolDialogTest, StatusLineFollowsTheSettingsWithoutAnotherCommand) {
  typeRectangle();  // 2 x 1: the half-inch tool fits inside
  choose("cn");
  ASSERT_EQ(statusLine(), QString("No overcut"));

  // In millimetres the same numbers are a 2 x 1 mm pocket and a 5 mm tool.
  activate(dialog);
  click(millimetres);
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("problems: Corners"));
  click(inches);
  EXPECT_EQ(statusLine(), QString("No overcut"));

  // A committed diameter too wide for the pocket shows as soon as the operator
  // is back in the main window.
  retype(diameter, "1.5");
  backToMainWindow();
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("problems: Corners"));
  EXPECT_THAT(mainWindow->statusBar()->toolTip().toStdString(), HasSubstr("the tool cuts"));
}

TEST_F(ToolDialogTest, FillingFromAMetricJobDoesNotRunTheUnitSwitch) {
  dialog->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  job.metric = kTrue;
  job.toolDiameter = 7;
  job.feedRate = 250;
  attach();
  EXPECT_TRUE(millimetres->isChecked());
  expectBoxes("7", "250", "1200");
  EXPECT_FLOAT_EQ(job.toolDiameter, 7.0F);
  EXPECT_FLOAT_EQ(job.feedRate, 250.0F);
}

TEST_F(ToolDialogTest, LeavingForTheMainWindowCommitsTheBoxes) {
  retype(diameter, "0.75");
  retype(feed, "20");
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.5F);
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  EXPECT_FLOAT_EQ(job.toolRadius, 0.375F);
  EXPECT_FLOAT_EQ(job.feedRate, 20.0F);
  EXPECT_TRUE(dialog->rejection().isEmpty());
}

TEST_F(ToolDialogTest, OffsetRightSetsTheSideAtOnce) {
  click(right);
  EXPECT_EQ(job.offsetSide, kOffsetRight);
  click(left);
  EXPECT_EQ(job.offsetSide, kOffsetLeft);
}

TEST_F(ToolDialogTest, ClickingTheSelectedOptionAgainKeepsBothSelections) {
  // The side options and the unit options are two separate choices: clicking an
  // option that is already selected leaves it selected (never neither side, which
  // the commit would read as Offset Right) and leaves the other choice alone.
  for (QRadioButton* option : {left, right, millimetres, inches}) {
    SCOPED_TRACE(option->text().toStdString());
    for (int clicks = 1; clicks <= 2; ++clicks) {
      click(option);
      EXPECT_TRUE(option->isChecked()) << "after click " << clicks;
    }
    EXPECT_NE(left->isChecked(), right->isChecked());
    EXPECT_NE(millimetres->isChecked(), inches->isChecked());
    EXPECT_EQ(job.offsetSide, left->isChecked() ? kOffsetLeft : kOffsetRight);
    EXPECT_EQ(job.isMetric(), millimetres->isChecked());
  }
  // Offset Left clicked twice, as an operator makes sure of the side, then left.
  click(left);
  click(left);
  backToMainWindow();
  EXPECT_EQ(job.offsetSide, kOffsetLeft);
}

TEST_F(ToolDialogTest, ClosingCommitsAndTheNextOpeningShowsTheCommittedValues) {
  retype(diameter, "0.75");
  click(right);
  reopen();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  expectBoxes("0.75", "15", "1200");
  EXPECT_TRUE(right->isChecked());
}

TEST_F(ToolDialogTest, ToolWhileOpenBringsTheSameDialogForward) {
  backToMainWindow();
  choose("tl");
  EXPECT_EQ(mainWindow->toolDialog(), dialog);
  EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
  int dialogs = 0;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (qobject_cast<ToolDialog*>(window) != nullptr && window->isVisible()) ++dialogs;
  }
  EXPECT_EQ(dialogs, 1);
}

// The rectangle saved with Offset Left (inside it), round corners and settings of
// its own.
constexpr const char* kLeftRoundJob =
    " 5 \r\n 0 , 0 \r\n 2 , 0 \r\n 2 , 1 \r\n 0 , 1 \r\n 0 , 0 \r\n-1 \r\n 0.375 \r\n 0.1875 \r\n"
    " 900 \r\n 12 \r\nFalse\r\ncutDepth=0.3\r\nclearance=0.4\r\ncorners=round\r\nlead=0.25\r\n";

TEST_F(ToolDialogTest, AJobOpenedWhileTheDialogIsOpenIsShownAtOnceAndLookingAtItChangesNothing) {
  files.files["/jobs/left.scb"] = kLeftRoundJob;
  auto* round = control<QRadioButton>(dialog, "roundCornersOption");
  auto* sharp = control<QRadioButton>(dialog, "sharpCornersOption");
  struct Case {
    const char* name;
    std::function<void()> open;
  };
  const Case cases[] = {
      {"Open Points File",
       [&] {
         chooser.answer("/jobs/left.scb");
         choose("opf");
       }},
      {"a recent file", [&] { choose("rf1"); }},
      {"a file named at start-up", [&] { mainWindow->openPointsFile("/jobs/left.scb"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activate(dialog);
    click(right);
    click(sharp);
    retype(diameter, "0.5");
    backToMainWindow();
    ASSERT_EQ(job.offsetSide, kOffsetRight);

    c.open();
    ASSERT_THAT(messages.shown, IsEmpty());
    ASSERT_EQ(job.offsetSide, kOffsetLeft);
    const QString title = mainWindow->windowTitle();
    ASSERT_EQ(title, QString("left.scb - Vantrel"));
    // The dialog left on screen shows the opened job before it is chosen again.
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(left->isChecked());
    EXPECT_TRUE(round->isChecked());
    expectBoxes("0.375", "12", "900");
    EXPECT_EQ(control<QLineEdit>(dialog, "cutDepthBox")->text(), QString("0.3"));
    EXPECT_EQ(control<QLineEdit>(dialog, "clearanceBox")->text(), QString("0.4"));
    EXPECT_EQ(control<QLineEdit>(dialog, "leadBox")->text(), QString("0.25"));

    // Tool, then back without a change: the opened job stays as it was opened.
    choose("tl");
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    EXPECT_TRUE(left->isChecked());
    EXPECT_TRUE(round->isChecked());
    backToMainWindow();
    choose("cn");
    EXPECT_EQ(job.offsetSide, kOffsetLeft);
    EXPECT_EQ(job.machining.corners, CornerStyle::Round);
    EXPECT_FLOAT_EQ(job.toolDiameter, 0.375F);
    EXPECT_FLOAT_EQ(job.machining.lead, 0.25F);
    EXPECT_EQ(mainWindow->windowTitle(), title);
    // Inside the rectangle, as the file has it: 0.1875 in from the corner.
    EXPECT_THAT(programBox()->toPlainText().toStdString(), HasSubstr("G01 X0.1875 Y0.1875 Z-0.3"));
  }
}

TEST_F(ToolDialogTest, AnImportAndNewShowTheirJobsInTheDialog) {
  // A drawing in millimetres: the unit switch converts the 0.2 in depth.
  files.files["/drawings/plate.dxf"] =
      "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n"
      "20\n10\n0\nENDSEC\n0\nEOF\n";
  activate(dialog);
  click(right);
  backToMainWindow();
  chooser.answer("/drawings/plate.dxf");
  choose("importDxf");
  ASSERT_THAT(messages.shown, IsEmpty());
  EXPECT_TRUE(millimetres->isChecked());
  expectBoxes("5", "100", "1200");
  EXPECT_EQ(control<QLineEdit>(dialog, "cutDepthBox")->text(), QString("5.08"));
  EXPECT_TRUE(right->isChecked());  // the drawing has no side: the job's stays
  choose("tl");
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  backToMainWindow();
  EXPECT_TRUE(job.isMetric());
  EXPECT_FLOAT_EQ(job.machining.cutDepth, 5.08F);
  EXPECT_EQ(job.offsetSide, kOffsetRight);

  // New closes the dialog; the next one shows the start-up job.
  choose("nw");
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(mainWindow->toolDialog(), nullptr);
  attach();
  EXPECT_TRUE(left->isChecked());
  EXPECT_TRUE(inches->isChecked());
  expectBoxes("0.5", "15", "1200");
  backToMainWindow();
  EXPECT_EQ(job.offsetSide, kOffsetLeft);
  EXPECT_EQ(mainWindow->windowTitle(), QString("Untitled - Vantrel"));
}

TEST_F(ToolDialogTest, ANegativeDiameterIsRefusedAndZeroIsTaken) {
  typeRectangle();
  activate(dialog);
  retype(diameter, "-0.5");
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.5F);
  EXPECT_EQ(dialog->rejection(), QString("Diameter: -0.5 is negative; kept 0.5"));
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Tool: Diameter: -0.5 is negative"));
  EXPECT_NE(diameter->palette().color(QPalette::Base), speed->palette().color(QPalette::Base));

  activate(dialog);
  retype(diameter, "0");
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.0F);
  EXPECT_TRUE(dialog->rejection().isEmpty());
  choose("cn");
  EXPECT_THAT(programBox()->toPlainText().toStdString(), HasSubstr("G01 X2.0000 Y0.0000 Z-0.2"));
}

TEST_F(ToolDialogTest, AUnitSwitchConvertsTheZSettingsSaysSoAndClearsTheOldMarks) {
  auto* cutDepth = control<QLineEdit>(dialog, "cutDepthBox");
  auto* clearance = control<QLineEdit>(dialog, "clearanceBox");
  auto* message = control<QLabel>(dialog, "messageLine");
  typeRectangle();
  activate(dialog);
  retype(diameter, "abc");
  retype(cutDepth, "0.25");
  retype(clearance, "-1");  // below the cut: the Z settings are refused
  backToMainWindow();
  ASSERT_FALSE(dialog->rejection().isEmpty());
  ASSERT_THAT(statusLine().toStdString(), HasSubstr("Tool: "));
  const QColor plain = speed->palette().color(QPalette::Base);
  ASSERT_NE(diameter->palette().color(QPalette::Base), plain);

  activate(dialog);
  retype(cutDepth, "0.25");
  retype(clearance, "0.5");
  click(millimetres);
  // The boxes, typed in inches, now hold the same sizes in millimetres.
  EXPECT_EQ(cutDepth->text(), QString("6.35"));
  EXPECT_EQ(clearance->text(), QString("12.7"));
  expectBoxes("5", "100", "1200");
  EXPECT_FLOAT_EQ(job.machining.cutDepth, 5.08F);  // the job's committed 0.2 in
  EXPECT_TRUE(dialog->rejection().isEmpty());
  EXPECT_TRUE(message->isVisibleTo(dialog));
  EXPECT_THAT(dialog->message().toStdString(),
              HasSubstr("Cut Depth, Clearance, Depth per Pass, Plunge Feed, Lead, Tab Width, Tab "
                        "Height, Finish Allowance and Feed Height converted to millimetres (x "
                        "25.4, to 4 decimals)"));
  EXPECT_NE(message->palette().color(QPalette::WindowText), QColor(Qt::red));
  for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_EQ(box->palette().color(QPalette::Base), plain);
    EXPECT_FALSE(box->toolTip().contains("kept"));
  }
  EXPECT_THAT(statusLine().toStdString(), Not(HasSubstr("Tool: ")));

  backToMainWindow();
  EXPECT_TRUE(dialog->rejection().isEmpty());
  EXPECT_FLOAT_EQ(job.machining.cutDepth, 6.35F);
  EXPECT_FLOAT_EQ(job.machining.clearance, 12.7F);
  choose("cn");
  const std::string program = programBox()->toPlainText().toStdString();
  EXPECT_THAT(program, HasSubstr("G21 "));
  EXPECT_THAT(program, HasSubstr("Z-6.35"));
  EXPECT_THAT(program, HasSubstr("G00 Z12.7"));
}

TEST_F(ToolDialogTest, RejectedBoxesKeepTheirValuesAndAreNamedWithoutAModalBox) {
  retype(diameter, "abc");
  retype(feed, "");
  retype(speed, "900");
  backToMainWindow();

  EXPECT_FLOAT_EQ(job.toolDiameter, 0.5F);
  EXPECT_FLOAT_EQ(job.toolRadius, 0.25F);
  EXPECT_FLOAT_EQ(job.feedRate, 15.0F);
  EXPECT_FLOAT_EQ(job.spindleSpeed, 900.0F);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_THAT(messages.shown, IsEmpty());

  const std::string rejection = dialog->rejection().toStdString();
  EXPECT_THAT(rejection, HasSubstr("Diameter"));
  EXPECT_THAT(rejection, HasSubstr("abc"));
  EXPECT_THAT(rejection, HasSubstr("Horizontal Feed"));
  EXPECT_THAT(rejection, ::testing::Not(HasSubstr("Speed RPM")));
  EXPECT_TRUE(control<QLabel>(dialog, "messageLine")->isVisibleTo(dialog));
  // The main window, where the operator now is, names it too.
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Diameter"));
  EXPECT_NE(diameter->palette().color(QPalette::Base), speed->palette().color(QPalette::Base));

  // Back in the dialog, the boxes show the job's values again.
  choose("tl");
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
  expectBoxes("0.5", "15", "900");
  backToMainWindow();
  EXPECT_TRUE(dialog->rejection().isEmpty());
  EXPECT_FALSE(control<QLabel>(dialog, "messageLine")->isVisibleTo(dialog));
  // The commit checked the job again: nothing is refused and nothing overcuts.
  EXPECT_EQ(statusLine(), QString("No overcut"));
}

TEST_F(ToolDialogTest, CommittedValuesReachTheNextCommand) {
  typeRectangle();
  activate(dialog);
  retype(diameter, "1");
  backToMainWindow();
  choose("cn");
  EXPECT_THAT(programBox()->toPlainText().toStdString(), HasSubstr("G01 X1.5000 Y0.5000 Z-0.2"));
}

TEST_F(ToolDialogTest, ZSettingBoxesFillCommitAndReachTheProgram) {
  auto* cutDepth = control<QLineEdit>(dialog, "cutDepthBox");
  auto* clearance = control<QLineEdit>(dialog, "clearanceBox");
  auto* passDepth = control<QLineEdit>(dialog, "passDepthBox");
  auto* plungeFeed = control<QLineEdit>(dialog, "plungeFeedBox");
  // Below the original controls, in a column under the speed box, tabbed through
  // top to bottom after the unit options.
  EXPECT_GT(cutDepth->mapTo(dialog, QPoint()).y(),
            control<QFrame>(dialog, "Frame2")->mapTo(dialog, QPoint()).y() +
                control<QFrame>(dialog, "Frame2")->height());
  EXPECT_EQ(cutDepth->x(), speed->x());
  activate(dialog);
  millimetres->setFocus();
  for (QWidget* next :
       std::initializer_list<QWidget*>{cutDepth, clearance, passDepth, plungeFeed}) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
  }
  for (const char* caption :
       {"cutDepthLabel", "clearanceLabel", "passDepthLabel", "plungeFeedLabel"}) {
    EXPECT_TRUE(control<QLabel>(dialog, caption)->isVisibleTo(dialog)) << caption;
  }
  EXPECT_EQ(cutDepth->text(), QString("0.2"));
  EXPECT_EQ(clearance->text(), QString("0.2"));
  EXPECT_EQ(passDepth->text(), QString("0"));
  EXPECT_EQ(plungeFeed->text(), QString("0"));

  typeRectangle();
  activate(dialog);
  retype(cutDepth, "0.5");
  retype(passDepth, "0.25");
  retype(clearance, "1");
  retype(plungeFeed, "4");
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.machining.cutDepth, 0.5F);
  EXPECT_FLOAT_EQ(job.machining.passDepth, 0.25F);
  EXPECT_FLOAT_EQ(job.machining.clearance, 1.0F);
  EXPECT_FLOAT_EQ(job.machining.plungeFeed, 4.0F);
  EXPECT_TRUE(dialog->rejection().isEmpty());
  choose("cn");
  const std::string program = programBox()->toPlainText().toStdString();
  EXPECT_THAT(program, HasSubstr("G01 X0.2500 Y0.2500 Z-0.25 F4"));
  EXPECT_THAT(program, HasSubstr("G01 X0.2500 Y0.2500 Z-0.5 F4"));
  EXPECT_THAT(program, HasSubstr("G00 Z1"));

  // A set that cannot make a program is refused whole and named in the dialog
  // and on the status line; the next opening shows the job's values again.
  activate(dialog);
  retype(cutDepth, "3");
  retype(clearance, "-4");
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.machining.cutDepth, 0.5F);
  EXPECT_FLOAT_EQ(job.machining.clearance, 1.0F);
  EXPECT_THAT(dialog->rejection().toStdString(),
              HasSubstr("The clearance height -4 is not above the first cutting level Z-0.25"));
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Tool: The clearance height -4"));
  EXPECT_NE(clearance->palette().color(QPalette::Base), cutDepth->palette().color(QPalette::Base));
  reopen();
  EXPECT_EQ(control<QLineEdit>(dialog, "cutDepthBox")->text(), QString("0.5"));
  EXPECT_EQ(control<QLineEdit>(dialog, "clearanceBox")->text(), QString("1"));
}

TEST_F(ToolDialogTest, CornerOptionsAndTheLeadBoxReachTheJobAndTheProgram) {
  auto* sharp = control<QRadioButton>(dialog, "sharpCornersOption");
  auto* round = control<QRadioButton>(dialog, "roundCornersOption");
  auto* lead = control<QLineEdit>(dialog, "leadBox");
  auto* plungeFeed = control<QLineEdit>(dialog, "plungeFeedBox");
  // Below the Z settings: the lead in their column, the corners in a frame of
  // their own beneath it.
  EXPECT_EQ(lead->x(), plungeFeed->x());
  EXPECT_GT(lead->y(), plungeFeed->y());
  EXPECT_GT(control<QFrame>(dialog, "cornersFrame")->y(), lead->y());
  EXPECT_TRUE(sharp->isChecked());
  EXPECT_EQ(lead->text(), QString("0"));

  typeRectangle();
  activate(dialog);
  click(right);  // outwards round the rectangle
  click(round);
  EXPECT_EQ(job.machining.corners, CornerStyle::Round);
  EXPECT_TRUE(round->isChecked());
  EXPECT_TRUE(right->isChecked());  // each pair is its own choice
  EXPECT_TRUE(inches->isChecked());
  retype(lead, "0.5");
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.machining.lead, 0.5F);
  choose("cn");
  const std::string program = programBox()->toPlainText().toStdString();
  EXPECT_THAT(program, HasSubstr("G03 X2.2500 Y0.0000 Z-0.2 I0.0000 J0.2500"));
  EXPECT_THAT(program, HasSubstr("G01 X0.0000 Y-0.7500 Z-0.2"));  // the plunge at the lead-in

  activate(dialog);
  retype(lead, "-1");
  backToMainWindow();
  EXPECT_FLOAT_EQ(job.machining.lead, 0.5F);
  EXPECT_THAT(dialog->rejection().toStdString(), HasSubstr("The lead -1 is negative; kept 0.5"));
  click(sharp);
  EXPECT_EQ(job.machining.corners, CornerStyle::Sharp);
}

/// The object names of the controls Tab stops at, from `first` until it comes
/// round again.
std::vector<std::string> tabWalk(QWidget* first) {
  std::vector<std::string> names;
  first->setFocus();
  for (int i = 0; i < 30; ++i) {
    QWidget* at = QApplication::focusWidget();
    if (at == nullptr || (i > 0 && at == first)) break;
    names.push_back(at->objectName().toStdString());
    QTest::keyClick(at, Qt::Key_Tab);
  }
  return names;
}

// Every setting of the table has its controls: a number its box with the caption
// below it and its unit beside it, a choice an option for each word; what they
// hold reaches the job.
TEST_F(ToolDialogTest, EverySettingOfTheTableHasItsControlsAndReachesTheJob) {
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    const MachiningSettings changed = withOnlyChanged(row);
    if (row.isChoice()) {
      for (const SettingChoice& choice : row.choices) {
        QString name = QString::fromUtf8(choice.caption.data()).remove(QLatin1Char(' '));
        name[0] = name[0].toLower();
        auto* option =
            control<QRadioButton>(dialog, (name + QStringLiteral("Option")).toLatin1().constData());
        ASSERT_NE(option, nullptr) << name.toStdString();
        EXPECT_EQ(option->text().toStdString(), choice.caption);
        if (choice.value == row.choiceOf(changed)) click(option);
      }
    } else {
      const std::string name(row.name);
      auto* box = control<QLineEdit>(dialog, (name + "Box").c_str());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(control<QLabel>(dialog, (name + "Label").c_str())->text().toStdString(),
                row.caption);
      EXPECT_EQ(control<QLabel>(dialog, (name + "BoxUnit").c_str())->text().toStdString(),
                unitCaption(row.unit, false));
      EXPECT_EQ(box->toolTip().toStdString(), settingToolTip(row, false));
      box->setText(QString::fromStdString(settingText(row, changed)));
    }
    dialog->commitNow();
    EXPECT_EQ(job.machining, changed);
    job.machining = MachiningSettings{};
    dialog->showJob();
  }
}

TEST_F(ToolDialogTest, TabGoesThroughTheControlsTopToBottom) {
  activate(dialog);
  // One stop for each pair of options, at the selected one; the arrow keys
  // move within the pair. The left column first, then the sheet's on the right.
  EXPECT_THAT(tabWalk(diameter),
              ::testing::ElementsAre("Text1", "Text2", "Text3", "Option1", "Option4", "cutDepthBox",
                                     "clearanceBox", "passDepthBox", "plungeFeedBox", "leadBox",
                                     "toolNumberBox", "spinUpSecondsBox", "sharpCornersOption",
                                     "coolantOffOption", "classicControllerOption", "tabsBox",
                                     "tabWidthBox", "tabHeightBox", "rampAngleBox",
                                     "finishAllowanceBox", "feedHeightBox", "stepoverBox",
                                     "plungeEntryOption", "asDrawnOption", "straightLeadsOption"));
  // Down each column, and the sheet's column right of the other.
  int top = -1;
  int left = -1;
  for (const std::string& name : tabWalk(diameter)) {
    const QPoint at = control<QWidget>(dialog, name.c_str())->mapTo(dialog, QPoint());
    if (name == "tabsBox") {
      EXPECT_GT(at.x(), left + 81) << name;
      top = -1;
    }
    EXPECT_GE(at.y(), top) << name;
    top = at.y();
    left = std::max(left, name == "tabsBox" ? at.x() : left);
  }
  click(right);
  click(millimetres);
  click(control<QRadioButton>(dialog, "roundCornersOption"));
  click(control<QRadioButton>(dialog, "climbCutOption"));
  EXPECT_THAT(tabWalk(diameter),
              ::testing::ElementsAre("Text1", "Text2", "Text3", "Option2", "Option3", "cutDepthBox",
                                     "clearanceBox", "passDepthBox", "plungeFeedBox", "leadBox",
                                     "toolNumberBox", "spinUpSecondsBox", "roundCornersOption",
                                     "coolantOffOption", "classicControllerOption", "tabsBox",
                                     "tabWidthBox", "tabHeightBox", "rampAngleBox",
                                     "finishAllowanceBox", "feedHeightBox", "stepoverBox",
                                     "plungeEntryOption", "climbCutOption", "straightLeadsOption"));
  // The whole chain, unselected options included, in the order they stand.
  std::vector<std::string> chain;
  for (QWidget* w = diameter->nextInFocusChain(); w != diameter; w = w->nextInFocusChain()) {
    if (qobject_cast<QLineEdit*>(w) != nullptr || qobject_cast<QRadioButton*>(w) != nullptr) {
      chain.push_back(w->objectName().toStdString());
    }
  }
  EXPECT_THAT(
      chain,
      ::testing::ElementsAre(
          "Text2", "Text3", "Option1", "Option2", "Option3", "Option4", "cutDepthBox",
          "clearanceBox", "passDepthBox", "plungeFeedBox", "leadBox", "toolNumberBox",
          "spinUpSecondsBox", "sharpCornersOption", "roundCornersOption", "coolantOffOption",
          "mistCoolantOption", "floodCoolantOption", "classicControllerOption",
          "grblControllerOption", "linuxcncControllerOption", "tabsBox", "tabWidthBox",
          "tabHeightBox", "rampAngleBox", "finishAllowanceBox", "feedHeightBox", "stepoverBox",
          "plungeEntryOption", "rampEntryOption", "helixEntryOption", "asDrawnOption",
          "climbCutOption", "conventionalCutOption", "straightLeadsOption", "arcLeadsOption"));
}

// The sheet's settings stand together in their frame, right of the others and
// under the unit options, each box with its unit inside the frame.
TEST_F(ToolDialogTest, TheSheetSettingsStandInTheirOwnFrame) {
  auto* sheet = control<QFrame>(dialog, "sheetFrame");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(control<QLabel>(dialog, "sheetLabel")->text(), QString("Sheet"));
  const QRect frame(sheet->mapTo(dialog, QPoint()), sheet->size());
  const QRect units(control<QFrame>(dialog, "Frame2")->mapTo(dialog, QPoint()),
                    control<QFrame>(dialog, "Frame2")->size());
  EXPECT_GE(frame.top(), units.bottom());
  EXPECT_LE(frame.bottom(), dialog->height());
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    std::vector<QWidget*> controls;
    if (row.isChoice()) {
      controls.push_back(control<QFrame>(dialog, (std::string(row.name) + "Frame").c_str()));
    } else {
      controls.push_back(control<QLineEdit>(dialog, (std::string(row.name) + "Box").c_str()));
      controls.push_back(control<QLabel>(dialog, (std::string(row.name) + "BoxUnit").c_str()));
      controls.push_back(control<QLabel>(dialog, (std::string(row.name) + "Label").c_str()));
    }
    for (QWidget* w : controls) {
      ASSERT_NE(w, nullptr);
      const QRect place(w->mapTo(dialog, QPoint()), w->size());
      EXPECT_EQ(frame.contains(place), row.sheetCutting) << w->objectName().toStdString();
      EXPECT_FALSE(!row.sheetCutting && frame.intersects(place)) << w->objectName().toStdString();
    }
  }
}

TEST_F(ToolDialogTest, EnterCommitsAndGoesBackToTheMainWindow) {
  typeRectangle();
  choose("cn");
  activate(dialog);
  retype(speed, "8000");
  QTest::keyClick(speed, Qt::Key_Return);
  ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
  EXPECT_FLOAT_EQ(job.spindleSpeed, 8000.0F);
  EXPECT_TRUE(dialog->isVisible());
  // The next key goes into the main window, not into the dialog left open.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_7);
  EXPECT_EQ(speed->text(), QString("8000"));

  // A box the commit refuses is named as when leaving with the mouse.
  activate(dialog);
  auto* lead = control<QLineEdit>(dialog, "leadBox");
  retype(lead, "-1");
  QTest::keyClick(lead, Qt::Key_Enter);  // the keypad's Enter too
  ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
  EXPECT_FLOAT_EQ(job.machining.lead, 0.0F);
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Tool: The lead -1 is negative"));
}

TEST_F(ToolDialogTest, EachBoxShowsItsUnitBesideItAndFollowsTheUnitOption) {
  struct Case {
    const char* box;
    const char* inches;
    const char* millimetres;
  };
  const Case cases[] = {
      {"Text1", "in", "mm"},
      {"Text2", "in/min", "mm/min"},
      {"Text3", "", ""},
      {"cutDepthBox", "in", "mm"},
      {"clearanceBox", "in", "mm"},
      {"passDepthBox", "in", "mm"},
      {"plungeFeedBox", "in/min", "mm/min"},
      {"leadBox", "in", "mm"},
  };
  const QRect message = control<QLabel>(dialog, "messageLine")->geometry();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    auto* box = control<QLineEdit>(dialog, c.box);
    auto* unit = control<QLabel>(dialog, (std::string(c.box) + "Unit").c_str());
    EXPECT_EQ(unit->text(), QString(c.inches));
    EXPECT_GE(unit->x(), box->x() + box->width());
    EXPECT_EQ(unit->y(), box->y());
    EXPECT_TRUE(unit->isVisibleTo(dialog));
    // Not under the message line, which stands right of the units.
    EXPECT_GE(message.left(), unit->x() + unit->sizeHint().width());
  }
  activate(dialog);
  click(millimetres);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.box);
    EXPECT_EQ(control<QLabel>(dialog, (std::string(c.box) + "Unit").c_str())->text(),
              QString(c.millimetres));
  }
  click(inches);
  EXPECT_EQ(control<QLabel>(dialog, "Text1Unit")->text(), QString("in"));
}

TEST_F(ToolDialogTest, EveryBoxHasATipAndARejectionStandsInFrontOfIt) {
  for (QLineEdit* box : dialog->findChildren<QLineEdit*>()) {
    SCOPED_TRACE(box->objectName().toStdString());
    EXPECT_FALSE(box->toolTip().isEmpty());
  }
  EXPECT_THAT(diameter->toolTip().toStdString(), HasSubstr("inches"));
  const QString tip = diameter->toolTip();
  activate(dialog);
  retype(diameter, "abc");
  backToMainWindow();
  EXPECT_TRUE(diameter->toolTip().startsWith("Diameter: \"abc\" is not a number; kept 0.5"))
      << diameter->toolTip().toStdString();
  EXPECT_TRUE(diameter->toolTip().endsWith(tip));
  activate(dialog);
  click(millimetres);
  EXPECT_THAT(feed->toolTip().toStdString(), HasSubstr("millimetres per minute"));
  backToMainWindow();
  EXPECT_FALSE(diameter->toolTip().contains("abc"));
}

// The Controller options show the machine's controller; a click keeps the one
// chosen for the next run and the CNC Program view shows its program at once.
// The job does not change: no star in the title, the same points file.
TEST_F(ToolDialogTest, TheControllerOptionsKeepTheMachinesControllerAndWriteItsProgram) {
  auto* classic = control<QRadioButton>(dialog, "classicControllerOption");
  auto* linuxCnc = control<QRadioButton>(dialog, "linuxcncControllerOption");
  ASSERT_NE(classic, nullptr);
  ASSERT_NE(linuxCnc, nullptr);
  EXPECT_EQ(linuxCnc->text(), QString("LinuxCNC"));
  EXPECT_TRUE(classic->isChecked());
  typeRectangle();
  choose("cn");
  const QString title = mainWindow->windowTitle();
  activate(dialog);
  click(linuxCnc);
  EXPECT_EQ(machine.stored, ControllerProfile::LinuxCnc);
  const std::string program = programBox()->toPlainText().toStdString();
  EXPECT_THAT(program, HasSubstr("G17 G20 G40 G49 G80 G90 G91.1 G94\nG54\n"));
  EXPECT_THAT(program, Not(HasSubstr("G92")));
  EXPECT_EQ(mainWindow->windowTitle(), title);
  // The option stays with the machine's controller, whatever a commit or a
  // reopening does.
  backToMainWindow();
  reopen();
  EXPECT_TRUE(control<QRadioButton>(dialog, "linuxcncControllerOption")->isChecked());
  EXPECT_EQ(machine.stored, ControllerProfile::LinuxCnc);
}

}  // namespace
}  // namespace vantrel::testing
