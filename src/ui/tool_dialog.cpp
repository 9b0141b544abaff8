// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tool_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QRadioButton>
#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <utility>

namespace vantrel {
namespace {

// The dialog's background, 0x800080 as the job's colours are written.
const QColor kPurple(128, 0, 128);
// The message line must stand out from the purple: red text on white, or black
// text for a note that refuses nothing.
const QColor kMessageText(Qt::red);
const QColor kNoteText(Qt::black);
const QColor kMessageBackground(Qt::white);
// A box the last commit rejected keeps this background until the next commit.
const QColor kRejectedBox(255, 200, 200);

// Captions are set in the small dialog face the layout was drawn for; in the
// toolkit's larger default they would be cut off at their design widths.
constexpr double kCaptionPoints = 8;

// Places are in pixels: the window's layout in twips divided by 15.
QRect at(int left, int top, int width, int height) { return {left, top, width, height}; }

// A caption a little wider than its design width grows to the right, into free
// space, rather than losing its last letters.
// The message line fills at most the free space right of the boxes and their units.
const QRect kMessageLine(150, 24, 147, 120);

// Each box's unit stands right of it, in the gap before the message line.
constexpr int kUnitLeft = 108;
constexpr int kUnitWidth = 40;

constexpr ToolBox kBoxes[] = {ToolBox::Diameter,   ToolBox::Feed,      ToolBox::Speed,
                              ToolBox::CutDepth,   ToolBox::Clearance, ToolBox::PassDepth,
                              ToolBox::PlungeFeed, ToolBox::Lead};

void fitCaption(QWidget* control) {
  const int needed = control->sizeHint().width();
  if (needed > control->width()) control->resize(needed, control->height());
}

}  // namespace

ToolDialog::ToolDialog(JobState& job) : QWidget(nullptr), logic_(job) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Tool Description"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose);
  // The Z settings' rows, the lead and the corner options below the original
  // controls make the window taller.
  setFixedSize(326, 508);
  build();
  // Load: the fill, before the dialog is first shown.
  logic_.load();
  showControls();
}

