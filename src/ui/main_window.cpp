// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/main_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QVBoxLayout>
#include <functional>
#include <type_traits>

#include "svg/svg_drawing.h"
#include "ui/plot_widget.h"
#include "ui/tool_dialog.h"

namespace vantrel {
namespace {

// The text boxes and the table use 14.25 points, a size that the window's
// layout was made for.
constexpr double kWorkAreaFontPoints = 14.25;

// The restored client area; controls lie at fixed places in it (twips / 15).
constexpr int kClientWidth = 441;
constexpr int kClientHeight = 345;

QFont workAreaFont(const char* family) {
  QFont font{QLatin1String(family)};
  font.setPointSizeF(kWorkAreaFontPoints);
  font.setStyleHint(QFont::AnyStyle);
  return font;
}

QColor fromColour(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

/// The entry box's text as the job reads it: every line the operator closed
/// with Enter ends with CR LF, as in a multi-line box of the platform's own.
std::string entryTextOf(const QPlainTextEdit& box) {
  QString text = box.toPlainText();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  return text.toStdString();
}

/// CR LF line ends as the text boxes hold them.
QString boxText(const std::string& text) {
  QString shown = QString::fromStdString(text);
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  return shown;
}

/// The point entry box. Tab and Shift+Tab are focus keys in it, as in the rest
/// of the window: the toolkit moves the focus on when another control is shown,
/// and hands the key to the box only when none is (the Edit Points view shows
/// the box alone), where the key is dropped rather than typed as a tab
/// character, which is no part of any point.
class EntryBox : public QPlainTextEdit {
 public:
  using QPlainTextEdit::QPlainTextEdit;

 protected:
  void keyPressEvent(QKeyEvent* event) override {
    const bool focusKey = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (focusKey && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
      event->accept();
      return;
    }
    QPlainTextEdit::keyPressEvent(event);
  }
};

}  // namespace

MainWindow::MainWindow(JobState& job, DesktopServices services, QWidget* parent)
    : QMainWindow(parent), job_(job), logic_(job, services, raster_), session_(logic_.session()) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QString::fromStdString(session_.windowTitle()));
  logic_.setSvgEncoder(svgDrawing);
  createWorkAreas();
  createActions();
  createMenus();
  cursorPosition_ = new QLabel(this);
  cursorPosition_->setObjectName(QStringLiteral("cursorPosition"));
  statusBar()->addPermanentWidget(cursorPosition_);
  resize(kClientWidth,
         kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  setWindowState(Qt::WindowMaximized);

  showRecentFiles();

  // The load step, before the window is first drawn.
  session_.load();
  showResults();
  if (session_.listsContours()) contourList_->setFocus();
}

MainWindow::~MainWindow() { delete toolDialog_.data(); }

void MainWindow::createWorkAreas() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  // Created in the tab order: the entry box first, so it has the focus at start.
  entryBox_ = new EntryBox(client);
  entryBox_->setObjectName(QStringLiteral("Text1"));
  entryBox_->setGeometry(24, 32, 329, 473);
  entryBox_->setFont(workAreaFont("Arial"));
  entryBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control, as in the platform's own text boxes.
  entryBox_->setTabChangesFocus(true);

  // A job of contours is listed in the entry box's place: a row per contour, the
  // cut of the one picked chosen in the box below.
  contourPanel_ = new QWidget(client);
  contourPanel_->setObjectName(QStringLiteral("contourPanel"));
  contourPanel_->setGeometry(24, 32, 713, 473);
  auto* panelLayout = new QVBoxLayout(contourPanel_);
  panelLayout->setContentsMargins(0, 0, 0, 0);
  contourList_ = new QTableWidget(0, 5, contourPanel_);
  contourList_->setObjectName(QStringLiteral("contourList"));
  contourList_->setFont(workAreaFont("Arial"));
  contourList_->setHorizontalHeaderLabels({QStringLiteral("Contour"), QStringLiteral("Shape"),
                                           QStringLiteral("Segments"), QStringLiteral("Length"),
                                           QStringLiteral("Cut")});
  contourList_->horizontalHeader()->setStretchLastSection(true);
  contourList_->verticalHeader()->hide();
  contourList_->setSelectionBehavior(QAbstractItemView::SelectRows);
  contourList_->setSelectionMode(QAbstractItemView::SingleSelection);
  contourList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // The arrow keys go from row to row; Tab goes on to the cut box.
  contourList_->setTabKeyNavigation(false);
  panelLayout->addWidget(contourList_);
  auto* cutLine = new QHBoxLayout;
  auto* cutLabel = new QLabel(QStringLiteral("Cut:"), contourPanel_);
  contourCutBox_ = new QComboBox(contourPanel_);
  contourCutBox_->setObjectName(QStringLiteral("contourCut"));
  for (const ContourCutWord& choice : kContourCutWords) {
    contourCutBox_->addItem(
        QString::fromLatin1(choice.word.data(), static_cast<qsizetype>(choice.word.size())));
  }
  cutLabel->setBuddy(contourCutBox_);
  cutLine->addWidget(cutLabel);
  cutLine->addWidget(contourCutBox_);
  cutLine->addStretch();
  panelLayout->addLayout(cutLine);
  contourPanel_->hide();

