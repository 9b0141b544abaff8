// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QString>
#include <QTest>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>

#include "support/desktop_fakes.h"
#include "ui/main_window.h"
#include "ui/plot_widget.h"
#include "ui/tool_dialog.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace vantrel::testing {

/// A main window on the start-up job with recording fakes for every service,
/// shown and active, and helpers to drive it as the operator does.
class DesktopTest : public ::testing::Test, protected DesktopFakes<> {
 protected:
  void SetUp() override { open(files); }

  /// Opens the window anew on `fileSystem` (the memory fake, or a real disk) and
  /// `fileChooser` (the fake `chooser` when null).
  void open(FileSystem& fileSystem, FileChooser* fileChooser = nullptr) {
    mainWindow.reset();
    mainWindow = std::make_unique<MainWindow>(
        job, DesktopServices{fileChooser != nullptr ? *fileChooser : chooser, messages, printer,
                             folder, fileSystem, recent, machine, importChooser});
    mainWindow->show();
    activate(mainWindow.get());
  }

  /// The main window's Path view zoom state.
  const ViewState& viewState() const { return mainWindow->viewState(); }

  void TearDown() override {
    mainWindow.reset();
    // Closed tool dialogs are deleted later; let that happen inside the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  static void activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
  }

  template <class T>
  T* child(const char* name) const {
    T* found = mainWindow->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  QPlainTextEdit* entryBox() const { return child<QPlainTextEdit>("Text1"); }
  QPlainTextEdit* programBox() const { return child<QPlainTextEdit>("Text3"); }
  QListWidget* tableList() const { return child<QListWidget>("List1"); }
  QWidget* plotWidget() const { return child<QWidget>("Picture1"); }
  QAction* action(const char* name) const { return child<QAction>(name); }

  /// Chooses a menu command as the operator does.
  void choose(const char* name) const { action(name)->trigger(); }

  /// Types `lines` into the entry box, each closed with Enter.
  void typeLines(std::initializer_list<const char*> lines) const {
    entryBox()->setFocus();
    for (const char* line : lines) {
      QTest::keyClicks(entryBox(), QLatin1String(line));
      QTest::keyClick(entryBox(), Qt::Key_Return);
    }
  }
  void typeRectangle() const { typeLines({"0,0", "2,0", "2,1", "0,1", "0,0"}); }

  QString statusLine() const { return mainWindow->statusBar()->currentMessage(); }

  /// The tool dialog opened by "Tool" and made the active window.
  ToolDialog* openTool() const {
    choose("tl");
    ToolDialog* dialog = mainWindow->toolDialog();
    EXPECT_NE(dialog, nullptr);
    if (dialog != nullptr) {
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    }
    return dialog;
  }
  template <class T>
  static T* control(ToolDialog* dialog, const char* name) {
    T* found = dialog->findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  /// Replaces a box's text as the operator does: select all, type.
  static void retype(QLineEdit* box, const char* text) {
    box->setFocus();
    box->selectAll();
    if (*text == '\0') {
      QTest::keyClick(box, Qt::Key_Delete);
    } else {
      QTest::keyClicks(box, QLatin1String(text));
    }
  }
  /// Leaves the dialog for the main window, as a click into it does.
  void backToMainWindow() const { activate(mainWindow.get()); }

  std::unique_ptr<MainWindow> mainWindow;
};

}  // namespace vantrel::testing
