// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/qt_file_chooser.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/qt_machine_preferences.h"
#include "ui/qt_message_box.h"
#include "ui/qt_recent_files.h"
#include "when_shown.h"

namespace vantrel {
namespace {

using testing::whenShown;

// Each entry pairs a label with its patterns. The dialog shows them as one line, such as "Points
// files (*.scb)", and starts on the first entry, so the order matters.
const FileFilters kPoints{{"Points files", {"*.scb"}}, {"All files", {"*"}}};

// Gives each test its own temporary folder and a chooser. A choose call returns only once its
// dialog has closed, so a test first hands whenShown a handler that drives the dialog, then makes
// the call. The handler copies what it sees into locals captured by reference, and the test checks
// them after the call returns.
class QtFileChooserTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without a usable
  // folder.
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  /// Types `name` into the dialog's file name box and presses Return.
  static void typeName(QFileDialog& dialog, const QString& name) {
    // This is the object name of the line edit inside Qt's own file dialog. A native dialog has no
    // such child widget, which is why the fixture's chooser is built with DontUseNativeDialog.
    auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
    // ASSERT macros return from the enclosing function, which must therefore return void. Here
    // that leaves only this helper, before the null box is used.
    ASSERT_NE(box, nullptr);
    box->setText(name);
    QTest::keyClick(box, Qt::Key_Return);
  }

  QTemporaryDir dir;
  QtFileChooser chooser{QFileDialog::DontUseNativeDialog};
};

TEST_F(QtFileChooserTest, SaveStartsInTheFolderGivenAndAddsTheSuffix) {
  QString shownFolder;
  QString suffix;
  // The dialog's state is read before typeName, because the Return key press there closes the
  // dialog.
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    shownFolder = dialog.directory().absolutePath();
    suffix = dialog.defaultSuffix();
    typeName(dialog, "part");
  });
  const auto chosen = chooser.chooseSave(dir.path().toStdString(), "scb", kPoints);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("part.scb").toStdString());
  EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
  EXPECT_EQ(suffix, QString("scb"));
}

TEST_F(QtFileChooserTest, ANameTypedWithASuffixKeepsIt) {
  // The name already ends in ".nc", so the default suffix "lnc" is not appended: the result is
  // part.nc, not part.nc.lnc. The call also passes an empty filter list.
  whenShown<QFileDialog>([&](QFileDialog& dialog) { typeName(dialog, "part.nc"); });
  const auto chosen = chooser.chooseSave(dir.path().toStdString(), "lnc", {});
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("part.nc").toStdString());
}

TEST_F(QtFileChooserTest, OpenReturnsTheChosenFile) {
  // An empty file is enough, since the chooser hands back a path and the test never looks at the
  // contents.
  QFile file(dir.filePath("job.scb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    typeName(dialog, "job.scb");
  });
  const auto chosen = chooser.chooseOpen(dir.path().toStdString(), kPoints);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("job.scb").toStdString());
}

TEST_F(QtFileChooserTest, TheFileTypesAreOfferedFirstOneChosen) {
  const FileFilters program{{"CNC programs", {"*.nc", "*.ngc", "*.tap", "*.scb"}},
                            {"All files", {"*"}}};
  // None of these is called part.nc, so the save below meets no existing file and needs no
  // overwrite question answered.
  for (const char* name : {"job.scb", "old.nc", "notes.txt"}) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QStringList offered;
  QString selected;
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    offered = dialog.nameFilters();
    selected = dialog.selectedNameFilter();
    typeName(dialog, "part");
  });
  const auto chosen = chooser.chooseSave(dir.path().toStdString(), "nc", program);
  ASSERT_TRUE(chosen.has_value());
  // The added suffix comes from the "nc" argument; the selected filter lists four patterns.
  EXPECT_EQ(*chosen, dir.filePath("part.nc").toStdString());
  EXPECT_EQ(offered, QStringList({"CNC programs (*.nc *.ngc *.tap *.scb)", "All files (*)"}));
  EXPECT_EQ(selected, QString("CNC programs (*.nc *.ngc *.tap *.scb)"));
}

TEST_F(QtFileChooserTest, CancelReturnsNothing) {
  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(chooser.chooseSave(dir.path().toStdString(), "scb", kPoints).has_value());
  // Each dialog gets its own handler, set up just before the call that opens it.
  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(chooser.chooseOpen(dir.path().toStdString(), kPoints).has_value());
}

TEST(QtMessageBox, ShowsThePlainTextWithOnlyAnOkButton) {
  QString text;
  QList<QAbstractButton*> buttons;
  // Starts at a value other than the expected one, so the check passes only if the handler ran and
  // found PlainText.
  Qt::TextFormat format = Qt::AutoText;
  whenShown<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    buttons = box.buttons();
    format = box.textFormat();
    box.button(QMessageBox::Ok)->click();
  });
  QtMessageBox messages;
  // As rich text, "<y>" would be taken for a tag and vanish from the screen. text() returns the
  // string as it was set either way, so the format check is the one that guards this.
  messages.show("cannot open \"/x/<y>.scb\": No such file or directory");
  EXPECT_EQ(text, QString("cannot open \"/x/<y>.scb\": No such file or directory"));
  EXPECT_EQ(buttons.size(), 1);
  EXPECT_EQ(format, Qt::PlainText);
}