void ToolDialog::build() {
  QPalette purple = palette();
  const QColor text = purple.color(QPalette::HighlightedText);
  purple.setColor(QPalette::Window, kPurple);
  purple.setColor(QPalette::WindowText, text);
  purple.setColor(QPalette::ButtonText, text);
  setPalette(purple);
  setAutoFillBackground(true);
  QFont captions(QStringLiteral("Arial"));
  captions.setPointSizeF(kCaptionPoints);
  setFont(captions);

  frame_ = new QFrame(this);
  frame_->setObjectName(QStringLiteral("Frame1"));
  frame_->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame_->setGeometry(at(8, 8, 305, 489));

  auto box = [this](const char* name, QRect place) {
    auto* edit = new QLineEdit(frame_);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(place);
    edit->setFont(QApplication::font());
    return edit;
  };
  auto label = [this](const char* name, const char* caption, QRect place) {
    auto* l = new QLabel(QLatin1String(caption), frame_);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(place);
    fitCaption(l);
  };
  auto option = [](QWidget* parent, const char* name, const char* caption, QRect place) {
    auto* o = new QRadioButton(QLatin1String(caption), parent);
    o->setObjectName(QLatin1String(name));
    o->setGeometry(place);
    fitCaption(o);
    return o;
  };

  diameterBox_ = box("Text1", at(24, 32, 81, 19));
  label("Label1", "Diameter", at(24, 56, 81, 17));
  feedBox_ = box("Text2", at(24, 72, 81, 19));
  label("Label2", "Horizontal Feed", at(24, 96, 81, 17));
  speedBox_ = box("Text3", at(24, 112, 81, 19));
  label("Label3", "Speed RPM", at(24, 136, 65, 17));
  offsetLeftOption_ = option(frame_, "Option1", "Offset Left", at(24, 160, 89, 17));
  offsetRightOption_ = option(frame_, "Option2", "Offset Right", at(24, 184, 81, 17));

  auto* frame2 = new QFrame(frame_);
  frame2->setObjectName(QStringLiteral("Frame2"));
  frame2->setFrameStyle(QFrame::Box | QFrame::Sunken);
  frame2->setGeometry(at(160, 152, 97, 57));
  millimetresOption_ = option(frame2, "Option3", "Millimeters", at(8, 8, 81, 17));
  inchesOption_ = option(frame2, "Option4", "Inches", at(8, 32, 65, 17));
  inchesOption_->setChecked(true);

  // The Z settings, one box and caption a row as the tool's boxes above them.
  cutDepthBox_ = box("cutDepthBox", at(24, 216, 81, 19));
  label("cutDepthLabel", "Cut Depth", at(24, 240, 81, 17));
  clearanceBox_ = box("clearanceBox", at(24, 256, 81, 19));
  label("clearanceLabel", "Clearance", at(24, 280, 81, 17));
  passDepthBox_ = box("passDepthBox", at(24, 296, 81, 19));
  label("passDepthLabel", "Depth per Pass", at(24, 320, 81, 17));
  plungeFeedBox_ = box("plungeFeedBox", at(24, 336, 81, 19));
  label("plungeFeedLabel", "Plunge Feed", at(24, 360, 81, 17));
  leadBox_ = box("leadBox", at(24, 376, 81, 19));
  label("leadLabel", "Lead", at(24, 400, 81, 17));

  // How the tool goes around outside corners, in a frame of its own.
  auto* cornerFrame = new QFrame(frame_);
  cornerFrame->setObjectName(QStringLiteral("cornerFrame"));
  cornerFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  cornerFrame->setGeometry(at(24, 424, 121, 57));
  sharpCornersOption_ =
      option(cornerFrame, "sharpCornersOption", "Sharp Corners", at(8, 8, 105, 17));
  roundCornersOption_ =
      option(cornerFrame, "roundCornersOption", "Round Corners", at(8, 32, 105, 17));
  sharpCornersOption_->setChecked(true);
  // Each pair is its own choice. Left to themselves, option buttons group with
  // every option button under the same frame, the unit options in their inner frame
  // included: clicking the selected side would then clear it (no side, read as
  // Offset Right) because a unit option still counts as the group's selection.
  for (auto [first, second] : {std::pair{offsetLeftOption_, offsetRightOption_},
                               std::pair{millimetresOption_, inchesOption_},
                               std::pair{sharpCornersOption_, roundCornersOption_}}) {
    auto* choice = new QButtonGroup(this);
    choice->addButton(first);
    choice->addButton(second);
  }

  for (ToolBox which : kBoxes) {
    QLineEdit* edit = boxOf(which);
    auto* unit = new QLabel(frame_);
    unit->setObjectName(edit->objectName() + QStringLiteral("Unit"));
    unit->setGeometry(kUnitLeft, edit->y(), kUnitWidth, edit->height());
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    unitLabels_[static_cast<int>(which)] = unit;
    // Enter takes what the boxes hold back to the main window.
    connect(edit, &QLineEdit::returnPressed, this, &ToolDialog::returnRequested);
  }

  messageLine_ = new QLabel(frame_);
  messageLine_->setObjectName(QStringLiteral("messageLine"));
  messageLine_->setGeometry(kMessageLine);
  messageLine_->setWordWrap(true);
  messageLine_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  messageLine_->setMargin(3);
  messageLine_->setTextFormat(Qt::PlainText);
  QPalette message = messageLine_->palette();
  message.setColor(QPalette::Window, kMessageBackground);
  message.setColor(QPalette::WindowText, kMessageText);
  messageLine_->setPalette(message);
  messageLine_->setAutoFillBackground(true);
  messageLine_->hide();

  // Tab goes through the controls as they stand, top to bottom: the tool's
  // boxes, the side and then the unit options, the Z settings, the lead and the
  // corner options.
  const std::initializer_list<QWidget*> tabOrder = {
      diameterBox_,        feedBox_,           speedBox_,      offsetLeftOption_,
      offsetRightOption_,  millimetresOption_, inchesOption_,  cutDepthBox_,
      clearanceBox_,       passDepthBox_,      plungeFeedBox_, leadBox_,
      sharpCornersOption_, roundCornersOption_};
  for (auto it = tabOrder.begin(); std::next(it) != tabOrder.end(); ++it) {
    setTabOrder(*it, *std::next(it));
  }

  // `clicked` comes only from the operator; the selections that the fill makes
  // with setChecked never run the side step or the unit switch.
  auto side = [this] {
    readControls();
    logic_.sideClicked(offsetLeftOption_->isChecked());
    emit settingsChanged();
  };
  connect(offsetLeftOption_, &QRadioButton::clicked, this, side);
  connect(offsetRightOption_, &QRadioButton::clicked, this, side);
  auto corners = [this] {
    readControls();
    logic_.cornersClicked(roundCornersOption_->isChecked());
    emit settingsChanged();
  };
  connect(sharpCornersOption_, &QRadioButton::clicked, this, corners);
  connect(roundCornersOption_, &QRadioButton::clicked, this, corners);
  auto unit = [this](bool millimetres) {
    readControls();
    const std::string note = logic_.unitClicked(millimetres);
    showControls();
    // The last commit's rejections were about numbers of the other unit.
    if (!note.empty()) {
      showMessage(QString::fromStdString(note), false);
      emit rejectionCleared();
    }
    emit settingsChanged();
  };
  connect(millimetresOption_, &QRadioButton::clicked, this, [unit] { unit(true); });
  connect(inchesOption_, &QRadioButton::clicked, this, [unit] { unit(false); });
}

