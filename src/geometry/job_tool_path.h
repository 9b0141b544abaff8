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

/// How the tool comes to one ring of a pocket.
struct PocketRingLink {
  /// Whether it feeds straight from the end of the ring before to this ring's
  /// start at the same level, inside what is already cleared; otherwise it
  /// retracts and goes down again at this ring's start.
  bool fedFromBefore = false;
  /// How it goes down at this ring's start when it comes from above.
  PocketEntry entry;
};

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
  /// For a ring of a pocket, how the tool comes to it; nothing for every other cut.
  std::optional<PocketRingLink> pocketRing = std::nullopt;
};

/// The tool path a listing of one run of moves gives for `cut`: its finishing
/// pass where it has one (the exact offset, the tool centres of the point
/// table), else the path every pass follows.
inline const ToolPath& finalToolPath(const CutPath& cut) {
  return cut.finish ? *cut.finish : cut.path;
}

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
///
/// The direction: climb keeps the material on the tool's right (the spindle
/// turning clockwise), so the tool runs left of what it cuts, clockwise round an
/// outline and counter-clockwise round a hole; conventional the other way. A
/// contour or typed path cut to a side that would run the other way is cut
/// reversed (its loops, its leads, and for a typed path its table rows with
/// it); a cut on the line, and every cut as drawn, keeps its way.
///
/// A contour cut as a pocket gives one cut per ring, in the rings' order, each
/// with the pocket's number, no leads and no finishing pass (the rings keep the
/// stepover and the finishing allowance themselves), and its `pocketRing`: its
/// link from the ring before (the first ring's is never a feed) and its entry.
/// Its islands give none.
///
/// A finishing allowance A above 0 on a cut to a side: `path` is the tool path
/// of a tool A larger in radius (a typed path's tool centres on their bisectors
/// for that radius, its round corners the exact offset; a contour's plan for
/// that radius) and `finish` the tool's own, each with its leads. `plan` stays
/// the tool's own. Where the larger tool fits nowhere on a typed path, the path
/// is the tool's own and there is no finishing pass; where the two give a
/// different number of loops on a contour, the loops left over are cut alone.
JobToolPath jobToolPath(const JobState& job);

/// A tool-centre path of contour segments as moves (corner numbers 0), with the
/// lead points `lead` off its ends square to the travel on `side` (none for `On`
/// or a lead that is not above 0).
ToolPath toolPathOfContour(const Contour& loop, CutSide side, double lead);

/// The check's words for the parts of a job of contours that cannot be cut, as
/// `partPlanFindingTexts`; none for a typed path.
std::vector<std::string> jobToolPathFindingTexts(const JobToolPath& path, bool millimetres);

/// The check's words where a finishing allowance is not below the tool radius
/// and the tool cuts inside a hole: the passes before the finishing pass would
/// leave a wall of material as wide as the tool, or wider, for the finishing pass
/// to take at full depth. One line for each contour cut inside, e.g. "Contour 2:
/// the finishing allowance 3 mm is not below the tool radius 3 mm inside the
/// hole", or for a closed typed path cut on its inside; none without an allowance.
std::vector<std::string> finishAllowanceFindingTexts(const JobState& job, const JobToolPath& path);

}  // namespace vantrel
