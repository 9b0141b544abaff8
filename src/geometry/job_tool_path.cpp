// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/job_tool_path.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <utility>

#include "geometry/cutter_offset.h"
#include "geometry/lead_placement.h"
#include "geometry/segment_geometry.h"
#include "job/number_text.h"

namespace vantrel {

namespace {

PathPoint pathPoint(PlanePoint p) { return {p.x, p.y}; }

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
  CutDirection direction = CutDirection::AsDrawn;
  double allowance = 0;
  double stepover = 0;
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

/// The side of the travel the tool keeps to when cut `direction`, or nothing as
/// drawn. With the spindle turning clockwise, climb keeps the material on the
/// tool's right: the tool runs left of the contour (clockwise round an outline,
/// counter-clockwise round a hole); conventional the other way.
std::optional<CutSide> sideOfDirection(CutDirection direction) {
  if (direction == CutDirection::Climb) return CutSide::Left;
  if (direction == CutDirection::Conventional) return CutSide::Right;
  return std::nullopt;
}

/// Turns a contour cut to a side so that the tool keeps to `wanted` along its
/// travel: its tool-centre loops, and the stretches it does not reach, run the
/// other way when the tool keeps to the other side. A cut on the line keeps its
/// way. Returns whether it turned.
bool keepToSide(PlannedContour& planned, CutSide wanted) {
  if (planned.side == CutSide::On || planned.side == wanted) return false;
  for (Contour& loop : planned.toolPaths) loop = reversedContour(loop);
  planned.side = wanted;
  planned.reversed = !planned.reversed;
  std::reverse(planned.uncut.begin(), planned.uncut.end());
  for (UncutPlace& place : planned.uncut) std::swap(place.from, place.to);
  return true;
}

/// The finishing allowance of a job, or 0 when it is not a positive number.
double finishAllowanceOf(const JobState& job) {
  const double allowance = job.machining.finishAllowance;
  return allowance > 0 && std::isfinite(allowance) ? allowance : 0.0;
}

/// Whether a typed path is cut to a side of it: a side chosen and a tool of some
/// size. Otherwise the tool centre runs on the path.
bool typedPathCutToASide(const JobState& job) {
  return (job.offsetSide == kOffsetLeft || job.offsetSide == kOffsetRight) && job.toolRadius > 0 &&
         std::isfinite(job.toolRadius);
}

/// The tool path of a typed path for a tool `allowance` larger in radius: the
/// tool centres put on their bisectors for that radius, as the recalculation
/// puts them for the tool itself, and the path worked out from them.
ToolPath typedToolPathFurtherOut(const JobState& job, double allowance) {
  JobState further = job;
  further.toolRadius = static_cast<float>(job.toolRadius + allowance);
  computeOffsets(further);
  return toolPath(further);
}

/// The straight travel at the clearance height between the cuts, from X0 Y0 (a
/// pocket's ring fed to from the ring before is reached at the cutting level).
double rapidLengthOf(const std::vector<CutPath>& cuts) {
  double length = 0;
  PathPoint at{0, 0};
  for (const CutPath& cut : cuts) {
    if (!cut.pocketRing || !cut.pocketRing->fedFromBefore) {
      length += std::hypot(cut.path.start.x - at.x, cut.path.start.y - at.y);
    }
    at = cut.path.end();
  }
  return length;
}

/// The cuts of a contour cut to a side with a finishing allowance: each loop of
/// the larger tool's plan (`further`) for the same contour, kept to the same side,
/// with the tool's own loop of the same place as its finishing pass. Where the
/// two tools give a different number of loops (the larger one fits through
/// fewer necks), the loops left over are cut as they are: a larger tool's without
/// a finishing pass, the tool's own at every level.
void appendFinishedCuts(std::vector<CutPath>& cuts, int number, const PlannedContour& planned,
                        const PartPlan& further,
                        const std::function<ToolPath(const Contour&, CutSide)>& cutOf) {
  std::vector<Contour> rough;
  for (const PlannedContour& other : further.contours) {
    if (other.source != planned.source || !other.isCut()) continue;
    PlannedContour kept = other;
    keepToSide(kept, planned.side);
    rough = std::move(kept.toolPaths);
  }
  const std::vector<Contour>& own = planned.toolPaths;
  for (std::size_t i = 0; i < std::max(rough.size(), own.size()); ++i) {
    if (i < rough.size()) {
      std::optional<ToolPath> finish;
      if (i < own.size()) finish = cutOf(own[i], planned.side);
      cuts.push_back(
          {number, rough[i].isClosed(), cutOf(rough[i], planned.side), std::move(finish)});
    } else {
      cuts.push_back({number, own[i].isClosed(), cutOf(own[i], planned.side), std::nullopt});
    }
  }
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
    std::optional<ToolPath> finish;
    const bool toASide = typedPathCutToASide(job);
    // With a finishing allowance every pass follows the tool centres of a tool
    // that much larger, and the finishing pass the tool's own; where the larger
    // tool fits nowhere the passes follow the tool's own path.
    if (const double allowance = finishAllowanceOf(job); toASide && allowance > 0) {
      if (ToolPath further = typedToolPathFurtherOut(job, allowance); !further.moves.empty()) {
        finish = std::move(path);
        path = std::move(further);
      }
    }
    const std::optional<CutSide> wanted = sideOfDirection(job.machining.direction);
    const CutSide side = job.offsetSide == kOffsetLeft ? CutSide::Left : CutSide::Right;
    if (toASide && wanted && *wanted != side) {
      path = reversedToolPath(path);
      if (finish) finish = reversedToolPath(*finish);
    }
    result.cuts.push_back({1, isClosedPath(job), std::move(path), std::move(finish)});
    return result;
  }
  result.ofContours = true;
  const double radius = std::isfinite(job.toolRadius) ? job.toolRadius : 0.0;
  const double lead = job.machining.lead;
  // Every writer of a recalculation asks for the same plan, and a part of many
  // thousand segments takes milliseconds to offset: the last one is kept, and
  // used again while the contours, their cuts, the radius and the lead are the
  // same (comparing them costs a small part of planning them).
  const CutDirection direction = job.machining.direction;
  const double allowance = finishAllowanceOf(job);
  thread_local LastPlan last;
  const LeadStyle leadStyle = job.machining.leadStyle;
  const double stepover = job.machining.stepover;
  if (last.valid && last.radius == radius && last.lead == lead && last.leadStyle == leadStyle &&
      last.direction == direction && last.allowance == allowance && last.stepover == stepover &&
      last.cuts == job.contourCuts && last.contours == job.contours) {
    return last.path;
  }
  // The plan is the tool's own: what it reaches and the finishing passes. With
  // a finishing allowance every pass before them follows the plan of a tool that
  // much larger in radius.
  // A pocket's rings keep the allowance off the walls but the last, which
  // finish them.
  const PocketClearing pockets{stepover, allowance};
  result.plan = planPart(job.contours, job.contourCuts, radius, pockets);
  std::optional<LeadWalls> walls;
  PartPlan further;
  // The larger tool's plan gives the passes along contours cut to a side; a
  // pocket's rings keep the allowance themselves.
  if (allowance > 0) {
    further =
        planPart(job.contours, job.contourCuts, radius + allowance, {stepover, allowance, false});
  }
  const std::optional<CutSide> wanted = sideOfDirection(direction);
  bool turned = false;
  // A loop's tool path with its leads placed clear of every contour of the part.
  const auto cutOf = [&](const Contour& loop, CutSide side) {
    ToolPath path = toolPathOfContour(loop, side, 0);
    if (side == CutSide::On || !(lead > 0) || !std::isfinite(lead)) return path;
    if (!walls) walls.emplace(leadWallsOf(result.plan, radius, lead));
    placeLeads(path, loop.isClosed(), side == CutSide::Left ? -1.0 : 1.0, lead, leadStyle,
               std::nullopt, std::nullopt, *walls);
    return path;
  };
  for (std::size_t k = 0; k < result.plan.contours.size(); ++k) {
    PlannedContour& planned = result.plan.contours[k];
    if (!planned.isCut()) continue;
    if (wanted) turned = keepToSide(planned, *wanted) || turned;
    // A pocket's rings have what they clear on their left, the walls on the
    // right: climb cutting. Cut conventional, each ring runs the other way from
    // the same start, so the links between them stay where they were.
    if (planned.pocket && wanted == CutSide::Right) {
      for (Contour& loop : planned.toolPaths) loop = reversedContour(loop);
      for (PocketRing& ring : planned.pocket->rings) ring.path = reversedContour(ring.path);
    }
    const int number = static_cast<int>(k + 1);
    if (allowance > 0 && planned.side != CutSide::On) {
      appendFinishedCuts(result.cuts, number, planned, further, cutOf);
      continue;
    }
    for (std::size_t i = 0; i < planned.toolPaths.size(); ++i) {
      const Contour& loop = planned.toolPaths[i];
      result.cuts.push_back({number, loop.isClosed(), cutOf(loop, planned.side), std::nullopt});
      if (planned.pocket && i < planned.pocket->rings.size()) {
        const PocketRing& ring = planned.pocket->rings[i];
        result.cuts.back().pocketRing =
            PocketRingLink{i > 0 && ring.link == PocketLink::Feed, ring.entry};
      }
    }
  }
  // An open contour turned round starts at its other end.
  if (turned) result.plan.rapidLength = rapidLengthOf(result.cuts);
  last.valid = false;
  last.contours = job.contours;
  last.cuts = job.contourCuts;
  last.radius = radius;
  last.lead = lead;
  last.leadStyle = leadStyle;
  last.direction = direction;
  last.allowance = allowance;
  last.stepover = stepover;
  last.path = result;
  last.valid = true;
  return result;
}

std::vector<std::string> jobToolPathFindingTexts(const JobToolPath& path, bool millimetres) {
  if (!path.ofContours) return {};
  return partPlanFindingTexts(path.plan, millimetres);
}

std::vector<std::string> finishAllowanceFindingTexts(const JobState& job, const JobToolPath& path) {
  const double allowance = finishAllowanceOf(job);
  if (!(allowance > 0) || !(allowance >= job.toolRadius)) return {};
  const std::string unit = job.isMetric() ? " mm" : " in";
  const std::string reason = "the finishing allowance " +
                             generalText(job.machining.finishAllowance) + unit +
                             " is not below the tool radius " + generalText(job.toolRadius) + unit;
  std::vector<std::string> texts;
  if (path.ofContours) {
    for (std::size_t k = 0; k < path.plan.contours.size(); ++k) {
      const PlannedContour& planned = path.plan.contours[k];
      if (!planned.isCut() || planned.cut != ContourCut::Inside) continue;
      texts.push_back("Contour " + std::to_string(k + 1) + ": " + reason + " inside the hole");
    }
    return texts;
  }
  if (!isClosedPath(job) || !typedPathCutToASide(job)) return texts;
  // A closed path running counter-clockwise has its inside on its left.
  Contour corners{{job.points.cornerX[1], job.points.cornerY[1]}, {}};
  for (int slot = 2; slot <= job.pointCount; ++slot) {
    corners.segments.push_back(
        {SegmentKind::Line, {job.points.cornerX[slot], job.points.cornerY[slot]}, {}, false});
  }
  const bool leftIsInside = signedArea(corners) > 0;
  if (leftIsInside == (job.offsetSide == kOffsetLeft)) {
    std::string text = reason + " inside the path";
    text[0] = 'T';
    texts.push_back(std::move(text));
  }
  return texts;
}

}  // namespace vantrel
