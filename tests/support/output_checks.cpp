// SPDX-License-Identifier: GPL-3.0-or-later
// The job's own numbers, and every output of a job checked at once.

#include "support/output_checks.h"

#include <cmath>
#include <string>
#include <vector>

#include "input/point_parser.h"
#include "job/number_text.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/offset_table.h"

namespace vantrel::testing {

// Checks a computed job's own numbers, then builds its outputs and hands them to their readers.
// The checks run in a fixed order, and a later one starts only while `fault` is still empty, so
// the earliest fault is the one returned. One table serves the table and printout checks, and one
// program serves the program and file checks.
std::string jobFault(const JobState& job) {
  // The count is checked before the loops below use it to index the columns.
  if (job.pointCount < 0 || job.pointCount > kMaxPoints) {
    return "pointCount " + generalText(job.pointCount) + " is outside 0 to 200";
  }
  for (float setting : {job.toolDiameter, job.toolRadius, job.spindleSpeed, job.feedRate}) {
    if (!std::isfinite(setting)) return "a tool setting is not finite";
  }
  const PointTable& p = job.points;
  for (const PointColumn* column :
       {&p.cornerX, &p.cornerY, &p.offsetX, &p.offsetY, &p.cutterX, &p.cutterY}) {
    if (column->written(0)) return "slot 0 was written";
    for (int i = 1; i <= job.pointCount; ++i) {
      if (!std::isfinite((*column)[i])) return "slot " + std::to_string(i) + " is not finite";
    }
  }
  for (int i = 1; i <= job.pointCount; ++i) {
    // A NaN would slip through this comparison, so the finite check has to come first.
    if (std::fabs(p.cornerX[i]) > kLargestCoordinate ||
        std::fabs(p.cornerY[i]) > kLargestCoordinate) {
      return "corner " + std::to_string(i) + " is beyond the largest coordinate";
    }
  }
  return {};
}

std::string outputsFault(const JobState& job) {
  std::string fault = jobFault(job);
  if (!fault.empty()) return fault;
  const std::vector<std::string> table = offsetTableLines(job);
  fault = tableFault(job, table);
  if (fault.empty()) fault = printoutFault(job, table, pointPrintoutLines(job, table));
  const std::string program = cncProgram(job);
  if (fault.empty()) fault = programFault(job, program);
  if (fault.empty()) fault = programFileFault(program, cncFileBytes(program));
  if (fault.empty()) {
    const Result<std::string> compact5 = compact5File(job);
    // A refusal is checked too: its message must fit the job.
    fault = compact5 ? compact5Fault(job, compact5.value())
                     : compact5RefusalFault(job, compact5.error());
  }
  if (fault.empty()) fault = pointsFileFault(job);
  return fault;
}

}  // namespace vantrel::testing
