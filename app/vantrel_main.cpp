// SPDX-License-Identifier: GPL-3.0-or-later
#include <QApplication>
#include <QStringList>
#include <cstdio>
#include <cstring>

#include "job/job_state.h"
#include "platform/disk_file_system.h"
#include "ui/main_window.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_import_chooser.h"
#include "ui/qt_machine_preferences.h"
#include "ui/qt_message_box.h"
#include "ui/qt_printer.h"
#include "ui/qt_program_folder.h"
#include "ui/qt_recent_files.h"
#include "vantrel_version.h"

namespace {

constexpr const char* kUsage =
    "Usage: vantrel [FILE]\n"
    "Prepares two-axis milling jobs with cutter-radius compensation: type the corners\n"
    "of a tool path and set the tool, then see, print and save the tool-centre path,\n"
    "its G-code program and its Compact5 file.\n"
    "\n"
    "FILE is a points file (*.scb) to open at start-up.\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print this help and exit\n"
    "      --version  Print the version and exit\n";

// --help and --version answer before the window system is touched, so that they
// work without a display (a terminal over ssh, a package's build).
bool answersAtOnce(int argc, char* argv[]) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(kUsage, stdout);
      return true;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("vantrel %s\n%s\n", vantrel::kVersion, vantrel::kVersionNotice);
      return true;
    }
  }
  return false;
}

}  // namespace

// Start-up: the job gets its defaults, then the main window opens maximised.
// `vantrel FILE` then opens the points file FILE.
// Closing it (after the question about unsaved changes) ends the program.
int main(int argc, char* argv[]) {
  if (answersAtOnce(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantrel"));

  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);

  vantrel::QtFileChooser chooser;
  vantrel::QtMessageBox messages;
  vantrel::QtPrinter printer;
  vantrel::QtProgramFolder programFolder;
  vantrel::DiskFileSystem files;
  vantrel::QtRecentFiles recentFiles;
  vantrel::QtMachinePreferences machine;
  vantrel::QtImportChooser importChooser;

  vantrel::MainWindow window(
      job, {chooser, messages, printer, programFolder, files, recentFiles, machine, importChooser});
  window.show();
  // A points file named on the command line (a file manager's "Open with")
  // opens as Open Points File would open it.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) window.openPointsFile(arguments.at(1));
  return app.exec();
}
