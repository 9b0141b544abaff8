// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/job_tool_path.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "geometry/lead_placement.h"

namespace vantrel {

namespace {

PathPoint pathPoint(PlanePoint p) { return {p.x, p.y}; }

/// The unit direction of travel at the start (`atEnd` false) or the end of a
/// move from `from`, or nothing for a move of no length.
std::optional<PathPoint> travelDirection(PathPoint from, const ToolMove& move, bool atEnd) {
  double dx = 0, dy = 0;
  if (move.kind == MoveKind::Line) {
    dx = move.to.x - from.x;
    dy = move.to.y - from.y;
  } else {
    // Along an arc the travel is square to the radius, turned the arc's way.
    const PathPoint at = atEnd ? move.to : from;
    const double rx = at.x - move.centre.x, ry = at.y - move.centre.y;
    dx = move.clockwise ? ry : -ry;
    dy = move.clockwise ? -rx : rx;
  }
  const double length = std::hypot(dx, dy);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  return PathPoint{dx / length, dy / length};
}

/// The point `lead` from `at`, square to the travel `direction` on `side`.
PathPoint leadPoint(PathPoint at, PathPoint direction, CutSide side, double lead) {
  const double s = side == CutSide::Left ? -1.0 : 1.0;
  return {at.x + s * direction.y * lead, at.y - s * direction.x * lead};
}

/// The plan last worked out on this thread and what it was worked out from.
struct LastPlan {
  bool valid = false;
  std::vector<Contour> contours;
  std::vector<std::optional<ContourCut>> cuts;
  double radius = 0;
  double lead = 0;
  LeadStyle leadStyle = LeadStyle::Straight;
  JobToolPath path;
};

/// The walls of a part its leads keep the tool clear of: every contour that is
/// cut or held in another, but none the drawing check found a problem with.
LeadWalls leadWallsOf(const PartPlan& plan, double radius, double lead) {
  std::vector<SegmentShape> walls;
  double largest = 0;
  for (const PlannedContour& planned : plan.contours) {
    if (planned.hasProblem || (!planned.isCut() && planned.depth == 0)) continue;
    for (const SegmentShape& shape : shapesOf(planned.contour)) {
      largest = std::max({largest, std::abs(shape.to.x), std::abs(shape.to.y)});
      walls.push_back(shape);
    }
  }
  return LeadWalls(std::move(walls), radius, largest + radius + lead);
}

}  // namespace

std::size_t JobToolPath::moveCount() const {
  std::size_t count = 0;
  for (const CutPath& cut : cuts) count += cut.path.moves.size();
  return count;
}

ToolPath toolPathOfContour(const Contour& loop, CutSide side, double lead) {
  ToolPath path;
  path.start = pathPoint(loop.start);
  path.startCorner = 0;
  path.moves.reserve(loop.segments.size());
  for (const Segment& s : loop.segments) {
    path.moves.push_back({s.kind == SegmentKind::Arc ? MoveKind::Arc : MoveKind::Line,
                          pathPoint(s.to), pathPoint(s.centre), s.clockwise, 0});
  }
  if (side == CutSide::On || !(lead > 0) || !std::isfinite(lead) || path.moves.empty()) {
    return path;
  }
  const std::optional<PathPoint> in = travelDirection(path.start, path.moves.front(), false);
  const PathPoint beforeLast =
      path.moves.size() >= 2 ? path.moves[path.moves.size() - 2].to : path.start;
  const std::optional<PathPoint> out = travelDirection(beforeLast, path.moves.back(), true);
  if (in && out) {
    path.leadIn = leadPoint(path.start, *in, side, lead);
    path.leadOut = leadPoint(path.end(), *out, side, lead);
  }
  return path;
}

JobToolPath jobToolPath(const JobState& job) {
  JobToolPath result;
  if (!job.hasContours()) {
    if (job.pointCount <= 0) return result;
    ToolPath path = toolPath(job);
    // A path of two corners or more whose tool path has no move is one the tool
    // fits nowhere along: nothing is cut, rather than a plunge at its start.
    if (job.pointCount >= 2 && path.moves.empty()) return result;
    result.cuts.push_back({1, isClosedPath(job), std::move(path), std::nullopt});
    return result;
  }
  result.ofContours = true;
  const double radius = std::isfinite(job.toolRadius) ? job.toolRadius : 0.0;
  const double lead = job.machining.lead;
  // Every writer of a recalculation asks for the same plan, and a part of many
  // thousand segments takes milliseconds to offset: the last one is kept, and
  // used again while the contours, their cuts, the radius and the lead are the
  // same (comparing them costs a small part of planning them).
  thread_local LastPlan last;
  const LeadStyle leadStyle = job.machining.leadStyle;
  if (last.valid && last.radius == radius && last.lead == lead && last.leadStyle == leadStyle &&
      last.cuts == job.contourCuts && last.contours == job.contours) {
    return last.path;
  }
  result.plan = planPart(job.contours, job.contourCuts, radius);
  std::optional<LeadWalls> walls;
  for (std::size_t k = 0; k < result.plan.contours.size(); ++k) {
    const PlannedContour& planned = result.plan.contours[k];
    if (!planned.isCut()) continue;
    for (const Contour& loop : planned.toolPaths) {
      result.cuts.push_back({static_cast<int>(k + 1), loop.isClosed(),
                             toolPathOfContour(loop, planned.side, 0), std::nullopt});
      if (planned.side == CutSide::On || !(lead > 0) || !std::isfinite(lead)) continue;
      if (!walls) walls.emplace(leadWallsOf(result.plan, radius, lead));
      placeLeads(result.cuts.back().path, loop.isClosed(),
                 planned.side == CutSide::Left ? -1.0 : 1.0, lead, leadStyle, std::nullopt,
                 std::nullopt, *walls);
    }
  }
  last.valid = false;
  last.contours = job.contours;
  last.cuts = job.contourCuts;
  last.radius = radius;
  last.lead = lead;
  last.leadStyle = leadStyle;
  last.path = result;
  last.valid = true;
  return result;
}

std::vector<std::string> jobToolPathFindingTexts(const JobToolPath& path, bool millimetres) {
  if (!path.ofContours) return {};
  return partPlanFindingTexts(path.plan, millimetres);
}

}  // namespace vantrel
