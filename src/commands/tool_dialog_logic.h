// SPDX-License-Identifier: GPL-3.0-or-later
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
  std::string lead = "0";         ///< the lead box
  bool offsetLeft = false;        ///< "Offset Left" selected (else "Offset Right")
  bool millimetres = false;       ///< "Millimeters" selected (else "Inches")
  bool roundCorners = false;      ///< "Round Corners" selected (else "Sharp Corners")
};

/// The dialog's number boxes, top to bottom.
enum class ToolBox { Diameter, Feed, Speed, CutDepth, Clearance, PassDepth, PlungeFeed, Lead };

/// The unit shown beside `box` when millimetres (or else inches) are selected:
/// "mm" or "in" beside the lengths, "mm/min" or "in/min" beside the two feeds,
/// nothing beside the speed, whose caption says RPM.
std::string unitCaption(ToolBox box, bool millimetres);

/// The tooltip of `box`: what it sets, in which unit, and which values the
/// commit takes.
std::string boxToolTip(ToolBox box, bool millimetres);

/// Why `diameter` cannot be the tool's ("-0.5 is negative"), or empty when it can:
/// 0 (the tool centre on the path) or more. A negative diameter would put the
/// tool centre on the other side of the path than the side option says.
std::string diameterRefusal(float diameter);

/// A length or feed of the Z settings after a unit switch: times 25.4 into
/// millimetres, divided by 25.4 into inches, rounded to 4 decimal places of the
/// new unit (0.2 in gives 5.08 mm, 3 mm gives 0.1181 in).
float convertedLength(float value, bool toMillimetres);

/// What a commit could not take: one line per rejected box, and the reason the
/// Z settings read from their boxes were refused together; all empty when the
/// commit took everything.
struct CommitReport {
  std::string diameterError, feedError, speedError;
  std::string cutDepthError, clearanceError, passDepthError, plungeFeedError;
  /// The lead box's rejection: not a number, or refused by the settings check
  /// (the lead alone; the job kept its old lead).
  std::string leadError;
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
/// activate step, the commit, the side and corner options and the unit switch.
class ToolDialogLogic {
 public:
  explicit ToolDialogLogic(JobState& job) : job_(job) {}

  ToolDialogControls& controls() { return controls_; }
  /// The unit beside `box` for the unit option selected in the dialog.
  std::string unitCaption(ToolBox box) const {
    return vantrel::unitCaption(box, controls_.millimetres);
  }
  /// The tooltip of `box` for the unit option selected in the dialog.
  std::string toolTip(ToolBox box) const { return boxToolTip(box, controls_.millimetres); }
  const ToolDialogControls& controls() const { return controls_; }

  /// Load: selects the side, unit and corner options and fills the boxes from
  /// the job; sets the radius to half the diameter.
  void load();
  /// Activate: the same fill from the job as the load. The side and the corners
  /// too: a points file opened or a drawing imported meanwhile is shown as it
  /// is, and the next commit takes it back unchanged.
  void activate() { load(); }
  /// The job was replaced behind the dialog (an open, an import): every control
  /// shows it, as the load fills them, and nothing is written into the job.
  void showJob();
  /// Commit (deactivate, focus lost, close): side and corners, then diameter and
  /// radius, feed, speed, then the four Z settings, then the lead. A rejected box
  /// keeps that field's old value and is reported; the Z settings read are then
  /// checked together and, when refused, all four keep their old values; the lead
  /// read is checked with the job's settings and, when refused, kept alone.
  CommitReport commit();
  /// "Offset Left" or "Offset Right" clicked: the side at once.
  void sideClicked(bool offsetLeft);
  /// "Sharp Corners" or "Round Corners" clicked: the corner style at once.
  void cornersClicked(bool round);
  /// "Millimeters" or "Inches" clicked by the operator: when it changes the job's
  /// unit, the unit's tool defaults, zoom factor 1, then the side, unit, diameter,
  /// feed and speed filled from the job. The cutting depth, clearance, depth per
  /// pass, plunge feed and lead are converted into the new unit (`convertedLength`),
  /// the job's and each of their boxes that holds a number; should the converted
  /// set be refused by the settings check, the job and the boxes keep them as they
  /// were. The corners stay. Returns the sentence for the message line that says
  /// what was converted (or why nothing was); empty when the unit is the job's
  /// already, which changes nothing.
  std::string unitClicked(bool millimetres);

 private:
  void fillToolBoxes();
  void fillMachiningBoxes();
  JobState& job_;
  ToolDialogControls controls_;
};

}  // namespace vantrel
