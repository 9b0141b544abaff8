#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QString>

#include "commands/main_window_logic.h"
#include "view/raster_surface.h"

class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace vantrel {

class Form2;
class Picture1;

/// The desktop services the main window's commands use, apart from the plot
/// area, which the window owns. A test passes fakes.
struct DesktopServices {
  FileChooser& chooser;
  MessageBox& messages;
  Printer& printer;
  ProgramFolder& programFolder;
  FileSystem& files;
};

/// The main window "Vantrel": the point entry box, the plot area, the offset
/// table and the CNC program text at their fixed places, one of them shown at a
/// time, and the menu bar that carries every command. Each command copies the
/// entry text into the command logic, runs it, and shows what it left behind.
class Form1 : public QMainWindow {
  Q_OBJECT

 public:
  /// Builds the window on `job` and runs its load step (zoom 1X, the Edit Points
  /// view); the window opens maximised when shown. `job` and the services must
  /// outlive the window.
  Form1(JobState& job, DesktopServices services, QWidget* parent = nullptr);
  ~Form1() override;

  /// Opens the points file at `path` exactly as Open Points File does after its
  /// dialog: the Path view on success, the failure's message box otherwise.
  void openPointsFile(const QString& path);

  /// The tool dialog while it is open, or null.
  Form2* toolDialog() const;
  /// The background colour of the current view.
  QColor background() const;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createWorkAreas();
  void createActions();
  void createMenus();
  /// Runs one command of the logic between copying the entry text in and
  /// showing the results; `rebuildsProgram` for the commands that write Text3
  /// afresh, replacing whatever was typed into it.
  template <class Command>
  void run(Command command, bool rebuildsProgram = false);
  void showResults(const std::string& entryGiven, bool rebuildsProgram);
  void showStatus();
  void showTool();

  JobState& job_;
  RasterSurface raster_;
  MainWindowLogic logic_;

  QPlainTextEdit* text1_ = nullptr;
  QLabel* label1_ = nullptr;
  Picture1* picture1_ = nullptr;
  QPlainTextEdit* text3_ = nullptr;
  QPushButton* command1_ = nullptr;
  QListWidget* list1_ = nullptr;

  QMenu* fi_ = nullptr;
  QMenu* vi_ = nullptr;
  QAction* opf_ = nullptr;
  QAction* spf_ = nullptr;
  QAction* scnc_ = nullptr;
  QAction* sc5_ = nullptr;
  QAction* ppf_ = nullptr;
  QAction* pcnc_ = nullptr;
  QAction* ep_ = nullptr;
  QAction* ca_ = nullptr;
  QAction* tl_ = nullptr;
  QAction* pth_ = nullptr;
  QAction* pf_ = nullptr;
  QAction* cn_ = nullptr;
  QAction* zn_ = nullptr;
  QAction* zo_ = nullptr;
  QAction* ix_ = nullptr;

  QPointer<Form2> toolDialog_;
  QString toolRejection_;                ///< what the tool dialog's last commit refused
  std::vector<std::string> shownTable_;  ///< the table last put into List1
  std::string shownProgram_;             ///< the program text last put into Text3
  bool switchingView_ = false;           ///< set while controls are shown and hidden
  bool commandRunning_ = false;          ///< set from the start to the end of a command
};

}  // namespace vantrel
