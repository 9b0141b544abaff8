// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPrinter>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTextCursor>
#include <cmath>
#include <functional>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "desktop_fixture.h"
#include "output/cnc_program.h"
#include "output/dxf_export.h"
#include "platform/disk_file_system.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_message_box.h"
#include "ui/qt_printer.h"
#include "when_shown.h"

namespace vantrel::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Exercises the main window as a whole: its menus and keys, the views and their colours, the plot,
// the status line, and the file, print and export commands. Most tests type a job, trigger a menu
// action by object name and compare the widgets with the shared job, which the commands
// recalculate from the entry text. Services are fakes unless a test builds the window again on a
// real disk or real Qt dialogs. Many tests use the same rectangle, 2 by 1 inches with a 0.5 inch
// tool inside it, so the tool centre runs 0.25 from each edge.
constexpr QColor kGrey(128, 128, 128);
constexpr QColor kGreen(0, 128, 0);
constexpr QColor kBrown(128, 64, 0);
constexpr QColor kPurple(128, 64, 129);

// Returns the raw action texts, with access-key marks, trailing blanks and empty separator
// captions, so the comparisons are exact to the character.
std::vector<std::string> captions(const QList<QAction*>& actions) {
  std::vector<std::string> texts;
  for (const QAction* action : actions) texts.push_back(action->text().toStdString());
  return texts;
}

// Leaves out hidden actions. At start-up this drops "Calculate " and the two zoom commands, which
// are in the menu bar all the same.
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
  EXPECT_EQ(mainWindow->windowTitle(), QString("Untitled - Vantrel"));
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
  EXPECT_EQ(viewState().zoomFactor, 1);
  EXPECT_THAT(visibleCaptions(mainWindow->menuBar()->actions()),
              ElementsAre("&File", "Edit Points", "Tool", "&View", "1X"));
}

// Only the two menus carry an access key (Alt+F, Alt+V); no command does.
TEST_F(MainWindowTest, MenusHoldTheirCommandsInOrderWithAccessKeysOnTheMenusAlone) {
  EXPECT_THAT(captions(mainWindow->menuBar()->actions()),
              ElementsAre("&File", "Edit Points", "Calculate ", "Tool", "&View", "Zooomm in",
                          "Zooomm out", "1X"));
  EXPECT_THAT(
      captions(child<QMenu>("fi")->actions()),
      ElementsAre("Open Points File", "Save Points File", "Save CNC File", "Save Compact5 File",
                  "Print Point File", "Print CNC Program", "", "Import DXF File", "Export DXF File",
                  "Export SVG File", "", "New", "Recent Files", "", "Exit"));
  EXPECT_TRUE(child<QMenu>("fi")->actions()[6]->isSeparator());
  EXPECT_THAT(captions(child<QMenu>("vi")->actions()),
              ElementsAre("Path", "Point File", "CNC Program", "Fit"));
  std::set<QString> keys;
  const std::set<QAction*> menus{child<QMenu>("fi")->menuAction(),
                                 child<QMenu>("vi")->menuAction()};
  for (QAction* item : mainWindow->findChildren<QAction*>()) {
    SCOPED_TRACE(item->text().toStdString());
    if (!menus.contains(item)) {
      EXPECT_FALSE(item->text().contains('&'));
    }
    // No key does two commands.
    if (!item->shortcut().isEmpty()) {
      EXPECT_TRUE(keys.insert(item->shortcut().toString()).second);
    }
  }
}

TEST_F(MainWindowTest, TheFileCommandsHaveThePlatformsKeys) {
  EXPECT_EQ(action("opf")->shortcut(), QKeySequence(QKeySequence::Open));
  EXPECT_EQ(action("spf")->shortcut(), QKeySequence(QKeySequence::Save));
  EXPECT_EQ(action("pcnc")->shortcut(), QKeySequence(QKeySequence::Print));
  EXPECT_EQ(action("opf")->shortcut().toString(), QString("Ctrl+O"));

  // Typed in the entry box, as the operator does: each key runs its command.
  typeRectangle();
  // The chooser's answers are used in the order they are queued: the cancel goes to Ctrl+O and the
  // path to Ctrl+S. So two questions but only one written file are expected.
  chooser.cancel();
  QTest::keyClick(entryBox(), Qt::Key_O, Qt::ControlModifier);
  chooser.answer("/jobs/part.scb");
  QTest::keyClick(entryBox(), Qt::Key_S, Qt::ControlModifier);
  ASSERT_EQ(chooser.questions.size(), 2u);
  EXPECT_THAT(files.writtenPaths, ElementsAre("/jobs/part.scb"));
  QTest::keyClick(entryBox(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(printer.printedLines().back(), "M30");
  // None of them went into the text.
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));
}

TEST_F(MainWindowTest, F10OpensTheFirstMenuAndTheArrowKeysGoOn) {
  QTest::keyClick(entryBox(), Qt::Key_F10);
  auto* file = child<QMenu>("fi");
  EXPECT_EQ(mainWindow->menuBar()->activeAction(), file->menuAction());
  // The menu is a popup window of its own, so the test waits until it is on screen before sending
  // it keys.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
  EXPECT_TRUE(file->isVisible());
  // Down and Enter choose the first item: Open Points File asks for a file.
  chooser.cancel();
  QTest::keyClick(file, Qt::Key_Down);
  QTest::keyClick(file, Qt::Key_Return);
  EXPECT_EQ(chooser.questions.size(), 1u);
  EXPECT_FALSE(file->isVisible());
}

