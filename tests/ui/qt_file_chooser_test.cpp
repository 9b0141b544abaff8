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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

#include "ui/qt_message_box.h"
#include "when_shown.h"

namespace vantrel {
namespace {

using testing::whenShown;

class QtFileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  /// Types `name` into the dialog's file name box and presses Return.
  static void typeName(QFileDialog& dialog, const QString& name) {
    auto* box = dialog.findChild<QLineEdit*>("fileNameEdit");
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
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    shownFolder = dialog.directory().absolutePath();
    suffix = dialog.defaultSuffix();
    typeName(dialog, "part");
  });
  const auto chosen = chooser.chooseSave(dir.path().toStdString(), "scb");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("part.scb").toStdString());
  EXPECT_EQ(shownFolder, QDir(dir.path()).absolutePath());
  EXPECT_EQ(suffix, QString("scb"));
}

TEST_F(QtFileChooserTest, ANameTypedWithASuffixKeepsIt) {
  whenShown<QFileDialog>([&](QFileDialog& dialog) { typeName(dialog, "part.nc"); });
  const auto chosen = chooser.chooseSave(dir.path().toStdString(), "lnc");
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("part.nc").toStdString());
}

TEST_F(QtFileChooserTest, OpenReturnsTheChosenFile) {
  QFile file(dir.filePath("job.scb"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  whenShown<QFileDialog>([&](QFileDialog& dialog) {
    EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptOpen);
    typeName(dialog, "job.scb");
  });
  const auto chosen = chooser.chooseOpen(dir.path().toStdString());
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, dir.filePath("job.scb").toStdString());
}

TEST_F(QtFileChooserTest, CancelReturnsNothing) {
  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(chooser.chooseSave(dir.path().toStdString(), "scb").has_value());
  whenShown<QFileDialog>([](QFileDialog& dialog) { dialog.reject(); });
  EXPECT_FALSE(chooser.chooseOpen(dir.path().toStdString()).has_value());
}

TEST(QtMessageBox, ShowsThePlainTextWithOnlyAnOkButton) {
  QString text;
  QList<QAbstractButton*> buttons;
  Qt::TextFormat format = Qt::AutoText;
  whenShown<QMessageBox>([&](QMessageBox& box) {
    text = box.text();
    buttons = box.buttons();
    format = box.textFormat();
    box.button(QMessageBox::Ok)->click();
  });
  QtMessageBox messages;
  messages.show("cannot open \"/x/<y>.scb\": No such file or directory");
  EXPECT_EQ(text, QString("cannot open \"/x/<y>.scb\": No such file or directory"));
  EXPECT_EQ(buttons.size(), 1);
  EXPECT_EQ(format, Qt::PlainText);
}

}  // namespace
}  // namespace vantrel
