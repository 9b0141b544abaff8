// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/job_finding.h"
#include "job/job_state.h"

namespace vantrel {

/// The longest line grbl 1.1 takes, counted after its blanks are removed.
inline constexpr std::size_t kGrblLineLimit = 79;
/// The longest line LinuxCNC takes before its CR LF: it reads a line and its end
/// into 253 characters and refuses a longer one as "Command too long".
inline constexpr std::size_t kLinuxCncLineLimit = 251;

/// One line of a program that a controller would refuse, or a note about the
/// program as a whole.
struct ProgramFinding {
  FindingKind kind = FindingKind::Problem;
  /// The program line, numbered from 1 as a controller counts it; 0 for a note
  /// about the whole program.
  int line = 0;
  /// One line quoting the program line, e.g.
  /// "Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form".
  std::string text;
};

/// Checks a program (lines ended by CR LF or LF) as grbl 1.1 and LinuxCNC read it
/// and lists, in line order, each line with a number in exponent form (a digit or
/// point followed by E), each line longer than grbl (79 characters without
/// blanks) or LinuxCNC (251 characters) takes, each F word of a negative feed and
/// S word of a negative spindle speed, and the first feed move (G01, G02, G03)
/// after an F word of 0 ("Cannot do g1 with zero feed rate"); a line with several
/// gets each. Words inside parentheses or after ";" are comments and not read.
/// Every finding is a problem; a program both controllers take gives none.
std::vector<ProgramFinding> checkProgram(std::string_view programText);

/// The clearance below which a rapid move may strike clamps or the rough top of
/// the stock: 1 mm, or 0.04 in.
inline constexpr float kLowClearanceMillimetres = 1.0F;
inline constexpr float kLowClearanceInches = 0.04F;

/// A note when the job's rapid moves pass less than 1 mm (0.04 in) over the work
/// surface Z0: "Rapid moves pass 0.2 mm over the work surface ..."; nothing at
/// a clearance of that or more.
std::optional<ProgramFinding> lowClearanceNote(const JobState& job);

}  // namespace vantrel