// Tab and Shift+Tab are focus keys in the entry box as everywhere else in the
// window: with no other control shown in the Edit Points view the focus stays,
// and no tab character lands between the numbers.
TEST_F(MainWindowTest, TabInTheEntryBoxTypesNoTabCharacter) {
  struct Case {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
  };
  const Case cases[] = {
      {"Tab", Qt::Key_Tab, Qt::NoModifier},
      {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    entryBox()->clear();
    typeLines({"0,0", "2,0", "2,1"});
    QTest::keyClicks(entryBox(), "0,");
    QTest::keyClick(entryBox(), c.key, c.modifiers);
    QTest::keyClicks(entryBox(), "1");
    QTest::keyClick(entryBox(), Qt::Key_Return);
    EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n"));
    EXPECT_TRUE(entryBox()->hasFocus());
    choose("pf");
    EXPECT_FALSE(statusLine().contains("notice")) << statusLine().toStdString();
    EXPECT_EQ(job.pointCount, 4);
    choose("ep");
  }
}

/// A key as the operator presses it: it goes to the menu that is open, else to
/// the control that has the focus.
void pressKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::activePopupWidget();
  if (target == nullptr) target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QTest::keyClick(target, key, modifiers);
}

/// The caption of the menu bar's highlighted item, or "" with none.
std::string highlighted(const QMenuBar* bar) {
  return bar->activeAction() != nullptr ? bar->activeAction()->text().toStdString() : "";
}

// From the menu F10 opens, the arrow keys go on over every item of the menu bar,
// the commands on it as well as the menus, and Esc gives the keys back to the
// control that had them.
TEST_F(MainWindowTest, F10AndTheArrowKeysGoOverTheWholeMenuBar) {
  const QMenuBar* bar = mainWindow->menuBar();
  QTest::keyClick(entryBox(), Qt::Key_F10);
  std::vector<std::string> reached{highlighted(bar)};
  for (int i = 0; i < 5; ++i) {
    pressKey(Qt::Key_Right);
    reached.push_back(highlighted(bar));
  }
  EXPECT_THAT(reached, ElementsAre("&File", "Edit Points", "Tool", "&View", "1X", "&File"));
  pressKey(Qt::Key_Left);
  pressKey(Qt::Key_Left);
  EXPECT_EQ(highlighted(bar), "&View");
  EXPECT_TRUE(child<QMenu>("vi")->isVisible());
  pressKey(Qt::Key_Left);
  EXPECT_EQ(highlighted(bar), "Tool");
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  pressKey(Qt::Key_Escape);
  EXPECT_EQ(highlighted(bar), "");
  EXPECT_TRUE(entryBox()->hasFocus());
  QTest::keyClicks(QApplication::focusWidget(), "5");
  EXPECT_EQ(entryBox()->toPlainText(), QString("5"));
}

// Every command of the menu bar runs from F10, the arrow keys and Enter.
TEST_F(MainWindowTest, EveryCommandIsChosenWithF10TheArrowKeysAndEnter) {
  typeRectangle();
  struct Case {
    const char* name;
    std::vector<Qt::Key> keys;  ///< after F10, before Enter
    std::function<bool()> ran;
  };
  const Case cases[] = {
      {"Tool",
       {Qt::Key_Right, Qt::Key_Right},
       [&] {
         return mainWindow->toolDialog() != nullptr && mainWindow->toolDialog()->isVisible();
       }},
      {"View, Fit",
       {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down},
       [&] { return plotWidget()->isVisible() && viewState().zoomFactor == 4; }},
      // The zoom commands stand on the menu bar in the Path view.
      {"Zooomm out",
       {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
       [&] { return viewState().zoomFactor == 2; }},
      {"Zooomm in",
       {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Right},
       [&] { return viewState().zoomFactor == 4; }},
      {"1X", {Qt::Key_Left}, [&] { return viewState().zoomFactor == 1; }},
      {"File, Open Points File", {Qt::Key_Down}, [&] { return chooser.questions.size() == 1; }},
      {"Edit Points",
       {Qt::Key_Right},
       [&] { return entryBox()->isVisible() && entryBox()->hasFocus(); }},
  };
  chooser.cancel();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    backToMainWindow();
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused != nullptr ? focused : mainWindow.get(), Qt::Key_F10);
    for (Qt::Key key : c.keys) pressKey(key);
    pressKey(Qt::Key_Return);
    EXPECT_TRUE(c.ran());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  }
}