  entryLabel_ = new QLabel(QStringLiteral("Enter X,Y Pairs"), client);
  entryLabel_->setObjectName(QStringLiteral("Label1"));
  entryLabel_->setGeometry(32, 8, 177, 17);

  plotWidget_ = new PlotWidget(raster_, client);
  plotWidget_->setGeometry(0, 0, kPlotPixelWidth, kPlotPixelHeight);

  programBox_ = new QPlainTextEdit(QStringLiteral("Text3"), client);
  programBox_->setObjectName(QStringLiteral("Text3"));
  programBox_->setGeometry(16, 32, 425, 321);
  programBox_->setFont(workAreaFont("Arial"));
  programBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  programBox_->setTabChangesFocus(true);
  // Every command writes the program afresh, so typing there would only look
  // like an edit; the text can still be selected and copied.
  programBox_->setReadOnly(true);
  programBox_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

  parseButton_ = new QPushButton(QStringLiteral("Command1"), client);
  parseButton_->setObjectName(QStringLiteral("Command1"));
  parseButton_->setGeometry(696, 48, 57, 25);
  parseButton_->hide();

  tableList_ = new QListWidget(client);
  tableList_->setObjectName(QStringLiteral("List1"));
  tableList_->setGeometry(24, 24, 713, 466);
  tableList_->setFont(workAreaFont("Courier New"));
  tableList_->setEditTriggers(QAbstractItemView::NoEditTriggers);

  setTabOrder(entryBox_, contourList_);
  setTabOrder(contourList_, contourCutBox_);
  setTabOrder(contourCutBox_, plotWidget_);
  setTabOrder(plotWidget_, programBox_);
  setTabOrder(programBox_, parseButton_);
  setTabOrder(parseButton_, tableList_);
  // The plot area lies over the label; the table too, where they touch.
  plotWidget_->raise();
  tableList_->raise();
  entryBox_->setFocus();

  connect(entryBox_->document(), &QTextDocument::contentsChanged, this, [this] {
    entryEdited_ = true;
    if (fillingEntry_) return;
    // The title marks the unsaved change at the first keystroke, and the notices
    // about the entry text follow the text as it changes.
    session_.entryTyped(entryTextOf(*entryBox_));
    setWindowTitle(QString::fromStdString(session_.windowTitle()));
    if (session_.changes().status != shown_.status) {
      showStatus();
      shown_.status = session_.changes().status;
    }
  });
  // The selected row is the pick; the row the keyboard focus merely rests on is
  // not (the list puts it on the first row as it takes the focus).
  connect(contourList_, &QTableWidget::itemSelectionChanged, this, [this] {
    if (fillingContours_) return;
    const QModelIndexList rows = contourList_->selectionModel()->selectedRows();
    const int number = rows.isEmpty() ? 0 : rows.front().row() + 1;
    if (number == session_.selectedContour()) return;
    run([number](JobSession& session) { session.selectContour(number); });
  });
  connect(contourCutBox_, &QComboBox::activated, this, [this](int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= kContourCutWords.size()) return;
    const ContourCut cut = kContourCutWords[static_cast<std::size_t>(index)].cut;
    run([cut](JobSession& session) { session.setContourCut(session.selectedContour(), cut); });
  });
  connect(parseButton_, &QPushButton::clicked, this, [this] { run(&JobSession::parseEntry); });
  connect(plotWidget_, &PlotWidget::mousePressed, this,
          [this](PlotButton button, float x, float y) {
            run([&](JobSession& session) { session.plotMouseDown(button, x, y); });
          });
  connect(plotWidget_, &PlotWidget::mouseMoved, this, [this](QPointF at) {
    cursorPixel_ = at;
    showCursorPosition();
  });
  connect(plotWidget_, &PlotWidget::mouseLeft, this, [this] {
    cursorPixel_.reset();
    showCursorPosition();
  });
  connect(plotWidget_, &PlotWidget::focusGained, this, [this] {
    // Hiding the entry box hands its focus on to the plot area: a view switch,
    // not the operator, moved it.
    if (!switchingView_) run(&JobSession::plotFocusGained);
  });
}

