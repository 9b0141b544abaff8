// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QMenu>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTextCursor>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "desktop_fixture.h"
#include "output/cnc_program.h"
#include "platform/disk_file_system.h"

namespace vantrel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr QColor kGrey(128, 128, 128);
constexpr QColor kGreen(0, 128, 0);
constexpr QColor kBrown(128, 64, 0);
constexpr QColor kPurple(128, 64, 129);

std::vector<std::string> captions(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (const QAction* action : actions) texts.push_back(action->text().toStdString());
  return texts;
}

std::vector<std::string> visibleCaptions(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (const QAction* action : actions) {
    if (action->isVisible()) texts.push_back(action->text().toStdString());
  }
  return texts;
}

QStringList listItems(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

using MainWindowTest = DesktopTest;

TEST_F(MainWindowTest, StartsMaximisedInTheEditPointsViewAtOneX) {
  EXPECT_EQ(mainWindow->windowTitle(), QString("Vantrel"));
  EXPECT_TRUE(mainWindow->isMaximized());
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_TRUE(entryBox()->toPlainText().isEmpty());
  EXPECT_TRUE(entryBox()->hasFocus());
  EXPECT_TRUE(child<QLabel>("Label1")->isVisible());
  EXPECT_EQ(child<QLabel>("Label1")->text(), QString("Enter X,Y Pairs"));
  EXPECT_FALSE(plotWidget()->isVisible());
  EXPECT_FALSE(tableList()->isVisible());
  EXPECT_FALSE(programBox()->isVisible());
  EXPECT_FALSE(child<QPushButton>("Command1")->isVisible());
  EXPECT_EQ(mainWindow->background(), kGrey);
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_THAT(visibleCaptions(mainWindow->menuBar()->actions()),
              ElementsAre("File", "Edit Points", "Tool", "View", "1X"));
}

TEST_F(MainWindowTest, MenusHoldTheirCommandsInOrderWithoutAccessKeysOrShortcuts) {
  EXPECT_THAT(captions(mainWindow->menuBar()->actions()),
              ElementsAre("File", "Edit Points", "Calculate ", "Tool", "View", "Zooomm in",
                          "Zooomm out", "1X"));
  EXPECT_THAT(captions(child<QMenu>("fi")->actions()),
              ElementsAre("Open Points File", "Save Points File", "Save CNC File",
                          "Save Compact5 File", "Print Point File", "Print CNC Program"));
  EXPECT_THAT(captions(child<QMenu>("vi")->actions()),
              ElementsAre("Path", "Point File", "CNC Program"));
  for (QAction* item : mainWindow->findChildren<QAction*>()) {
    SCOPED_TRACE(item->text().toStdString());
    EXPECT_FALSE(item->text().contains('&'));
    EXPECT_TRUE(item->shortcut().isEmpty());
  }
}

TEST_F(MainWindowTest, ControlsStandAtTheirPlacesInTwips) {
  struct Case {
    const char* name;
    int left, top, width, height;  // twips
  };
  const Case cases[] = {
      {"Text1", 360, 480, 4935, 7095},  {"Label1", 480, 120, 2655, 255},
      {"Picture1", 0, 0, 11775, 7695},  {"Text3", 240, 480, 6375, 4815},
      {"List1", 360, 360, 10695, 6990}, {"Command1", 10440, 720, 855, 375},
  };
  constexpr int kTwipsPerPixel = 15;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(child<QWidget>(c.name)->geometry(),
              QRect(c.left / kTwipsPerPixel, c.top / kTwipsPerPixel, c.width / kTwipsPerPixel,
                    c.height / kTwipsPerPixel));
  }
}

TEST_F(MainWindowTest, WorkAreaFontsResolve) {
  // The table's columns line up only in a fixed-pitch face.
  const QFontInfo table(tableList()->font());
  EXPECT_TRUE(table.fixedPitch()) << table.family().toStdString();
  EXPECT_DOUBLE_EQ(table.pointSizeF(), 14.25);
  const QFontInfo entry(entryBox()->font());
  EXPECT_FALSE(entry.fixedPitch()) << entry.family().toStdString();
}

