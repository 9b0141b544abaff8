// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/job_state.h"

namespace vantrel {

// Fills in a job's start-up values and keeps the radius at half the diameter, which is why the
// diameter is set through setToolDiameter (0.5 gives 0.25).
void applyStartUpDefaults(JobState& job) {
  job.offsetSide = kOffsetLeft;
  setToolDiameter(job, 0.5F);
  job.feedRate = 15.0F;
  job.spindleSpeed = 1200.0F;
  job.metric = kFalse;
  job.machining = MachiningSettings{};
}

void setToolDiameter(JobState& job, float diameter) {
  job.toolDiameter = diameter;
  matchRadiusToDiameter(job);
}

void matchRadiusToDiameter(JobState& job) { job.toolRadius = job.toolDiameter / 2.0F; }

}  // namespace vantrel
