// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The moves of a G-code program read back as a controller runs them, for the
// tests that measure where a program takes the tool: lines and arcs in X Y Z
// from the origin, each arc by its centre and turn. No gtest here.

#include <string>
#include <string_view>
#include <vector>

#include "job/contour.h"
#include "support/sample_contours.h"

namespace vantrel::testing {

/// One move of a program, from where the move before it ended (the origin for
/// the first).
struct ProgramMove {
  int code = 0;  ///< 0 rapid, 1 straight feed, 2 clockwise arc, 3 counter-clockwise arc
  PlanePoint from, to;
  double fromZ = 0, toZ = 0;
  PlanePoint centre;  ///< an arc's centre: its start plus I J

  bool isArc() const { return code == 2 || code == 3; }
};

/// The moves of a program, or the first line that is not understood.
struct ProgramReading {
  std::vector<ProgramMove> moves;
  std::string fault;  ///< empty when every line was read
};

/// Reads `program` (lines ended by CR LF or LF): each line whose first word is
/// G00 to G03 is a move, its X Y Z I J words giving the end and the centre (an
/// axis not named stays where it was); a letter alone takes the next word as its
/// number, as in "Z 0.2". Set-up lines (G20, G21, G92, S, M) are passed over.
ProgramReading readProgramMoves(std::string_view program);

/// The cutting runs at level `z`: each a longest sequence of feed moves (lines
/// and arcs) that start and end at `z`, in program order. A plunge, a rapid or a
/// move at another level ends a run.
std::vector<std::vector<ProgramMove>> runsAtLevel(const std::vector<ProgramMove>& moves, double z);

/// The points along a run, from its first move's start: each line's end, each
/// arc in chords at most `sagitta` off the circle through its start about its
/// centre, turning its way (a whole turn when it ends where it starts).
Polyline pointsAlong(const std::vector<ProgramMove>& run, double sagitta);

}  // namespace vantrel::testing
