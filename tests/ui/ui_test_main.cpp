// SPDX-License-Identifier: GPL-3.0-or-later
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

namespace {

// The offscreen platform has no window manager and says so for every window
// shown; those lines would bury the test output.
QtMessageHandler qtDefaultHandler = nullptr;

void quietHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith(QLatin1String("This plugin does not support"))) return;
  qtDefaultHandler(type, context, message);
}

}  // namespace

// The window tests need a QApplication for the whole run. The test list is also
// read at build time, outside ctest's environment, so the platform defaults to
// offscreen here rather than needing a display.
int main(int argc, char* argv[]) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qtDefaultHandler = qInstallMessageHandler(quietHandler);
  QApplication app(argc, argv);
  // Settings and standard folders of a scratch test profile, never the user's own.
  QStandardPaths::setTestModeEnabled(true);
  // Windows are closed and opened again by the tests; the run ends with the tests.
  QApplication::setQuitOnLastWindowClosed(false);
  ::testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
