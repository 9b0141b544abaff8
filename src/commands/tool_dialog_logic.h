// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "job/controller_profile.h"
#include "job/job_state.h"
#include "job/machining_settings.h"

namespace vantrel {

/// The controls of the tool dialog as the operator sees them.
struct ToolDialogControls {
  std::string diameter = "0.5";  ///< the diameter box
  std::string feed = "10";       ///< the horizontal feed box
  std::string speed = "1200";    ///< the spindle speed box
  /// For each machining setting, indexed by `MachiningSetting`: what its box
  /// holds, or the word of the option selected ("sharp", "round"); at first the
  /// defaults.
  std::array<std::string, kMachiningSettingCount> settings = defaultSettingControls();
  bool offsetLeft = false;   ///< "Offset Left" selected (else "Offset Right")
  bool millimetres = false;  ///< "Millimeters" selected (else "Inches")
  /// The "Controller" option selected: the machine's, not the job's, so no
  /// load, commit or points file touches it.
  ControllerProfile controller = ControllerProfile::Classic;

  std::string& operator[](MachiningSetting setting) {
    return settings[static_cast<std::size_t>(setting)];
  }
  const std::string& operator[](MachiningSetting setting) const {
    return settings[static_cast<std::size_t>(setting)];
  }
  /// The controls of every machining setting at its default.
  static std::array<std::string, kMachiningSettingCount> defaultSettingControls();
};

/// The dialog's boxes of the tool itself; the boxes and options of the machining
/// settings below them are the rows of the settings table.
enum class ToolBox { Diameter, Feed, Speed };

/// The unit shown beside `box` when millimetres (or else inches) are selected:
/// "mm" or "in" beside the diameter, "mm/min" or "in/min" beside the feed,
/// nothing beside the speed, whose caption says RPM.
std::string unitCaption(ToolBox box, bool millimetres);
/// The unit shown beside the box of `setting`, by its row's unit.
std::string unitCaption(MachiningSetting setting, bool millimetres);

/// The tooltip of `box`: what it sets, in which unit, and which values the
/// commit takes.
std::string boxToolTip(ToolBox box, bool millimetres);
/// The tooltip of the box of `setting`, from its row.
std::string boxToolTip(MachiningSetting setting, bool millimetres);

/// Why `diameter` cannot be the tool's ("-0.5 is negative"), or empty when it can:
/// 0 (the tool centre on the path) or more. A negative diameter would put the
/// tool centre on the other side of the path than the side option says.
std::string diameterRefusal(float diameter);

/// What a commit could not take: one line per rejected box, and the reason the
/// Z settings read from their boxes were refused together; all empty when the
/// commit took everything.
struct CommitReport {
  std::string diameterError, feedError, speedError;
  /// Each machining setting's own rejection, indexed by `MachiningSetting`: its
  /// box held no number (the setting kept its old value), or, for a setting taken
  /// alone, the settings check refused it (kept alone).
  std::array<std::string, kMachiningSettingCount> settingErrors;
  /// Why the Z settings, as read, cannot make a program; the job kept all of them.
  std::optional<MachiningFault> settingsFault;
  /// The fault's line for the message line, empty when there is no fault.
  std::string settingsError;

  bool ok() const { return summary().empty(); }
  /// All rejections in one line for the dialog's own message line: the tool's,
  /// the Z settings' and their fault, then those of the settings taken alone.
  std::string summary() const;
  /// The rejection to show on the box of `setting`: its own, else, for one of
  /// the Z settings, the fault's line when the fault names that setting, else empty.
  std::string boxError(MachiningSetting setting) const;
  /// The setting's own rejection.
  const std::string& settingError(MachiningSetting setting) const {
    return settingErrors[static_cast<std::size_t>(setting)];
  }
};

/// The event logic of the tool dialog, without widgets: fill on load, the
/// activate step, the commit, the side and corner options and the unit switch.
class ToolDialogLogic {
 public:
  /// The dialog of `job`, showing `controller` as the machine's.
  explicit ToolDialogLogic(JobState& job, ControllerProfile controller = ControllerProfile::Classic)
      : job_(job) {
    controls_.controller = controller;
  }

  ToolDialogControls& controls() { return controls_; }
  /// The unit beside `box` (a `ToolBox` or a `MachiningSetting`) for the unit
  /// option selected in the dialog.
  template <class Box>
  std::string unitCaption(Box box) const {
    return vantrel::unitCaption(box, controls_.millimetres);
  }
  /// The tooltip of `box` for the unit option selected in the dialog.
  template <class Box>
  std::string toolTip(Box box) const {
    return boxToolTip(box, controls_.millimetres);
  }
  const ToolDialogControls& controls() const { return controls_; }

  /// Load: sets the radius to half the diameter, then selects the side, unit and
  /// choice options and fills the boxes from the job (`showJob`).
  void load();
  /// Activate: the same as the load. The side and the choices too: a points file
  /// opened or a drawing imported meanwhile is shown as it is, and the next
  /// commit takes it back unchanged.
  void activate() { load(); }
  /// The job was replaced behind the dialog (an open, an import): every control
  /// shows it, as the load fills them, and nothing is written into the job.
  void showJob();
  /// Commit (deactivate, focus lost, close): the side and the choice settings,
  /// then diameter and radius, feed, speed, then the Z settings, then each
  /// setting taken alone (the lead). A rejected box keeps that field's old value
  /// and is reported; the Z settings read are then checked together and, when
  /// refused, all of them keep their old values; a setting taken alone is checked
  /// with the job's settings and, when refused, kept alone.
  CommitReport commit();
  /// "Offset Left" or "Offset Right" clicked: the side at once.
  void sideClicked(bool offsetLeft);
  /// An option of a choice setting clicked ("Round Corners": `MachiningSetting::Corners`,
  /// "round"): the setting at once.
  void choiceClicked(MachiningSetting setting, std::string_view word);
  /// "Millimeters" or "Inches" clicked by the operator: the job's unit switch
  /// (`switchUnits`), then, when it changed the unit, the side, unit, diameter,
  /// feed and speed filled from the job, and each box of a setting with a unit
  /// that holds a number converted as the job's settings were (unless the
  /// converted set was refused, which keeps the boxes too). The choices stay.
  /// Returns the sentence for the message line that says what was converted (or
  /// why nothing was); empty when the unit is the job's already, which changes
  /// nothing.
  std::string unitClicked(bool millimetres);
  /// A "Controller" option clicked: it is selected; the job is left as it is.
  void controllerClicked(ControllerProfile controller) { controls_.controller = controller; }

 private:
  void fillToolBoxes();
  void fillSettingControls();
  JobState& job_;
  ToolDialogControls controls_;
};

}  // namespace vantrel
