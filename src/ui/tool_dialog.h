// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstddef>
#include <vector>

#include "commands/tool_dialog_logic.h"

class QFrame;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace vantrel {

/// The modeless "Tool Description" window: diameter, feed and speed boxes, the
/// side and unit options, below them two columns: on the left a box for each
/// number of the settings table (cut depth, clearance, depth per pass, plunge
/// feed, lead, tool number, spin-up), the options of each choice (the corners,
/// the coolant) and the "Controller" options of the machine, one frame below the
/// other; on the right, in the "Sheet" frame, the boxes and options of cutting
/// parts out of a sheet (tabs, entry, direction, finishing allowance, leads'
/// shape, feed height). It has no owner window and a fixed size. It fills
/// its boxes and options from the job when it is created, each time it becomes the active window
/// and when a job is opened behind it, and commits them to the job when it is left, loses the focus
/// or is closed. A box the commit cannot read is named, with the reason, on the dialog's own
/// message line (never in a modal box, which would take the activation away and commit again).
class ToolDialog : public QWidget {
  Q_OBJECT

 public:
  /// Creates the dialog and fills it from `job` (which must outlive it), its
  /// "Controller" options showing `controller`.
  explicit ToolDialog(JobState& job, ControllerProfile controller = ControllerProfile::Classic);

  /// The controller selected among the "Controller" options.
  ControllerProfile controller() const { return logic_.controls().controller; }

  /// The boxes the last commit rejected and why, as the message line showed them;
  /// empty when it took everything, and again after a unit switch or a new job.
  QString rejection() const { return rejection_; }
  /// The text of the message line: the last commit's rejections, or what the
  /// last unit switch converted.
  QString message() const;
  /// Takes the boxes and options into the job at once, as leaving the dialog
  /// does: the main window's close asks about unsaved changes after it.
  void commitNow() { commit(); }
  /// The job was replaced behind the dialog (a points file opened, a drawing
  /// imported): every control is filled from it at once, and the marks of the
  /// last commit, which were about other boxes, are cleared.
  void showJob();

 signals:
  /// A commit ran; `rejection` names the boxes it kept at their old values and
  /// why the Z settings were refused, or is empty when it took everything.
  void committed(const QString& rejection);
  /// The operator clicked a side, unit or corner option, which changes the job at once.
  void settingsChanged();
  /// The operator clicked a "Controller" option: the machine's controller, which
  /// the main window keeps and writes the program for (`controller`).
  void controllerChosen();
  /// A unit switch cleared the last commit's rejections, which were about numbers
  /// of the other unit; `settingsChanged` follows.
  void rejectionCleared();
  /// Enter was pressed in a box: the operator is done and goes back to the main
  /// window, whose activation commits the dialog as any leaving of it does.
  void returnRequested();

 protected:
  bool event(QEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void build();
  void readControls();
  void showControls();
  void activate();
  void commit();
  void markBox(QLineEdit* box, const std::string& error);
  /// Clears every box's mark and shows `text` on the message line, red when it
  /// names rejections, hidden when empty.
  void showMessage(const QString& text, bool rejections);
  void showUnits();
  /// Builds the box and caption of each number setting and the options of each
  /// choice setting, below the tool's controls; returns them in tab order.
  std::vector<QWidget*> buildSettingControls();
  /// The box of `which`.
  QLineEdit* boxOf(ToolBox which) const;
  /// The box of a number setting; null for a choice.
  QLineEdit* boxOf(MachiningSetting setting) const {
    return settingBoxes_[static_cast<std::size_t>(setting)];
  }
  /// Every number box, the tool's and the settings', with the unit label beside it.
  struct UnitBox {
    QLineEdit* box;
    QLabel* unit;
  };
  std::vector<UnitBox> unitBoxes() const;

  ToolDialogLogic logic_;
  QFrame* frame_ = nullptr;
  QLineEdit* diameterBox_ = nullptr;
  QLineEdit* feedBox_ = nullptr;
  QLineEdit* speedBox_ = nullptr;
  /// The box of each number setting, indexed by `MachiningSetting`; null for a choice.
  std::array<QLineEdit*, kMachiningSettingCount> settingBoxes_{};
  /// The options of each choice setting, in the order of its words; empty for a number.
  std::array<std::vector<QRadioButton*>, kMachiningSettingCount> choiceOptions_;
  /// The "Controller" options, in the order of `controllerNames`.
  std::vector<QRadioButton*> controllerOptions_;
  QRadioButton* offsetLeftOption_ = nullptr;
  QRadioButton* offsetRightOption_ = nullptr;
  QRadioButton* millimetresOption_ = nullptr;
  QRadioButton* inchesOption_ = nullptr;
  QLabel* messageLine_ = nullptr;
  QString rejection_;
  /// The unit beside each of the tool's boxes, in the order of ToolBox.
  std::array<QLabel*, 3> toolUnits_{};
  /// The unit beside each number setting's box, indexed by `MachiningSetting`.
  std::array<QLabel*, kMachiningSettingCount> settingUnits_{};
};

}  // namespace vantrel