QString ToolDialog::message() const { return messageLine_->text(); }

void ToolDialog::showJob() {
  logic_.showJob();
  showControls();
  showMessage({}, false);
}

void ToolDialog::readControls() {
  ToolDialogControls& controls = logic_.controls();
  controls.diameter = diameterBox_->text().toStdString();
  controls.feed = feedBox_->text().toStdString();
  controls.speed = speedBox_->text().toStdString();
  controls.cutDepth = cutDepthBox_->text().toStdString();
  controls.clearance = clearanceBox_->text().toStdString();
  controls.passDepth = passDepthBox_->text().toStdString();
  controls.plungeFeed = plungeFeedBox_->text().toStdString();
  controls.lead = leadBox_->text().toStdString();
  controls.offsetLeft = offsetLeftOption_->isChecked();
  controls.millimetres = millimetresOption_->isChecked();
  controls.roundCorners = roundCornersOption_->isChecked();
}

void ToolDialog::showControls() {
  const ToolDialogControls& controls = logic_.controls();
  // Text set only when it changed keeps the cursor where the operator left it.
  auto show = [](QLineEdit* box, const std::string& text) {
    const QString value = QString::fromStdString(text);
    if (box->text() != value) box->setText(value);
  };
  show(diameterBox_, controls.diameter);
  show(feedBox_, controls.feed);
  show(speedBox_, controls.speed);
  show(cutDepthBox_, controls.cutDepth);
  show(clearanceBox_, controls.clearance);
  show(passDepthBox_, controls.passDepth);
  show(plungeFeedBox_, controls.plungeFeed);
  show(leadBox_, controls.lead);
  (controls.offsetLeft ? offsetLeftOption_ : offsetRightOption_)->setChecked(true);
  (controls.millimetres ? millimetresOption_ : inchesOption_)->setChecked(true);
  (controls.roundCorners ? roundCornersOption_ : sharpCornersOption_)->setChecked(true);
  showUnits();
  // Tab stops at the selected option of each pair, the arrow keys move within
  // it. The toolkit moves that stop only when the selection changes, so an
  // option selected before its pair was grouped would leave it on the other one.
  for (auto [first, second] : {std::pair{offsetLeftOption_, offsetRightOption_},
                               std::pair{millimetresOption_, inchesOption_},
                               std::pair{sharpCornersOption_, roundCornersOption_}}) {
    for (QRadioButton* option : {first, second}) {
      const int policy = option->isChecked() ? (option->focusPolicy() | Qt::TabFocus)
                                             : (option->focusPolicy() & ~Qt::TabFocus);
      option->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy));
    }
  }
}

