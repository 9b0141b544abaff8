#pragma once

#include <bitset>
#include <string_view>

#include "input/point_parser.h"
#include "job/job_state.h"

namespace vantrel {

/// What the offset computation did besides placing the tool centres.
struct OffsetNotes {
  /// Corners (slots 1 to `pointCount`) where the path nearly or exactly reverses
  /// and the tool centre was put square to the incoming segment.
  std::bitset<kPointSlots> clamped;
};

/// Fills `offsetX`, `offsetY`, `cutterX`, `cutterY` for slots 1 to `pointCount`
/// from the corners, `toolRadius` and `offsetSide`: each tool centre lies on its
/// corner's bisector where a circle of the tool radius touches both segments.
/// With no points nothing is written.
void computeOffsets(JobState& job);
/// The same, and when `notes` is not null, also fills it afresh for this job.
void computeOffsets(JobState& job, OffsetNotes* notes);

/// The recalculation (the `ca` command): `parseEntryText` of the entry text, then
/// `computeOffsets`. Returns what the parse found.
ParseReport recalculate(std::string_view entryText, JobState& job);
/// The same, and when `notes` is not null, also fills it from the computation.
ParseReport recalculate(std::string_view entryText, JobState& job, OffsetNotes* notes);

}  // namespace vantrel