TEST_F(MainWindowTest, EachViewShowsItsControlsOnItsColour) {
  struct Case {
    const char* name;
    const char* command;
    bool entry, plot, table, program, zoom;
    QColor background;
  };
  const Case cases[] = {
      {"path", "pth", false, true, false, false, true, kGreen},
      {"point file", "pf", false, false, true, false, false, kBrown},
      {"cnc program", "cn", false, false, false, true, false, kPurple},
      {"edit points after another view", "ep", true, false, false, false, false, kGrey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.command);
    EXPECT_EQ(entryBox()->isVisible(), c.entry);
    EXPECT_EQ(plotWidget()->isVisible(), c.plot);
    EXPECT_EQ(tableList()->isVisible(), c.table);
    EXPECT_EQ(programBox()->isVisible(), c.program);
    EXPECT_EQ(action("zn")->isVisible(), c.zoom);
    EXPECT_EQ(action("zo")->isVisible(), c.zoom);
    EXPECT_FALSE(action("ca")->isVisible());
    EXPECT_FALSE(child<QPushButton>("Command1")->isVisible());
    EXPECT_TRUE(child<QLabel>("Label1")->isVisible());
    EXPECT_EQ(mainWindow->background(), c.background);
  }
}

TEST_F(MainWindowTest, PointFileAndCncProgramRecalculateTheTypedText) {
  typeRectangle();
  choose("pf");
  EXPECT_EQ(job.pointCount, 5);
  const QStringList table = listItems(tableList());
  ASSERT_EQ(table.size(), 6);
  EXPECT_EQ(table[0], QString("X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter"));
  EXPECT_EQ(table[2], QString("  2.0000,    .0000,   -.2500,    .2500,   1.7500,    .2500"));

  choose("cn");
  // The box shows the program of the typed job, its lines ended as a box ends them.
  EXPECT_EQ(
      programBox()->toPlainText(),
      QString::fromStdString(cncProgram(job)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  EXPECT_THAT(programBox()->toPlainText().toStdString(),
              HasSubstr("\nG01 X1.7500 Y0.7500 Z-0.2\n"));

  // A changed entry text is read again by the next of these commands, and the
  // Edit Points view shows it exactly as typed.
  choose("ep");
  typeLines({"3,0"});
  choose("pf");
  EXPECT_EQ(job.pointCount, 6);
  EXPECT_EQ(tableList()->count(), 7);
  choose("ep");
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n3,0\n"));
}

TEST_F(MainWindowTest, CncProgramViewReplacesTextTypedIntoIt) {
  typeRectangle();
  choose("cn");
  const QString program = programBox()->toPlainText();
  QTest::keyClicks(programBox(), "G99");
  choose("cn");
  EXPECT_EQ(programBox()->toPlainText(), program);
}

TEST_F(MainWindowTest, OnlyWhatACommandChangedIsWrittenIntoTheWorkAreas) {
  typeRectangle();
  // The entry box is written only when a command replaced its text: the cursor
  // stays where the operator left it.
  QTextCursor cursor = entryBox()->textCursor();
  cursor.setPosition(3);
  entryBox()->setTextCursor(cursor);
  choose("ca");
  choose("ep");
  EXPECT_EQ(entryBox()->textCursor().position(), 3);

  // The same table again keeps the row the operator selected; a changed one is shown.
  choose("pf");
  tableList()->setCurrentRow(2);
  choose("pf");
  EXPECT_EQ(tableList()->currentRow(), 2);
  choose("ep");
  entryBox()->moveCursor(QTextCursor::End);
  typeLines({"3,0"});
  choose("pf");
  EXPECT_EQ(tableList()->count(), 7);
  EXPECT_EQ(tableList()->item(6)->text().left(8), QString("  3.0000"));
}

TEST_F(MainWindowTest, TextTypedAfterAnOpenReachesTheNextCommand) {
  files.files["/jobs/two.scb"] =
      " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";
  typeRectangle();
  chooser.answer("/jobs/two.scb");
  choose("opf");
  ASSERT_EQ(entryBox()->toPlainText(), QString("0,0\n2.5,-1\n"));
  choose("ep");
  entryBox()->moveCursor(QTextCursor::End);
  typeLines({"4,4"});
  choose("pf");
  EXPECT_EQ(job.pointCount, 3);
  EXPECT_EQ(tableList()->count(), 4);
}

TEST_F(MainWindowTest, PathViewAlwaysStartsAtOneXAndShowsTheDrawing) {
  typeRectangle();
  choose("pth");
  choose("zn");
  choose("zn");
  EXPECT_EQ(action("ix")->text(), QString("4X"));
  choose("ep");
  choose("pth");
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));

  const QImage shown = plotWidget()->grab().toImage();
  int lit = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) lit += (shown.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 0) << "the plot area shows only black";
}

