// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sample_jobs.h"

#include "geometry/cutter_offset.h"
#include "input/point_parser.h"

namespace vantrel::testing {

void computeFrom(std::string_view entryText, JobState& job) {
  parseEntryText(entryText, job);
  computeOffsets(job);
}

JobState computedJob(std::string_view entryText, std::int16_t side) {
  JobState job;
  applyStartUpDefaults(job);
  job.offsetSide = side;
  computeFrom(entryText, job);
  return job;
}

JobState roundJob(std::string_view entryText, std::int16_t side, float lead) {
  JobState job;
  applyStartUpDefaults(job);
  job.offsetSide = side;
  job.machining.corners = CornerStyle::Round;
  job.machining.lead = lead;
  computeFrom(entryText, job);
  return job;
}

JobState rectangleJob(std::int16_t side) { return computedJob(kRectangleEntry, side); }

JobState onePointJob(double cutterX, double cutterY) {
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = 1;
  job.points.cutterX.set(1, cutterX);
  job.points.cutterY.set(1, cutterY);
  return job;
}

std::string lineOfPointsEntry(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string(i) + "," + std::to_string(i % 2) + "\r\n";
  }
  return text;
}

MachiningSettings withOnlyChanged(const SettingRow& row) {
  MachiningSettings settings;
  if (!row.isChoice()) {
    // A tool is named by a whole number.
    settings.*row.number = row.setting == MachiningSetting::ToolNumber ? 3.0F : 0.1F;
    return settings;
  }
  for (const SettingChoice& choice : row.choices) {
    if (choice.value != row.choiceOf(settings)) {
      row.setChoice(settings, choice.value);
      break;
    }
  }
  return settings;
}

JobState contourJob(std::vector<Contour> contours, bool metric) {
  JobState job;
  applyStartUpDefaults(job);
  if (metric) {
    job.metric = kTrue;
    setToolDiameter(job, 6);
  }
  job.contours = std::move(contours);
  return job;
}

}  // namespace vantrel::testing