void MainWindow::createActions() {
  auto action = [this](QAction*& slot, const char* name, const char* caption, auto command) {
    slot = new QAction(QLatin1String(caption), this);
    slot->setObjectName(QLatin1String(name));
    connect(slot, &QAction::triggered, this, [this, command] { run(command); });
  };
  using L = MainWindowLogic;
  action(openPointsAction_, "opf", "Open Points File", [](L& l) { l.openPointsFile(); });
  action(savePointsAction_, "spf", "Save Points File", [](L& l) { l.savePointsFile(); });
  action(saveCncAction_, "scnc", "Save CNC File", [](L& l) { l.saveCncFile(); });
  action(saveCompact5Action_, "sc5", "Save Compact5 File", [](L& l) { l.saveCompact5File(); });
  action(printPointFileAction_, "ppf", "Print Point File", &L::printPointFile);
  action(printCncAction_, "pcnc", "Print CNC Program", &L::printCncProgram);
  action(importDxfAction_, "importDxf", "Import DXF File", [](L& l) { l.importDxfFile(); });
  action(exportDxfAction_, "edxf", "Export DXF File", [](L& l) { l.exportDxfFile(); });
  action(exportSvgAction_, "esvg", "Export SVG File", [](L& l) { l.exportSvgFile(); });
  action(editPointsAction_, "ep", "Edit Points", &JobSession::showEditPoints);
  action(recalculateAction_, "ca", "Calculate ", &JobSession::recalculate);
  recalculateAction_->setVisible(false);
  toolAction_ = new QAction(QStringLiteral("Tool"), this);
  toolAction_->setObjectName(QStringLiteral("tl"));
  connect(toolAction_, &QAction::triggered, this, &MainWindow::showTool);
  action(pathAction_, "pth", "Path", &JobSession::showPath);
  action(pointFileAction_, "pf", "Point File", &JobSession::showPointFile);
  action(cncProgramAction_, "cn", "CNC Program", &JobSession::showCncProgram);
  action(zoomInAction_, "zn", "Zooomm in", &JobSession::zoomIn);
  action(zoomOutAction_, "zo", "Zooomm out", &JobSession::zoomOut);
  action(zoomResetAction_, "ix", "1x", &JobSession::zoomReset);
  action(zoomFitAction_, "fit", "Fit", &JobSession::zoomFit);

  // The platform's keys for the file commands a desktop program has.
  openPointsAction_->setShortcut(QKeySequence::Open);
  savePointsAction_->setShortcut(QKeySequence::Save);
  printCncAction_->setShortcut(QKeySequence::Print);
  // The entry box takes the keyboard focus with its view, so typing goes on there.
  connect(editPointsAction_, &QAction::triggered, this, [this] {
    if (session_.listsContours()) {
      contourList_->setFocus();
    } else {
      entryBox_->setFocus();
    }
  });
  newAction_ = new QAction(QStringLiteral("New"), this);
  newAction_->setObjectName(QStringLiteral("nw"));
  newAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
  connect(newAction_, &QAction::triggered, this, &MainWindow::startNewJob);
  exitAction_ = new QAction(QStringLiteral("Exit"), this);
  exitAction_->setObjectName(QStringLiteral("ext"));
  exitAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
  connect(exitAction_, &QAction::triggered, this, &QWidget::close);
}

