// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "job/job_finding.h"

namespace vantrel {

/// The longest line grbl 1.1 takes, counted after its blanks are removed.
inline constexpr std::size_t kGrblLineLimit = 79;
/// The longest line LinuxCNC takes before its CR LF: it reads a line and its end
/// into 253 characters and refuses a longer one as "Command too long".
inline constexpr std::size_t kLinuxCncLineLimit = 251;

/// One line of a program that a controller would refuse.
struct ProgramFinding {
  FindingKind kind = FindingKind::Problem;
  /// The program line, numbered from 1 as a controller counts it.
  int line = 0;
  /// One line quoting the program line, e.g.
  /// "Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form".
  std::string text;
};

/// Checks a program (lines ended by CR LF or LF) as grbl 1.1 and LinuxCNC read it
/// and lists, in line order, each line with a number in exponent form (a digit or
/// point followed by E), and each line longer than grbl (79 characters without
/// blanks) or LinuxCNC (251 characters) takes; a line with both gets both. Every
/// finding is a problem; a program both controllers take gives none.
std::vector<ProgramFinding> checkProgram(std::string_view programText);

}  // namespace vantrel
