// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/job_state.h"
#include "job/machining_settings.h"

namespace vantrel {

// The moves of one pass of a cut that leave its level: the stretches over the
// holding tabs, where the tool rises to the tab's top, and the ramp or helix
// that takes the tool down to the pass's level instead of plunging.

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

/// A helix from `from` about `centre` (through `from`) that falls `fall` at
/// `angleDegrees` from horizontal along its turns, turning clockwise or not, and
/// ends back at `from`: whole turns, each in four quarter arcs, the fall spread
/// evenly over their length. Empty where there is nothing to fall, no angle, no
/// circle, or more than `kMostHelixTurns` turns would be needed.
std::vector<RampMove> helixMoves(PathPoint from, PathPoint centre, bool clockwise, double fall,
                                 double angleDegrees);

/// The most turns one helix takes; a circle too small for the fall at the angle
/// is no room for a helix.
inline constexpr double kMostHelixTurns = 10000;

/// How the passes of one cut go down into the material.
struct CutEntry {
  EntryStyle asked = EntryStyle::Plunge;  ///< the entry the settings ask for
  /// The entry the cut leaves room for: a helix only on a closed cut with room
  /// for its circle beside the start, else a ramp where there is a track to run
  /// along, else a plunge.
  EntryStyle used = EntryStyle::Plunge;
  /// Where every pass goes down: the lead-in point, or the tool path's start.
  PathPoint from;
  /// The helix: the centre and radius of its circle, where the tool goes down
  /// on it (the point of the circle nearest `from`, or `from`) and its turn
  /// (the tool path's own).
  PathPoint helixCentre;
  PathPoint helixStart;
  double helixRadius = 0;
  bool helixClockwise = false;
  /// The ramp: the moves from `from` it runs out and back along (the lead-in, or
  /// the path), of which only the first `rampTrackLimit` (short of the first
  /// tab) is used.
  std::vector<ToolMove> rampTrack;
  double rampTrackLimit = 0;
  /// The moves the entry takes across, from `from`, once: to the helix's start,
  /// a turn of it and back, or the ramp's longest leg out. What the overcut
  /// check measures.
  std::vector<ToolMove> across;
};

/// The smallest helix tried, as a share of the tool radius: a circle smaller
/// than that barely moves the tool's centre off a plunge.
inline constexpr double kSmallestHelixShare = 0.25;

/// The entries of the cuts of `whole` (the tool path of `job`), in its order,
/// with `tabs` the tab places of each cut. A helix turns the tool path's own way
/// on a circle centred beside the entry point on the lead-in side (within 80
/// degrees of square to the travel at the start, into the waste, up to three
/// tool radii off), of the largest radius up to the tool radius, down to
/// `kSmallestHelixShare` of it, whose tool disc stays the tool radius clear of
/// every contour of the part (or of the typed path), as near as the entry point
/// itself is, and 2 tool radii off the tool path's stretches over tabs; the
/// tool goes across from the entry point to the circle and back along a line
/// as clear. An open cut, or one without that room, is ramped instead, and one
/// with no track for a ramp (a tab at its start both ways, no moves) is
/// plunged.
std::vector<CutEntry> cutEntries(const JobState& job, const JobToolPath& whole,
                                 const std::vector<std::vector<TabPlace>>& tabs);

/// The moves of one pass's entry falling `fall` from `entry.from`: across to
/// the helix's start, its turns and back across at the pass's level, or the
/// ramp along its track, at most `angleDegrees` from horizontal; empty for a
/// plunge or nothing to fall.
std::vector<RampMove> entryMoves(const CutEntry& entry, double fall, double angleDegrees);

}  // namespace vantrel
