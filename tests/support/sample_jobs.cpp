// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sample_jobs.h"

#include <cmath>
#include <numbers>

#include "geometry/cutter_offset.h"
#include "input/point_parser.h"
#include "support/sample_contours.h"

namespace vantrel::testing {

// Parsing comes first because the offsets are worked out from the corners it leaves in `job`. The
// side, corner style and tool diameter are set before the call, as the callers below do; a later
// change needs another call.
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

// Nothing is parsed here, so the point count is set by hand; the point columns count from 1.
JobState onePointJob(double cutterX, double cutterY) {
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = 1;
  job.points.cutterX.set(1, cutterX);
  job.points.cutterY.set(1, cutterY);
  return job;
}

// A count of 3 gives the corners 0,0 then 1,1 then 2,0; a count of 0 gives an empty text.
std::string lineOfPointsEntry(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    text += std::to_string(i) + "," + std::to_string(i % 2) + "\r\n";
  }
  return text;
}

std::vector<SampleJob> controllerSampleJobs() {
  std::vector<SampleJob> jobs;
  jobs.push_back({"the rectangle, inches", rectangleJob()});

  // A five-pointed star, its points 2 from the centre and its inner corners 0.8.
  std::string star;
  // Eleven corners for ten distinct ones: k = 10 is a full turn on from k = 0, so the path ends at
  // its start (0, 2) and is closed. The angle grows, so it runs counter-clockwise and its right
  // side is the outside.
  for (int k = 0; k <= 10; ++k) {
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 5;
    const double radius = k % 2 == 0 ? 2.0 : 0.8;
    star += std::to_string(radius * std::cos(angle)) + "," +
            std::to_string(radius * std::sin(angle)) + "\r\n";
  }
  JobState starJob = roundJob(star, kOffsetRight);
  setToolDiameter(starJob, 0.25F);
  // `roundJob` has already placed the tool centres for the start-up tool, so they are computed
  // again for the 0.25 one.
  computeFrom(star, starJob);
  jobs.push_back({"a star outwards with round corners, inches", starJob});

  JobState leads;
  applyStartUpDefaults(leads);
  leads.metric = kTrue;
  setToolDiameter(leads, 6);
  leads.feedRate = 300;
  // In order: cut depth, clearance, depth per pass, plunge feed, corners and lead. Depth 6 by 2
  // makes three passes.
  leads.machining = {6, 5, 2, 30, CornerStyle::Round, 4};
  computeFrom("0,0\r\n10,10\r\n20,0\r\n30,10\r\n40,0\r\n", leads);
  jobs.push_back({"round corners, leads and passes, millimetres", leads});

  JobState open;
  applyStartUpDefaults(open);
  open.machining = {0.3F, 0.25F, 0.1F, 5};
  computeFrom(kOpenCornerEntry, open);
  jobs.push_back({"an open path in passes with a plunge feed, inches", open});

  JobState zeroTool;
  applyStartUpDefaults(zeroTool);
  setToolDiameter(zeroTool, 0);
  // A tool of diameter 0 leaves its centres on the corners, so -0.00003 and -0.00002 stay negative
  // although they round to zero at four decimals.
  computeFrom("0,0\r\n-0.00003,0.5\r\n1,0.5\r\n1,0.5\r\n1,-0.00002\r\n", zeroTool);
  jobs.push_back({"tool centres just below 0, one repeated, inches", zeroTool});

  JobState outline;
  applyStartUpDefaults(outline);
  outline.metric = kTrue;
  setToolDiameter(outline, 5);
  outline.feedRate = 100;
  outline.machining = {6, 5, 2, 0};
  computeFrom("0,0\r\n40,0\r\n40,20\r\n0,20\r\n0,0\r\n", outline);
  jobs.push_back({"the 40 x 20 mm outline in three passes", outline});

  // The contours go in directly, with no entry text and no `computeFrom`.
  JobState plate = contourJob(plateWithHolesAndSlot());
  plate.machining = {6, 5, 2, 0};
  jobs.push_back({"a plate of contours with holes and a slot, millimetres", plate});
  return jobs;
}

MachiningSettings withOnlyChanged(const SettingRow& row) {
  MachiningSettings settings;
  if (!row.isChoice()) {
    // A tool and a number of tabs are whole numbers; a ramp is at least half a degree.
    switch (row.setting) {
      case MachiningSetting::ToolNumber:
      case MachiningSetting::Tabs:
        settings.*row.number = 3.0F;
        break;
      case MachiningSetting::RampAngle:
        settings.*row.number = 10.0F;
        break;
      default:
        settings.*row.number = 0.1F;
    }
    return settings;
  }
  // `settings` still holds the defaults when the first differing choice is found. Without the
  // break, a two-choice row whose default stands second would be switched back to it.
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
