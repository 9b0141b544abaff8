#include "ui/form1.h"

#include <QAction>
#include <QCloseEvent>
#include <QFont>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <type_traits>

#include "ui/form2.h"
#include "ui/picture1.h"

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

}  // namespace

Form1::Form1(JobState& job, DesktopServices services, QWidget* parent)
    : QMainWindow(parent),
      job_(job),
      logic_(job, Platform{services.chooser, services.messages, services.printer,
                           services.programFolder, services.files, raster_}) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vantrel"));
  createWorkAreas();
  createActions();
  createMenus();
  statusBar();
  resize(kClientWidth,
         kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
  setWindowState(Qt::WindowMaximized);

  // The load step, before the window is first drawn.
  logic_.load();
  showResults(logic_.entryText(), false);
}

Form1::~Form1() { delete toolDialog_.data(); }

void Form1::createWorkAreas() {
  auto* client = new QWidget(this);
  client->setObjectName(QStringLiteral("client"));
  client->setAutoFillBackground(true);
  setCentralWidget(client);

  // Created in the tab order: the entry box first, so it has the focus at start.
  text1_ = new QPlainTextEdit(client);
  text1_->setObjectName(QStringLiteral("Text1"));
  text1_->setGeometry(24, 32, 329, 473);
  text1_->setFont(workAreaFont("Arial"));
  text1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves on to the next control, as in the platform's own text boxes; a tab
  // character is no part of any point.
  text1_->setTabChangesFocus(true);

  label1_ = new QLabel(QStringLiteral("Enter X,Y Pairs"), client);
  label1_->setObjectName(QStringLiteral("Label1"));
  label1_->setGeometry(32, 8, 177, 17);

  picture1_ = new Picture1(raster_, client);
  picture1_->setGeometry(0, 0, kPlotPixelWidth, kPlotPixelHeight);

  text3_ = new QPlainTextEdit(QStringLiteral("Text3"), client);
  text3_->setObjectName(QStringLiteral("Text3"));
  text3_->setGeometry(16, 32, 425, 321);
  text3_->setFont(workAreaFont("Arial"));
  text3_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text3_->setTabChangesFocus(true);

  command1_ = new QPushButton(QStringLiteral("Command1"), client);
  command1_->setObjectName(QStringLiteral("Command1"));
  command1_->setGeometry(696, 48, 57, 25);
  command1_->hide();

  list1_ = new QListWidget(client);
  list1_->setObjectName(QStringLiteral("List1"));
  list1_->setGeometry(24, 24, 713, 466);
  list1_->setFont(workAreaFont("Courier New"));

  setTabOrder(text1_, picture1_);
  setTabOrder(picture1_, text3_);
  setTabOrder(text3_, command1_);
  setTabOrder(command1_, list1_);
  // The plot area lies over the label; the table too, where they touch.
  picture1_->raise();
  list1_->raise();
  text1_->setFocus();

  connect(command1_, &QPushButton::clicked, this, [this] { run(&MainWindowLogic::command1); });
  connect(picture1_, &Picture1::mousePressed, this, [this](MouseButton button, float x, float y) {
    run([&] { logic_.plotMouseDown(button, x, y); });
  });
  connect(picture1_, &Picture1::focusGained, this, [this] {
    // Hiding the entry box hands its focus on to the plot area: a view switch,
    // not the operator, moved it.
    if (!switchingView_) run(&MainWindowLogic::plotFocusGained);
  });
}

void Form1::createActions() {
  auto action = [this](QAction*& slot, const char* name, const char* caption, auto command,
                       bool rebuildsProgram = false) {
    slot = new QAction(QLatin1String(caption), this);
    slot->setObjectName(QLatin1String(name));
    connect(slot, &QAction::triggered, this,
            [this, command, rebuildsProgram] { run(command, rebuildsProgram); });
  };
  action(opf_, "opf", "Open Points File", &MainWindowLogic::opf);
  action(spf_, "spf", "Save Points File", &MainWindowLogic::spf);
  action(scnc_, "scnc", "Save CNC File", &MainWindowLogic::scnc, true);
  action(sc5_, "sc5", "Save Compact5 File", &MainWindowLogic::sc5);
  action(ppf_, "ppf", "Print Point File", &MainWindowLogic::ppf);
  action(pcnc_, "pcnc", "Print CNC Program", &MainWindowLogic::pcnc, true);
  action(ep_, "ep", "Edit Points", &MainWindowLogic::ep);
  action(ca_, "ca", "Calculate ", &MainWindowLogic::ca);
  ca_->setVisible(false);
  tl_ = new QAction(QStringLiteral("Tool"), this);
  tl_->setObjectName(QStringLiteral("tl"));
  connect(tl_, &QAction::triggered, this, &Form1::showTool);
  action(pth_, "pth", "Path", &MainWindowLogic::pth);
  action(pf_, "pf", "Point File", &MainWindowLogic::pf);
  action(cn_, "cn", "CNC Program", &MainWindowLogic::cn, true);
  action(zn_, "zn", "Zooomm in", &MainWindowLogic::zn);
  action(zo_, "zo", "Zooomm out", &MainWindowLogic::zo);
  action(ix_, "ix", "1x", &MainWindowLogic::ix);
}

