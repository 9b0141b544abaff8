#pragma once

#include <string_view>

#include "input/point_parser.h"
#include "job/job_state.h"

namespace vantrel {

/// Fills `offsetX`, `offsetY`, `cutterX`, `cutterY` for slots 1 to `pointCount`
/// from the corners, `toolRadius` and `offsetSide`: each tool centre lies on its
/// corner's bisector where a circle of the tool radius touches both segments.
/// With no points nothing is written.
void computeOffsets(JobState& job);

/// The recalculation (the `ca` command): `fetchum` of the entry text, then
/// `computeOffsets`. Returns what the parse found.
ParseReport recalculate(std::string_view entryText, JobState& job);

}  // namespace vantrel
