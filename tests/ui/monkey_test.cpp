// SPDX-License-Identifier: GPL-3.0-or-later
// Random operator sessions on the real main window and tool dialog. From each
// fixed seed the monkey sends thousands of events as an operator would: menu
// commands, typing, pasting and deleting in the entry box, the tool dialog's
// boxes and options, opening and closing the dialog, window activation changes,
// mouse presses in the plot with every button, and the file commands through a
// file chooser that answers with good files, damaged files, missing files,
// failing targets or a cancel. After every event the window, the job and every
// output the event produced are checked. A failure names the seed and the event
// and lists the events that led to it; the same seed and event count replay it.
//
// The checks hold the window to the monkey's own model of the session (see
// monkey_oracle.h): the texts as the operator typed them, the dialog's boxes and
// options, the job's settings and points, the view and the zoom, from which the
// core predicts every view, file and printout. Expectations are rebuilt only when
// what they come from changed, and a box or list is read only after the toolkit
// signalled a change to it or its expectation changed.
//
//   VANTREL_MONKEY_SEEDS   seeds to run, "1,2,3" or ranges "1-20" (default 1,2,3)
//   VANTREL_MONKEY_EVENTS  events per seed (default 1500)
//   VANTREL_MONKEY_LOG     when set, every event is written to standard error

#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTextCursor>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "desktop_fixture.h"
#include "input/points_file.h"
#include "input/strict_number.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "monkey_oracle.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/offset_table.h"
#include "platform/disk_file_system.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "view/view_window.h"

namespace vantrel::testing {
namespace {

constexpr int kDefaultEvents = 1500;
constexpr const char* kDefaultSeeds = "1,2,3";
// Events kept for the failure report: enough to see how the window got there.
constexpr std::size_t kHistoryShown = 40;
// Every third seed saves and opens through the real disk in a scratch folder,
// the others through the memory file system.
constexpr unsigned kDiskSeedEvery = 3;

/// The seeds of VANTREL_MONKEY_SEEDS: numbers and ranges "a-b", comma-separated.
std::vector<unsigned> monkeySeeds() {
  const char* given = std::getenv("VANTREL_MONKEY_SEEDS");
  std::stringstream list(given != nullptr && *given != '\0' ? given : kDefaultSeeds);
  std::vector<unsigned> seeds;
  for (std::string item; std::getline(list, item, ',');) {
    if (item.empty()) continue;
    const std::size_t dash = item.find('-', 1);
    const unsigned first = static_cast<unsigned>(std::stoul(item.substr(0, dash)));
    const unsigned last = dash == std::string::npos
                              ? first
                              : static_cast<unsigned>(std::stoul(item.substr(dash + 1)));
    for (unsigned seed = first; seed <= last; ++seed) seeds.push_back(seed);
  }
  return seeds;
}

int monkeyEvents() {
  const char* given = std::getenv("VANTREL_MONKEY_EVENTS");
  return given != nullptr && *given != '\0' ? std::atoi(given) : kDefaultEvents;
}

/// Choices from one seed, the same on every run and machine (no library
/// distribution, whose results may differ between standard libraries).
class Rng {
 public:
  explicit Rng(unsigned seed) : engine_(seed) {}
  /// 0 to n - 1.
  int below(int n) { return static_cast<int>(engine_() % static_cast<std::uint32_t>(n)); }
  int between(int low, int high) { return low + below(high - low + 1); }
  bool chance(int percent) { return below(100) < percent; }
  template <class T, std::size_t N>
  const T& among(const T (&items)[N]) {
    return items[below(static_cast<int>(N))];
  }
  template <class T>
  const T& among(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))];
  }

 private:
  std::mt19937 engine_;
};

// ---- What the operator types ----------------------------------------------

std::string digits(Rng& rng, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += static_cast<char>('0' + rng.below(10));
  return text;
}

/// A coordinate as an operator might type it: mostly within the 1X window, at
/// times in one of the odd forms the parser must take.
std::string coordinateText(Rng& rng) {
  static const char* const kOdd[] = {"1e300", "-1e300",  "1e301", "1e400",  "-1e400", "-0",
                                     ".5",    "-.5",     "5.",    "1e-300", "1e-400", "2.5E3",
                                     "3d1",   "-0.0000", "00012", "+4",     "1.5e+1", "."};
  if (rng.chance(15)) return rng.among(kOdd);
  std::string text = std::to_string(rng.between(-12, 12));
  if (rng.chance(60)) text += "." + digits(rng, rng.between(1, 5));
  return text;
}

std::string printableGarbage(Rng& rng, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(rng.between(0x20, 0x7E));
  return text;
}

/// One line of the entry box, without its line end.
QString typedLine(Rng& rng) {
  static const char* const kForeign[] = {"\uFF11,\uFF12", "\u22121,2",     "\u00BD,3", "\u0663,4",
                                         "1\u00A0,2",     "\u00E9,\u00DF", "2,\u20AC"};
  switch (rng.below(20)) {
    case 0:
      return {};  // a blank line: the list ends there
    case 1:
      return QString(QChar(rng.between(0x21, 0x7E)));
    case 2:
    case 3:
      return QString::fromStdString(printableGarbage(rng, rng.between(2, 24)));
    case 4:
      return QString::fromUtf8(rng.among(kForeign));
    case 5:
      return QString::fromStdString(coordinateText(rng));
    case 6:
      return QString::fromStdString(coordinateText(rng) + "," + coordinateText(rng) + "," +
                                    coordinateText(rng));
    case 7:
      return QString::fromStdString(" " + coordinateText(rng) + " , " + coordinateText(rng) + " ");
    case 8:
      return QString::fromStdString(digits(rng, rng.between(20, 60)) + "," +
                                    digits(rng, rng.between(20, 60)));
    default:
      return QString::fromStdString(coordinateText(rng) + "," + coordinateText(rng));
  }
}

/// A block pasted into the entry box: many points (often more than 200), a very
/// long line, or lines with other line ends.
QString pastedBlock(Rng& rng, std::string& what) {
  std::string text;
  switch (rng.below(5)) {
    case 0:
    case 1: {
      const int lines = rng.between(150, 260);
      for (int i = 0; i < lines; ++i)
        text += coordinateText(rng) + "," + coordinateText(rng) + "\n";
      what = std::to_string(lines) + " point lines";
      break;
    }
    case 2: {
      const int length = rng.between(500, 5000);
      text = digits(rng, length / 2) + "," + digits(rng, length / 2) + "\n";
      what = "a line of " + std::to_string(length) + " digits";
      break;
    }
    case 3: {
      const int lines = rng.between(2, 30);
      for (int i = 0; i < lines; ++i)
        text += coordinateText(rng) + "," + coordinateText(rng) + "\r\n";
      what = "lines ended by CR LF";
      break;
    }
    default: {
      const int lines = rng.between(2, 30);
      for (int i = 0; i < lines; ++i) {
        text += coordinateText(rng) + (rng.chance(50) ? "\t,\t" : ",") + coordinateText(rng) +
                (rng.chance(20) ? "\r" : "\n");
      }
      what = "lines with tabs and lone CRs";
      break;
    }
  }
  return QString::fromStdString(text);
}

/// What a tool box may be given: good values and hostile ones.
const char* const kToolBoxTexts[] = {"0.25",
                                     "0.75",
                                     "10",
                                     "6",
                                     "1200",
                                     "800",
                                     "",
                                     "   ",
                                     "abc",
                                     "1e39",
                                     "-3",
                                     "0",
                                     "0.0001",
                                     " 2.5 ",
                                     "1,5",
                                     "nan",
                                     "inf",
                                     "0x10",
                                     "1e-50",
                                     "-0",
                                     ".5",
                                     "5.",
                                     "+3e+2",
                                     "3.4e38",
                                     "3.5e38",
                                     "1e",
                                     "e5",
                                     "12345678901234567890",
                                     "0.5 0",
                                     "-1e-45",
                                     "340282346638528859811704183484516925440"};

/// The tool dialog's boxes in the model's order, and the names the dialog and
/// the status line give them.
const char* const kBoxNames[kDialogBoxes] = {"Text1",         "Text2",        "Text3",
                                             "cutDepthBox",   "clearanceBox", "passDepthBox",
                                             "plungeFeedBox", "leadBox"};
