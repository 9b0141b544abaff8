// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QPointF>
#include <QPointer>
#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "commands/main_window_logic.h"
#include "view/raster_surface.h"

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vantrel {

class ToolDialog;
class PlotWidget;

/// The main window "Vantrel": the point entry box, the plot area, the offset
/// table and the CNC program text at their fixed places, one of them shown at a
/// time, and the menu bar that carries every command. Each command hands the
/// entry text to the command logic when the operator changed it, runs, and
/// shows what the logic's change counts say changed.
class MainWindow : public QMainWindow {
  Q_OBJECT

 public:
  /// Builds the window on `job` and runs its load step (zoom 1X, the Edit Points
  /// view); the window opens maximised when shown. `job` and the services must
  /// outlive the window.
  MainWindow(JobState& job, DesktopServices services, QWidget* parent = nullptr);
  ~MainWindow() override;

  /// Opens the points file at `path` exactly as Open Points File does after its
  /// dialog: the Path view on success, the failure's message box otherwise.
  void openPointsFile(const QString& path);

  /// The tool dialog while it is open, or null.
  ToolDialog* toolDialog() const;
  /// The background colour of the current view.
  QColor background() const;
  /// The Path view's zoom state.
  const ViewState& viewState() const { return session_.viewState(); }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void createWorkAreas();
  void createActions();
  void createMenus();
  /// Runs one command of the logic or of its job session between handing the
  /// session the entry text and showing the results.
  template <class Command>
  void run(Command command);
  /// Shows the view, and whatever changed since the counts shown last.
  void showResults();
  void showStatus();
  void showTool();
  /// New: after the question about unsaved changes, the start-up job, with the
  /// tool dialog closed as at start-up.
  void startNewJob();
  /// The Recent Files submenu for the logic's list.
  void showRecentFiles();
  /// Enter in the tool dialog: back to the main window, which commits the dialog.
  void returnFromTool();
  /// The cursor's place over the plot on the status line's right, or nothing.
  void showCursorPosition();
  /// The contour list's rows as the session lists them, the picked one selected.
  void showContourList();
  /// The cut box: the picked contour's cut, or nothing and disabled without one.
  void showPickedCut();

  JobState& job_;
  RasterSurface raster_;
  MainWindowLogic logic_;
  JobSession& session_;  ///< the logic's job session

  QPlainTextEdit* entryBox_ = nullptr;
  QLabel* entryLabel_ = nullptr;
  PlotWidget* plotWidget_ = nullptr;
  QPlainTextEdit* programBox_ = nullptr;
  QPushButton* parseButton_ = nullptr;
  QListWidget* tableList_ = nullptr;
  /// The contour list and the cut box below it, in the entry box's place for a
  /// job of contours.
  QWidget* contourPanel_ = nullptr;
  QTableWidget* contourList_ = nullptr;
  QComboBox* contourCutBox_ = nullptr;
  QLabel* cursorPosition_ = nullptr;  ///< the status line's permanent right part

  QMenu* fileMenu_ = nullptr;
  QMenu* viewMenu_ = nullptr;
  QAction* openPointsAction_ = nullptr;
  QAction* savePointsAction_ = nullptr;
  QAction* saveCncAction_ = nullptr;
  QAction* saveCompact5Action_ = nullptr;
  QAction* printPointFileAction_ = nullptr;
  QAction* printCncAction_ = nullptr;
  QAction* importDxfAction_ = nullptr;
  QAction* exportDxfAction_ = nullptr;
  QAction* exportSvgAction_ = nullptr;
  QAction* editPointsAction_ = nullptr;
  QAction* recalculateAction_ = nullptr;
  QAction* toolAction_ = nullptr;
  QAction* pathAction_ = nullptr;
  QAction* pointFileAction_ = nullptr;
  QAction* cncProgramAction_ = nullptr;
  QAction* zoomInAction_ = nullptr;
  QAction* zoomOutAction_ = nullptr;
  QAction* zoomResetAction_ = nullptr;
  QAction* newAction_ = nullptr;
  QAction* exitAction_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  QAction* zoomFitAction_ = nullptr;

  QPointer<ToolDialog> toolDialog_;
  QString toolRejection_;                 ///< what the tool dialog's last commit refused
  std::optional<QPointF> cursorPixel_;    ///< the mouse over the plot, device pixels
  ChangeCounts shown_;                    ///< the logic's change counts last shown
  bool entryEdited_ = false;              ///< the entry box changed since the logic took its text
  bool switchingView_ = false;            ///< set while controls are shown and hidden
  bool commandRunning_ = false;           ///< set from the start to the end of a command
  bool fillingEntry_ = false;             ///< set while a command's text is put into the entry box
  bool fillingContours_ = false;          ///< set while the contour list is written afresh
  std::vector<std::string> shownRecent_;  ///< the recent list the submenu shows
};

}  // namespace vantrel