void Form1::createMenus() {
  fi_ = new QMenu(QStringLiteral("File"), this);
  fi_->setObjectName(QStringLiteral("fi"));
  fi_->addActions({opf_, spf_, scnc_, sc5_, ppf_, pcnc_});
  vi_ = new QMenu(QStringLiteral("View"), this);
  vi_->setObjectName(QStringLiteral("vi"));
  vi_->addActions({pth_, pf_, cn_});

  QMenuBar* bar = menuBar();
  bar->addMenu(fi_);
  bar->addAction(ep_);
  bar->addAction(ca_);
  bar->addAction(tl_);
  bar->addMenu(vi_);
  bar->addAction(zn_);
  bar->addAction(zo_);
  bar->addAction(ix_);
}

template <class Command>
void Form1::run(Command command, bool rebuildsProgram) {
  // A file dialog or message box of a running command hands the focus back to
  // the plot area when it closes, from inside the command: that is no command
  // of the operator's, and a redraw in the middle of another would be wrong.
  if (commandRunning_) return;
  commandRunning_ = true;
  std::string entry = entryTextOf(*text1_);
  logic_.setEntryText(entry);
  if constexpr (std::is_member_function_pointer_v<Command>) {
    (logic_.*command)();
  } else {
    command();
  }
  showResults(entry, rebuildsProgram);
  commandRunning_ = false;
}

void Form1::openPointsFile(const QString& path) {
  const std::string file = path.toStdString();
  run([this, &file] { logic_.openPointsFile(file); });
}

void Form1::showResults(const std::string& entryGiven, bool rebuildsProgram) {
  const ViewLayout layout = viewLayout(logic_.view());
  switchingView_ = true;
  zn_->setVisible(layout.zoomCommandsVisible);
  zo_->setVisible(layout.zoomCommandsVisible);
  picture1_->setVisible(layout.plotVisible);
  text1_->setVisible(layout.entryVisible);
  list1_->setVisible(layout.tableVisible);
  text3_->setVisible(layout.programVisible);
  switchingView_ = false;

  QWidget* client = centralWidget();
  QPalette palette = client->palette();
  palette.setColor(QPalette::Window, fromColour(layout.background));
  client->setPalette(palette);

  if (logic_.tableLines() != shownTable_) {
    shownTable_ = logic_.tableLines();
    list1_->clear();
    for (const std::string& line : shownTable_) list1_->addItem(QString::fromStdString(line));
  }
  if (rebuildsProgram || logic_.programText() != shownProgram_) {
    shownProgram_ = logic_.programText();
    text3_->setPlainText(boxText(shownProgram_));
  }
  // Only a command that replaced the entry text (Open Points File) writes it
  // back; otherwise the box keeps exactly what the operator typed.
  if (logic_.entryText() != entryGiven) text1_->setPlainText(boxText(logic_.entryText()));

  ix_->setText(QString::fromStdString(logic_.zoomCaption()));
  picture1_->update();
  showStatus();
}

void Form1::showStatus() {
  QStringList parts;
  if (const std::string notice = logic_.notice(); !notice.empty()) {
    parts << QString::fromStdString(notice);
  }
  if (!toolRejection_.isEmpty()) parts << QStringLiteral("Tool: ") + toolRejection_;
  // The full list of the overcut check's findings stands in the tooltip.
  statusBar()->setToolTip(QString::fromStdString(logic_.noticeDetails()));
  if (parts.isEmpty()) {
    statusBar()->clearMessage();
  } else {
    statusBar()->showMessage(parts.join(QStringLiteral("   ")));
  }
}

void Form1::showTool() {
  if (!toolDialog_) {
    toolDialog_ = new Form2(job_);
    connect(toolDialog_, &Form2::committed, this, [this](const QString& rejection) {
      toolRejection_ = rejection;
      showStatus();
    });
  }
  toolDialog_->show();
  toolDialog_->raise();
  toolDialog_->activateWindow();
}

Form2* Form1::toolDialog() const { return toolDialog_.data(); }

QColor Form1::background() const { return centralWidget()->palette().color(QPalette::Window); }

bool Form1::event(QEvent* event) {
  // No command carries a status tip, and Qt would show the empty tip of every
  // menu item hovered, wiping the notice off the status line.
  if (event->type() == QEvent::StatusTip) return true;
  return QMainWindow::event(event);
}

void Form1::closeEvent(QCloseEvent* event) {
  // The tool dialog has no owner, so it would keep the program running: it goes
  // with the main window, committing as any close of it does.
  if (toolDialog_) toolDialog_->close();
  event->accept();
}

}  // namespace vantrel