const char* const kBoxCaptions[kDialogBoxes] = {
    "Diameter",  "Horizontal Feed", "Speed RPM",   "Cut Depth",
    "Clearance", "Depth per Pass",  "Plunge Feed", "Lead"};

/// The text a refusal of the Z settings stands on the status line with: the
/// reason as one sentence.
QString faultSentence(const std::string& fault) {
  QString text = QString::fromStdString(fault);
  if (!text.isEmpty()) text[0] = text[0].toUpper();
  return text;
}

// ---- The session ------------------------------------------------------------

/// The colour a view's background shows, from its 0x00BBGGRR value.
QColor viewColour(Colour colour) {
  return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                static_cast<int>((colour >> 16) & 0xFF));
}

/// A text box's lines as its document holds them, joined with CR LF.
std::string boxText(const QPlainTextEdit* box) {
  return crLfJoined(documentLines(*box->document()));
}

std::vector<std::string> listItems(const QListWidget* list) {
  std::vector<std::string> items;
  for (int i = 0; i < list->count(); ++i) items.push_back(list->item(i)->text().toStdString());
  return items;
}

/// The job's settings and points as a points file holds them: equal texts mean
/// nothing the operator could save has changed.
std::string jobText(const JobState& job) { return pointsFileText(job); }

/// What the operator last asked a file dialog for, and what the file system was
/// told to do with it.
struct FileAnswer {
  std::optional<std::string> path;    ///< nothing: cancelled
  bool failing = false;               ///< the read or write is made to fail
  std::optional<std::string> before;  ///< the file's bytes before the command
};

class MonkeyTest : public DesktopTest, public ::testing::WithParamInterface<unsigned> {
 protected:
  MonkeyTest() : seed_(GetParam()), rng_(seed_) {}

  void SetUp() override {
    DesktopTest::SetUp();
    onDisk_ = seed_ % kDiskSeedEvery == 0;
    if (onDisk_) {
      ASSERT_TRUE(scratch_.isValid());
      root_ = scratch_.path().toStdString();
      QDir(scratch_.path()).mkdir(QStringLiteral("folder.scb"));
      open(disk_);
    } else {
      root_ = "/jobs";
    }
    watchWindow();
  }

  void TearDown() override {
    qApp->removeEventFilter(&watch_);
    QGuiApplication::clipboard()->clear();
    DesktopTest::TearDown();
  }

  /// Lets the model follow the toolkit's activation and focus events, and counts
  /// the changes of the boxes and the table.
  void watchWindow() {
    watch_.plot = plotWidget();
    watch_.isDialog = [](QObject* target) { return qobject_cast<ToolDialog*>(target) != nullptr; };
    watch_.dialogActivated = [this] { model_.dialogActivated(); };
    // A commit checks the changed tool again at once, unless it happens inside
    // a command, which recalculates on its own.
    watch_.dialogLeft = [this] {
      model_.dialogCommitted();
      if (!inCommand_) toolChanged();
    };
    watch_.dialogClosed = [this] {
      model_.dialogCommitted();
      if (!inCommand_) toolChanged();
      model_.dialog.reset();
    };
    // The plot area taking the focus redraws, unless a command's own view switch
    // handed it the focus.
    watch_.plotFocused = [this] {
      if (!inCommand_) model_.recalculate();
    };
    qApp->installEventFilter(&watch_);
    entryChanges_.watch(entryBox()->document());
    programChanges_.watch(programBox()->document());
    tableChanges_.watch(tableList()->model());
  }

  /// Runs `events` events, checking after each; stops at the first failure.
  void runSession(int events) {
    checkWindow();
    for (event_ = 1; event_ <= events; ++event_) {
      description_.clear();
      expect_ = {};
      before_ = Snapshot::of(*this);
      {
        SCOPED_TRACE("seed " + std::to_string(seed_) + ", event " + std::to_string(event_));
        const QString entryBefore = model_.entry.text;
        sendEvent();
        // An entry text the operator changed is an unsaved change, unless the
        // event opened a points file (which left the model unmodified).
        if (model_.entry.text != entryBefore && !opened_) model_.modified = true;
        matched_ = opened_;
        opened_ = false;
        record("event " + std::to_string(event_) + ": " + description_);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        remember();
        checkEvent();
        checkWindow();
      }
      if (HasFailure()) {
        reportHistory();
        return;
      }
    }
    // The operator closes the main window; the tool dialog goes with it and
    // commits as any close of it does.
    SCOPED_TRACE("seed " + std::to_string(seed_) + ", closing the main window");
    const std::optional<DialogState> open =
        dialogShown() ? std::optional(dialogState()) : std::nullopt;
    const std::size_t askedBefore = messages.asked.size();
    // The question comes first; the tool dialog's commit as it closes after it
    // is no change the question could know of.
    const bool modified = model_.modified;
    mainWindow->close();
    // Unsaved changes are asked about (and, unscripted, discarded).
    if (modified) {
      ASSERT_EQ(messages.asked.size(), askedBefore + 1) << "the close did not ask";
      EXPECT_EQ(messages.asked.back().text, "Save changes to " + model_.documentName + "?");
    }
    EXPECT_FALSE(mainWindow->isVisible()) << "the main window stayed open";
    if (open) {
      checkCommitted(*open);
      EXPECT_FALSE(dialogShown()) << "the tool dialog outlived the main window";
    }
    EXPECT_EQ(jobDifference(job, model_.job), "") << "after the close";
    EXPECT_EQ(viewState().zoomFactor, model_.zoom.zoomFactor) << "the zoom factor after the close";
  }

 private:
  /// What the window showed before an event, for the checks of what it changed.
  struct Snapshot {
    std::string job;             ///< taken by Open Points File only
    std::vector<QString> entry;  ///< taken by Open Points File only
    int zoomFactor = 0;
    std::size_t messages = 0;
    std::size_t asked = 0;  ///< questions asked
    bool modified = false;  ///< the model's unsaved changes
    std::string documentName;
    std::size_t printerCalls = 0;
    std::size_t memoryWrites = 0;
    View view = View::EditPoints;

    static Snapshot of(const MonkeyTest& t) {
      Snapshot s;
      s.zoomFactor = t.viewState().zoomFactor;
      s.messages = t.messages.shown.size();
      s.asked = t.messages.asked.size();
      s.modified = t.model_.modified;
      s.documentName = t.model_.documentName;
      s.printerCalls = t.printer.calls().size();
      s.memoryWrites = t.files.writtenPaths.size();
      s.view = t.shownView();
      return s;
    }
  };

  /// What the event just sent must have done, beyond what always holds.
  struct Expectation {
    const char* command = nullptr;  ///< the menu command chosen, if any
    bool recalculates = false;      ///< the job must agree with the entry text
    FileAnswer file;
    std::optional<int> zoomFactor;    ///< the zoom factor the event must leave
    std::optional<bool> unitClicked;  ///< millimetres or inches clicked
  };

  // ---- Events ---------------------------------------------------------------

  void describe(const std::string& text) {
    if (!description_.empty()) description_ += "; ";
    description_ += text;
  }

  void sendEvent() {
    const int roll = rng_.below(100);
    if (roll < 22) {
      typeIntoEntry();
    } else if (roll < 30) {
      editEntry();
    } else if (roll < 33) {
      pasteIntoEntry();
    } else if (roll < 55) {
      menuCommand();
    } else if (roll < 59) {
      openTool();
    } else if (roll < 67) {
      typeIntoToolBox();
    } else if (roll < 72) {
      clickToolOption();
    } else if (roll < 75) {
      closeTool();
    } else if (roll < 80) {
      switchWindows();
    } else if (roll < 95) {
      pressInPlot();
    } else {
      moveFocus();
    }
  }

  ToolDialog* dialog() const { return mainWindow->toolDialog(); }
  bool dialogShown() const { return dialog() != nullptr && dialog()->isVisible(); }

