// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/compact5_file.h"

#include <cmath>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/compact5_header.h"
#include "job/number_text.h"
#include "job/plain_text.h"

namespace vantrel {

namespace {

constexpr std::string_view kEndLine = "1,30,0,0,0,0,0,0,0";
constexpr std::string_view kFillerLine = "2,-.001,0,0,0,0,0,0,0";
constexpr std::string_view kTrailerLine = "8000,11000,4000,1000,2000,10000,1";
/// Tool centres are written in thousandths of the drawing unit.
constexpr double kThousandths = 1000.0;
/// The feed is written in tenths.
constexpr float kFeedTenths = 10.0F;

/// The origin line (code "92", feed "0") or a move line (code "01", the feed
/// field) for the tool centre of `slot`. The controller marks a positive Y and a
/// negative X with -1, so the two sign fields mean opposite things; an exact 0 is
/// unsigned on both axes. A magnitude that rounds to 0 leaves its field empty.
std::string positionLine(PathPoint at, std::string_view code, std::string_view feedField) {
  const double x = at.x;
  const double y = at.y;
  std::string line = "0,";
  line += code;
  line += y > 0 ? ",-1," : ",0,";
  line += patternText(std::abs(y * kThousandths), "####");
  line += x < 0 ? ",-1," : ",0,";
  line += patternText(std::abs(x * kThousandths), "#####");
  line += ",0,";
  line += feedField;
  line += ",0";
  return line;
}

/// The points a cut moves through, in order: the lead-in point (or the start)
/// twice, as origin and first move, then the end of every move of the lead-in,
/// the path and the lead-out, each arc walked in chords.
std::vector<PathPoint> cutPositions(const ToolPath& path) {
  std::vector<PathPoint> positions;
  const PathPoint first = path.leadIn.value_or(path.start);
  positions.push_back(first);
  positions.push_back(first);
  PathPoint at = first;
  const auto walk = [&](const std::vector<ToolMove>& moves) {
    for (const ToolMove& move : moves) {
      if (move.kind == MoveKind::Arc) {
        for (const PathPoint& p : arcChordPoints(at, move, kCompact5ChordTolerance))
          positions.push_back(p);
      } else {
        positions.push_back(move.to);
      }
      at = move.to;
    }
  };
  walk(leadInMoves(path));
  walk(path.moves);
  walk(leadOutMoves(path));
  return positions;
}

/// Why a job of contours does not fit one Compact5 file, or nothing when it
/// cuts exactly one tool path: the file is one run of moves with no rapid, so
/// it holds one contour cut in one piece, and no pocket.
std::optional<std::string> contourCountFault(const JobToolPath& toolPaths) {
  // A pocket is rings with a rapid move between them where a link leaves the
  // cleared region, which one run of moves cannot hold.
  for (std::size_t k = 0; k < toolPaths.plan.contours.size(); ++k) {
    const PlannedContour& planned = toolPaths.plan.contours[k];
    if (planned.isCut() && planned.pocket) {
      return "the Compact5 file holds no pocket; contour " + std::to_string(k + 1) +
             " is cut as a pocket";
    }
  }
  std::set<int> contoursCut;
  for (const CutPath& cut : toolPaths.cuts) contoursCut.insert(cut.contour);
  if (contoursCut.size() != 1) {
    return "the Compact5 file holds one contour; this job cuts " +
           (contoursCut.empty() ? std::string("none") : std::to_string(contoursCut.size()));
  }
  if (toolPaths.cuts.size() != 1) {
    // A contour whose tool path parts where the tool does not fit is cut in
    // pieces, with a rapid move between them.
    return "the Compact5 file holds one tool path; this job's contour is cut in " +
           std::to_string(toolPaths.cuts.size());
  }
  return std::nullopt;
}

}  // namespace

Result<std::string> compact5File(const JobState& job) {
  // The feed setting is a 32-bit float and its product with ten stays one, so the
  // field is rounded from the float's seven digits (12.34 gives 123.4, then 123).
  const float feedTimesTen = job.feedRate * kFeedTenths;
  // A feed above a tenth of the float range has no float product; it is written
  // from the double product, never as the empty field of a zero feed.
  std::string feedField = std::isfinite(feedTimesTen)
                              ? patternText(feedTimesTen, "###")
                              : patternText(static_cast<double>(job.feedRate) * kFeedTenths, "###");
  // A negative feed that rounds to 0 tenths would leave its sign alone in the
  // field, which no controller reads as a number: it is the empty field of 0.
  if (feedField == "-") feedField.clear();

  // The origin and the moves: the points of the job's one cut; a typed job
  // without corners reads its origin from the tool centre of slot 1 as it stands.
  const JobToolPath toolPaths = jobToolPath(job);
  if (toolPaths.ofContours) {
    if (std::optional<std::string> fault = contourCountFault(toolPaths)) {
      return Failure{std::move(*fault)};
    }
  } else if (toolPaths.cuts.empty() && job.pointCount >= 2) {
    // A path with round corners the tool fits nowhere along is not cut: the
    // file would still move the tool onto the part.
    return Failure{"the tool fits nowhere along the path; there is nothing to cut"};
  }
  std::vector<PathPoint> positions = toolPaths.cuts.empty()
                                         ? std::vector<PathPoint>{centreAt(job, 1)}
                                         : cutPositions(finalToolPath(toolPaths.cuts.front()));
  const int moves = static_cast<int>(positions.size()) - 1;
  if (moves > kCompact5Moves) {
    const bool hasArcs = finalToolPath(toolPaths.cuts.front()).hasArcs();
    const char* chords = !hasArcs               ? ""
                         : toolPaths.ofContours ? " with its arcs in chords"
                                                : " with its round corners in chords";
    return Failure{"the Compact5 file holds at most " + std::to_string(kCompact5Moves) +
                   " moves; this path needs " + std::to_string(moves) + chords};
  }
  auto position = [&](int index) { return positions[static_cast<std::size_t>(index)]; };

  std::string file;
  file.reserve(static_cast<std::size_t>(kCompact5Lines) * 32);
  appendCrLfLine(file, kCompact5HeaderLine1);
  appendCrLfLine(file, kCompact5HeaderLine2);
  appendCrLfLine(file, positionLine(position(0), "92", "0"));
  for (int block = 1; block <= kCompact5Blocks; ++block) {
    if (block <= moves) {
      appendCrLfLine(file, positionLine(position(block), "01", feedField));
    } else if (block == moves + 1) {
      appendCrLfLine(file, kEndLine);
    } else {
      appendCrLfLine(file, kFillerLine);
    }
  }
  appendCrLfLine(file, kTrailerLine);
  appendCrLfLine(file, "");
  return file;
}

}  // namespace vantrel
