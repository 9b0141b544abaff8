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
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "job/settings_table.h"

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

// Each box's unit stands right of it, in the gap before the message line or the
// right edge.
constexpr int kUnitGap = 3;
constexpr int kUnitWidth = 40;

constexpr ToolBox kToolBoxes[] = {ToolBox::Diameter, ToolBox::Feed, ToolBox::Speed};

// The settings' rows start below the side and unit options, one box and caption
// every 40 pixels as the tool's boxes above them; the choices' frames follow
// them, one below the other.
constexpr int kFirstSettingTop = 216;
constexpr int kSettingRowStep = 40;
constexpr int kChoiceOptionStep = 24;
constexpr int kGap = 8;
// The right-hand column stands under the unit options, in the "Sheet" frame
// that runs from just below them to the right edge of the main frame.
constexpr int kRightColumnLeft = 160;
constexpr int kSheetLeft = 152;
constexpr int kSheetTop = 214;
constexpr int kSheetWidth = 145;

// The window around the main frame: its left and top margin, and what stands
// right of and below it.
constexpr int kWindowWidth = 326;
constexpr int kFrameWidth = 305;
constexpr int kWindowBelowFrame = 11;

/// A choice option's object name from its caption: "Round Corners" gives
/// "roundCornersOption".
QString optionName(std::string_view caption) {
  QString name;
  for (const char c : caption) {
    if (c != ' ') name += QLatin1Char(c);
  }
  if (!name.isEmpty()) name[0] = name[0].toLower();
  return name + QStringLiteral("Option");
}

void fitCaption(QWidget* control) {
  const int needed = control->sizeHint().width();
  if (needed > control->width()) control->resize(needed, control->height());
}

}  // namespace

