// SPDX-License-Identifier: GPL-3.0-or-later
#include "job/job_state.h"

namespace vantrel {

// Overwrites only the tool, feed, unit and machining fields, so a job already in use keeps its
// points, zoom and click state.
void applyStartUpDefaults(JobState& job) {
  job.offsetSide = kOffsetLeft;
  job.toolDiameter = 0.5F;
  job.feedRate = 15.0F;
  job.spindleSpeed = 1200.0F;
  job.metric = kFalse;
  // Reads the diameter set above, so it must come after it: 0.5 / 2 gives 0.25.
  job.toolRadius = job.toolDiameter / 2.0F;
  job.cutDepth = kDefaultCutDepth;
  job.clearance = kDefaultClearance;
  job.passDepth = kDefaultPassDepth;
  job.plungeFeed = kDefaultPlungeFeed;
  job.corners = CornerStyle::Sharp;
  job.lead = kDefaultLead;
}

}  // namespace vantrel
