// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "geometry/holding_tabs.h"
#include "geometry/tool_path.h"

namespace vantrel {

// The moves of one pass of a cut that leave its level: the stretches over the
// holding tabs, where the tool rises to the tab's top, and the ramp that takes
// the tool down to the pass's level along its own path instead of plunging.

/// The length of `move` from `from`: a line's length, an arc's radius times its sweep.
double moveLength(PathPoint from, const ToolMove& move);

/// The first `distance` of `move` from `from` (a line cut at a point, an arc at
/// an angle about its centre), for a distance between 0 and the move's length.
ToolMove movePart(PathPoint from, const ToolMove& move, double distance);

/// One piece of a tool path split at the ends of its tabs.
struct PathPiece {
  ToolMove move;
  bool overTab = false;  ///< the piece lies within a tab's span: the tool runs at the tab's top
};

/// The moves of `path` (not its leads) split where it reaches and leaves each of
/// `tabs` (distances along the path from its start, in order): every piece over
/// a tab or between tabs, in the path's order. Tab ends outside the path are
/// taken to its ends; overlapping tabs make one span.
std::vector<PathPiece> piecesOverTabs(const ToolPath& path, const std::vector<TabPlace>& tabs);

/// One move of a ramp and how far down the ramp has gone at its end.
struct RampMove {
  ToolMove move;
  double drop = 0;  ///< the fraction of the ramp's fall done at the end of the move, 0 to 1
};

/// A ramp from `from` that falls `fall` at `angleDegrees` from horizontal along
/// `track` (moves from `from`, of which only the first `trackLimit` is used) and
/// comes back to `from`: out and back along the track, as many times as the
/// fall needs, each leg as long as the others, the fall spread evenly over the
/// whole length. Empty where there is nothing to fall, no angle, or no track to
/// run along.
std::vector<RampMove> rampMoves(PathPoint from, const std::vector<ToolMove>& track,
                                double trackLimit, double fall, double angleDegrees);

}  // namespace vantrel
