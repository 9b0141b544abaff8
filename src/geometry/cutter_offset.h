// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <bitset>

#include "job/job_state.h"

namespace vantrel {

/// Where the path nearly reverses at a corner, the bisector distance
/// radius / sin(halfAngle) would grow without bound; below this sine of the
/// corner's half angle (25 tool radii) the tool centre is put square to the
/// incoming segment instead. The tool path's own bisector points use the same
/// bound, so both place such a corner's tool centre alike.
inline constexpr double kReversalSine = 0.04;

/// What the offset computation did besides placing the tool centres.
struct OffsetNotes {
  /// Corners (slots 1 to `pointCount`) where the path nearly or exactly reverses
  /// and the tool centre was put square to the incoming segment.
  std::bitset<kPointSlots> clamped;
};

/// Fills `offsetX`, `offsetY`, `cutterX`, `cutterY` for slots 1 to `pointCount`
/// from the corners, `toolRadius` and `offsetSide`: each tool centre lies on its
/// corner's bisector where a circle of the tool radius touches both segments.
/// With no points nothing is written. Returns what it noted about the corners.
OffsetNotes computeOffsets(JobState& job);

/// Whether `computeOffsets` puts the tool centre of `slot` (1 to `pointCount`)
/// square to the incoming segment, as its `clamped` note says, reading only the
/// corners, `pointCount` and nothing else; false for a slot outside the points.
bool offsetClampsCorner(const JobState& job, int slot);

}  // namespace vantrel
