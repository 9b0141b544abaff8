// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/job_tool_path.h"
#include "job/job_finding.h"
#include "job/job_state.h"

namespace vantrel {

/// One place the overcut check found, with the words the operator reads.
struct OvercutFinding {
  FindingKind kind = FindingKind::Note;
  /// Corners involved, numbered from 1 as the operator counts lines; equal for a
  /// finding about one corner, consecutive for one about a segment; 0 for a
  /// finding about a part of contours, whose words name the contour, and for a
  /// stretch of a typed path the tool cannot reach, whose words name its ends.
  int firstCorner = 0;
  int lastCorner = 0;
  /// How far the tool's edge reaches past the entered path, drawing units;
  /// 0 for a note.
  double depth = 0;
  /// One line, e.g. "Corners 3 to 4: the tool cuts 0.1250 in into the path"; every
  /// length in it carries the job's unit ("mm" or "in").
  std::string text;
};

/// Checks the computed job for places where the tool cuts into the entered path,
/// reading its one tool path (`jobToolPath`) and changing nothing.
///
/// A job of contours: first the plan's problems (what the drawing does not let be
/// cut, the places the tool cannot reach: `jobToolPathFindingTexts`), the cuts
/// whose holding tabs do not fit (`tabFindingTexts`), then, cut by
/// cut in cutting order, where the feed link to a pocket's ring from the ring
/// before, its ramp or helix (`cutEntries`), its lead-in, its
/// moves or its lead-out come nearer than the tool radius to a contour of the
/// part (one that is cut or held in another, without a problem of its own): the
/// deepest place for each contour, e.g. "Contour 2: the lead-in cuts 1.0000 mm
/// into contour 2 at 46, 30" (corners 0, the depth kept), then a note where the
/// cut goes down otherwise than asked ("Contour 2: no room for a helix; entered
/// by a ramp"); last a note of the travel of the rapid moves from X0 Y0
/// through every cut's entry and exit points ("Rapid moves travel 284.3873 mm at
/// the clearance height"), where some contour is cut.
///
/// A typed path: first the stretches the tool cannot reach and whether its holding
/// tabs do not fit, as problems; then its one cut is measured against the corners, reading
/// `pointCount`, the corner and tool-centre columns and `toolRadius`. A problem
/// is a tool-centre segment (tool centre i-1 to i) that comes closer to some
/// segment of the entered path than the tool radius;
/// its depth is how far the tool's edge reaches past the path: the radius less
/// that distance while the tool centre stays on its own side of the path, the
/// radius plus the tool centre's greatest distance from the path where it
/// crosses to the side it must stay off (the side of the nearest segment, or of
/// the nearest corner's tip; along a path that doubles back on itself, the wrong
/// one). Arcs, leads and the ramp or helix are measured the same way, the ramp
/// or helix first ("The helix: the tool cuts ..."), after a note where the cut
/// goes down otherwise than asked ("Corner 1: no room for a helix; entered by a
/// ramp").
/// Notes: a tool centre more than 4 tool radii from its corner and a corner the
/// offset computation clamped (`notes`, from the same recalculation), where the
/// cut goes through that corner's tool centre; consecutive equal corners; and
/// with round corners the material the tool leaves in each inside corner.
/// Findings come in the order of the path: a segment's findings before those of
/// the corner it ends at. A tool radius that is not
/// positive gives no problems and no distance notes; fewer than 2 points give no
/// problems.
std::vector<OvercutFinding> checkOvercut(const JobState& job, const OffsetNotes& notes);

/// The same check of `whole`, the tool path of `job` (`jobToolPath(job)`), as
/// worked out already.
std::vector<OvercutFinding> checkOvercut(const JobState& job, const OffsetNotes& notes,
                                         const JobToolPath& whole);

/// The check's findings as findings of the job: their kinds and words, in order.
std::vector<JobFinding> asJobFindings(const std::vector<OvercutFinding>& findings);

/// The status line: "" with no findings, "No overcut; 1 note" or "No overcut; 3
/// notes" with notes only, else "1 problem: " or "N problems: " followed by the
/// first problem's text.
std::string overcutSummary(const std::vector<OvercutFinding>& findings);

/// Every finding's text in order, one a line, lines parted by a line feed and
/// none after the last ("" with no findings).
std::string overcutList(const std::vector<OvercutFinding>& findings);

}  // namespace vantrel