void MainWindow::createMenus() {
  // The two menus open with Alt and their underlined letter; the commands on the
  // menu bar carry no access key, so no Alt letter runs a command by itself.
  fileMenu_ = new QMenu(QStringLiteral("&File"), this);
  fileMenu_->setObjectName(QStringLiteral("fi"));
  fileMenu_->addActions({openPointsAction_, savePointsAction_, saveCncAction_, saveCompact5Action_,
                         printPointFileAction_, printCncAction_});
  fileMenu_->addSeparator();
  fileMenu_->addAction(importDxfAction_);
  fileMenu_->addActions({exportDxfAction_, exportSvgAction_});
  fileMenu_->addSeparator();
  fileMenu_->addAction(newAction_);
  recentMenu_ = fileMenu_->addMenu(QStringLiteral("Recent Files"));
  recentMenu_->setObjectName(QStringLiteral("rf"));
  fileMenu_->addSeparator();
  fileMenu_->addAction(exitAction_);
  viewMenu_ = new QMenu(QStringLiteral("&View"), this);
  viewMenu_->setObjectName(QStringLiteral("vi"));
  viewMenu_->addActions({pathAction_, pointFileAction_, cncProgramAction_});
  viewMenu_->addAction(zoomFitAction_);

  QMenuBar* bar = menuBar();
  bar->addMenu(fileMenu_);
  bar->addAction(editPointsAction_);
  bar->addAction(recalculateAction_);
  bar->addAction(toolAction_);
  bar->addMenu(viewMenu_);
  bar->addAction(zoomInAction_);
  bar->addAction(zoomOutAction_);
  bar->addAction(zoomResetAction_);

  // F10 reaches the menu bar: it opens the first menu, from which the arrow keys
  // go on over every menu and command, Enter chooses and Esc gives the keys back.
  auto* menuKey = new QShortcut(QKeySequence(Qt::Key_F10), this);
  menuKey->setObjectName(QStringLiteral("menuKey"));
  connect(menuKey, &QShortcut::activated, this, [this, bar] {
    // Only in the menu bar's keyboard mode do the arrow keys go on past a
    // command standing on the bar itself (Edit Points, Tool), and does Esc give
    // the keys back; a menu merely opened drops them at the first such command.
    // The bar enters that mode on a tap of Alt alone, which it watches for on
    // this window, and offers no other way in: F10 hands it the same tap, unless
    // the bar has the keys already. Each key event carries the modifiers held
    // before it, as the platform's do: none before Alt goes down, Alt before it
    // comes up.
    if (!bar->hasFocus()) {
      QKeyEvent altDown(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
      QCoreApplication::sendEvent(this, &altDown);
      QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
      QCoreApplication::sendEvent(this, &altUp);
    }
    bar->setActiveAction(fileMenu_->menuAction());
  });
}

template <class Command>
void MainWindow::run(Command command) {
  // A file dialog or message box of a running command hands the focus back to
  // the plot area when it closes, from inside the command: that is no command
  // of the operator's, and a redraw in the middle of another would be wrong.
  if (commandRunning_) return;
  commandRunning_ = true;
  if (entryEdited_) {
    session_.setEntryText(entryTextOf(*entryBox_));
    entryEdited_ = false;
  }
  // A command of the job session runs on the session the logic holds.
  if constexpr (std::is_invocable_v<Command&, JobSession&>) {
    std::invoke(command, session_);
  } else {
    std::invoke(command, logic_);
  }
  showResults();
  commandRunning_ = false;
}

void MainWindow::openPointsFile(const QString& path) {
  const std::string file = path.toStdString();
  run([&file](MainWindowLogic& logic) { logic.openNamedPointsFile(file); });
}

void MainWindow::showResults() {
  const ViewLayout layout = viewLayout(session_.view());
  switchingView_ = true;
  zoomInAction_->setVisible(layout.zoomCommandsVisible);
  zoomOutAction_->setVisible(layout.zoomCommandsVisible);
  plotWidget_->setVisible(layout.plotVisible);
  // Shown before the entry box hides, so that the focus the box gives up goes to
  // the list that takes its place.
  const bool listsContours = session_.listsContours();
  contourPanel_->setVisible(layout.entryVisible && listsContours);
  entryBox_->setVisible(layout.entryVisible && !listsContours);
  tableList_->setVisible(layout.tableVisible);
  programBox_->setVisible(layout.programVisible);
  switchingView_ = false;

  entryLabel_->setText(listsContours ? QStringLiteral("Contours")
                                     : QStringLiteral("Enter X,Y Pairs"));

  QWidget* client = centralWidget();
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, fromColour(layout.background));
  client->setPalette(palette);

  const ChangeCounts& now = session_.changes();
  if (now.table != shown_.table) {
    tableList_->clear();
    for (const std::string& line : session_.tableLines())
      tableList_->addItem(QString::fromStdString(line));
  }
  if (now.contourList != shown_.contourList) showContourList();
  showPickedCut();
  // A program written afresh replaces whatever was typed into the box.
  if (now.program != shown_.program) programBox_->setPlainText(boxText(session_.programText()));
  // Only a command that replaced the entry text (Open Points File) writes it
  // back; otherwise the box keeps exactly what the operator typed.
  if (now.entryText != shown_.entryText) {
    fillingEntry_ = true;
    entryBox_->setPlainText(boxText(session_.entryText()));
    fillingEntry_ = false;
  }
  // A tool dialog left on screen shows the job just opened, not the one before,
  // and so its next commit takes back the job's own settings. What its last
  // commit refused was about the job before.
  if (now.settings != shown_.settings) {
    toolRejection_.clear();
    if (toolDialog_) toolDialog_->showJob();
  }
  setWindowTitle(QString::fromStdString(session_.windowTitle()));
  if (logic_.recentFiles() != shownRecent_) showRecentFiles();
  zoomResetAction_->setText(QString::fromStdString(session_.zoomCaption()));
  if (now.plot != shown_.plot) plotWidget_->update();
  if (now.status != shown_.status) showStatus();
  // After a zoom the same mouse position is another place of the drawing.
  if (!layout.plotVisible) cursorPixel_.reset();
  showCursorPosition();
  shown_ = now;
}

