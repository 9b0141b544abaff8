// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

#include "job/controller_profile.h"
#include "job/job_state.h"
#include "job/result.h"
#include "platform/printer.h"

namespace vantrel {

/// Font size in points of the program printout. No font face is set: the printer
/// keeps the one it has.
inline constexpr float kProgramPrintoutFontSize = 14;

/// The G-code program (the CNC Program view's text) of a computed job, every line ended by
/// CR LF: the unit line (G21 millimetres, G20 inches), the set-up lines with the
/// spindle speed, the clearance height and the feed, then every cut of the job's
/// tool path (`jobToolPath`) in cutting order, then the retract, the return to
/// X0 Y0 and "M30". A typed path is one cut, a part one cut per tool-centre loop;
/// a job with no cut writes the set-up and closing lines only.
/// Each cut is cut at every cutting level (`cuttingLevels`) in a pass: a plunge
/// "G01" straight down at its lead-in point (or its start), then one move per
/// move of the cut at that level: the lead-in, every move of the path (arcs as
/// G02 clockwise or G03, "X Y Z I J" with I J the centre from the arc's start,
/// four decimals, the radii from the written numbers agreeing as grbl and
/// LinuxCNC require, whatever the arc's sweep) and the lead-out. The first pass
/// of a cut, and every pass that does not end where it plunged, starts with a
/// rapid move at the clearance height over the plunge point (after a retract to
/// it); a pass without leads that ends on the words it plunged at (a typed path
/// whose last corner is its first, a contour's closed tool path) is followed by
/// the next pass's plunge where it stands. Between two cuts the tool retracts to
/// the clearance height. With ramp or helix entry each pass feeds down only to
/// the level the pass before reached and goes on down by the cut's entry
/// (`cutEntries`): along its ramp, or across to its helix, down the helix's
/// quarter arcs (G02/G03 with a Z word) and back across at the pass's level. With a plunge feed
/// above 0, each plunge ends in its F word and the move after it in the feed's. Tool centres are
/// written with four decimals as they stand, without unit conversion; Z words are the `generalText`
/// of the clearance and of each level's negative. At the start-up Z settings this is one pass at
/// Z-0.2 with rapids at Z0.2.
///
/// That is the classic program. For grbl and LinuxCNC (`controller`) the cuts are
/// the same moves, but the program starts with a comment block (`jobName`, the
/// controller and units, the tool, the depth and passes, the clearance; every
/// line within grbl's 79 characters), the modal preamble "G17 G21 G40 G49 G80
/// G90 G91.1 G94" (G20 in inches) and "G54" (no G92 anywhere), then with a tool
/// number above 0 "T1 M06" (and for LinuxCNC "G43 H1"), the retract to the
/// clearance, "S... M03", the dwell "G04 P" of the spin-up seconds (none at 0),
/// M07 or M08 for mist or flood coolant and the feed "F..."; it writes no
/// "-0.0000", no move to where the tool already stands, every Z word as "Z5",
/// and ends with the retract, "M05", "M09" and "M30", without the return to X0 Y0.
/// Does not recalculate.
std::string cncProgram(const JobState& job,
                       ControllerProfile controller = ControllerProfile::Classic,
                       std::string_view jobName = {});

/// The bytes of the CNC program file: `programText` written as one print line, so
/// the file is the text followed by one more CR LF.
std::string cncFileBytes(std::string_view programText);

/// Prints `programText`: font size 14, then one printed line for each line of the
/// text (the pieces between CR LFs), then ends the document. The line end of the
/// text's last line closes that line and adds no empty line after it, so the lines
/// printed are exactly the program's lines; an empty text prints one empty line.
/// Returns what ending the document returned.
Status printCncProgram(std::string_view programText, Printer& printer);

}  // namespace vantrel