QLineEdit* ToolDialog::boxOf(ToolBox which) const {
  switch (which) {
    case ToolBox::Diameter:
      return diameterBox_;
    case ToolBox::Feed:
      return feedBox_;
    case ToolBox::Speed:
      return speedBox_;
    case ToolBox::CutDepth:
      return cutDepthBox_;
    case ToolBox::Clearance:
      return clearanceBox_;
    case ToolBox::PassDepth:
      return passDepthBox_;
    case ToolBox::PlungeFeed:
      return plungeFeedBox_;
    case ToolBox::Lead:
      return leadBox_;
  }
  return diameterBox_;
}

void ToolDialog::showUnits() {
  for (ToolBox which : kBoxes) {
    unitLabels_[static_cast<int>(which)]->setText(
        QString::fromStdString(logic_.unitCaption(which)));
    QLineEdit* box = boxOf(which);
    // A rejected box keeps its rejection in front of the tip until the next commit.
    const QString rejected = box->property("rejection").toString();
    const QString tip = QString::fromStdString(logic_.toolTip(which));
    box->setToolTip(rejected.isEmpty() ? tip : rejected + QStringLiteral("\n\n") + tip);
  }
}

void ToolDialog::activate() {
  readControls();
  logic_.activate();
  showControls();
}

void ToolDialog::commit() {
  readControls();
  const CommitReport report = logic_.commit();
  markBox(diameterBox_, report.diameterError);
  markBox(feedBox_, report.feedError);
  markBox(speedBox_, report.speedError);
  // A refused set of Z settings tints the boxes its reason names.
  markBox(cutDepthBox_, report.boxError(MachiningSetting::CutDepth));
  markBox(clearanceBox_, report.boxError(MachiningSetting::Clearance));
  markBox(passDepthBox_, report.boxError(MachiningSetting::PassDepth));
  markBox(plungeFeedBox_, report.boxError(MachiningSetting::PlungeFeed));
  markBox(leadBox_, report.boxError(MachiningSetting::Lead));
  const QString summary = QString::fromStdString(report.summary());
  showMessage(summary, true);
  emit committed(summary);
}

void ToolDialog::showMessage(const QString& text, bool rejections) {
  rejection_ = rejections ? text : QString();
  if (!rejections) {
    for (ToolBox which : kBoxes) markBox(boxOf(which), {});
  }
  QPalette palette = messageLine_->palette();
  palette.setColor(QPalette::WindowText, rejections ? kMessageText : kNoteText);
  messageLine_->setPalette(palette);
  messageLine_->setText(text);
  // As tall as its text, up to the space above the unit options.
  messageLine_->resize(
      kMessageLine.width(),
      std::min(kMessageLine.height(), messageLine_->heightForWidth(kMessageLine.width())));
  messageLine_->setVisible(!text.isEmpty());
}

void ToolDialog::markBox(QLineEdit* box, const std::string& error) {
  box->setProperty("rejection", QString::fromStdString(error));
  if (error.empty()) {
    box->setPalette(QPalette());
  } else {
    QPalette rejected = box->palette();
    rejected.setColor(QPalette::Base, kRejectedBox);
    box->setPalette(rejected);
  }
  showUnits();
}

bool ToolDialog::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) activate();
  if (event->type() == QEvent::WindowDeactivate) commit();
  return QWidget::event(event);
}

void ToolDialog::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  commit();
}

void ToolDialog::closeEvent(QCloseEvent* event) {
  commit();
  event->accept();
}

}  // namespace vantrel
