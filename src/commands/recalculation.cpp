// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands/recalculation.h"

namespace vantrel {

// Parses the entry text into the job first, because computeOffsets works from the corners stored
// there.
Recalculation recalculate(std::string_view entryText, JobState& job) {
  Recalculation result;
  result.parse = parseEntryText(entryText, job);
  result.notes = computeOffsets(job);
  return result;
}

}  // namespace vantrel
