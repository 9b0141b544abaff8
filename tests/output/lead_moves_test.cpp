// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/job_state.h"
#include "output/compact5_file.h"
#include "output/export_drawing.h"
#include "output/offset_table.h"
#include "output/path_json.h"
#include "support/output_checks.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

/// The rectangle outside with round corners and arc leads of `lead`, or the
/// plate with a hole of contours.
JobState arcLeadJob(bool contours, bool metric, float lead) {
  JobState job;
  if (contours) {
    const double s = metric ? 1.0 : 0.04;
    job = testing::contourJob({testing::filletedPlate(0, 0, 100 * s, 60 * s, 5 * s),
                               testing::circle(50 * s, 30 * s, 10 * s)},
                              metric);
  } else {
    applyStartUpDefaults(job);
    job.metric = metric ? kTrue : kFalse;
    job.offsetSide = kOffsetRight;
    job.machining.corners = CornerStyle::Round;
  }
  job.machining.lead = lead;
  job.machining.leadStyle = LeadStyle::Arc;
  if (!contours) {
    testing::computeFrom(metric ? "0,0\r\n100,0\r\n100,60\r\n0,60\r\n0,0\r\n"
                                : "0,0\r\n4,0\r\n4,2.4\r\n0,2.4\r\n0,0\r\n",
                         job);
  }
  return job;
}

// Every reader but the program follows an arc lead as the arc it is: the JSON
// names it as an arc move, the export drawing as a bulge of a quarter circle,
// the table's lead rows carry its centre and turn, and the Compact5 file walks
// it in chords.
TEST(LeadMovesTest, EveryReaderFollowsAnArcLeadAsAnArc) {
  struct Case {
    const char* name;
    bool contours, metric;
    float lead;
  };
  const Case cases[] = {
      {"typed rectangle, mm", false, true, 5},
      {"typed rectangle, in", false, false, 0.2F},
      {"plate with a hole, mm", true, true, 4},
      {"plate with a hole, in", true, false, 0.15F},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = arcLeadJob(c.contours, c.metric, c.lead);
    const JobToolPath whole = jobToolPath(job);
    ASSERT_FALSE(whole.cuts.empty());
    const ExportDrawing drawing = exportDrawing(job).value();
    ASSERT_EQ(drawing.toolCentres.size(), whole.cuts.size());
    for (std::size_t k = 0; k < whole.cuts.size(); ++k) {
      const ToolPath& path = whole.cuts[k].path;
      ASSERT_TRUE(path.leadInArc && path.leadOutArc);
      // The JSON's first move is the lead-in's arc to the start, its last the
      // lead-out's arc.
      const std::string json = movesJson(path);
      EXPECT_EQ(json.find("\"moves\": [{\"kind\": \"arc\""), json.find("\"moves\": ")) << json;
      const std::size_t lastMove = json.rfind("{\"kind\": ");
      EXPECT_EQ(json.compare(lastMove, 15, "{\"kind\": \"arc\","), 0) << json;
      // A quarter circle's bulge is tan(pi / 8), from the lead-in point and
      // from the path's end.
      const DrawingPolyline& line = drawing.toolCentres[k];
      ASSERT_GE(line.vertices.size(), 3U);
      EXPECT_EQ(line.vertices.front().at, *path.leadIn);
      EXPECT_NEAR(std::abs(line.vertices.front().bulge), std::tan(std::numbers::pi / 8), 1e-9);
      EXPECT_EQ(line.vertices.back().at, *path.leadOut);
      EXPECT_NEAR(std::abs(line.vertices[line.vertices.size() - 2].bulge),
                  std::tan(std::numbers::pi / 8), 1e-9);
    }
    if (c.contours) {
      const std::vector<std::string> table = offsetTableLines(job);
      EXPECT_EQ(testing::tableFault(job, table), "");
    } else {
      const Result<std::string> file = compact5File(job);
      ASSERT_TRUE(file.ok()) << file.error();
      EXPECT_EQ(testing::compact5Fault(job, file.value()), "");
    }
  }
}

}  // namespace
}  // namespace vantrel
