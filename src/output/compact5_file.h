#pragma once

#include <string>

#include "job/job_state.h"

namespace vantrel {

/// Lines of every Compact5 file, whatever the number of points.
inline constexpr int kCompact5Lines = 223;
/// Block lines of every Compact5 file: the moves, one end line, then filler lines.
inline constexpr int kCompact5Blocks = 218;

/// The Compact5 controller file of a computed job: exactly 223 lines, each ended
/// by CR LF: two header lines, the origin line from slot 1 (read whatever
/// `pointCount` is), 218 block lines (a move per tool centre, one end line, filler
/// lines), the trailer line and an empty line. Tool centres are signed thousandths
/// of the drawing unit, Y before X; the feed is in tenths. Does not recalculate.
std::string compact5File(const JobState& job);

}  // namespace vantrel
