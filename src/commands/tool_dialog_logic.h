#pragma once

#include <string>

#include "job/job_state.h"

namespace vantrel {

/// The controls of the tool dialog `Form2` as the operator sees them.
struct ToolDialogControls {
  std::string diameter = "0.5";  ///< Text1
  std::string feed = "10";       ///< Text2
  std::string speed = "1200";    ///< Text3
  bool offsetLeft = false;       ///< Option1 selected (else Option2)
  bool millimetres = false;      ///< Option3 selected (else Option4, "Inches")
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
  /// "Millimeters" or "Inches" clicked by the operator: the unit's defaults, zoom
  /// factor 1, then the fill.
  void unitClicked(bool millimetres);

 private:
  void fillBoxes();
  JobState& job_;
  ToolDialogControls controls_;
};

}  // namespace vantrel
