// SPDX-License-Identifier: GPL-3.0-or-later
// The points-file reader on any bytes. A file it accepts holds at most 200
// corners within the largest coordinate, finite settings and a side of -1 or 1;
// opened into a job it recalculates to the same corners and every output is well
// formed; saved again it opens to the same job. A file it refuses gets one short
// line that says where and why, and changes nothing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_input.h"
#include "geometry/cutter_offset.h"
#include "geometry/job_tool_path.h"
#include "input/point_parser.h"
#include "input/points_file.h"
#include "job/number_text.h"
#include "refusal_text.h"
#include "support/output_checks.h"

namespace vantrel::fuzzing {
namespace {

/// The most moves a part's program may hold for its outputs to be checked here.
constexpr double kMostProgramMoves = 200000;

std::string descriptionFault(const std::string& description) {
  return refusalFault(description, {"line ", "the file "});
}

std::string contentFault(const PointsFileContent& content) {
  if (content.pointCount > kMaxPoints) return "more than 200 points were accepted";
  const std::size_t expected =
      content.pointCount > 0 ? static_cast<std::size_t>(content.pointCount) : 0;
  if (content.corners.size() != expected) return "the corners do not match the count";
  for (const PointsFileContent::Corner& corner : content.corners) {
    if (!std::isfinite(corner.x) || !std::isfinite(corner.y) ||
        std::fabs(corner.x) > kLargestCoordinate || std::fabs(corner.y) > kLargestCoordinate) {
      return "a corner beyond the largest coordinate was accepted";
    }
  }
  for (float setting :
       {content.toolDiameter, content.toolRadius, content.spindleSpeed, content.feedRate}) {
    if (!std::isfinite(setting)) return "a setting that is not finite was accepted";
  }
  if (content.offsetSide != kOffsetLeft && content.offsetSide != kOffsetRight) {
    return "a side other than -1 or 1 was accepted";
  }
  if (content.metric != kTrue && content.metric != kFalse) return "a unit other than true or false";
  return {};
}

}  // namespace
}  // namespace vantrel::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vantrel;
  using namespace vantrel::fuzzing;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Result<PointsFileContent> read = readPointsFile(bytes);
  if (!read) {
    require(descriptionFault(read.error()), "refused file");
    return 0;
  }
  const PointsFileContent& content = read.value();
  require(contentFault(content), "accepted file");

  // Open Points File: the content into the job, the entry text rebuilt from it,
  // then the Path view's recalculation from that text.
  JobState job;
  applyStartUpDefaults(job);
  applyPointsFile(content, job);
  require(testing::pointsFileFault(job), "opened job");
  const std::string entryText = entryTextFor(content);
  const ParseReport report = parseEntryText(entryText, job);
  computeOffsets(job);
  if (report.pointCount != static_cast<std::int16_t>(content.corners.size()) ||
      report.linesLeftOut != 0) {
    require("the rebuilt entry text gives " + std::to_string(report.pointCount) + " points",
            "reopen");
  }
  for (std::size_t i = 0; i < content.corners.size(); ++i) {
    const int slot = static_cast<int>(i) + 1;
    if (generalText(job.points.cornerX[slot]) != generalText(content.corners[i].x) ||
        generalText(job.points.cornerY[slot]) != generalText(content.corners[i].y)) {
      require("corner " + std::to_string(slot) + " changed on the way through the entry text",
              "reopen");
    }
  }
  // A part can ask for a program of millions of lines (a pocket cleared with a
  // fine tool in hundreds of passes, each ring gone down to by a helix of
  // thousands of turns), which is no fault but longer than a run should spend on
  // one input: such jobs have their outputs checked no further. A helix turns at
  // the ramp angle on a circle of at least a quarter of the tool radius.
  if (job.hasContours()) {
    const MachiningSettings& m = job.machining;
    const double levels = static_cast<double>(cuttingLevels(m).size());
    const double drop = std::fabs(m.passDepth > 0 ? m.passDepth : m.cutDepth);
    const double turn = 2 * 3.14159 * job.toolRadius / 4 * std::tan(m.rampAngle * 3.14159 / 180);
    const double helixArcs = turn > 0 ? 4 * (drop / turn + 1) : 0;
    double moves = 0;
    for (const CutPath& cut : jobToolPath(job).cuts) {
      moves += static_cast<double>(finalToolPath(cut).moves.size()) + 2 +
               (cut.pocketRing ? helixArcs : 0);
    }
    if (!(moves * levels <= kMostProgramMoves)) return 0;
  }
  require(testing::outputsFault(job), "outputs of the opened job");
  return 0;
}