// Each button answers as its name says; Escape answers the harmless one.
TEST(QtMessageBox, AQuestionReturnsTheButtonPressed) {
  struct Case {
    const char* name;
    Buttons buttons;
    QMessageBox::StandardButton pressed;  ///< NoButton: Escape
    Choice expected;
  };
  const Case cases[] = {
      {"Save", Buttons::SaveDiscardCancel, QMessageBox::Save, Choice::Save},
      {"Discard", Buttons::SaveDiscardCancel, QMessageBox::Discard, Choice::Discard},
      {"Cancel", Buttons::SaveDiscardCancel, QMessageBox::Cancel, Choice::Cancel},
      {"Escape on Save changes", Buttons::SaveDiscardCancel, QMessageBox::NoButton, Choice::Cancel},
      {"Yes", Buttons::YesNo, QMessageBox::Yes, Choice::Yes},
      {"No", Buttons::YesNo, QMessageBox::No, Choice::No},
      {"Escape on Save anyway", Buttons::YesNo, QMessageBox::NoButton, Choice::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QString text;
    int buttons = 0;
    whenShown<QMessageBox>([&](QMessageBox& box) {
      text = box.text();
      buttons = static_cast<int>(box.buttons().size());
      if (c.pressed == QMessageBox::NoButton) {
        QTest::keyClick(&box, Qt::Key_Escape);
      } else {
        // button() returns null for a button the box lacks, so each row must pair its pressed
        // button with a set that contains it.
        box.button(c.pressed)->click();
      }
    });
    QtMessageBox messages;
    EXPECT_EQ(messages.ask("Save changes to <part>.scb?", c.buttons), c.expected);
    EXPECT_EQ(text, QString("Save changes to <part>.scb?"));
    EXPECT_EQ(buttons, c.buttons == Buttons::YesNo ? 2 : 3);
  }
}

// Return answers the default button: Save to "Save changes", but No to "Save
// anyway?", so a hasty Return never writes a program that cuts into the part.
TEST(QtMessageBox, ReturnAnswersTheDefaultButton) {
  struct Case {
    const char* name;
    Buttons buttons;
    QMessageBox::StandardButton defaultButton;
    Choice expected;
  };
  const Case cases[] = {
      {"Save changes", Buttons::SaveDiscardCancel, QMessageBox::Save, Choice::Save},
      {"Save anyway", Buttons::YesNo, QMessageBox::No, Choice::No},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both pointers are only compared after the box has closed, not dereferenced, because the
    // buttons belong to the box.
    QAbstractButton* defaultButton = nullptr;
    QAbstractButton* expectedButton = nullptr;
    whenShown<QMessageBox>([&](QMessageBox& box) {
      defaultButton = box.defaultButton();
      expectedButton = box.button(c.defaultButton);
      QTest::keyClick(&box, Qt::Key_Return);
    });
    QtMessageBox messages;
    EXPECT_EQ(
        messages.ask("3 problems: corner 2 cuts 0.0100 into the path. Save anyway?", c.buttons),
        c.expected);
    // Without this check, two null pointers would compare equal below and a missing default button
    // would pass.
    EXPECT_NE(expectedButton, nullptr);
    EXPECT_EQ(defaultButton, expectedButton);
  }
}

TEST(QtRecentFiles, TheListComesBackFromItsSettingsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("settings.ini");
  // Loading before anything was stored gives an empty list. A new object is made for every store
  // and load, so no list kept in a member can make the test pass.
  EXPECT_TRUE(QtRecentFiles(file).load().empty());
  // The paths cover what an INI string list could mangle: spaces, a comma, which separates list
  // items in that format, and non-ASCII letters given as UTF-8 bytes.
  const std::vector<std::string> paths{"/jobs/b.scb", "/jobs/a part, with a comma.scb",
                                       "/jobs/\xc3\xa9t\xc3\xa9.scb"};
  QtRecentFiles(file).store(paths);
  EXPECT_EQ(QtRecentFiles(file).load(), paths);
  // Storing an empty list must replace the three saved paths, not leave them in place.
  QtRecentFiles(file).store({});
  EXPECT_TRUE(QtRecentFiles(file).load().empty());
}

TEST(QtMachinePreferences, TheControllerComesBackFromItsSettingsFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("settings.ini");
  // With no settings file yet, the controller reads as Classic.
  EXPECT_EQ(QtMachinePreferences(file).controller(), ControllerProfile::Classic);
  // Classic comes last so that it has to overwrite a stored LinuxCnc; tried first, it would match
  // the default even if nothing had been saved.
  for (const ControllerProfile controller :
       {ControllerProfile::Grbl, ControllerProfile::LinuxCnc, ControllerProfile::Classic}) {
    QtMachinePreferences(file).storeController(controller);
    EXPECT_EQ(QtMachinePreferences(file).controller(), controller);
  }
  // A word no controller has, written by hand or by a later version, reads as classic.
  QSettings(file, QSettings::IniFormat).setValue(QStringLiteral("controller"), "fanuc");
  // The temporary QSettings above is destroyed at the end of its statement, which writes the value
  // out before this read.
  EXPECT_EQ(QtMachinePreferences(file).controller(), ControllerProfile::Classic);
}

}  // namespace
}  // namespace vantrel
