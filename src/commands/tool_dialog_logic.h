#pragma once

#include <string>

#include "job/job_state.h"

namespace vantrel {

/// The controls of the tool dialog as the operator sees them.
struct ToolDialogControls {
  std::string diameter = "0.5";  ///< the diameter box
  std::string feed = "10";       ///< the horizontal feed box
  std::string speed = "1200";    ///< the spindle speed box
  bool offsetLeft = false;       ///< "Offset Left" selected (else "Offset Right")
  bool millimetres = false;      ///< "Millimeters" selected (else "Inches")
};

/// What a commit could not take: one line per rejected box, empty when all
/// three boxes were accepted.
struct CommitReport {
  std::string diameterError, feedError, speedError;
  bool ok() const { return diameterError.empty() && feedError.empty() && speedError.empty(); }
  /// All rejections in one line for the dialog's own message line.
  std::string summary() const;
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
  /// speed. A rejected box keeps that field's old value and is reported.
  CommitReport commit();
  /// "Offset Left" or "Offset Right" clicked: the side at once.
  void sideClicked(bool offsetLeft);
  /// "Millimeters" or "Inches" clicked by the operator: when it changes the job's
  /// unit, the unit's defaults, zoom factor 1, then the fill; else nothing.
  void unitClicked(bool millimetres);

 private:
  void fillBoxes();
  JobState& job_;
  ToolDialogControls controls_;
};

}  // namespace vantrel
