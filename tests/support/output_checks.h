// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Validating readers for every output of a computed job: the offset table, the
// point printout, the G-code program and its file, the Compact5 file and the
// points file. Each check reads its output as a machine or the program itself
// would, field by field, and returns an empty text when the output is well formed
// and agrees with the job, or one line naming the first fault found. They hold
// whatever the job holds, so tests and fuzz targets share them. No gtest here:
// the fuzz targets link nothing but the core.

#include <string>
#include <string_view>
#include <vector>

#include "job/job_state.h"

namespace vantrel::testing {

/// Every number the job holds for its points and tool is finite, the corners are within the largest
/// coordinate, `pointCount` is 0 to 200 and no slot above 200 (nor slot 0) has been written.
std::string jobFault(const JobState& job);

/// The offset table `offsetTableLines` built for `job`: the header, then one row of six "##.0000"
/// fields per point showing its corner, offset and tool centre. For a part of contours, the move
/// columns' header, then each contour's heading and the rows of its cuts' moves and tabs, or the
/// check's lines on why it is not cut. A typed path's rows are followed by one row per tab.
std::string tableFault(const JobState& job, const std::vector<std::string>& table);

/// The point printout's lines for `job` and its `table`: two empty lines, the table, the diameter,
/// speed and feed as print items and the side (none for a part of contours).
std::string printoutFault(const JobState& job, const std::vector<std::string>& table,
                          const std::vector<std::string>& lines);

/// The G-code program `cncProgram` wrote for `job`: its CR LF lines, the unit, speed and feed lines
/// and one move to every tool centre.
std::string programFault(const JobState& job, std::string_view program);

/// The CNC program file for `program`: the text and one more CR LF.
std::string programFileFault(std::string_view program, std::string_view file);

/// The Compact5 file of `job`: 223 CR LF lines, every field numeric and agreeing with the tool
/// centres and the feed (with round corners or leads, with the tool path: arcs in chords within
/// half a thousandth).
std::string compact5Fault(const JobState& job, std::string_view file);

/// A Compact5 file refused for `job`: only a path with round corners or leads,
/// with a count of moves it needs that is above what the file holds.
std::string compact5RefusalFault(const JobState& job, std::string_view refusal);

/// A points file saved from `job` opens again to the same job: the count, every
/// corner in its 15-digit text form, the side and the unit exactly, and each of
/// the four settings as the float nearest the 7 digits written; the entry text
/// that opening rebuilds parses to the same corners; and the file of the opened
/// job holds the same corner lines and, saved and opened once more, stays byte
/// for byte the same. (A float needs 9 digits to come back exactly; 7 give it
/// back within the 7th digit, and the text shown just above 1E+28 and 1E-38, for
/// example "1E+28", opens as the float nearest that power of ten, which shows as
/// 9.999999E+27. From then on it stays.)
std::string pointsFileFault(const JobState& job);

/// Every output of a computed job at once: the job's numbers, the table and the printout, the
/// program and its file, the Compact5 file and the points file.
std::string outputsFault(const JobState& job);

}  // namespace vantrel::testing