// Alt with the menu's underlined letter opens it, and the arrow keys go on from there.
TEST_F(MainWindowTest, AltWithTheUnderlinedLetterOpensFileAndView) {
  struct Case {
    const char* name;
    Qt::Key letter;
    const char* menu;
    const char* right;  ///< the item the Right key goes on to
  };
  const Case cases[] = {
      {"Alt+F", Qt::Key_F, "fi", "Edit Points"},
      {"Alt+V", Qt::Key_V, "vi", "1X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(entryBox(), c.letter, Qt::AltModifier);
    EXPECT_TRUE(child<QMenu>(c.menu)->isVisible());
    pressKey(Qt::Key_Right);
    EXPECT_EQ(highlighted(mainWindow->menuBar()), c.right);
    pressKey(Qt::Key_Escape);
    EXPECT_TRUE(entryBox()->hasFocus());
  }
}

TEST_F(MainWindowTest, TheProgramAndTableViewsAreReadOnlyButCanBeCopied) {
  typeRectangle();
  choose("cn");
  const QString program = programBox()->toPlainText();
  EXPECT_TRUE(programBox()->isReadOnly());
  programBox()->setFocus();
  QTest::keyClicks(programBox(), "G99");
  QTest::keyClick(programBox(), Qt::Key_Backspace);
  EXPECT_EQ(programBox()->toPlainText(), program);
  // Selecting with the keyboard and copying still work.
  QTest::keyClick(programBox(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(programBox(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), program);

  choose("pf");
  EXPECT_EQ(tableList()->editTriggers(), QAbstractItemView::NoEditTriggers);
  for (int row = 0; row < tableList()->count(); ++row) {
    EXPECT_FALSE(tableList()->item(row)->flags() & Qt::ItemIsEditable) << row;
  }
  // Row 0 holds the column headings, so row 1 is the first corner. F2 and a typed character are
  // the usual ways to start editing a list item, and neither may change it.
  const QString firstRow = tableList()->item(1)->text();
  tableList()->setCurrentRow(1);
  QTest::keyClick(tableList(), Qt::Key_F2);
  QTest::keyClicks(tableList(), "9");
  EXPECT_EQ(tableList()->item(1)->text(), firstRow);
}

TEST_F(MainWindowTest, EditPointsPutsTheCursorInTheEntryBox) {
  typeRectangle();
  for (const char* other : {"pth", "pf", "cn"}) {
    SCOPED_TRACE(other);
    choose(other);
    // The operator moves the focus on in that view, then comes back.
    if (QWidget* shown = QApplication::focusWidget(); shown != nullptr) shown->clearFocus();
    choose("ep");
    EXPECT_TRUE(entryBox()->hasFocus());
    // The keys go to whichever widget has the focus, not to the entry box by name, so a wrong
    // focus shows in the text. Ctrl+End puts the cursor behind the last line first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "5,5");
    EXPECT_TRUE(entryBox()->toPlainText().endsWith("5,5"));
    entryBox()->setPlainText("0,0\n2,0\n2,1\n0,1\n0,0\n");
  }
}

TEST_F(MainWindowTest, KeysTypedAfterACommandsDialogGoToTheMainWindowNotTheToolDialog) {
  QtFileChooser dialogs{QFileDialog::DontUseNativeDialog};
  QtMessageBox boxes;
  // No printer: printing offers a PDF through its own two dialogs.
  QtPrinter noPrinter{[] { return std::unique_ptr<QPrinter>(); }, &QtPrinter::askForPdf};
  mainWindow.reset();
  mainWindow = std::make_unique<MainWindow>(
      job,
      DesktopServices{dialogs, boxes, noPrinter, folder, files, recent, machine, importChooser});
  mainWindow->show();
  activate(mainWindow.get());
  QTemporaryFile broken(QDir::tempPath() + "/broken-XXXXXX.scb");
  ASSERT_TRUE(broken.open());
  ToolDialog* tool = openTool();
  ASSERT_NE(tool, nullptr);
  retype(control<QLineEdit>(tool, "Text3"), "8000");
  backToMainWindow();
  typeRectangle();

  struct Case {
    const char* name;
    std::function<void()> command;
  };
  const Case cases[] = {
      {"an open dialog cancelled",
       [&] {
         // The typed job is not saved: Discard, then the dialog.
         whenShown<QMessageBox>([&](QMessageBox& question) {
           whenShown<QFileDialog>([&](QFileDialog& d) {
             // A window manager may hand the activation to the other window of
             // the program when the dialog closes.
             tool->activateWindow();
             d.reject();
           });
           question.button(QMessageBox::Discard)->click();
         });
         choose("opf");
       }},
      {"a save dialog cancelled",
       [&] {
         whenShown<QFileDialog>([&](QFileDialog& d) {
           tool->activateWindow();
           d.reject();
         });
         choose("scnc");
       }},
      {"a failed open's message box",
       [&] {
         whenShown<QMessageBox>([&](QMessageBox& question) {
           whenShown<QFileDialog>([&](QFileDialog& d) {
             whenShown<QMessageBox>([&](QMessageBox& box) {
               tool->activateWindow();
               box.accept();
             });
             auto* name = d.findChild<QLineEdit*>("fileNameEdit");
             // A file on the disk that the job's file system cannot read.
             name->setText(broken.fileName());
             QTest::keyClick(name, Qt::Key_Return);
           });
           question.button(QMessageBox::Discard)->click();
         });
         choose("opf");
       }},
      {"the Save changes question cancelled",
       [&] {
         whenShown<QMessageBox>([&](QMessageBox& question) {
           tool->activateWindow();
           question.button(QMessageBox::Cancel)->click();
         });
         choose("nw");
       }},
      {"the PDF offer of a print without a printer, its save dialog cancelled",
       [&] {
         whenShown<QMessageBox>([&](QMessageBox& question) {
           whenShown<QFileDialog>([&](QFileDialog& d) {
             tool->activateWindow();
             d.reject();
           });
           question.button(QMessageBox::Save)->click();
         });
         choose("pcnc");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.command();
    EXPECT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    QTest::qWait(20);  // any activation still queued arrives
    EXPECT_TRUE(mainWindow->isActiveWindow());
    EXPECT_EQ(QApplication::focusWidget(), entryBox());
    if (QWidget* focused = QApplication::focusWidget(); focused != nullptr) {
      QTest::keyClick(focused, Qt::Key_7);
      EXPECT_EQ(control<QLineEdit>(tool, "Text3")->text(), QString("8000"));
      EXPECT_TRUE(entryBox()->toPlainText().endsWith("7"));
      QTest::keyClick(focused, Qt::Key_Backspace);
    }
  }
  EXPECT_FLOAT_EQ(job.spindleSpeed, 8000.0F);
}

/// The mouse moved over the plot to `at`, no button pressed.
void hover(QWidget* plot, QPoint at) {
  // The event is made by hand and sent straight to the plot, so the result depends neither on
  // where the real pointer is nor on waiting: the label can be read on the next line.
  QMouseEvent move(QEvent::MouseMove, QPointF(at), plot->mapToGlobal(QPointF(at)), Qt::NoButton,
                   Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(plot, &move);
}

TEST_F(MainWindowTest, TheCursorsPlaceOverThePlotStandsOnTheStatusLine) {
  auto* place = child<QLabel>("cursorPosition");
  typeRectangle();
  choose("pth");
  EXPECT_TRUE(place->text().isEmpty());
  // The top-left pixel of the 1X window, then the middle of the plot.
  hover(plotWidget(), QPoint(0, 0));
  EXPECT_EQ(place->text(), QString("X -1.0000  Y 6.0000 in"));
  hover(plotWidget(), QPoint(392, 256));
  const QString middle = place->text();
  EXPECT_TRUE(middle.startsWith("X 4.4")) << middle.toStdString();
  // A zoom redraws another window under the same place of the mouse.
  choose("zn");
  // No mouse event is sent after the zoom, so the window has to work out the place again from the
  // last position it was told.
  EXPECT_NE(place->text(), middle);
  EXPECT_FALSE(place->text().isEmpty());
  // The status line's message is left to the commands.
  EXPECT_EQ(statusLine(), QString("No overcut"));

  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(plotWidget(), &leave);
  EXPECT_TRUE(place->text().isEmpty());
  // Fills the label again after the leave event emptied it. Otherwise the check after the view
  // change would pass without proving anything.
  hover(plotWidget(), QPoint(10, 10));
  EXPECT_FALSE(place->text().isEmpty());
  choose("pf");
  EXPECT_TRUE(place->text().isEmpty());
}

TEST_F(MainWindowTest, FitShowsTheWholeJobInTheLargestZoom) {
  typeRectangle();  // 2 x 1 with the tool inside: 4X about (1, 0.5)
  choose("fit");
  EXPECT_TRUE(plotWidget()->isVisible());
  EXPECT_EQ(mainWindow->background(), kGreen);
  EXPECT_EQ(viewState().zoomFactor, 4);
  EXPECT_EQ(action("ix")->text(), QString("4X"));
  // The middle of the plot is the middle of the rectangle.
  hover(plotWidget(), QPoint(392, 256));
  EXPECT_EQ(child<QLabel>("cursorPosition")->text(), QString("X 0.9982  Y 0.5017 in"));
  // The yellow path reaches into every quarter of the picture.
  const QImage shown = plotWidget()->grab().toImage();
  int yellowLeft = 0, yellowRight = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) {
      if ((shown.pixel(x, y) & 0xFFFFFF) == 0xFFFF00)
        ++(x < shown.width() / 2 ? yellowLeft : yellowRight);
    }
  }
  EXPECT_GT(yellowLeft, 100);
  EXPECT_GT(yellowRight, 100);

  choose("zo");
  EXPECT_EQ(action("ix")->text(), QString("2X"));
  // Zooming in again comes back to the rectangle, not to the fixed 4X window.
  choose("zn");
  EXPECT_EQ(action("ix")->text(), QString("4X"));
  hover(plotWidget(), QPoint(392, 256));
  EXPECT_EQ(child<QLabel>("cursorPosition")->text(), QString("X 0.9982  Y 0.5017 in"));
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
  // A twip is 1/1440 inch, which makes 15 to a pixel at 96 pixels per inch. The values in the
  // table all divide evenly: 4935 twips, for example, are 329 pixels.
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
  // One heading row and five corners. Row 2 is the second corner: 2.0 with an offset of -0.25 puts
  // the cutter at 1.75, and 0 with 0.25 puts it at 0.25.
  ASSERT_EQ(table.size(), 6);
  EXPECT_EQ(table[0], QString("X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter"));
  EXPECT_EQ(table[2], QString("  2.0000,    .0000,   -.2500,    .2500,   1.7500,    .2500"));

  choose("cn");
  // The box shows the program of the typed job, its lines ended as a box ends them.
  EXPECT_EQ(
      programBox()->toPlainText(),
      QString::fromStdString(cncProgram(job)).replace(QLatin1String("\r\n"), QLatin1String("\n")));
  // The tool centre at the corner 2,1 lies 0.25 inside on both axes, at 1.75 and 0.75.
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

// A result view left on screen while the tool changes shows the changed job as
// soon as the operator is back, without choosing the view again.
TEST_F(MainWindowTest, AShownResultViewFollowsEveryToolChange) {
  struct Case {
    const char* name;
    const char* view;
    const char* diameter;  ///< another for each view: the tool changes every time
    std::function<QByteArray()> shown;
  };
  const Case cases[] = {
      {"Point File", "pf", "0.6", [this] { return listItems(tableList()).join('\n').toUtf8(); }},
      {"CNC Program", "cn", "0.7", [this] { return programBox()->toPlainText().toUtf8(); }},
      {"Path", "pth", "0.8",
       [this] {
         const QImage picture = plotWidget()->grab().toImage();
         return QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                           picture.sizeInBytes());
       }},
  };
  typeRectangle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    choose(c.view);
    const QByteArray before = c.shown();
    ToolDialog* dialog = openTool();
    ASSERT_NE(dialog, nullptr);
    // A new diameter, taken as the operator leaves the dialog.
    retype(control<QLineEdit>(dialog, "Text1"), c.diameter);
    backToMainWindow();
    const QByteArray otherTool = c.shown();
    EXPECT_NE(otherTool, before);
    // A side option, taken at its click.
    dialog = openTool();
    ASSERT_NE(dialog, nullptr);
    control<QRadioButton>(dialog, "Option2")->click();
    EXPECT_NE(c.shown(), otherTool);
    control<QRadioButton>(dialog, "Option1")->click();
    backToMainWindow();
    EXPECT_EQ(c.shown(), otherTool);
  }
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
  // Position 3 is the end of the first line, "0,0". Writing the text anew would send the cursor
  // back to the start, so its place shows whether the box was left alone.
  cursor.setPosition(3);
  entryBox()->setTextCursor(cursor);
  choose("ca");
  choose("ep");
  EXPECT_EQ(entryBox()->textCursor().position(), 3);

  // The same table again keeps the row the operator selected; a changed one is shown.
  choose("pf");
  // Refilling the list would lose the current row, so a kept selection means the unchanged table
  // was not written again.
  tableList()->setCurrentRow(2);
  choose("pf");
  EXPECT_EQ(tableList()->currentRow(), 2);
  choose("ep");
  // The cursor is still at position 3 from above. Without this move the new corner would be typed
  // into the first lines instead of at the end.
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
  // The open replaced the text of the box, so the cursor is moved behind the last line before the
  // operator's corner is typed.
  entryBox()->moveCursor(QTextCursor::End);
  typeLines({"4,4"});
  choose("pf");
  // Two corners from the file and one typed. A count of 2 would mean that the command still used
  // the opened text and passed over the edit.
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
  EXPECT_EQ(viewState().zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));

  const QImage shown = plotWidget()->grab().toImage();
  int lit = 0;
  for (int y = 0; y < shown.height(); ++y) {
    for (int x = 0; x < shown.width(); ++x) lit += (shown.pixel(x, y) & 0xFFFFFF) != 0 ? 1 : 0;
  }
  EXPECT_GT(lit, 0) << "the plot area shows only black";
}

TEST_F(MainWindowTest, ThePathViewAndThePointFileShowTheTabs) {
  // The rectangle cut outside with three tabs: the Path view shows them in the
  // tab colour over the tool path, the Point File lists a row for each.
  typeRectangle();
  job.offsetSide = kOffsetRight;
  auto tabPixels = [this] {
    const QImage shown = plotWidget()->grab().toImage();
    const QRgb tab = qRgb(0xFF, 0x80, 0x00);
    int count = 0;
    for (int y = 0; y < shown.height(); ++y) {
      for (int x = 0; x < shown.width(); ++x)
        count += (shown.pixel(x, y) & 0xFFFFFF) == (tab & 0xFFFFFF) ? 1 : 0;
    }
    return count;
  };
  auto tabRows = [this] {
    return listItems(tableList()).filter(QRegularExpression("^     Tab, ")).size();
  };
  choose("pth");
  EXPECT_EQ(tabPixels(), 0);
  choose("pf");
  EXPECT_EQ(tabRows(), 0);
  job.machining.tabs = 3;
  choose("pth");
  EXPECT_GT(tabPixels(), 20);
  choose("pf");
  EXPECT_EQ(tabRows(), 3);
}

TEST_F(MainWindowTest, ZoomResetOutsideThePathViewKeepsTheView) {
  choose("pf");
  choose("ix");
  // The reset must not bring the plot forward: the table stays in front, on its own background.
  EXPECT_TRUE(tableList()->isVisible());
  EXPECT_EQ(mainWindow->background(), kBrown);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
}

TEST_F(MainWindowTest, ClicksInThePlotZoomAboutTheClickedPoint) {
  typeRectangle();
  choose("pth");
  QTest::mouseClick(plotWidget(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_EQ(viewState().zoomFactor, 2);
  EXPECT_EQ(action("ix")->text(), QString("2X"));
  QTest::mouseClick(plotWidget(), Qt::MiddleButton, {}, QPoint(300, 100));
  EXPECT_EQ(viewState().zoomFactor, 2);
  QTest::mouseClick(plotWidget(), Qt::RightButton, {}, QPoint(300, 100));
  EXPECT_EQ(viewState().zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
}

/// A file dialog that, like a real one, takes the focus from the plot area and
/// hands it back when it closes; then the operator cancels.
class FocusTakingChooser : public FileChooser {
 public:
  // A function and not a pointer: the window and its plot are built again after this is set, so
  // the widget has to be looked up when the dialog is used.
  std::function<QWidget*()> plot;
  std::optional<std::string> chooseOpen(std::string_view, const FileFilters&) override {
    plot()->clearFocus();
    // Qt gives this focus reason when a window becomes active again, so the plot sees the same
    // focus event as after a real dialog.
    plot()->setFocus(Qt::ActiveWindowFocusReason);
    return std::nullopt;
  }
  std::optional<std::string> chooseSave(std::string_view, std::string_view,
                                        const FileFilters& filters) override {
    // Both dialogs behave alike: take the focus, give it back, return no path.
    return chooseOpen("", filters);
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
  ASSERT_EQ(viewState().zoomFactor, 2);
  const QImage before = plotWidget()->grab().toImage();
  choose("opf");
  choose("spf");
  EXPECT_EQ(plotWidget()->grab().toImage(), before);
}

/// A file dialog as it behaves under a window manager: it becomes the active
/// window while it is up, and the operator cancels. The main window is
/// activated again only after the command has returned.
class WindowTakingChooser : public FileChooser {
 public:
  std::optional<std::string> chooseOpen(std::string_view, const FileFilters&) override {
    QWidget dialog;
    dialog.show();
    dialog.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
    return std::nullopt;
  }
  std::optional<std::string> chooseSave(std::string_view, std::string_view,
                                        const FileFilters& filters) override {
    return chooseOpen("", filters);
  }
};

TEST_F(MainWindowTest, TheMainWindowBeingActivatedAgainDoesNotRedrawThePlot) {
  // The plot area gets the focus back with the window, after any command: the
  // operator did not move it, and a redraw would drop a click zoom's window.
  struct Case {
    const char* name;
    const char* command;  ///< the command whose dialog takes the activation; null
                          ///< for another program's window
  };
  const Case cases[] = {
      {"a cancelled Save Points File", "spf"},
      {"a cancelled Save CNC File", "scnc"},
      {"another program's window", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WindowTakingChooser dialog;
    open(files, &dialog);
    // A 3/4 circle of 200 corners, as the report had it.
    QString arc;
    for (int i = 0; i < 200; ++i) {
      const double angle = 1.5 * M_PI * i / 199;
      arc += QString("%1,%2\n").arg(2 + 1.5 * std::cos(angle)).arg(2 + 1.5 * std::sin(angle));
    }
    entryBox()->setPlainText(arc);
    choose("pth");
    QTest::mouseClick(plotWidget(), Qt::LeftButton, {}, QPoint(150, 300));
    ASSERT_EQ(viewState().zoomFactor, 2);
    ASSERT_TRUE(plotWidget()->hasFocus());
    const QImage before = plotWidget()->grab().toImage();

    if (c.command != nullptr) {
      choose(c.command);
    } else {
      QWidget other;
      other.show();
      activate(&other);
    }
    ASSERT_FALSE(mainWindow->isActiveWindow());
    activate(mainWindow.get());
    ASSERT_TRUE(plotWidget()->hasFocus());
    QCoreApplication::processEvents();
    EXPECT_EQ(plotWidget()->grab().toImage(), before);
    EXPECT_EQ(viewState().zoomFactor, 2);
  }
}

TEST_F(MainWindowTest, MoreThanTwoHundredPointsAreNamedOnTheStatusLine) {
  QString text;
  // 203 corners, three more than the job takes. The rest are dropped and the operator is told on
  // the status line, without a message box.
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
  EXPECT_EQ(viewState().zoomFactor, 1);
  EXPECT_EQ(action("ix")->text(), QString("1X"));
  EXPECT_EQ(job.pointCount, 5);
}

TEST_F(MainWindowTest, TheExportItemsWriteTheTypedJobAsADrawingAndATrueScalePicture) {
  typeRectangle();
  chooser.answer("/out/part.dxf");
  choose("edxf");
  chooser.answer("/out/part.svg");
  choose("esvg");
  EXPECT_THAT(messages.shown, IsEmpty());
  ASSERT_EQ(chooser.questions.size(), 2u);
  EXPECT_EQ(chooser.questions[0].defaultSuffix, "dxf");
  EXPECT_EQ(chooser.questions[1].defaultSuffix, "svg");
  // The export has just calculated the job from the typed text, so drawing the same job again has
  // to give the same bytes.
  EXPECT_EQ(files.files["/out/part.dxf"], dxfDrawing(job).value());
  // The window hands the command its picture writer: the 2 x 1 in rectangle
  // with the tool inside it, whole tenths of an inch beyond it.
  const std::string& svg = files.files["/out/part.svg"];
  EXPECT_THAT(svg,
              HasSubstr("<svg width=\"2.6in\" height=\"1.6in\" viewBox=\"-0.3 -1.3 2.6 1.6\""));
  EXPECT_TRUE(entryBox()->isVisible());

  // Without a path each says so and writes nothing.
  entryBox()->clear();
  // Drops the two exports above, so an empty file list at the end means that neither command wrote
  // anything.
  files.files.clear();
  for (const char* command : {"edxf", "esvg"}) {
    chooser.answer("/out/empty");
    choose(command);
  }
  EXPECT_THAT(messages.shown,
              ElementsAre(HasSubstr("no path to export"), HasSubstr("no path to export")));
  EXPECT_THAT(files.files, IsEmpty());
}

TEST_F(MainWindowTest, ACancelledFileDialogTouchesNoFile) {
  typeRectangle();
  for (const char* command : {"spf", "scnc", "sc5", "opf"}) {
    SCOPED_TRACE(command);
    chooser.cancel();
    choose(command);
  }
  // Each of the four commands got as far as its file dialog, so it was the cancel that stopped
  // them and not something earlier.
  EXPECT_EQ(chooser.questions.size(), 4u);
  EXPECT_THAT(files.writtenPaths, IsEmpty());
  EXPECT_THAT(files.readPaths, IsEmpty());
  EXPECT_THAT(messages.shown, IsEmpty());
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));
}

TEST_F(MainWindowTest, AFileThatCannotBeOpenedIsReportedAndChangesNothing) {
  typeRectangle();
  // The first line promises five corners, but the text after the first one is no number. The open
  // fails halfway, and nothing read until then may reach the entry box.
  files.files["/jobs/broken.scb"] = "5\r\n0 , 0\r\nabc\r\n";
  chooser.answer("/jobs/broken.scb");
  choose("opf");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_THAT(messages.shown[0], HasSubstr("broken.scb"));
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));
}

TEST_F(MainWindowTest, ImportDxfFileShowsTheDrawingsPartWithItsReportOnTheStatusLine) {
  const std::string square =
      "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n"
      "20\n10\n0\nCIRCLE\n10\n5\n20\n5\n40\n1\n0\nENDSEC\n0\nEOF\n";
  files.files["/drawings/plate.dxf"] = square;
  files.files["/drawings/cut.dxf"] = square.substr(0, 80);
  typeRectangle();
  chooser.answer("/drawings/cut.dxf");
  choose("importDxf");
  ASSERT_EQ(messages.shown.size(), 1u);
  EXPECT_THAT(messages.shown[0], HasSubstr("truncated"));
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_EQ(entryBox()->toPlainText(), QString("0,0\n2,0\n2,1\n0,1\n0,0\n"));

  chooser.answer("/drawings/plate.dxf");
  choose("importDxf");
  EXPECT_EQ(messages.shown.size(), 1u);
  // The whole part: the square and its hole as the job's contours, no typed corners.
  EXPECT_EQ(entryBox()->toPlainText(), QString(""));
  EXPECT_TRUE(plotWidget()->isVisible());
  EXPECT_EQ(mainWindow->background(), kGreen);
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.pointCount, 0);
  EXPECT_EQ(job.contours.size(), 2u);
  EXPECT_TRUE(statusLine().startsWith("2 closed contours.")) << statusLine().toStdString();
  // The box's copy of the emptied text is no edit: the notice stays.
  choose("zn");
  EXPECT_TRUE(statusLine().startsWith("2 closed contours.")) << statusLine().toStdString();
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
  // The failed open leaves the two corners of the file opened before it in the job.
  EXPECT_EQ(job.pointCount, 2);
}

TEST_F(MainWindowTest, StatusLineNamesTheFirstOvercutAndTheTooltipListsThemAll) {
  typeLines({"0,0", "2,0", "2,0.3", "0,0.3", "0,0"});  // a slot narrower than the tool
  choose("cn");
  EXPECT_THAT(statusLine().toStdString(),
              HasSubstr("problems: Corners 1 to 2: the tool cuts 0.2000 in into the path"));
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
        "Line 3: the tab in \"2\\x091\" is skipped: read as 21"}) {
    EXPECT_TRUE(mainWindow->statusBar()->toolTip().contains(QLatin1String(notice)))
        << mainWindow->statusBar()->toolTip().toStdString();
  }

  // A text read as typed leaves the status line as it always was.
  entryBox()->setPlainText("0,0\n2,0\n2,1\n0,1\n0,0\n");
  choose("pf");
  EXPECT_EQ(statusLine(), QString("No overcut"));
  EXPECT_TRUE(mainWindow->statusBar()->toolTip().isEmpty());
}

