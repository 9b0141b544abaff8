// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "geometry/part_plan.h"
#include "geometry/tool_path.h"
#include "job/job_state.h"

namespace vantrel {

// The one tool path of a job, which every writer reads: the program, the Compact5
// file, the table and printout, the JSON, the DXF and SVG exports, the Path view
// and the overcut check. It is a list of cuts in cutting order; each cut is one
// tool-centre path (`ToolPath`: a start, lines and arcs, and its lead points)
// that the tool enters at its lead-in point (or its start), follows in every
// pass and leaves at its lead-out point (or its end). A typed path is one cut; a
// part of contours gives one cut per tool-centre loop, holes before what holds
// them. No reader works out a side, an offset or an order of its own.

/// One cut: a tool-centre path and the contour it cuts.
struct CutPath {
  /// The contour's number as the check lists them (cutting order, from 1); 1 for
  /// a typed path.
  int contour = 1;
  /// Whether the tool path runs round and back to its start (a closed contour's
  /// loop); a typed path's is closed when the path is (`isClosedPath`).
  bool closed = false;
  /// The tool path every pass follows. With a finishing allowance it runs that
  /// much further from the contour than the tool radius, and `finish` is the
  /// exact offset the last pass follows at full depth.
  ToolPath path;
  /// The finishing pass's own tool path, with its leads; empty without a
  /// finishing allowance.
  std::optional<ToolPath> finish;
};

/// The tool path of a whole job.
struct JobToolPath {
  /// In cutting order. A typed path of fewer than two corners gives one cut with
  /// no moves (its start the first tool centre), none without corners.
  std::vector<CutPath> cuts;
  /// The plan of a job of contours (its contours in cutting order, their cuts,
  /// sides and the places the tool cannot reach); empty for a typed path.
  PartPlan plan;
  /// Whether the job is a part of contours (`JobState::hasContours`).
  bool ofContours = false;

  /// The moves of every cut, counted.
  std::size_t moveCount() const;
};

/// The tool path of the computed `job`, changing nothing. A typed path gives
/// `toolPath(job)` as its one cut. A job of contours is planned with the tool
/// radius (`planPart`, the operator's cuts kept); each of its tool-centre loops
/// becomes a cut, with leads on the tool's side when the job has a lead and the
/// contour is cut to a side, placed clear of every contour of the part
/// (`placeLeads`).
JobToolPath jobToolPath(const JobState& job);

/// A tool-centre path of contour segments as moves (corner numbers 0), with the
/// lead points `lead` off its ends square to the travel on `side` (none for `On`
/// or a lead that is not above 0).
ToolPath toolPathOfContour(const Contour& loop, CutSide side, double lead);

/// The check's words for the parts of a job of contours that cannot be cut, as
/// `partPlanFindingTexts`; none for a typed path.
std::vector<std::string> jobToolPathFindingTexts(const JobToolPath& path, bool millimetres);

}  // namespace vantrel
