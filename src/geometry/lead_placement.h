// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "geometry/segment_geometry.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"

namespace vantrel {

// Where a cut's leads go. The tool plunges at the lead-in point and runs along
// the lead onto the path, and leaves along the lead-out: at that point and along
// the lead it must stay in the scrap, its radius clear of every wall of the job.
// A lead that fits at the cut's start stays there; where it does not, a closed
// cut starts instead in the middle of its longest straight move; where neither
// place lets the whole lead fit, the lead is shortened to what fits.

/// The walls of a job the tool keeps its radius clear of along a lead: the
/// entered path's segments, or the contours of a part.
class LeadWalls {
 public:
  /// `walls` in drawing units; `toolRadius` above 0; `scale` the job's largest
  /// coordinate or size, for the rounding the distances are allowed.
  LeadWalls(std::vector<SegmentShape> walls, double toolRadius, double scale);

  /// Whether the tool, along `moves` from `from` and at `plunge` (one end of
  /// them, the other on the path), stays clear of every wall: the moves no
  /// nearer than the tool radius (their end on the path stands the radius off
  /// its wall), the plunge point farther than that, so that the tool goes down
  /// in the scrap and does not touch a wall.
  bool clear(PathPoint from, const std::vector<ToolMove>& moves, PathPoint plunge);

  double toolRadius() const { return radius_; }

 private:
  std::vector<SegmentShape> walls_;
  BoxGrid grid_;
  double radius_;
  double slack_;
};

/// Sets the leads of the cut `path` (at least one move), `lead` long (above 0)
/// on `side` of the travel (-1 the tool on the left, 1 on the right), in
/// `style`. At the start they stand at `inNormal` and `outNormal` (unit normals
/// on the tool's side at the start and end; the square to the travel there when
/// empty); a straight lead runs along the normal, an arc lead is a quarter arc of
/// radius `lead` tangent to the travel with its centre along the normal. A
/// closed path (`closed`, ending where it starts) whose leads do not fit at its
/// start is turned to start in the middle of its longest straight move
/// (`startsInSegment` set; both halves of that move name its corner). Where no
/// place fits the whole lead, each is shortened to the longest that fits at the
/// place where they fit best (gone where none does) and `shortenedLead` says so.
void placeLeads(ToolPath& path, bool closed, double side, double lead, LeadStyle style,
                std::optional<PathPoint> inNormal, std::optional<PathPoint> outNormal,
                LeadWalls& walls);

}  // namespace vantrel
