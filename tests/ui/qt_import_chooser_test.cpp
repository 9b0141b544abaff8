// SPDX-License-Identifier: GPL-3.0-or-later
// The question before an import: the layers as a tick list and the gap box, all
// reachable from the keyboard, and the main window given the keys back after.
#include "ui/qt_import_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_fixture.h"
#include "when_shown.h"

namespace vantrel {
namespace {

using testing::whenShown;

const std::vector<ImportLayer> kLayers{{"PART", false}, {"HOLES", false}, {"CONSTRUCTION", true}};

struct ShownList {
  std::vector<std::string> texts;
  std::vector<bool> ticked;
};

ShownList shownList(QDialog& dialog) {
  ShownList shown;
  auto* list = dialog.findChild<QListWidget*>("layerList");
  if (list == nullptr) return shown;
  for (int row = 0; row < list->count(); ++row) {
    shown.texts.push_back(list->item(row)->text().toStdString());
    shown.ticked.push_back(list->item(row)->checkState() == Qt::Checked);
  }
  return shown;
}

QPushButton* okButton(QDialog& dialog) {
  auto* buttons = dialog.findChild<QDialogButtonBox*>();
  return buttons == nullptr ? nullptr : buttons->button(QDialogButtonBox::Ok);
}

/// The widget of `dialog` that holds the keyboard focus, once the window system
/// has given the dialog the focus (on a busy machine that comes a little after
/// the dialog is shown): keys sent before would go nowhere.
QWidget* focusIn(QDialog& dialog) {
  for (int waited = 0; waited < 5000; waited += 10) {
    QWidget* focus = QApplication::focusWidget();
    if (focus != nullptr && dialog.isAncestorOf(focus)) return focus;
    QTest::qWait(10);
  }
  return &dialog;
}

class QtImportChooserTest : public ::testing::Test {
 protected:
  QtImportChooser chooser;
};

TEST_F(QtImportChooserTest, TheLayersAreListedTickedButTheHiddenOnesAndTheGapShown) {
  ShownList shown;
  QString gap;
  QString focus;
  whenShown<QDialog>([&](QDialog& dialog) {
    shown = shownList(dialog);
    gap = dialog.findChild<QLineEdit*>("gapBox")->text();
    focus = focusIn(dialog)->objectName();
    QTest::keyClick(focusIn(dialog), Qt::Key_Return);
  });
  const std::optional<ImportChoice> choice = chooser.chooseImport(kLayers, 0.01, true);
  EXPECT_EQ(shown.texts,
            (std::vector<std::string>{"PART", "HOLES", "CONSTRUCTION  (frozen or off)"}));
  EXPECT_EQ(shown.ticked, (std::vector<bool>{true, true, false}));
  EXPECT_EQ(gap, QString("0.01"));
  EXPECT_EQ(focus, QString("layerList"));
  // Return takes what is offered.
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(*choice, (ImportChoice{{"PART", "HOLES"}, 0.01}));
}

TEST_F(QtImportChooserTest, KeysTickTheLayersAndTypeTheGap) {
  whenShown<QDialog>([&](QDialog& dialog) {
    QWidget* list = focusIn(dialog);
    // Down to HOLES, untick it; down to CONSTRUCTION, tick it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    // The gap box by its caption's key, its text selected.
    QTest::keyClick(&dialog, Qt::Key_G, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), dialog.findChild<QLineEdit*>("gapBox"));
    QTest::keyClicks(QApplication::focusWidget(), "0.05");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  });
  const std::optional<ImportChoice> choice = chooser.chooseImport(kLayers, 0.0004, false);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(*choice, (ImportChoice{{"PART", "CONSTRUCTION"}, 0.05}));
}

TEST_F(QtImportChooserTest, EscapeCancels) {
  whenShown<QDialog>([&](QDialog& dialog) { QTest::keyClick(focusIn(dialog), Qt::Key_Escape); });
  EXPECT_FALSE(chooser.chooseImport(kLayers, 0.01, true).has_value());
}

TEST_F(QtImportChooserTest, OkIsOffWhileNoLayerIsTicked) {
  bool okWithNone = true;
  bool okWithOne = false;
  whenShown<QDialog>([&](QDialog& dialog) {
    QWidget* list = focusIn(dialog);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    okWithNone = okButton(dialog)->isEnabled();
    // Return with nothing ticked takes nothing.
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(dialog.isVisible());
    QTest::keyClick(list, Qt::Key_Space);
    okWithOne = okButton(dialog)->isEnabled();
    QTest::keyClick(list, Qt::Key_Return);
  });
  const std::optional<ImportChoice> choice = chooser.chooseImport(kLayers, 0.01, true);
  EXPECT_FALSE(okWithNone);
  EXPECT_TRUE(okWithOne);
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(choice->layers, std::vector<std::string>{"HOLES"});
}

TEST_F(QtImportChooserTest, AGapThatIsNoGapIsNamedAndKeptUntilMended) {
  QString message;
  QString kept;
  bool open = false;
  whenShown<QDialog>([&](QDialog& dialog) {
    // One layer: no list, the gap box has the focus, its text selected.
    EXPECT_EQ(dialog.findChild<QListWidget*>("layerList"), nullptr);
    auto* box = dialog.findChild<QLineEdit*>("gapBox");
    EXPECT_EQ(focusIn(dialog), box);
    QTest::keyClicks(box, "-1");
    QTest::keyClick(box, Qt::Key_Return);
    open = dialog.isVisible();
    message = dialog.findChild<QLabel*>("gapMessage")->text();
    kept = box->text();
    // The text is selected again: typing replaces it.
    QTest::keyClicks(box, "0.2");
    QTest::keyClick(box, Qt::Key_Return);
  });
  const std::optional<ImportChoice> choice = chooser.chooseImport({}, 0.01, true);
  EXPECT_TRUE(open);
  EXPECT_EQ(message, QString("The gap -1 is negative."));
  EXPECT_EQ(kept, QString("-1"));
  ASSERT_TRUE(choice.has_value());
  EXPECT_EQ(*choice, (ImportChoice{{}, 0.2}));
}

// Import DXF File through the real question: the layers chosen are read, and the
// keys typed after it go to the main window even when the activation went to
// the tool dialog as the question closed.
class ImportQuestionTest : public testing::DesktopTest {};

TEST_F(ImportQuestionTest, TheLayersChosenAreImportedAndTheMainWindowKeepsTheKeys) {
  QtImportChooser question;
  mainWindow.reset();
  mainWindow = std::make_unique<MainWindow>(
      job, DesktopServices{chooser, messages, printer, folder, files, recent, machine, question});
  mainWindow->show();
  activate(mainWindow.get());
  files.files["/drawings/plate.dxf"] =
      "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLWPOLYLINE\n8\nPART\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n"
      "20\n10\n0\nCIRCLE\n8\nHOLES\n10\n5\n20\n5\n40\n1\n0\nENDSEC\n0\nEOF\n";
  ToolDialog* tool = openTool();
  ASSERT_NE(tool, nullptr);
  backToMainWindow();

  const auto importWith = [&](const std::function<void(QDialog&)>& answer) {
    whenShown<QDialog>([&, answer](QDialog& dialog) {
      tool->activateWindow();
      answer(dialog);
    });
    chooser.answer("/drawings/plate.dxf");
    choose("importDxf");
    EXPECT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()));
    QTest::qWait(20);  // any activation still queued arrives
    EXPECT_TRUE(mainWindow->isActiveWindow());
  };

  // Cancelled: nothing imported.
  importWith([](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_TRUE(job.contours.empty());
  EXPECT_TRUE(entryBox()->isVisible());

  // HOLES unticked: the square alone.
  importWith([](QDialog& dialog) {
    QWidget* list = dialog.findChild<QListWidget*>("layerList");
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Space);
    QTest::keyClick(list, Qt::Key_Return);
  });
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  ASSERT_EQ(job.contours.size(), 1u);
  EXPECT_EQ(job.contours[0].segments.size(), 4u);
  EXPECT_TRUE(plotWidget()->isVisible());
  EXPECT_TRUE(statusLine().startsWith("1 closed contour.")) << statusLine().toStdString();
}

}  // namespace
}  // namespace vantrel
