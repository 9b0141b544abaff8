// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "job/job_finding.h"
#include "job/job_state.h"

namespace vantrel {

/// One place the overcut check found, with the words the operator reads.
struct OvercutFinding {
  FindingKind kind = FindingKind::Note;
  /// Corners involved, numbered from 1 as the operator counts lines; equal for a
  /// finding about one corner, consecutive for one about a segment.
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
/// reading `pointCount`, the corner and tool-centre columns and `toolRadius` and
/// changing nothing. A problem is a tool-centre segment (tool centre i-1 to i)
/// that comes closer to some segment of the entered path than the tool radius;
/// its depth is how far the tool's edge reaches past the path: the radius less
/// that distance while the tool centre stays on its own side of the path, the
/// radius plus the tool centre's greatest distance from the path where it
/// crosses to the side it must stay off (the side of the nearest segment, or of
/// the nearest corner's tip; along a path that doubles back on itself, the wrong
/// one). Arcs and leads are measured the same way.
/// Notes: a tool centre more than 4 tool radii from its corner, a corner the
/// offset computation clamped (`notes`, from the same recalculation), and
/// consecutive equal corners. Findings come in the order of the path: a segment's
/// findings before those of the corner it ends at. A tool radius that is not
/// positive gives no problems and no distance notes; fewer than 2 points give no
/// problems.
std::vector<OvercutFinding> checkOvercut(const JobState& job, const OffsetNotes& notes);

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