TEST_F(MainWindowTest, ZoomResetOutsideThePathViewKeepsTheView) {
  choose("pf");
  choose("ix");
  EXPECT_TRUE(tableList()->isVisible());
  EXPECT_EQ(mainWindow->background(), kBrown);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
}

TEST_F(MainWindowTest, ClicksInThePlotZoomAboutTheClickedPoint) {
  typeRectangle();
  choose("pth");
  QTest::mouseClick(plotWidget(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(job.zoomFactor, 2);
  EXPECT_EQ(action("ix")->text(), QString("2X"));
  QTest::mouseClick(plotWidget(), Qt::MiddleButton, {}, QPoint(300, 100));
  EXPECT_EQ(job.zoomFactor, 2);
  QTest::mouseClick(plotWidget(), Qt::RightButton, {}, QPoint(300, 100));
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
}

/// A file dialog that, like a real one, takes the focus from the plot area and
/// hands it back when it closes; then the operator cancels.
class FocusTakingChooser : public FileChooser {
 public:
  std::function<QWidget*()> plot;
  std::optional<std::string> chooseOpen(std::string_view) override {
    plot()->clearFocus();
    plot()->setFocus(Qt::ActiveWindowFocusReason);
    return std::nullopt;
  }
  std::optional<std::string> chooseSave(std::string_view, std::string_view) override {
    return chooseOpen("");
  }
};

TEST_F(MainWindowTest, TheFocusComingBackFromACommandsDialogDoesNotRedrawThePlot) {
  FocusTakingChooser dialog;
  dialog.plot = [this] { return plotWidget(); };
  open(files, &dialog);
  typeRectangle();
  choose("pth");
  // A click zoom; a redraw on gaining the focus would re-centre the window.
  QTest::mouseClick(plotWidget(), Qt::LeftButton, {}, QPoint(150, 400));
  ASSERT_EQ(job.zoomFactor, 2);
  const QImage before = plotWidget()->grab().toImage();
  choose("opf");
  choose("spf");
  EXPECT_EQ(plotWidget()->grab().toImage(), before);
}

TEST_F(MainWindowTest, MoreThanTwoHundredPointsAreNamedOnTheStatusLine) {
  QString text;
  for (int i = 0; i < 203; ++i) text += QString("%1,0\n").arg(i);
  entryBox()->setPlainText(text);
  choose("pf");
  EXPECT_EQ(job.pointCount, 200);
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Only the first 200 points are used"));
  EXPECT_THAT(messages.shown, IsEmpty());
  // Hovering a menu item does not wipe it.
  QStatusTipEvent hovered{QString()};
  QApplication::sendEvent(mainWindow->menuBar(), &hovered);
  EXPECT_THAT(statusLine().toStdString(), HasSubstr("Only the first 200 points are used"));

  entryBox()->setPlainText("0,0\n1,1\n");
  choose("pf");
  EXPECT_EQ(statusLine(), QString("No overcut"));
}

TEST_F(MainWindowTest, SavedPointsOpenAgainInThePathViewAtOneX) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  DiskFileSystem disk;
  open(disk);
  typeRectangle();
  const std::string path = dir.filePath("part.scb").toStdString();
  chooser.answer(path);
  choose("spf");
  ASSERT_THAT(messages.shown, IsEmpty());
  ASSERT_TRUE(QFile::exists(QString::fromStdString(path)));

  entryBox()->clear();
  choose("pth");
  choose("zn");
  chooser.answer(path);
  choose("opf");
  EXPECT_THAT(messages.shown, IsEmpty());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));
  EXPECT_TRUE(plotWidget()->isVisible());
  EXPECT_FALSE(entryBox()->isVisible());
  EXPECT_EQ(mainWindow->background(), kGreen);
  EXPECT_EQ(job.zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
  EXPECT_EQ(job.pointCount, 5);
}

TEST_F(MainWindowTest, ACancelledFileDialogTouchesNoFile) {
  typeRectangle();
  for (const char* command : {"spf", "scnc", "sc5", "opf"}) {
    SCOPED_TRACE(command);
    chooser.cancel();
    choose(command);
  }
  EXPECT_EQ(chooser.questions.size(), 4u);
  EXPECT_THAT(files.writtenPaths, IsEmpty());
  EXPECT_THAT(files.readPaths, IsEmpty());
  EXPECT_THAT(messages.shown, IsEmpty());
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
  typeRectangle();
  files.files["/jobs/broken.scb"] = "5\r\n0 , 0\r\nabc\r\n";
  chooser.answer("/jobs/broken.scb");
  choose("opf");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_THAT(messages.shown[0], HasSubstr("broken.scb"));
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));
}

