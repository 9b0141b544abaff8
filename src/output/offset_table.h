// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "job/job_state.h"
#include "job/result.h"
#include "platform/printer.h"

namespace vantrel {

/// The header entry of the offset table: the six column names, aligned over the
/// rows' 8-character fields.
inline constexpr const char* kOffsetTableHeader =
    "X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter";

/// The header entry of the table of a part of contours: the names of a move row's
/// six columns (what the row is, the tool centre it goes to, and for an arc its
/// centre and turn), right-aligned over the rows' 8-character fields.
inline constexpr const char* kContourTableHeader =
    "    Move  X-Cutter  Y-Cutter  X-Centre  Y-Centre      Turn";

/// The font of the point printout: fixed pitch, so the table's columns line up.
inline constexpr const char* kPointPrintoutFontName = "Courier New";
/// Font size in points of the point printout.
inline constexpr float kPointPrintoutFontSize = 14;

/// The offset table (the Point File view) of a computed job. Entry 0 is the header,
/// entry i (1 to `pointCount`) the row of point i: corner X, corner Y, offset X,
/// offset Y, tool centre X, tool centre Y, each four decimals right-aligned in 8
/// characters (wider values written in full), joined by ", ". With round corners
/// the rows follow `toolPath` instead: one for its start and one for the end of
/// each move, each with the corner it belongs to, the offset from that corner and
/// the tool centre, so a rounded corner gives two rows (the arc's start and end).
/// With holding tabs a row follows for each tab (`tabPlaces`) in the order the
/// tool reaches them: "Tab" right-aligned in 8 characters and the tool centre at
/// the tab's middle.
///
/// A part of contours instead: entry 0 is `kContourTableHeader`, then every
/// contour in cutting order under a heading such as "Contour 2: closed, inside,
/// 2 segments" (its number, closed or open, its cut and its segment count), then
/// the rows of each of its tool paths: "Lead-in" where it has one, "Start", a
/// "Line" or "Arc" row for each move (the point the tool centre goes to, and for
/// an arc its centre and "CW" or "CCW"), "Lead-out" where it has one (an arc
/// lead's row with its centre and turn too, the lead-in's arc running from its
/// point to the start); the kind right-aligned in 8 characters and the numbers as
/// in the corner rows; after each tool path's rows a "Tab" row for each of its
/// holding tabs. A contour
/// that is not cut has its heading with ": not cut" after it, then the check's
/// lines that say why (none when its cut is off).
/// Does not recalculate.
std::vector<std::string> offsetTableLines(const JobState& job);

/// The lines of the point printout, in print order: two empty lines, every line of
/// `table` as it stands, the diameter, speed and feed lines, the four Z settings
/// lines (cut depth, clearance, depth per pass, plunge feed) when any of them is
/// not at its default, "Corners=Round" with round corners, the lead line
/// ("Lead=" and the lead as a print item) when a lead is set, and the side line ("Offset Left" for
/// `offsetSide` -1, "Offset Right" otherwise). A part of contours has no side line:
/// each contour's heading in the table names its cut.
std::vector<std::string> pointPrintoutLines(const JobState& job,
                                            const std::vector<std::string>& table);

/// Prints the point printout: font size 14, font name "Courier New", each line of
/// `pointPrintoutLines`, then ends the document. Returns what ending the document
/// returned, so a printer failure reaches the caller with its description.
Status printPointPrintout(const JobState& job, const std::vector<std::string>& table,
                          Printer& printer);

}  // namespace vantrel
