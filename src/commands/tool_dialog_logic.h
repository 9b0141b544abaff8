#pragma once

#include <optional>
#include <string>

#include "job/job_state.h"
#include "job/machining_settings.h"

namespace vantrel {

/// The controls of the tool dialog as the operator sees them.
struct ToolDialogControls {
  std::string diameter = "0.5";   ///< the diameter box
  std::string feed = "10";        ///< the horizontal feed box
  std::string speed = "1200";     ///< the spindle speed box
  std::string cutDepth = "0.2";   ///< the cut depth box
  std::string clearance = "0.2";  ///< the clearance box
  std::string passDepth = "0";    ///< the depth per pass box
  std::string plungeFeed = "0";   ///< the plunge feed box
  bool offsetLeft = false;        ///< "Offset Left" selected (else "Offset Right")
  bool millimetres = false;       ///< "Millimeters" selected (else "Inches")
};

/// What a commit could not take: one line per rejected box, and the reason the
/// Z settings read from their boxes were refused together; all empty when the
/// commit took everything.
struct CommitReport {
  std::string diameterError, feedError, speedError;
  std::string cutDepthError, clearanceError, passDepthError, plungeFeedError;
  /// Why the four Z settings, as read, cannot make a program; the job kept all four.
  std::optional<MachiningFault> settingsFault;
  /// The fault's line for the message line, empty when there is no fault.
  std::string settingsError;

  bool ok() const { return summary().empty(); }
  /// All rejections in one line for the dialog's own message line.
  std::string summary() const;
  /// The rejection to show on the box of `setting`: its own, else the fault's
  /// line when the fault names that setting, else empty.
  std::string boxError(MachiningSetting setting) const;
};

/// The event logic of the tool dialog, without widgets: fill on load, the
/// activate step, the commit, the side options and the unit switch.
class ToolDialogLogic {
 public:
  explicit ToolDialogLogic(JobState& job) : job_(job) {}

  ToolDialogControls& controls() { return controls_; }
  const ToolDialogControls& controls() const { return controls_; }

  /// Load: selects the side and unit options and fills the boxes from the job;
  /// sets the radius to half the diameter.
  void load();
  /// Activate: the side from the dialog's own selection, then the boxes again.
  void activate();
  /// Commit (deactivate, focus lost, close): side, then diameter and radius, feed,
  /// speed, then the four Z settings. A rejected box keeps that field's old value
  /// and is reported; the Z settings read are then checked together and, when
  /// refused, all four keep their old values.
  CommitReport commit();
  /// "Offset Left" or "Offset Right" clicked: the side at once.
  void sideClicked(bool offsetLeft);
  /// "Millimeters" or "Inches" clicked by the operator: when it changes the job's
  /// unit, the unit's defaults, zoom factor 1, then the side, unit, diameter, feed
  /// and speed filled from the job; the Z settings and their boxes stay as they
  /// are. Else nothing.
  void unitClicked(bool millimetres);

 private:
  void fillToolBoxes();
  void fillMachiningBoxes();
  JobState& job_;
  ToolDialogControls controls_;
};

}  // namespace vantrel