TEST_F(MainWindowTest, APointsFileNamedAtStartUpOpensAsOpenPointsFileDoes) {
  files.files["/jobs/two.scb"] =
      " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";
  mainWindow->openPointsFile("/jobs/two.scb");
  EXPECT_THAT(messages.shown, IsEmpty());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2.5,-1\n"));
  EXPECT_TRUE(plotWidget()->isVisible());
  EXPECT_EQ(job.pointCount, 2);
  EXPECT_THAT(chooser.questions, IsEmpty());  // no dialog: the name was given

  mainWindow->openPointsFile("/jobs/missing.scb");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_THAT(messages.shown[0], HasSubstr("missing.scb"));
  EXPECT_EQ(job.pointCount, 2);
}

TEST_F(MainWindowTest, StatusLineNamesTheFirstOvercutAndTheTooltipListsThemAll) {
  typeLines({"0,0", "2,0", "2,0.3", "0,0.3", "0,0"});  // a slot narrower than the tool
  choose("cn");
  EXPECT_THAT(statusLine().toStdString(),
              HasSubstr("problems: Corners 1 to 2: the tool cuts 0.2000 into the path"));
  EXPECT_THAT(mainWindow->statusBar()->toolTip().toStdString(), HasSubstr("Corners 3 to 4"));
  EXPECT_THAT(programBox()->toPlainText().toStdString(), HasSubstr("G01 X1.7500 Y0.0500 Z-0.2"));

  entryBox()->setPlainText("0,0\n2,0\n2,1\n0,1\n0,0\n");
  choose("cn");
  EXPECT_EQ(statusLine(), QString("No overcut"));
  EXPECT_TRUE(mainWindow->statusBar()->toolTip().isEmpty());
}

TEST_F(MainWindowTest, StatusLineCountsTheEntryNoticesAndTheTooltipListsThemAll) {
  typeLines({"0,0", "2;0", "2,1", "0,1", "0,0", "", "7,7"});
  choose("pth");
  const QString tip = mainWindow->statusBar()->toolTip();
  EXPECT_TRUE(
      statusLine().startsWith("2 notices about the entry text: Line 2: \"2;0\" is read as 0, 2   "))
      << statusLine().toStdString();
  EXPECT_TRUE(
      tip.startsWith("Line 2: \"2;0\" is read as 0, 2\n"
                     "The blank line 6 ends the list: 1 more line is not read"))
      << tip.toStdString();

  // Columns pasted with tabs between them: every line is named.
  entryBox()->setPlainText("0\t0\n2\t0\n2\t1\n");
  choose("cn");
  EXPECT_TRUE(statusLine().startsWith(
      "6 notices about the entry text: Line 1 has no comma: read as 0, 0   "))
      << statusLine().toStdString();
  for (const char* notice :
       {"Line 1 has no comma: read as 0, 0\n", "Line 2 has no comma: read as 0, 20\n",
        "Line 3: the tab in \"2 1\" is skipped: read as 21"}) {
    EXPECT_TRUE(mainWindow->statusBar()->toolTip().contains(QLatin1String(notice)))
        << mainWindow->statusBar()->toolTip().toStdString();
  }

  // A text read as typed leaves the status line as it always was.
  entryBox()->setPlainText("0,0\n2,0\n2,1\n0,1\n0,0\n");
  choose("pf");
  EXPECT_EQ(statusLine(), QString("No overcut"));
  EXPECT_TRUE(mainWindow->statusBar()->toolTip().isEmpty());
}

TEST_F(MainWindowTest, PrintCommandsSendTheirLinesToThePrinter) {
  typeRectangle();
  choose("ppf");
  const std::vector<std::string> table = printer.printedLines();
  ASSERT_EQ(table.size(), 2u + 6u + 4u);
  EXPECT_EQ(table[3], "   .0000,    .0000,    .2500,    .2500,    .2500,    .2500");
  EXPECT_EQ(table.back(), "Offset Left");
  choose("pcnc");
  EXPECT_EQ(printer.printedLines().back(), "M30");
}

TEST_F(MainWindowTest, ClosingTheMainWindowClosesTheToolDialogAndCommitsIt) {
  ToolDialog* dialog = openTool();
  ASSERT_NE(dialog, nullptr);
  retype(control<QLineEdit>(dialog, "Text1"), "0.75");
  QPointer<ToolDialog> watched(dialog);
  mainWindow->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_FALSE(window->isVisible());
  }
}

}  // namespace
}  // namespace vantrel::testing
