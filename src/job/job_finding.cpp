// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/job_finding.h"

#include <algorithm>

#include "job/number_text.h"

namespace vantrel {

// Turns a job's findings into text for the operator, either one status line in which problems
// outrank notes or the full list in the order given.
std::string findingsSummary(const std::vector<JobFinding>& findings) {
  if (findings.empty()) return "";
  const auto isProblem = [](const JobFinding& f) { return f.kind == FindingKind::Problem; };
  const auto problems = std::count_if(findings.begin(), findings.end(), isProblem);
  // Without problems every finding is a note, so the size of the list is the note count.
  if (problems == 0) {
    const auto count = static_cast<int>(findings.size());
    return "No overcut; " + generalText(count) + (count == 1 ? " note" : " notes");
  }
  // The count above is not zero here, so the search finds an element and can be dereferenced.
  const auto first = std::find_if(findings.begin(), findings.end(), isProblem);
  return generalText(static_cast<int>(problems)) + (problems == 1 ? " problem: " : " problems: ") +
         first->text;
}

std::string findingsList(const std::vector<JobFinding>& findings) {
  std::string list;
  for (const JobFinding& finding : findings) {
    if (!list.empty()) list += '\n';
    list += finding.text;
  }
  return list;
}

}  // namespace vantrel