TEST_F(MainWindowTest, TheEntryNoticesOnTheStatusLineFollowTheTextAsItIsTyped) {
  typeLines({"0,0", "2;0", "2,1", "0;1"});
  choose("pth");
  choose("ep");
  ASSERT_TRUE(statusLine().startsWith("2 notices about the entry text: "))
      << statusLine().toStdString();
  // Undone keystroke by keystroke down to an empty box.
  while (entryBox()->document()->isUndoAvailable()) entryBox()->undo();
  ASSERT_TRUE(entryBox()->toPlainText().isEmpty());
  EXPECT_EQ(statusLine(), QString("No overcut"));
  EXPECT_TRUE(mainWindow->statusBar()->toolTip().isEmpty());
  // A notice typed is named before any command.
  typeLines({"5;5"});
  EXPECT_EQ(statusLine(),
            QString("1 notice about the entry text: Line 1: \"5;5\" is read as 0, 5   No overcut"));
  EXPECT_EQ(mainWindow->statusBar()->toolTip(), QString("Line 1: \"5;5\" is read as 0, 5"));
}

TEST_F(MainWindowTest, PrintCommandsSendTheirLinesToThePrinter) {
  typeRectangle();
  choose("ppf");
  const std::vector<std::string> table = printer.printedLines();
  // Two lines come before the table, then its heading and five corners, then four lines after it.
  // That puts the first corner at index 3.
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
  // Watches the dialog without owning it, since closing the main window destroys it and the raw
  // pointer is of no use afterwards.
  QPointer<ToolDialog> watched(dialog);
  mainWindow->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(watched.isNull());
  // The job belongs to the fixture and outlives both windows, so the committed value can still be
  // read after they are closed.
  EXPECT_FLOAT_EQ(job.toolDiameter, 0.75F);
  // By default a Qt program ends when its last visible window closes, so a window still showing
  // here would keep it running.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    SCOPED_TRACE(window->objectName().toStdString());
    EXPECT_FALSE(window->isVisible());
  }
}