void MainWindow::showContourList() {
  fillingContours_ = true;
  const std::vector<ContourRow>& rows = session_.contourRows();
  contourList_->clearContents();
  contourList_->setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const ContourRow& row = rows[static_cast<std::size_t>(r)];
    const std::string* texts[] = {&row.numberText, &row.shapeText, &row.segmentsText,
                                  &row.lengthText, &row.cutText};
    for (int column = 0; column < 5; ++column) {
      contourList_->setItem(r, column,
                            new QTableWidgetItem(QString::fromStdString(*texts[column])));
    }
  }
  // Wide enough for every length and cut word (the header measures at most its
  // first thousand rows, so a part of many contours fills quickly).
  contourList_->resizeColumnsToContents();
  fillingContours_ = false;
}

void MainWindow::showPickedCut() {
  const std::vector<ContourRow>& rows = session_.contourRows();
  const int picked = session_.selectedContour();
  const QModelIndexList selected = contourList_->selectionModel()->selectedRows();
  const int selectedRow = selected.isEmpty() ? -1 : selected.front().row();
  if (selectedRow != picked - 1) {
    fillingContours_ = true;
    if (picked > 0) {
      contourList_->setCurrentCell(picked - 1, 0);
    } else {
      contourList_->clearSelection();
    }
    fillingContours_ = false;
  }
  int choice = -1;
  if (picked > 0 && static_cast<std::size_t>(picked) <= rows.size()) {
    const ContourCut cut = rows[static_cast<std::size_t>(picked - 1)].cut;
    const auto& choices = kContourCutWords;
    for (std::size_t k = 0; k < choices.size(); ++k) {
      if (choices[k].cut == cut) choice = static_cast<int>(k);
    }
  }
  contourCutBox_->setCurrentIndex(choice);
  contourCutBox_->setEnabled(choice >= 0);
}

void MainWindow::showCursorPosition() {
  if (cursorPosition_ == nullptr) return;
  QString text;
  if (cursorPixel_ && session_.view() == View::Path) {
    text = QString::fromStdString(cursorPositionText(raster_.window(), job_.isMetric(),
                                                     cursorPixel_->x(), cursorPixel_->y()));
  }
  cursorPosition_->setText(text);
}

