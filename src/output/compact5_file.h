// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "job/job_state.h"
#include "job/result.h"

namespace vantrel {

/// Lines of every Compact5 file, whatever the number of points.
inline constexpr int kCompact5Lines = 223;
/// Block lines of every Compact5 file: the moves, one end line, then filler lines.
inline constexpr int kCompact5Blocks = 218;

/// The most moves a Compact5 file holds: its blocks less the end line, which
/// always follows the last move. The first move is the one to the origin's point.
inline constexpr int kCompact5Moves = kCompact5Blocks - 1;
/// The Compact5 format knows straight moves only: an arc is written as chords at
/// most this far from it, drawing units (half a thousandth).
inline constexpr double kCompact5ChordTolerance = 0.0005;

/// The Compact5 controller file of a computed job: exactly 223 lines, each ended
/// by CR LF: two header lines, the origin line, 218 block lines (a move per
/// point, one end line, filler lines), the trailer line and an empty line.
/// Positions are signed thousandths of the drawing unit, Y before X; the feed is
/// in tenths. The origin and the moves follow the job's one cut (`jobToolPath`):
/// the lead-in point (or the start) as origin and first move, the end of each
/// move with every arc in chords (`kCompact5ChordTolerance`), an arc lead's
/// too, then the lead-out point; with sharp corners these are the tool centres of the point table.
/// A typed job without corners writes no move and its origin from the tool centre of slot 1 as it
/// stands. A job of contours that cuts other than one contour in one tool path fails with a line
/// giving the count (one with a pocket with a line naming it), and a path of more than
/// `kCompact5Moves` moves with a line giving its moves; nothing is written then. Does not
/// recalculate.
Result<std::string> compact5File(const JobState& job);

}  // namespace vantrel