// The window on a part of contours: the plate with four holes and a slot.
class ContourListWindowTest : public DesktopTest {
 protected:
  void SetUp() override {
    job = contourJob(plateWithHolesAndSlot());
    DesktopTest::SetUp();
  }

  QWidget* contourPanel() const { return child<QWidget>("contourPanel"); }
  QTableWidget* contourList() const { return child<QTableWidget>("contourList"); }
  QComboBox* cutBox() const { return child<QComboBox>("contourCut"); }

  /// Row `row` of the list as its cells show it, parted by "|".
  QString rowText(int row) const {
    QStringList cells;
    for (int column = 0; column < contourList()->columnCount(); ++column) {
      const QTableWidgetItem* item = contourList()->item(row, column);
      cells << (item != nullptr ? item->text() : QStringLiteral("(none)"));
    }
    return cells.join(QLatin1Char('|'));
  }

  void clickRow(int row) const {
    QTableWidget* list = contourList();
    const QRect cell = list->visualItemRect(list->item(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
  }
};

TEST_F(ContourListWindowTest, TheEditPointsViewListsTheContoursInPlaceOfTheEntryBox) {
  EXPECT_FALSE(entryBox()->isVisible());
  EXPECT_TRUE(contourPanel()->isVisible());
  EXPECT_TRUE(contourList()->hasFocus());
  EXPECT_EQ(child<QLabel>("Label1")->text(), QString("Contours"));
  EXPECT_EQ(mainWindow->background(), kGrey);
  ASSERT_EQ(contourList()->rowCount(), 6);
  EXPECT_EQ(rowText(0), QString("1|closed|2|25.1327 mm|inside"));
  EXPECT_EQ(rowText(1), QString("2|closed|4|91.4159 mm|inside"));
  EXPECT_EQ(rowText(5), QString("6|closed|8|311.4159 mm|outside"));
  // Nothing is picked, so there is no cut to change.
  EXPECT_FALSE(cutBox()->isEnabled());
  EXPECT_EQ(viewState().highlightedContour, 0);

  // The list goes and comes with its view, and takes the keys back with it.
  choose("pth");
  EXPECT_FALSE(contourPanel()->isVisible());
  EXPECT_FALSE(entryBox()->isVisible());
  choose("pf");
  EXPECT_FALSE(contourPanel()->isVisible());
  choose("ep");
  EXPECT_TRUE(contourPanel()->isVisible());
  EXPECT_FALSE(entryBox()->isVisible());
  EXPECT_TRUE(contourList()->hasFocus());
}

// The operator picks with the mouse or the arrow keys and chooses the cut in
// the box below with the keys; the pick stays on its contour as the list
// renumbers.
TEST_F(ContourListWindowTest, APickedRowIsHighlightedAndItsCutChangedFromTheBox) {
  clickRow(0);
  EXPECT_EQ(viewState().highlightedContour, 1);
  EXPECT_TRUE(cutBox()->isEnabled());
  EXPECT_EQ(cutBox()->currentText(), QString("inside"));
  QTest::keyClick(contourList(), Qt::Key_Down);
  EXPECT_EQ(viewState().highlightedContour, 2);
  EXPECT_EQ(contourList()->currentRow(), 1);
  QTest::keyClick(contourList(), Qt::Key_Up);
  EXPECT_EQ(viewState().highlightedContour, 1);
  EXPECT_EQ(mainWindow->windowTitle(), QString("Untitled - Vantrel"));

  // Tab goes on from the list to the cut box, whose arrow keys choose.
  QTest::keyClick(contourList(), Qt::Key_Tab);
  ASSERT_TRUE(cutBox()->hasFocus());
  QTest::keyClick(cutBox(), Qt::Key_End);
  EXPECT_EQ(cutBox()->currentText(), QString("off"));

  ASSERT_EQ(job.contourCuts.size(), 6U);
  EXPECT_EQ(job.contourCuts[1], vantrel::ContourCut::Off);
  // The hole turned off goes to the end: the slot is cut first now.
  EXPECT_EQ(rowText(0), QString("1|closed|4|91.4159 mm|inside"));
  EXPECT_EQ(rowText(5), QString("6|closed|2|25.1327 mm|off"));
  EXPECT_EQ(contourList()->currentRow(), 5);
  EXPECT_EQ(contourList()->selectedItems().size(), 5);
  EXPECT_EQ(viewState().highlightedContour, 6);
  EXPECT_EQ(cutBox()->currentText(), QString("off"));
  EXPECT_EQ(mainWindow->windowTitle(), QString("Untitled* - Vantrel"));
}

// The cut box offers a pocket: chosen for the outline, the holes and the slot
// it holds stand in it as islands, listed after it with no cut of their own.
TEST_F(ContourListWindowTest, APocketChosenFromTheBoxListsTheContoursInsideAsItsIslands) {
  clickRow(5);
  EXPECT_EQ(cutBox()->currentText(), QString("outside"));
  QTest::keyClick(contourList(), Qt::Key_Tab);
  ASSERT_TRUE(cutBox()->hasFocus());
  QTest::keyClick(cutBox(), Qt::Key_End);
  QTest::keyClick(cutBox(), Qt::Key_Up);
  EXPECT_EQ(cutBox()->currentText(), QString("pocket"));
  ASSERT_EQ(job.contourCuts.size(), 6U);
  EXPECT_EQ(job.contourCuts[0], vantrel::ContourCut::Pocket);
  EXPECT_EQ(rowText(0), QString("1|closed|8|311.4159 mm|pocket"));
  EXPECT_EQ(rowText(1), QString("2|closed|2|25.1327 mm|inside (island in 1)"));
  EXPECT_EQ(rowText(5), QString("6|closed|4|91.4159 mm|inside (island in 1)"));
  EXPECT_EQ(contourList()->currentRow(), 0);
}

TEST_F(ContourListWindowTest, NewGivesTheEntryBoxBack) {
  clickRow(2);
  choose("nw");
  EXPECT_THAT(messages.asked, IsEmpty());
  EXPECT_TRUE(entryBox()->isVisible());
  EXPECT_FALSE(contourPanel()->isVisible());
  EXPECT_EQ(child<QLabel>("Label1")->text(), QString("Enter X,Y Pairs"));
  EXPECT_EQ(contourList()->rowCount(), 0);
  EXPECT_EQ(viewState().highlightedContour, 0);
  // The typed job behaves as ever: Edit Points gives the entry box the keys.
  choose("pth");
  choose("ep");
  EXPECT_TRUE(entryBox()->hasFocus());
  EXPECT_FALSE(contourPanel()->isVisible());
}

}  // namespace
}  // namespace vantrel::testing