void MainWindow::showStatus() {
  QStringList parts;
  if (const std::string& report = session_.fileReport(); !report.empty()) {
    parts << QString::fromStdString(report);
  }
  if (const std::string notice = session_.notice(); !notice.empty()) {
    parts << QString::fromStdString(notice);
  }
  if (!toolRejection_.isEmpty()) parts << QStringLiteral("Tool: ") + toolRejection_;
  // The full list of the overcut check's findings stands in the tooltip.
  statusBar()->setToolTip(QString::fromStdString(session_.noticeDetails()));
  if (parts.isEmpty()) {
    statusBar()->clearMessage();
  } else {
    statusBar()->showMessage(parts.join(QStringLiteral("   ")));
  }
}

void MainWindow::showTool() {
  if (!toolDialog_) {
    toolDialog_ = new ToolDialog(job_, logic_.controller());
    // The status line follows the settings at once, not only at the next
    // command, so it never shows findings for a tool that no longer holds.
    connect(toolDialog_, &ToolDialog::committed, this, [this](const QString& rejection) {
      toolRejection_ = rejection;
      run(&JobSession::settingsChanged);
      showStatus();
    });
    connect(toolDialog_, &ToolDialog::settingsChanged, this,
            [this] { run(&JobSession::settingsChanged); });
    connect(toolDialog_, &ToolDialog::rejectionCleared, this, [this] { toolRejection_.clear(); });
    connect(toolDialog_, &ToolDialog::controllerChosen, this, [this] {
      const ControllerProfile chosen = toolDialog_->controller();
      run([chosen](MainWindowLogic& logic) { logic.chooseController(chosen); });
    });
    connect(toolDialog_, &ToolDialog::returnRequested, this, &MainWindow::returnFromTool);
  }
  toolDialog_->show();
  toolDialog_->raise();
  toolDialog_->activateWindow();
}

void MainWindow::returnFromTool() {
  raise();
  activateWindow();
}

ToolDialog* MainWindow::toolDialog() const { return toolDialog_.data(); }

QColor MainWindow::background() const { return centralWidget()->palette().color(QPalette::Window); }

bool MainWindow::event(QEvent* event) {
  // No command carries a status tip, and Qt would show the empty tip of every
  // menu item hovered, wiping the notice off the status line.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // A close that reaches the window while the tool dialog is active (its close
  // button, without a click into the window first) would commit the dialog only
  // after the question: its changes are taken first, so the question knows them.
  if (toolDialog_ && toolDialog_->isActiveWindow()) toolDialog_->commitNow();
  // A close while a command's own dialog is open keeps the window.
  bool mayClose = false;
  run([&mayClose](MainWindowLogic& logic) { mayClose = logic.mayDropJob(); });
  if (!mayClose) {
    event->ignore();
    return;
  }
  // The tool dialog has no owner, so it would keep the program running: it goes
  // with the main window, committing as any close of it does.
  if (toolDialog_) toolDialog_->close();
  event->accept();
}

void MainWindow::startNewJob() {
  run([this](MainWindowLogic& logic) {
    if (!logic.mayDropJob()) return;
    // The start-up job has no tool dialog. Its close commits the boxes into the
    // job that is being dropped, so it comes before the start-up job.
    if (toolDialog_) toolDialog_->close();
    toolRejection_.clear();
    logic.session().startUpJob();
  });
}

void MainWindow::showRecentFiles() {
  shownRecent_ = logic_.recentFiles();
  // An item may be the one being chosen: it goes once its command is over.
  for (QAction* old : recentMenu_->actions()) {
    recentMenu_->removeAction(old);
    old->deleteLater();
  }
  int number = 0;
  for (const std::string& path : shownRecent_) {
    QString caption = QString::fromStdString(path);
    caption.replace(QLatin1Char('&'), QLatin1String("&&"));
    QAction* item = recentMenu_->addAction(QStringLiteral("&%1 ").arg(++number) + caption);
    item->setObjectName(QStringLiteral("rf%1").arg(number));
    connect(item, &QAction::triggered, this,
            [this, path] { run([&path](MainWindowLogic& logic) { logic.openRecentFile(path); }); });
  }
  recentMenu_->setEnabled(!shownRecent_.empty());
}

}  // namespace vantrel
