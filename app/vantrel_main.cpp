#include <QApplication>
#include <QStringList>

#include "job/job_state.h"
#include "platform/disk_file_system.h"
#include "ui/main_window.h"
#include "ui/qt_file_chooser.h"
#include "ui/qt_message_box.h"
#include "ui/qt_printer.h"
#include "ui/qt_program_folder.h"

// Start-up: the job gets its defaults, then the main window opens maximised.
// `vantrel FILE` then opens the points file FILE.
// Closing it ends the program; nothing is saved on the way out.
int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Vantrel"));

  vantrel::JobState job;
  vantrel::applyStartUpDefaults(job);

  vantrel::QtFileChooser chooser;
  vantrel::QtMessageBox messages;
  vantrel::QtPrinter printer;
  vantrel::QtProgramFolder programFolder;
  vantrel::DiskFileSystem files;

  vantrel::MainWindow window(job, {chooser, messages, printer, programFolder, files});
  window.show();
  // A points file named on the command line (a file manager's "Open with")
  // opens as Open Points File would open it.
  const QStringList arguments = QApplication::arguments();
  if (arguments.size() > 1) window.openPointsFile(arguments.at(1));
  return app.exec();
}
