// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace vantrel {

/// Whether a finding means the job would go wrong on the machine (the tool cuts
/// into the path, a controller refuses a line) or is only worth knowing.
enum class FindingKind { Problem, Note };

/// One thing a check of the job found, in the words the operator reads: a place
/// where the tool cuts into the path or a note about a corner, or a line of the
/// program a controller would refuse. What the check knows beyond that (corners,
/// depth, program line) stays in its own finding.
struct JobFinding {
  FindingKind kind = FindingKind::Note;
  /// One line, e.g. "Corners 3 to 4: the tool cuts 0.1250 into the path".
  std::string text;
};

/// The status line: "" with no findings, "No overcut; 1 note" or "No overcut; 3
/// notes" with notes only, else "1 problem: " or "N problems: " followed by the
/// first problem's text.
std::string findingsSummary(const std::vector<JobFinding>& findings);

/// Every finding's text in order, one a line, lines parted by a line feed and
/// none after the last ("" with no findings).
std::string findingsList(const std::vector<JobFinding>& findings);

}  // namespace vantrel