  /// The operator clicks into the main window before working in it; leaving the
  /// tool dialog commits it.
  void enterMainWindow() {
    if (mainWindow->isActiveWindow()) return;
    std::optional<DialogState> leaving;
    if (dialogShown() && dialog()->isActiveWindow()) leaving = dialogState();
    mainWindow->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(mainWindow.get()))
        << "the main window did not activate";
    if (leaving) checkCommitted(*leaving);
  }

  /// The operator clicks into the tool dialog; it fills its boxes from the job.
  void enterDialog() {
    if (dialog()->isActiveWindow()) return;
    dialog()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog())) << "the tool dialog did not activate";
    checkFilled();
  }

  /// What a commit of the tool dialog reads, and the fields it may keep.
  struct DialogState {
    QString boxes[kDialogBoxes];
    bool left = false;
    bool round = false;
    float fields[kDialogBoxes] = {};
  };
  DialogState dialogState() const {
    DialogState state;
    const float fields[kDialogBoxes] = {job.toolDiameter,         job.feedRate,
                                        job.spindleSpeed,         job.machining.cutDepth,
                                        job.machining.clearance,  job.machining.passDepth,
                                        job.machining.plungeFeed, job.machining.lead};
    for (int i = 0; i < kDialogBoxes; ++i) {
      state.boxes[i] = box(kBoxNames[i])->text();
      state.fields[i] = fields[i];
    }
    state.left = option("Option1")->isChecked();
    state.round = option("roundCornersOption")->isChecked();
    return state;
  }

  QLineEdit* box(const char* name) const { return dialog()->findChild<QLineEdit*>(name); }
  QRadioButton* option(const char* name) const { return dialog()->findChild<QRadioButton*>(name); }

  void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
      if (c.unicode() >= 0x20 && c.unicode() < 0x7F) {
        QTest::keyClick(widget, static_cast<char>(c.unicode()));
      } else {
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      }
    }
  }

  /// Shows the Edit Points view if another one is shown, as the operator must
  /// before typing.
  void showEntry() {
    enterMainWindow();
    if (!entryBox()->isVisible()) chooseCommand("ep");
  }

  void clickIntoEntry() {
    if (entryBox()->hasFocus() && rng_.chance(80)) return;
    const QPoint at(rng_.between(2, entryBox()->viewport()->width() - 2),
                    rng_.between(2, entryBox()->viewport()->height() - 2));
    QTest::mouseClick(entryBox()->viewport(), Qt::LeftButton, {}, at);
    describe("click into the entry box at " + std::to_string(at.x()) + "," +
             std::to_string(at.y()));
  }

  /// Where the entry box's cursor stands is the toolkit's business (clicks, the
  /// arrow keys over wrapped lines): the model takes it before an edit.
  void takeEntryCursor() {
    const QTextCursor cursor = entryBox()->textCursor();
    model_.entry.place(cursor.position(), cursor.anchor());
  }

  void typeIntoEntry() {
    showEntry();
    clickIntoEntry();
    const QString line = typedLine(rng_);
    takeEntryCursor();
    typeText(entryBox(), line);
    for (const QChar c : line) model_.entry.insert(QString(c));
    const bool enter = rng_.chance(85);
    if (enter) {
      QTest::keyClick(entryBox(), Qt::Key_Return);
      model_.entry.insert(QStringLiteral("\n"));
    }
    describe("type \"" + line.toStdString() + "\"" + (enter ? " and Enter" : ""));
  }

  void editEntry() {
    showEntry();
    clickIntoEntry();
    struct Key {
      Qt::Key key;
      Qt::KeyboardModifiers modifiers;
      const char* name;
    };
    static const Key kKeys[] = {
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
        {Qt::Key_Backspace, Qt::NoModifier, "Backspace"},
        {Qt::Key_Delete, Qt::NoModifier, "Delete"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Right, Qt::NoModifier, "Right"},
        {Qt::Key_Up, Qt::NoModifier, "Up"},
        {Qt::Key_Down, Qt::NoModifier, "Down"},
        {Qt::Key_Home, Qt::NoModifier, "Home"},
        {Qt::Key_End, Qt::NoModifier, "End"},
        {Qt::Key_Up, Qt::ShiftModifier, "Shift+Up"},
        {Qt::Key_End, Qt::ControlModifier, "Ctrl+End"},
        {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z"},
        {Qt::Key_X, Qt::ControlModifier, "Ctrl+X"},
    };
    if (rng_.chance(12)) {
      QTest::keyClick(entryBox(), Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(entryBox(), Qt::Key_Delete);
      model_.entry.clear();
      describe("select all and Delete in the entry box");
      return;
    }
    const Key& key = rng_.among(kKeys);
    const int times = rng_.between(1, 6);
    takeEntryCursor();
    for (int i = 0; i < times; ++i) {
      QTest::keyClick(entryBox(), key.key, key.modifiers);
      if (key.key == Qt::Key_Backspace) model_.entry.backspace();
      if (key.key == Qt::Key_Delete) model_.entry.deleteForward();
      if (key.key == Qt::Key_X && model_.entry.hasSelection()) model_.entry.removeSelection();
    }
    describe(std::string(key.name) + " x" + std::to_string(times) + " in the entry box");
    if (key.key == Qt::Key_Z) {
      // What an undo takes back depends on how the toolkit grouped the edits:
      // the model takes the box's lines from its document.
      model_.entry.setLines(documentLines(*entryBox()->document()));
      describe("the model takes the " + std::to_string(model_.entry.lines().size()) +
               " lines the undo left");
    }
  }

  void pasteIntoEntry() {
    showEntry();
    clickIntoEntry();
    std::string what;
    const QString block = pastedBlock(rng_, what);
    QGuiApplication::clipboard()->setText(block);
    takeEntryCursor();
    QTest::keyClick(entryBox(), Qt::Key_V, Qt::ControlModifier);
    model_.entry.insert(TypedText::pasted(block));
    describe("paste " + what + " into the entry box");
  }

  void chooseCommand(const char* name) {
    enterMainWindow();
    // Leaving the dialog may have committed it; the command starts from there.
    before_.zoomFactor = viewState().zoomFactor;
    expect_.command = name;
    const std::string command = name;
    const bool inPath = plotWidget()->isVisible();
    std::optional<PointsFileContent> opening;
    if (command == "opf") {
      before_.job = jobText(job);
      before_.entry = documentLines(*entryBox()->document());
      answerOpen();
      const FileAnswer& f = expect_.file;
      if (f.path && !f.failing) {
        if (const std::optional<std::string> bytes = fileBytes(*f.path)) {
          Result<PointsFileContent> content = readPointsFile(*bytes);
          if (content) opening = content.value();
        }
      }
    } else if (command == "spf" || command == "scnc" || command == "sc5") {
      answerSave();
    }
    expect_.recalculates = command != "ep" && command != "opf";
    if (command == "pth" || command == "ix") expect_.zoomFactor = 1;
    if (command == "zn" && inPath) expect_.zoomFactor = std::min(viewState().zoomFactor * 2, 8);
    if (command == "zo" && inPath) expect_.zoomFactor = std::max(viewState().zoomFactor / 2, 1);
    if (command == "pth" || command == "ix" || command == "zn" || command == "zo" ||
        command == "fit") {
      captionMayLag_ = false;
    }
    describe(std::string("choose ") + name + fileDescription());
    inCommand_ = true;
    action(name)->trigger();
    inCommand_ = false;
    if (opening) {
      model_.openedFile(*opening, *expect_.file.path);
      opened_ = true;
      // What the tool dialog last refused was about the job before.
      lastRejection_.clear();
      dialogRejection_.clear();
    } else {
      model_.command(command);
    }
  }

  void menuCommand() {
    static const char* const kCommands[] = {"opf", "spf", "scnc", "sc5", "ppf", "pcnc", "ep",
                                            "pth", "pf",  "cn",   "zn",  "zo",  "ix",   "fit"};
    std::vector<const char*> shown;
    for (const char* name : kCommands) {
      if (action(name)->isVisible()) shown.push_back(name);
    }
    chooseCommand(rng_.among(shown));
  }

  std::string fileDescription() const {
    const FileAnswer& f = expect_.file;
    if (expect_.command == nullptr) return {};
    const std::string command = expect_.command;
    if (command != "opf" && command != "spf" && command != "scnc" && command != "sc5") return {};
    if (!f.path) return ", cancelled";
    return ", answered \"" + *f.path + "\"" + (f.failing ? " (failing)" : "");
  }

  std::string pathOf(const std::string& name) const { return root_ + "/" + name; }

  std::optional<std::string> fileBytes(const std::string& path) const {
    if (!onDisk_) {
      auto found = files.files.find(path);
      if (found == files.files.end()) return std::nullopt;
      return found->second;
    }
    if (!QFileInfo(QString::fromStdString(path)).isFile()) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  void putFile(const std::string& path, const std::string& bytes) {
    if (!onDisk_) {
      files.files[path] = bytes;
      return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  /// A points file spoilt as files get spoilt: cut short, a byte changed, a
  /// field replaced, binary bytes, or nothing at all.
  std::string damagedPointsFile() {
    std::string bytes = pointsFileText(job);
    static const char* const kFields[] = {"32767", "201", "-5",   "99999999999", "1e400", "nan",
                                          "abc",   "",    "1.5",  "0x10",        "True",  "-1e300",
                                          "2",     " , ", "\x01", "3.4e39"};
    switch (rng_.below(6)) {
      case 0:
        return bytes.substr(0,
                            static_cast<std::size_t>(rng_.below(static_cast<int>(bytes.size()))));
      case 1:
        bytes[static_cast<std::size_t>(rng_.below(static_cast<int>(bytes.size())))] =
            static_cast<char>(rng_.below(256));
        return bytes;
      case 2: {
        // Replace one field (the text between separators) with a hostile one.
        std::vector<std::size_t> starts{0};
        for (std::size_t i = 0; i < bytes.size(); ++i) {
          if (bytes[i] == ',' || bytes[i] == '\n') starts.push_back(i + 1);
        }
        const std::size_t start = rng_.among(starts);
        const std::size_t end = std::min(bytes.find_first_of(",\r\n", start), bytes.size());
        return bytes.substr(0, start) + rng_.among(kFields) + bytes.substr(end);
      }
      case 3: {
        std::string noise;
        const int length = rng_.between(1, 200);
        for (int i = 0; i < length; ++i) noise += static_cast<char>(rng_.below(256));
        return noise;
      }
      case 4:
        return {};
      default:
        return rng_.among(kFields) + std::string("\r\n") + bytes.substr(bytes.find('\n') + 1);
    }
  }

  void answerOpen() {
    FileAnswer& f = expect_.file;
    const int roll = rng_.below(100);
    if (roll < 12) {
      chooser.cancel();
      return;
    }
    if (roll < 52 && !savedPoints_.empty()) {
      f.path = rng_.among(savedPoints_);
    } else if (roll < 65) {
      f.path = pathOf(rng_.among(kSaveNames));  // whatever was saved there, or nothing
    } else if (roll < 85) {
      f.path = pathOf("damaged.scb");
      putFile(*f.path, damagedPointsFile());
    } else if (roll < 93) {
      f.path = pathOf("missing.scb");
    } else if (onDisk_) {
      f.path = pathOf("folder.scb");  // a folder, not a file
    } else {
      f.path = pathOf(rng_.among(kSaveNames));
      f.failing = true;
      files.failReadsWith("cannot open \"" + *f.path + "\": Input/output error");
    }
    chooser.answer(*f.path);
  }

  void answerSave() {
    FileAnswer& f = expect_.file;
    const int roll = rng_.below(100);
    if (roll < 12) {
      chooser.cancel();
      return;
    }
    if (roll < 85) {
      f.path = pathOf(rng_.among(kSaveNames));
    } else if (onDisk_) {
      f.path = pathOf(rng_.chance(50) ? "folder.scb" : "no such folder/part.scb");
      f.failing = true;
    } else {
      f.path = pathOf(rng_.among(kSaveNames));
      f.failing = true;
      files.failWritesWith("cannot save \"" + *f.path +
                           "\": No space left on device (the disk is full)");
    }
    f.before = fileBytes(*f.path);
    chooser.answer(*f.path);
  }

  void openTool() {
    enterMainWindow();
    describe("choose tl");
    action("tl")->trigger();
    ASSERT_NE(dialog(), nullptr);
    if (!model_.dialog) model_.dialogLoaded();
    if (dialog() != watchedDialog_) {
      watchedDialog_ = dialog();
      dialogRejection_.clear();
      QObject::connect(dialog(), &ToolDialog::committed, dialog(),
                       [this](const QString& rejection) {
                         lastRejection_ = rejection;
                         dialogRejection_ = rejection;
                       });
    }
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog())) << "the tool dialog did not activate";
    checkFilled();
  }

  void typeIntoToolBox() {
    if (!dialogShown()) openTool();
    if (!dialogShown()) return;
    enterDialog();
    // Mostly the tool's boxes, now and then one of the Z settings'.
    const int index =
        rng_.chance(30) ? rng_.between(kFirstZBox, kDialogBoxes - 1) : rng_.below(kFirstZBox);
    const char* name = kBoxNames[index];
    QLineEdit* target = box(name);
    const QString text = QString::fromUtf8(rng_.among(kToolBoxTexts));
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(rng_.between(2, target->width() - 2), 5));
    TypedText& typed = model_.dialog->boxes[index];
    // Where the click put the cursor is the toolkit's business.
    const int cursor = target->cursorPosition();
    const int start = target->hasSelectedText() ? target->selectionStart() : cursor;
    const int end = target->hasSelectedText() ? start + target->selectionLength() : cursor;
    typed.place(cursor, cursor == start ? end : start);
    if (rng_.chance(75)) {
      target->selectAll();
      typed.place(static_cast<int>(typed.text.size()), 0);
      if (text.isEmpty()) {
        QTest::keyClick(target, Qt::Key_Delete);
        typed.deleteForward();
      }
      describe(std::string("retype the tool box ") + name + " as \"" + text.toStdString() + "\"");
    } else {
      describe(std::string("type \"") + text.toStdString() + "\" into the tool box " + name);
    }
    typeText(target, text);
    for (const QChar c : text) typed.insert(QString(c));
    if (rng_.chance(20)) {
      QTest::keyClick(target, Qt::Key_Tab);
      describe("Tab");
    }
  }

  void clickToolOption() {
    if (!dialogShown()) openTool();
    if (!dialogShown()) return;
    enterDialog();
    static const char* const kOptions[] = {
        "Option1", "Option2", "Option3", "Option4", "sharpCornersOption", "roundCornersOption"};
    const std::string name = rng_.among(kOptions);
    QRadioButton* target = option(name.c_str());
    const bool unitOption = name == "Option3" || name == "Option4";
    const bool switchesUnit = unitOption && (name == "Option3") != job.isMetric();
    const DialogState before = dialogState();
    const int zoomBefore = viewState().zoomFactor;
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    describe("click " + name + " (" + target->text().toStdString() + ")");
    if (name == "Option1" || name == "Option2") model_.sideClicked(name == "Option1");
    if (name == "sharpCornersOption" || name == "roundCornersOption") {
      model_.cornersClicked(name == "roundCornersOption");
    }
    if (unitOption) model_.unitClicked(name == "Option3");
    rememberShownResult();
    if (switchesUnit) {
      // The switch clears the last commit's rejections, in the dialog and on
      // the status line.
      lastRejection_.clear();
      dialogRejection_.clear();
      expect_.unitClicked = name == "Option3";
      expect_.zoomFactor = 1;
      captionMayLag_ = true;
    } else if (unitOption) {
      // The unit the job already has: no switch, the boxes and the tool stay.
      const DialogState after = dialogState();
      for (int i = 0; i < kDialogBoxes; ++i) {
        EXPECT_EQ(after.boxes[i], before.boxes[i]) << "the selected unit clicked again";
        EXPECT_EQ(after.fields[i], before.fields[i]) << "the selected unit clicked again";
      }
      EXPECT_EQ(viewState().zoomFactor, zoomBefore);
    }
  }

  void closeTool() {
    if (!dialogShown()) openTool();
    if (!dialogShown()) return;
    const DialogState closing = dialogState();
    describe("close the tool dialog");
    dialog()->close();
    checkCommitted(closing);
  }

  void switchWindows() {
    if (dialogShown() && !dialog()->isActiveWindow() && rng_.chance(60)) {
      describe("activate the tool dialog");
      enterDialog();
    } else {
      describe("activate the main window");
      enterMainWindow();
    }
  }

  void pressInPlot() {
    enterMainWindow();
    if (!plotWidget()->isVisible()) chooseCommand("pth");
    const int roll = rng_.below(10);
    const Qt::MouseButton button = roll < 5   ? Qt::LeftButton
                                   : roll < 8 ? Qt::RightButton
                                              : Qt::MiddleButton;
    const QPoint at(rng_.between(0, plotWidget()->width() - 1),
                    rng_.between(0, plotWidget()->height() - 1));
    const char* name = button == Qt::LeftButton    ? "left"
                       : button == Qt::RightButton ? "right"
                                                   : "middle";
    describe(std::string("press the ") + name + " button in the plot at " + std::to_string(at.x()) +
             "," + std::to_string(at.y()));
    const int factor = viewState().zoomFactor;
    if (button == Qt::LeftButton) {
      expect_.zoomFactor = std::min(viewState().zoomFactor * 2, 8);
      expect_.recalculates = true;
      captionMayLag_ = false;
    } else if (button == Qt::RightButton) {
      expect_.zoomFactor = std::max(viewState().zoomFactor / 2, 1);
      expect_.recalculates = true;
      captionMayLag_ = false;
    } else {
      expect_.zoomFactor = viewState().zoomFactor;
    }
    QTest::mousePress(plotWidget(), button, {}, at);
    QTest::mouseRelease(plotWidget(), button, {}, at);
    if (button != Qt::MiddleButton) {
      model_.zoomTo(button == Qt::LeftButton ? std::min(factor * 2, 8) : std::max(factor / 2, 1));
      model_.recalculate();
    }
  }

  void moveFocus() {
    enterMainWindow();
    QWidget* focused = QApplication::focusWidget();
    if (focused == nullptr) focused = mainWindow.get();
    // With no other control to move to, the program box takes the Tab as a
    // character at its cursor; the entry box never does.
    const std::uint64_t entryChanges = entryChanges_.changes();
    const std::uint64_t programChanges = programChanges_.changes();
    if (focused == entryBox()) takeEntryCursor();
    if (focused == programBox()) {
      const QTextCursor cursor = programBox()->textCursor();
      model_.program.place(cursor.position(), cursor.anchor());
    }
    if (rng_.chance(30)) {
      QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier);
      describe("Shift+Tab in the main window");
    } else {
      QTest::keyClick(focused, Qt::Key_Tab);
      describe("Tab in the main window");
    }
    EXPECT_EQ(entryChanges_.changes(), entryChanges) << "the entry box took a Tab as a character";
    if (programChanges_.changes() != programChanges) {
      model_.program.insert(QStringLiteral("\t"));
      programEdited_ = true;
      describe("the program box took it as a character");
    }
  }

  // ---- Checks ---------------------------------------------------------------

  View shownView() const {
    if (plotWidget()->isVisible()) return View::Path;
    if (tableList()->isVisible()) return View::PointFile;
    if (programBox()->isVisible()) return View::CncProgram;
    return View::EditPoints;
  }

  /// A tool change outside any command: the model follows it, and the shown
  /// table or program is built from the changed job.
  void toolChanged() {
    model_.toolChanged();
    rememberShownResult();
  }
  /// The shown table or program follows the job after a tool change. The
  /// model's job stands for the window's: a commit is seen here before the
  /// dialog has made it.
  void rememberShownResult() {
    if (model_.view == View::PointFile) tableJob_ = model_.job;
    if (model_.view == View::CncProgram) programJob_ = model_.job;
  }

  /// Keeps what the table and program boxes were built from.
  void remember() {
    if (expect_.command == nullptr) return;
    const std::string command = expect_.command;
    if (command == "pf" || command == "ppf") tableJob_ = job;
    if (command == "cn" || command == "scnc" || command == "pcnc") {
      programJob_ = job;
      programEdited_ = false;
    }
  }

  void checkEvent() {
    const Expectation& e = expect_;
    const std::string command = e.command != nullptr ? e.command : "";
    const std::size_t newMessages = messages.shown.size() - before_.messages;
    for (std::size_t i = before_.messages; i < messages.shown.size(); ++i) {
      const std::string& text = messages.shown[i];
      EXPECT_FALSE(text.empty()) << "an empty message box";
      EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos)
          << "a message of more than one line: " << text;
    }

    if (e.zoomFactor) {
      EXPECT_EQ(viewState().zoomFactor, *e.zoomFactor) << "zoom factor";
    }

    if (e.recalculates) {
      // The operator's entry text as the model has it, read afresh.
      JobState reparsed;
      const ParseReport report = recalculate(model_.entryText(), reparsed).parse;
      EXPECT_EQ(job.pointCount, report.pointCount)
          << "the job does not hold the entry text's points";
      for (int i = 1; i <= std::min<int>(job.pointCount, report.pointCount); ++i) {
        if (job.points.cornerX[i] != reparsed.points.cornerX[i] ||
            job.points.cornerY[i] != reparsed.points.cornerY[i]) {
          ADD_FAILURE() << "corner " << i << " differs from the entry text's";
          break;
        }
      }
      const bool noticeShown = statusLine().contains(QLatin1String("Only the first 200 points"));
      EXPECT_EQ(noticeShown, report.linesLeftOut > 0) << "the notice of points left out";
    }

    checkQuestions(command);
    if (command == "opf") {
      checkOpen(newMessages);
    } else if (command == "spf" || command == "scnc" || command == "sc5") {
      checkSave(command, newMessages);
    } else if (command == "ppf" || command == "pcnc") {
      EXPECT_EQ(newMessages, 0u) << "printing to the recording printer failed";
      checkPrintout(command);
    } else {
      EXPECT_EQ(newMessages, 0u) << "a message box appeared: " << messages.shown.back();
    }
    if (!e.file.failing) return;
    files.clearFailures();
  }

  /// Open Points File asks about unsaved changes first; a program save asks
  /// when the check finds a problem, with the check's own summary; nothing else
  /// asks anything.
  void checkQuestions(const std::string& command) {
    std::vector<std::string> asked;
    for (std::size_t i = before_.asked; i < messages.asked.size(); ++i) {
      asked.push_back(messages.asked[i].text);
    }
    std::vector<std::string> expected;
    if (command == "opf" && before_.modified) {
      expected.push_back("Save changes to " + before_.documentName + "?");
    }
    if ((command == "scnc" || command == "sc5") && !model_.overcut.starts_with("No overcut")) {
      expected.push_back(model_.overcut + ". Save anyway?");
    }
    if (command == "opf" && !before_.modified) {
      // The window may count an edit the model does not (a selection retyped
      // with the same text).
      EXPECT_LE(asked.size(), 1U);
      return;
    }
    EXPECT_EQ(asked, expected) << "the questions asked";
  }

  void checkOpen(std::size_t newMessages) {
    const FileAnswer& f = expect_.file;
    if (!f.path) {
      EXPECT_EQ(newMessages, 0u);
      EXPECT_EQ(jobText(job), before_.job);
      return;
    }
    std::optional<std::string> bytes = f.failing ? std::nullopt : fileBytes(*f.path);
    Result<PointsFileContent> content =
        bytes ? readPointsFile(*bytes) : Result<PointsFileContent>(Failure{"unreadable"});
    if (!content) {
      ASSERT_EQ(newMessages, 1u) << "a file that does not open is not reported";
      record("  refused: " + messages.shown.back());
      EXPECT_NE(messages.shown.back().find(*f.path), std::string::npos)
          << "the message does not name the file: " << messages.shown.back();
      EXPECT_EQ(jobText(job), before_.job) << "a file that did not open changed the job";
      EXPECT_EQ(linesDifference(documentLines(*entryBox()->document()), before_.entry), "")
          << "a file that did not open changed the entry text";
      EXPECT_EQ(shownView(), before_.view) << "a file that did not open changed the view";
      EXPECT_EQ(viewState().zoomFactor, before_.zoomFactor);
      return;
    }
    const PointsFileContent& c = content.value();
    record("  opened " + std::to_string(c.corners.size()) + " points");
    EXPECT_EQ(newMessages, 0u) << "a good file was refused: " << messages.shown.back();
    EXPECT_EQ(linesDifference(documentLines(*entryBox()->document()), crLfSplit(entryTextFor(c))),
              "")
        << "the entry text is not the file's points";
    EXPECT_EQ(shownView(), View::Path);
    EXPECT_EQ(viewState().zoomFactor, 1);
    EXPECT_EQ(action("ix")->text(), QString("1X"));
    captionMayLag_ = false;
    ASSERT_EQ(static_cast<std::size_t>(job.pointCount), c.corners.size()) << "points opened";
    for (int i = 1; i <= job.pointCount; ++i) {
      const auto& corner = c.corners[static_cast<std::size_t>(i - 1)];
      if (generalText(job.points.cornerX[i]) != generalText(corner.x) ||
          generalText(job.points.cornerY[i]) != generalText(corner.y)) {
        ADD_FAILURE() << "corner " << i << " opened as " << generalText(job.points.cornerX[i])
                      << "," << generalText(job.points.cornerY[i]) << ", the file holds "
                      << generalText(corner.x) << "," << generalText(corner.y);
        break;
      }
    }
    EXPECT_EQ(job.offsetSide, c.offsetSide);
    EXPECT_EQ(job.metric, c.metric);
    EXPECT_EQ(job.toolDiameter, c.toolDiameter);
    EXPECT_EQ(job.toolRadius, c.toolRadius);
    EXPECT_EQ(job.spindleSpeed, c.spindleSpeed);
    EXPECT_EQ(job.feedRate, c.feedRate);
    EXPECT_EQ(job.machining, c.machining) << "the file's settings lines";
  }

  void checkSave(const std::string& command, std::size_t newMessages) {
    const FileAnswer& f = expect_.file;
    if (!f.path) {
      EXPECT_EQ(newMessages, 0u);
      EXPECT_EQ(files.writtenPaths.size(), before_.memoryWrites) << "a cancelled save wrote";
      return;
    }
    const std::optional<std::string> after = fileBytes(*f.path);
    // A path whose round corners or leads need more moves than the Compact5 file
    // holds is refused before any file is touched, and the refusal says why.
    if (command == "sc5") {
      const Result<std::string> expected = compact5File(model_.job);
      if (!expected.ok()) {
        ASSERT_EQ(newMessages, 1u) << "a refused Compact5 file is not reported";
        EXPECT_NE(messages.shown.back().find(expected.error()), std::string::npos)
            << "the message is not the refusal: " << messages.shown.back();
        EXPECT_EQ(compact5RefusalFault(job, expected.error()), "");
        EXPECT_EQ(after, f.before) << "a refused Compact5 file changed the file";
        return;
      }
    }
    if (f.failing) {
      ASSERT_EQ(newMessages, 1u) << "a failed save is not reported";
      if (onDisk_) {
        EXPECT_NE(messages.shown.back().find(*f.path), std::string::npos)
            << "the message does not name the file: " << messages.shown.back();
      }
      EXPECT_EQ(after, f.before) << "a failed save changed the file";
      return;
    }
    ASSERT_EQ(newMessages, 0u) << "a save failed: " << messages.shown.back();
    ASSERT_TRUE(after.has_value()) << "nothing was saved";
    if (command == "spf") {
      savedPoints_.push_back(*f.path);
      model_.matchesFile(*f.path);
      matched_ = true;
      EXPECT_EQ(*after, pointsFileText(job)) << "the points file is not the job's";
      EXPECT_EQ(*after, pointsFileText(model_.job)) << "the points file is not the session's";
      const Result<PointsFileContent> read = readPointsFile(*after);
      ASSERT_TRUE(read) << "a saved points file does not open: " << read.error();
      EXPECT_EQ(read.value().pointCount, job.pointCount);
    } else if (command == "scnc") {
      const std::string program = boxText(programBox());
      EXPECT_EQ(programFileFault(program, *after), "");
      EXPECT_EQ(programFault(job, program), "");
      EXPECT_EQ(*after, cncFileBytes(cncProgram(model_.job)))
          << "the CNC file is not the session's";
    } else {
      EXPECT_EQ(compact5Fault(job, *after), "");
      EXPECT_EQ(*after, compact5File(model_.job).value())
          << "the Compact5 file is not the session's";
    }
  }

  void checkPrintout(const std::string& command) {
    const std::vector<PrinterCall>& calls = printer.calls();
    ASSERT_GE(calls.size(), before_.printerCalls + 2) << "nothing was printed";
    const std::vector<PrinterCall> document(
        calls.begin() + static_cast<std::ptrdiff_t>(before_.printerCalls), calls.end());
    EXPECT_EQ(document.front(), PrinterCall::size(14));
    EXPECT_EQ(document.back(), PrinterCall::end());
    EXPECT_TRUE(document == model_.printout(command)) << "the printout is not the session's";
    std::vector<std::string> lines;
    for (const PrinterCall& call : document) {
      if (call.kind == PrinterCall::Kind::Line) lines.push_back(call.text);
    }
    if (command == "ppf") {
      EXPECT_EQ(document[1], PrinterCall::font("Courier New"));
      EXPECT_EQ(printoutFault(job, offsetTableLines(job), lines), "");
    } else {
      EXPECT_EQ(lines, splitCrLfLines(cncProgram(job))) << "the printed program is not the program";
    }
  }

  /// What holds after every event, whatever it was.
  void checkWindow() {
    // The title names the points file, marked whenever the model knows of an
    // unsaved change, and unmarked right after an open or a points save.
    const std::string name = model_.documentName;
    const std::string title = mainWindow->windowTitle().toStdString();
    if (model_.modified) {
      EXPECT_EQ(title, name + "* - Vantrel") << "the unsaved change is not marked";
    } else if (title != name + "* - Vantrel") {
      EXPECT_EQ(title, name + " - Vantrel") << "the title";
    }
    if (matched_) {
      EXPECT_EQ(title, name + " - Vantrel") << "the title after the open or save";
    }
    EXPECT_EQ(jobFault(job), "");
    EXPECT_EQ(jobDifference(job, model_.job), "") << "the job is not the session's";
    EXPECT_EQ(viewState().zoomFactor, model_.zoom.zoomFactor) << "the zoom factor";
    EXPECT_EQ(shownView(), model_.view) << "the view is not the one last chosen";
    EXPECT_EQ(action("ix")->text().toStdString(), model_.caption) << "the zoom caption";
    checkEntryBox();
    ASSERT_GE(job.pointCount, 0);
    ASSERT_LE(job.pointCount, kMaxPoints);
    EXPECT_TRUE(viewState().zoomFactor == 1 || viewState().zoomFactor == 2 ||
                viewState().zoomFactor == 4 || viewState().zoomFactor == 8)
        << "zoom factor " << viewState().zoomFactor;

    // The zoom caption: the factor's digits and "X". A unit switch resets the
    // factor but leaves the caption until the next zoom or Path command.
    const QString caption = action("ix")->text();
    EXPECT_TRUE(caption == "1X" || caption == "2X" || caption == "4X" || caption == "8X")
        << "zoom caption " << caption.toStdString();
    if (!captionMayLag_) {
      EXPECT_EQ(caption.toStdString(), zoomCaption(viewState()))
          << "the caption does not show the zoom factor";
    }

    // Exactly one work area, on its view's colour, with the zoom commands in the
    // Path view only.
    const int shown = int{entryBox()->isVisible()} + int{plotWidget()->isVisible()} +
                      int{tableList()->isVisible()} + int{programBox()->isVisible()};
    ASSERT_EQ(shown, 1) << "work areas shown";
    const ViewLayout layout = viewLayout(shownView());
    const QColor colour = viewColour(layout.background);
    EXPECT_EQ(mainWindow->background(), colour) << "the background does not match the view shown";
    QWidget* client = mainWindow->centralWidget();
    const QRect corner(client->width() - 4, client->height() - 4, 2, 2);
    if (corner.left() > plotWidget()->geometry().right()) {
      EXPECT_EQ(client->grab(corner).toImage().pixelColor(0, 0), colour)
          << "the window shows another colour";
    }
    EXPECT_EQ(action("zn")->isVisible(), layout.zoomCommandsVisible);
    EXPECT_EQ(action("zo")->isVisible(), layout.zoomCommandsVisible);
    EXPECT_FALSE(action("ca")->isVisible());

    // The table and the program as the last commands that built them left them,
    // read again only when the toolkit says they changed or what they must hold
    // changed.
    checkTable();
    checkProgram();

    // What the tool dialog's last commit refused stands on the status line until
    // the next commit.
    if (lastRejection_.isEmpty()) {
      EXPECT_FALSE(statusLine().contains(QStringLiteral("Tool: ")))
          << "a rejection stays on the status line: " << statusLine().toStdString();
    } else {
      EXPECT_TRUE(statusLine().contains(QStringLiteral("Tool: ") + lastRejection_))
          << "status line: " << statusLine().toStdString();
    }

    // Every output of the job as it stands now: the outputs are the job's alone,
    // so an unchanged job has the outputs last checked.
    const std::uint64_t outputsOf = jobFingerprint(job);
    if (!outputsChecked_ || *outputsChecked_ != outputsOf) {
      outputsFault_ = outputsFault(job);
      outputsChecked_ = outputsOf;
    }
    EXPECT_EQ(outputsFault_, "");

    // Whatever changed the entry box, the notices follow its text.
    if (entryChanges_.changes() != entryTyped_) {
      entryTyped_ = entryChanges_.changes();
      model_.entryTyped();
    }
    // The notice of points left out follows the text; a tool rejection stands
    // until the next commit.
    EXPECT_EQ(statusLine().contains(QLatin1String("Only the first 200 points")),
              model_.lastParse.linesLeftOut > 0)
        << "the notice of points left out: " << statusLine().toStdString();
    // The notice of what the model knows, in the status line's words: the points
    // left out, the notices about the entry text (their count and the first) and
    // the check of the job as it is set now, never of a tool that no longer holds.
    const std::string notice = model_.notice();
    EXPECT_TRUE(statusLine().contains(QString::fromStdString(notice)))
        << "expected \"" << notice << "\" in \"" << statusLine().toStdString() << "\"";
    // The notices about the entry text, all of them first in the tooltip.
    const std::vector<std::string>& notices = model_.entryNotices;
    if (notices.empty()) {
      EXPECT_FALSE(statusLine().contains(QLatin1String("about the entry text")))
          << "a notice about the entry text: " << statusLine().toStdString();
    } else {
      std::string listed;
      for (const std::string& notice : notices) listed += notice + "\n";
      const std::string tip = mainWindow->statusBar()->toolTip().toStdString() + "\n";
      EXPECT_TRUE(tip.starts_with(listed)) << "the tooltip does not list the notices: expected \""
                                           << listed << "\" first in \"" << tip << "\"";
    }
    const bool refused =
        model_.lastCommitRefused &&
        (std::find(model_.lastCommitRefused->begin(), model_.lastCommitRefused->end(), true) !=
             model_.lastCommitRefused->end() ||
         !model_.lastSettingsFault.empty() || !model_.lastLeadFault.empty());
    EXPECT_EQ(statusLine().contains(QStringLiteral("Tool: ")), refused)
        << "status line: " << statusLine().toStdString();
    for (int i = 0; refused && i < kDialogBoxes; ++i) {
      if ((*model_.lastCommitRefused)[static_cast<std::size_t>(i)]) {
        EXPECT_TRUE(statusLine().contains(QString::fromUtf8(kBoxCaptions[i])))
            << kBoxCaptions[i]
            << " is not named on the status line: " << statusLine().toStdString();
      }
    }
    if (refused && !model_.lastSettingsFault.empty()) {
      EXPECT_TRUE(statusLine().contains(faultSentence(model_.lastSettingsFault)))
          << "the refused Z settings are not named on the status line: \""
          << model_.lastSettingsFault << "\" in " << statusLine().toStdString();
    }
    if (refused && !model_.lastLeadFault.empty()) {
      EXPECT_TRUE(statusLine().contains(faultSentence(model_.lastLeadFault)))
          << "the refused lead is not named on the status line: \"" << model_.lastLeadFault
          << "\" in " << statusLine().toStdString();
    }

    checkDialog();
  }

  /// The entry box holds the lines the operator typed, as the model has them.
  void checkEntryBox() {
    if (entryChanges_.changes() == entryCompared_.first &&
        model_.entry.text == entryCompared_.second) {
      return;
    }
    entryCompared_ = {entryChanges_.changes(), model_.entry.text};
    EXPECT_EQ(linesDifference(documentLines(*entryBox()->document()), model_.entry.lines()), "")
        << "the entry box does not hold what was typed";
  }

  void checkTable() {
    const std::uint64_t expected = model_.tableJob ? jobFingerprint(*model_.tableJob) : 0;
    const std::optional<std::uint64_t> real =
        tableJob_ ? std::optional(jobFingerprint(*tableJob_)) : std::nullopt;
    const auto now = std::tuple(tableChanges_.changes(), expected, real);
    if (tableCompared_ == now) return;
    tableCompared_ = now;
    const std::vector<std::string> table = listItems(tableList());
    if (tableJob_) {
      EXPECT_EQ(tableFault(*tableJob_, table), "");
    } else {
      EXPECT_TRUE(table.empty()) << "a table before any Point File command";
    }
    if (model_.tableJob) {
      EXPECT_TRUE(table == offsetTableLines(*model_.tableJob)) << "the table is not the session's";
    } else {
      EXPECT_FALSE(tableJob_.has_value()) << "a table the session did not build";
    }
  }

  void checkProgram() {
    const std::optional<std::uint64_t> built =
        programJob_ ? std::optional(jobFingerprint(*programJob_)) : std::nullopt;
    const auto now =
        std::tuple(programChanges_.changes(), model_.program.text, built, programEdited_);
    if (programCompared_ == now) return;
    programCompared_ = now;
    const std::string program = boxText(programBox());
    EXPECT_EQ(linesDifference(documentLines(*programBox()->document()), model_.program.lines()), "")
        << "the program box is not the session's";
    if (programEdited_) {
      // The operator's own text in the box; the next program command replaces it.
    } else if (programJob_) {
      EXPECT_EQ(programFault(*programJob_, program), "");
      for (const char* bad : {"inf", "nan", "INF", "NAN"}) {
        EXPECT_EQ(program.find(bad), std::string::npos) << "the program holds " << bad;
      }
    } else {
      EXPECT_EQ(program, "Text3");
    }
  }

  /// The dialog has just filled its boxes from the job: all of them, or after a
  /// unit switch the tool's only.
  void checkFilled(bool zSettings = true) {
    EXPECT_EQ(box("Text1")->text().toStdString(), generalText(job.toolDiameter));
    EXPECT_EQ(box("Text2")->text().toStdString(), generalText(job.feedRate));
    EXPECT_EQ(box("Text3")->text().toStdString(), generalText(job.spindleSpeed));
    EXPECT_EQ(job.toolRadius, job.toolDiameter / 2.0F);
    EXPECT_EQ(option("Option3")->isChecked(), job.isMetric());
    if (!zSettings) return;
    EXPECT_EQ(option("Option1")->isChecked(), job.offsetSide == kOffsetLeft);
    EXPECT_EQ(option("roundCornersOption")->isChecked(),
              job.machining.corners == CornerStyle::Round);
    EXPECT_EQ(box("cutDepthBox")->text().toStdString(), generalText(job.machining.cutDepth));
    EXPECT_EQ(box("clearanceBox")->text().toStdString(), generalText(job.machining.clearance));
    EXPECT_EQ(box("passDepthBox")->text().toStdString(), generalText(job.machining.passDepth));
    EXPECT_EQ(box("plungeFeedBox")->text().toStdString(), generalText(job.machining.plungeFeed));
    EXPECT_EQ(box("leadBox")->text().toStdString(), generalText(job.machining.lead));
  }

  /// The dialog has just committed the boxes and options of `at`: each box that
  /// holds a number set its field, each other box kept its field and is named on
  /// the main window's status line; the Z settings' fields were set only when
  /// the values read can make a program, else all four kept theirs.
  void checkCommitted(const DialogState& at) {
    const float now[kDialogBoxes] = {job.toolDiameter,         job.feedRate,
                                     job.spindleSpeed,         job.machining.cutDepth,
                                     job.machining.clearance,  job.machining.passDepth,
                                     job.machining.plungeFeed, job.machining.lead};
    float read[kDialogBoxes];
    for (int i = 0; i < kDialogBoxes; ++i) {
      Result<float> value = strictNumber(at.boxes[i].toStdString());
      // A negative diameter is kept, and named, as a box without a number is.
      if (value && i == 0 && value.value() < 0) value = Failure{"negative"};
      read[i] = value ? value.value() : at.fields[i];
      if (!value) {
        EXPECT_TRUE(statusLine().contains(QString::fromUtf8(kBoxCaptions[i])))
            << kBoxCaptions[i]
            << ": the rejection is not on the status line: " << statusLine().toStdString();
      }
    }
    const std::optional<MachiningFault> fault = checkMachiningSettings(
        {read[kFirstZBox], read[kFirstZBox + 1], read[kFirstZBox + 2], read[kFirstZBox + 3]});
    if (fault) {
      EXPECT_TRUE(statusLine().contains(faultSentence(fault->text)))
          << "the refused Z settings are not on the status line: " << statusLine().toStdString();
    }
    // The lead on its own, with the settings the job now holds.
    MachiningSettings withLead = job.machining;
    withLead.lead = read[kLeadBox];
    const std::optional<MachiningFault> leadFault = checkMachiningSettings(withLead);
    const bool leadRefused = leadFault && leadFault->setting == MachiningSetting::Lead;
    if (leadRefused) {
      EXPECT_TRUE(statusLine().contains(faultSentence(leadFault->text)))
          << "the refused lead is not on the status line: " << statusLine().toStdString();
    }
    for (int i = 0; i < kDialogBoxes; ++i) {
      SCOPED_TRACE(kBoxCaptions[i]);
      const bool kept = i == kLeadBox ? leadRefused : i >= kFirstZBox && fault;
      const float expected = kept ? at.fields[i] : read[i];
      EXPECT_EQ(now[i], expected) << "after the commit of \"" << at.boxes[i].toStdString() << "\"";
    }
    EXPECT_EQ(job.toolRadius, job.toolDiameter / 2.0F);
    EXPECT_EQ(job.offsetSide, at.left ? kOffsetLeft : kOffsetRight);
    EXPECT_EQ(job.machining.corners, at.round ? CornerStyle::Round : CornerStyle::Sharp);
  }

  void checkDialog() {
    const Expectation& e = expect_;
    if (!dialogShown()) {
      EXPECT_FALSE(model_.dialog.has_value()) << "the tool dialog is not shown";
      return;
    }

    const bool left = option("Option1")->isChecked();
    EXPECT_NE(left, option("Option2")->isChecked()) << "exactly one side option";
    const bool millimetres = option("Option3")->isChecked();
    EXPECT_NE(millimetres, option("Option4")->isChecked()) << "exactly one unit option";
    const QString rejection = dialog()->rejection();
    EXPECT_EQ(dialog()->findChild<QLabel*>("messageLine")->isVisible(),
              !dialog()->message().isEmpty());
    if (!rejection.isEmpty()) {
      EXPECT_EQ(dialog()->message(), rejection);
    }
    EXPECT_EQ(rejection, dialogRejection_) << "the message line is not the dialog's last commit's";
    if (e.unitClicked) {
      EXPECT_TRUE(dialog()->message().contains(QStringLiteral("converted")) ||
                  dialog()->message().contains(QStringLiteral("keep their numbers")))
          << "the unit switch does not say what became of the Z settings: "
          << dialog()->message().toStdString();
    }

    if (e.unitClicked) {
      EXPECT_EQ(job.isMetric(), *e.unitClicked);
      EXPECT_EQ(millimetres, *e.unitClicked);
      EXPECT_EQ(box("Text1")->text(), QString(*e.unitClicked ? "5" : "0.5"));
      EXPECT_EQ(box("Text2")->text(), QString(*e.unitClicked ? "100" : "15"));
    }
    if (e.unitClicked) checkFilled(false);
    ASSERT_TRUE(model_.dialog.has_value()) << "a tool dialog the session did not open";
    for (int i = 0; i < kDialogBoxes; ++i) {
      EXPECT_EQ(box(kBoxNames[i])->text(), model_.dialog->boxes[i].text)
          << kBoxNames[i] << " does not hold what was typed or filled";
    }
    EXPECT_EQ(left, model_.dialog->left) << "the side option";
    EXPECT_EQ(option("roundCornersOption")->isChecked(), model_.dialog->round)
        << "the corner option";
    EXPECT_NE(option("roundCornersOption")->isChecked(), option("sharpCornersOption")->isChecked())
        << "exactly one corner option";
    EXPECT_EQ(millimetres, model_.dialog->millimetres) << "the unit option";
    if (dialog()->isActiveWindow()) {
      EXPECT_EQ(millimetres, job.isMetric()) << "the unit option is not the job's unit";
      EXPECT_EQ(left, job.offsetSide == kOffsetLeft) << "the side option is not the job's side";
    }
  }

  void reportHistory() {
    std::ostringstream out;
    out << "seed " << seed_ << " failed at event " << event_ << "; replay with "
        << "scripts/monkey.sh " << event_ << " " << seed_ << ". The last events:\n";
    for (const std::string& line : history_) out << "  " << line << "\n";
    ADD_FAILURE() << out.str();
  }

  void record(const std::string& line) {
    history_.push_back(line);
    if (history_.size() > kHistoryShown) history_.pop_front();
    if (std::getenv("VANTREL_MONKEY_LOG") != nullptr) std::cerr << line << "\n";
  }

 public:
  static constexpr const char* kSaveNames[] = {"a.scb", "b.scb", "prog.scb", "part.lnc",
                                               "damaged.scb"};

 private:
  const unsigned seed_;
  Rng rng_;
  bool onDisk_ = false;
  bool opened_ = false;   ///< the event opened a points file
  bool matched_ = false;  ///< the event opened or saved a points file
  QTemporaryDir scratch_;
  DiskFileSystem disk_;
  std::string root_;
  int event_ = 0;
  std::string description_;
  Expectation expect_;
  Snapshot before_;
  bool captionMayLag_ = false;
  std::optional<JobState> tableJob_;
  std::optional<JobState> programJob_;
  QPointer<ToolDialog> watchedDialog_;    ///< the dialog whose commits set lastRejection_
  QString lastRejection_;                 ///< what the last commit of any tool dialog refused
  QString dialogRejection_;               ///< what the open dialog's last commit refused
  std::vector<std::string> savedPoints_;  ///< where points files were saved
  bool programEdited_ = false;            ///< a Tab went into the program box as text
  std::deque<std::string> history_;

  SessionModel model_;
  EventWatch watch_;
  bool inCommand_ = false;  ///< set while a menu command runs
  ChangeCounter entryChanges_, programChanges_, tableChanges_;
  std::uint64_t entryTyped_ = 0;  ///< the entry box's changes the model has read
  std::pair<std::uint64_t, QString> entryCompared_{~0ULL, {}};
  std::optional<std::tuple<std::uint64_t, std::uint64_t, std::optional<std::uint64_t>>>
      tableCompared_;
  std::optional<std::tuple<std::uint64_t, QString, std::optional<std::uint64_t>, bool>>
      programCompared_;
  std::optional<std::uint64_t> outputsChecked_;  ///< the job whose outputs were last checked
  std::string outputsFault_;
};

TEST_P(MonkeyTest, RandomEventsKeepTheWindowSound) { runSession(monkeyEvents()); }

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyTest, ::testing::ValuesIn(monkeySeeds()),
                         [](const ::testing::TestParamInfo<unsigned>& info) {
                           return "Seed" + std::to_string(info.param);
                         });

}  // namespace
}  // namespace vantrel::testing