ToolDialog::ToolDialog(JobState& job, ControllerProfile controller)
    : QWidget(nullptr), logic_(job, controller) {
  setObjectName(QStringLiteral("Form2"));
  setWindowTitle(QStringLiteral("Tool Description"));
  setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setAttribute(Qt::WA_DeleteOnClose);
  // The settings' rows and options below the original controls make the window
  // taller; build() gives it its height.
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

  for (auto [first, second] : {std::pair{offsetLeftOption_, offsetRightOption_},
                               std::pair{millimetresOption_, inchesOption_}}) {
    // Each pair is its own choice. Left to themselves, option buttons group with
    // every option button under the same frame, the unit options in their inner
    // frame included: clicking the selected side would then clear it (no side,
    // read as Offset Right) because a unit option still counts as the group's
    // selection.
    auto* choice = new QButtonGroup(this);
    choice->addButton(first);
    choice->addButton(second);
  }
  const std::vector<QWidget*> settingControls = buildSettingControls();

  auto unitBeside = [this](QLineEdit* edit) {
    auto* unit = new QLabel(frame_);
    unit->setObjectName(edit->objectName() + QStringLiteral("Unit"));
    unit->setGeometry(edit->x() + edit->width() + kUnitGap, edit->y(), kUnitWidth, edit->height());
    unit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Enter takes what the boxes hold back to the main window.
    connect(edit, &QLineEdit::returnPressed, this, &ToolDialog::returnRequested);
    return unit;
  };
  for (ToolBox which : kToolBoxes)
    toolUnits_[static_cast<std::size_t>(which)] = unitBeside(boxOf(which));
  for (const SettingRow& row : settingRows()) {
    if (QLineEdit* edit = boxOf(row.setting)) {
      settingUnits_[static_cast<std::size_t>(row.setting)] = unitBeside(edit);
    }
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
  // boxes, the side and then the unit options, the settings' boxes and the
  // choices' options.
  std::vector<QWidget*> tabOrder = {diameterBox_,      feedBox_,           speedBox_,
                                    offsetLeftOption_, offsetRightOption_, millimetresOption_,
                                    inchesOption_};
  tabOrder.insert(tabOrder.end(), settingControls.begin(), settingControls.end());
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
  for (const SettingRow& row : settingRows()) {
    const std::vector<QRadioButton*>& options =
        choiceOptions_[static_cast<std::size_t>(row.setting)];
    for (std::size_t i = 0; i < options.size(); ++i) {
      const MachiningSetting setting = row.setting;
      const std::string_view word = row.choices[i].word;
      connect(options[i], &QRadioButton::clicked, this, [this, setting, word] {
        readControls();
        logic_.choiceClicked(setting, word);
        emit settingsChanged();
      });
    }
  }
  const std::span<const ControllerName> names = controllerNames();
  for (std::size_t i = 0; i < controllerOptions_.size(); ++i) {
    const ControllerProfile profile = names[i].profile;
    connect(controllerOptions_[i], &QRadioButton::clicked, this, [this, profile] {
      logic_.controllerClicked(profile);
      emit controllerChosen();
    });
  }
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

std::vector<QWidget*> ToolDialog::buildSettingControls() {
  // Two columns: the settings of every job on the left, those of cutting parts
  // out of a sheet in the "Sheet" frame on the right, each its boxes first and
  // then the frames of its choices, one below the other. Tab goes down the left
  // column, then down the right one.
  struct Column {
    int left;
    int top;
    std::vector<QWidget*> tabOrder;
  };
  Column general{24, kFirstSettingTop, {}};
  // The sheet frame is made first so that its controls stand over it.
  auto* sheetFrame = new QFrame(frame_);
  sheetFrame->setObjectName(QStringLiteral("sheetFrame"));
  sheetFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);
  auto* sheetCaption = new QLabel(QStringLiteral("Sheet"), frame_);
  sheetCaption->setObjectName(QStringLiteral("sheetLabel"));
  sheetCaption->setGeometry(at(kRightColumnLeft, kSheetTop + 2, 81, 17));
  fitCaption(sheetCaption);
  Column sheet{kRightColumnLeft, kSheetTop + 2 + 17 + kGap, {}};
  auto columnOf = [&](const SettingRow& row) -> Column& {
    return row.sheetCutting ? sheet : general;
  };

  for (const SettingRow& row : settingRows()) {
    if (row.isChoice()) continue;
    Column& column = columnOf(row);
    const std::string name(row.name);
    auto* edit = new QLineEdit(frame_);
    edit->setObjectName(QString::fromStdString(name + "Box"));
    edit->setGeometry(at(column.left, column.top, 81, 19));
    edit->setFont(QApplication::font());
    auto* caption = new QLabel(
        QString::fromUtf8(row.caption.data(), static_cast<qsizetype>(row.caption.size())), frame_);
    caption->setObjectName(QString::fromStdString(name + "Label"));
    caption->setGeometry(at(column.left, column.top + 24, 81, 17));
    fitCaption(caption);
    settingBoxes_[static_cast<std::size_t>(row.setting)] = edit;
    column.tabOrder.push_back(edit);
    column.top += kSettingRowStep;
  }
  // Each choice in a frame of its own: its options are one choice, apart from
  // every other option of the dialog.
  general.top += kGap;
  sheet.top += kGap;
  auto optionFrame = [&](Column& column, const std::string& frameName,
                         const std::vector<std::pair<std::string_view, QString>>& captions) {
    auto* frame = new QFrame(frame_);
    frame->setObjectName(QString::fromStdString(frameName + "Frame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    const int height = kGap + kChoiceOptionStep * static_cast<int>(captions.size() - 1) + 17 + kGap;
    frame->setGeometry(at(column.left, column.top, 121, height));
    auto* group = new QButtonGroup(this);
    std::vector<QRadioButton*> options;
    int optionTop = kGap;
    for (const auto& [caption, objectName] : captions) {
      auto* option = new QRadioButton(
          QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())), frame);
      option->setObjectName(objectName);
      option->setGeometry(at(8, optionTop, 105, 17));
      fitCaption(option);
      group->addButton(option);
      options.push_back(option);
      column.tabOrder.push_back(option);
      optionTop += kChoiceOptionStep;
    }
    column.top += height + kGap;
    return options;
  };
  for (const SettingRow& row : settingRows()) {
    if (!row.isChoice()) continue;
    std::vector<std::pair<std::string_view, QString>> captions;
    for (const SettingChoice& choice : row.choices) {
      captions.emplace_back(choice.caption, optionName(choice.caption));
    }
    std::vector<QRadioButton*>& options = choiceOptions_[static_cast<std::size_t>(row.setting)];
    options = optionFrame(columnOf(row), std::string(row.name), captions);
    options[static_cast<std::size_t>(&heldChoice(row, MachiningSettings{}) - row.choices.data())]
        ->setChecked(true);
  }
  // The controller is the machine's, not the job's: its options are its own,
  // last in the left column.
  std::vector<std::pair<std::string_view, QString>> controllers;
  for (const ControllerName& name : controllerNames()) {
    controllers.emplace_back(
        name.caption,
        QString::fromUtf8(name.word.data(), static_cast<qsizetype>(name.word.size())) +
            QStringLiteral("ControllerOption"));
  }
  controllerOptions_ = optionFrame(general, "controller", controllers);
  sheetFrame->setGeometry(at(kSheetLeft, kSheetTop, kSheetWidth, sheet.top - kSheetTop));
  const int top = std::max(general.top, sheet.top + kGap);
  frame_->setGeometry(at(8, 8, kFrameWidth, top));
  setFixedSize(kWindowWidth, 8 + top + kWindowBelowFrame);
  std::vector<QWidget*> tabOrder = std::move(general.tabOrder);
  tabOrder.insert(tabOrder.end(), sheet.tabOrder.begin(), sheet.tabOrder.end());
  return tabOrder;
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
  for (const SettingRow& row : settingRows()) {
    if (QLineEdit* box = boxOf(row.setting)) {
      controls[row.setting] = box->text().toStdString();
      continue;
    }
    const std::vector<QRadioButton*>& options =
        choiceOptions_[static_cast<std::size_t>(row.setting)];
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (options[i]->isChecked()) controls[row.setting] = std::string(row.choices[i].word);
    }
  }
  controls.offsetLeft = offsetLeftOption_->isChecked();
  controls.millimetres = millimetresOption_->isChecked();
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
  for (const SettingRow& row : settingRows()) {
    if (QLineEdit* box = boxOf(row.setting)) {
      show(box, controls[row.setting]);
      continue;
    }
    const std::vector<QRadioButton*>& options =
        choiceOptions_[static_cast<std::size_t>(row.setting)];
    for (std::size_t i = 0; i < options.size(); ++i) {
      if (controls[row.setting] == row.choices[i].word) options[i]->setChecked(true);
    }
  }
  (controls.offsetLeft ? offsetLeftOption_ : offsetRightOption_)->setChecked(true);
  (controls.millimetres ? millimetresOption_ : inchesOption_)->setChecked(true);
  const std::span<const ControllerName> names = controllerNames();
  for (std::size_t i = 0; i < controllerOptions_.size(); ++i) {
    if (names[i].profile == controls.controller) controllerOptions_[i]->setChecked(true);
  }
  showUnits();
  // Tab stops at the selected option of each pair, the arrow keys move within
  // it. The toolkit moves that stop only when the selection changes, so an
  // option selected before its pair was grouped would leave it on the other one.
  std::vector<std::vector<QRadioButton*>> choices = {{offsetLeftOption_, offsetRightOption_},
                                                     {millimetresOption_, inchesOption_}};
  for (const std::vector<QRadioButton*>& options : choiceOptions_) {
    if (!options.empty()) choices.push_back(options);
  }
  choices.push_back(controllerOptions_);
  for (const std::vector<QRadioButton*>& options : choices) {
    for (QRadioButton* option : options) {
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
  }
  return diameterBox_;
}

std::vector<ToolDialog::UnitBox> ToolDialog::unitBoxes() const {
  std::vector<UnitBox> boxes;
  for (ToolBox which : kToolBoxes) {
    boxes.push_back({boxOf(which), toolUnits_[static_cast<std::size_t>(which)]});
  }
  for (const SettingRow& row : settingRows()) {
    if (QLineEdit* box = boxOf(row.setting)) {
      boxes.push_back({box, settingUnits_[static_cast<std::size_t>(row.setting)]});
    }
  }
  return boxes;
}

void ToolDialog::showUnits() {
  auto show = [](QLineEdit* box, QLabel* unit, const std::string& caption, const std::string& tip) {
    unit->setText(QString::fromStdString(caption));
    // A rejected box keeps its rejection in front of the tip until the next commit.
    const QString rejected = box->property("rejection").toString();
    const QString shownTip = QString::fromStdString(tip);
    box->setToolTip(rejected.isEmpty() ? shownTip : rejected + QStringLiteral("\n\n") + shownTip);
  };
  for (ToolBox which : kToolBoxes) {
    show(boxOf(which), toolUnits_[static_cast<std::size_t>(which)], logic_.unitCaption(which),
         logic_.toolTip(which));
  }
  for (const SettingRow& row : settingRows()) {
    if (QLineEdit* box = boxOf(row.setting)) {
      show(box, settingUnits_[static_cast<std::size_t>(row.setting)],
           logic_.unitCaption(row.setting), logic_.toolTip(row.setting));
    }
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
  for (const SettingRow& row : settingRows()) {
    if (QLineEdit* box = boxOf(row.setting)) markBox(box, report.boxError(row.setting));
  }
  const QString summary = QString::fromStdString(report.summary());
  showMessage(summary, true);
  emit committed(summary);
}

void ToolDialog::showMessage(const QString& text, bool rejections) {
  rejection_ = rejections ? text : QString();
  if (!rejections) {
    for (const UnitBox& box : unitBoxes()) markBox(box.box, {});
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
