// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/overcut_check.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "geometry/tool_path.h"
#include "job/number_text.h"

namespace vantrel {

namespace {

/// How much closer than the tool radius a correctly placed tool centre may stand
/// to the segments it touches, as a share of the radius. The tool centres are
/// computed with 3.141592 for pi, so the angles of the computation are off by up
/// to about 2e-6 radians; at a corner of half angle h that moves the tool centre's
/// distance to a segment by up to that times cot(h) times the radius, and the
/// clamp keeps cot(h) below 25: up to 5e-5 of the radius, which is what sharp
/// corners just short of the clamp show. This is twice that.
constexpr double kCentreDeparture = 1e-4;
/// Rounding of the tool centres and of the distances, as a share of the largest
/// coordinate magnitude: double precision keeps about 1e-16 of it, and a few
/// dozen operations stay far below this bound. It matters only for a small tool
/// far from the origin.
constexpr double kCoordinateRounding = 1e-12;
/// The smallest cut worth reporting, drawing units: depths are shown with four
/// decimals, as the program gives the machine its tool centres, so a cut below
/// half the last digit would read "0.0000" and is below the program's own
/// rounding.
constexpr double kSmallestShownDepth = 0.00005;
/// A tool centre farther than this many tool radii from its corner stands well
/// off the path (the tool travels out past a sharp outside corner, or cannot
/// reach into a sharp inside one).
constexpr double kFarCentreRadii = 4;

struct Point {
  double x, y;
};

Point cornerAt(const JobState& job, int i) {
  return {job.points.cornerX[i], job.points.cornerY[i]};
}
Point centreAt(const JobState& job, int i) {
  return {job.points.cutterX[i], job.points.cutterY[i]};
}

double squaredDistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = 0;
  // A segment of length 0 is its one point.
  if (lengthSquared > 0) {
    t = std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
  }
  const double ex = p.x - (a.x + t * dx);
  const double ey = p.y - (a.y + t * dy);
  return ex * ex + ey * ey;
}

/// Which side of the line o->a the point b lies on: positive left, negative right.
double turnSign(Point o, Point a, Point b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

bool strictlyOpposite(double s, double t) { return (s > 0 && t < 0) || (s < 0 && t > 0); }

/// The smallest distance between segments a-b and c-d. Unless they cross, it is
/// reached at an end of one of them; touching and overlapping segments have an
/// end at distance 0, so only a proper crossing needs its own test.
double segmentDistance(Point a, Point b, Point c, Point d) {
  if (strictlyOpposite(turnSign(a, b, c), turnSign(a, b, d)) &&
      strictlyOpposite(turnSign(c, d, a), turnSign(c, d, b))) {
    return 0;
  }
  const double nearest =
      std::min({squaredDistanceToSegment(a, c, d), squaredDistanceToSegment(b, c, d),
                squaredDistanceToSegment(c, a, b), squaredDistanceToSegment(d, a, b)});
  return std::sqrt(nearest);
}

/// Whether the boxes around a-b and c-d are more than `gap` apart, in which case
/// the segments are too.
bool boxesApart(Point a, Point b, Point c, Point d, double gap) {
  return std::min(a.x, b.x) - std::max(c.x, d.x) > gap ||
         std::min(c.x, d.x) - std::max(a.x, b.x) > gap ||
         std::min(a.y, b.y) - std::max(c.y, d.y) > gap ||
         std::min(c.y, d.y) - std::max(a.y, b.y) > gap;
}

/// The smallest distance from the tool-centre segment `from`-`to` to the entered
/// path, or infinity where no path segment comes within `reach`.
double lineDistanceToPath(const JobState& job, Point from, Point to, double reach) {
  double nearest = std::numeric_limits<double>::infinity();
  for (int j = 2; j <= job.pointCount; ++j) {
    const Point start = cornerAt(job, j - 1);
    const Point end = cornerAt(job, j);
    if (boxesApart(from, to, start, end, reach)) continue;
    const double distance = segmentDistance(from, to, start, end);
    // A NaN distance (coordinates beyond the design's range) is never nearer.
    if (distance < nearest) nearest = distance;
  }
  return nearest;
}

/// The smallest distance from the tool-centre segment ending at corner i to the
/// entered path, or infinity where no path segment comes within `reach`.
double distanceToPath(const JobState& job, int i, double reach) {
  return lineDistanceToPath(job, centreAt(job, i - 1), centreAt(job, i), reach);
}

/// An arc of the tool-centre path: from `from` to `to` about `centre`, sweeping
/// `sweep` radians (at most a half circle) clockwise or not.
struct ArcPiece {
  Point from, to, centre;
  double radius = 0;
  bool clockwise = false;
};

/// Whether the direction from the arc's centre to `p` lies within the arc's
/// sweep: between its start and end, turning the arc's way.
bool withinSweep(const ArcPiece& arc, Point p) {
  const double s = turnSign(arc.centre, arc.from, p);
  const double e = turnSign(arc.centre, p, arc.to);
  const double whole = turnSign(arc.centre, arc.from, arc.to);
  const double way = arc.clockwise ? -1 : 1;
  // Up to a half circle: p is within when it turns the arc's way from the start
  // and on to the end (a half circle has both halves of its own side).
  if (whole * way >= 0) return s * way >= 0 && e * way >= 0;
  return s * way >= 0 || e * way >= 0;
}

double distanceToArc(Point p, const ArcPiece& arc) {
  if (withinSweep(arc, p)) {
    return std::abs(std::hypot(p.x - arc.centre.x, p.y - arc.centre.y) - arc.radius);
  }
  return std::sqrt(std::min(squaredDistanceToSegment(p, arc.from, arc.from),
                            squaredDistanceToSegment(p, arc.to, arc.to)));
}

/// The smallest distance between an arc and the segment a-b: at an end of
/// either, at the foot of the arc's centre on the segment, or 0 where the segment
/// crosses the arc.
double arcSegmentDistance(const ArcPiece& arc, Point a, Point b) {
  double nearest = std::sqrt(
      std::min(squaredDistanceToSegment(arc.from, a, b), squaredDistanceToSegment(arc.to, a, b)));
  nearest = std::min({nearest, distanceToArc(a, arc), distanceToArc(b, arc)});
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  const double lengthSquared = dx * dx + dy * dy;
  if (lengthSquared > 0) {
    const double t = std::clamp(
        ((arc.centre.x - a.x) * dx + (arc.centre.y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    const Point foot{a.x + t * dx, a.y + t * dy};
    nearest = std::min(nearest, distanceToArc(foot, arc));
    // Where the segment's line meets the circle within the segment and the sweep,
    // the two touch.
    const double footDistance = std::hypot(foot.x - arc.centre.x, foot.y - arc.centre.y);
    if (footDistance < arc.radius) {
      const double length = std::sqrt(lengthSquared);
      const double along =
          std::sqrt(arc.radius * arc.radius - footDistance * footDistance) / length;
      for (const double u : {t - along, t + along}) {
        if (u < 0 || u > 1) continue;
        const Point crossing{a.x + u * dx, a.y + u * dy};
        if (withinSweep(arc, crossing)) return 0;
      }
    }
  }
  return nearest;
}

/// The smallest distance from an arc of the tool-centre path to the entered
/// path, or infinity where no path segment comes within `reach`.
double arcDistanceToPath(const JobState& job, const ArcPiece& arc, double reach) {
  const Point low{arc.centre.x - arc.radius, arc.centre.y - arc.radius};
  const Point high{arc.centre.x + arc.radius, arc.centre.y + arc.radius};
  double nearest = std::numeric_limits<double>::infinity();
  for (int j = 2; j <= job.pointCount; ++j) {
    const Point start = cornerAt(job, j - 1);
    const Point end = cornerAt(job, j);
    if (boxesApart(low, high, start, end, reach)) continue;
    const double distance = arcSegmentDistance(arc, start, end);
    if (distance < nearest) nearest = distance;
  }
  return nearest;
}

/// Whether the tool centre of corner i stands ahead of the corner along the
/// incoming segment, which is where a sharp outside corner puts it; at a sharp
/// inside corner it stands behind. The incoming segment is the one the offset
/// computation uses, and one of length 0 runs along X, as there.
bool centreAhead(const JobState& job, int i) {
  int prevIndex = i - 1;
  if (prevIndex < 1) prevIndex = job.pointCount - 1;
  const Point corner = cornerAt(job, i);
  const Point before = cornerAt(job, prevIndex);
  double dx = corner.x - before.x;
  double dy = corner.y - before.y;
  if (dx == 0 && dy == 0) dx = 1;
  const Point centre = centreAt(job, i);
  return (centre.x - corner.x) * dx + (centre.y - corner.y) * dy > 0;
}

std::string cornerWord(int i) { return "Corner " + generalText(i); }

/// A length of the job as a finding states it: four decimals, as the program
/// gives the machine its tool centres, and the job's unit.
std::string lengthText(const JobState& job, double length) {
  return patternText(length, "#0.0000") + (job.isMetric() ? " mm" : " in");
}

OvercutFinding problemAt(const JobState& job, int i, double depth) {
  return {FindingKind::Problem, i - 1, i, depth,
          "Corners " + generalText(i - 1) + " to " + generalText(i) + ": the tool cuts " +
              lengthText(job, depth) + " into the path"};
}

OvercutFinding cutFinding(const JobState& job, int first, int last, double depth,
                          const std::string& where) {
  return {FindingKind::Problem, first, last, depth,
          where + ": the tool cuts " + lengthText(job, depth) + " into the path"};
}

Point pointOf(PathPoint p) { return {p.x, p.y}; }

/// The check of a job whose tool path has round corners or leads: its lines, arcs
/// and leads measured against the entered path, and the notes of its corners.
std::vector<OvercutFinding> checkShapedPath(const JobState& job, const OffsetNotes& notes) {
  const int pointCount = job.pointCount;
  std::vector<OvercutFinding> findings;
  const ToolPath path = toolPath(job);
  const std::vector<CornerShape> shapes = cornerShapes(job);
  const bool rounding = roundsCorners(job);
  const double toolRadius = job.toolRadius;
  const bool canCut = toolRadius > 0 && std::isfinite(toolRadius) && pointCount >= 2;
  const bool closedPath = pointCount >= 2 && cornerAt(job, pointCount).x == cornerAt(job, 1).x &&
                          cornerAt(job, pointCount).y == cornerAt(job, 1).y;

  double largestMagnitude = 0;
  auto widen = [&](Point p) {
    largestMagnitude = std::max({largestMagnitude, std::abs(p.x), std::abs(p.y)});
  };
  for (int i = 1; i <= pointCount; ++i) {
    widen(cornerAt(job, i));
    widen(centreAt(job, i));
  }
  for (const ToolMove& move : path.moves) widen(pointOf(move.to));
  if (path.leadIn) widen(pointOf(*path.leadIn));
  if (path.leadOut) widen(pointOf(*path.leadOut));
  const double tolerance = std::max(
      kCentreDeparture * toolRadius + kCoordinateRounding * largestMagnitude, kSmallestShownDepth);
  auto lineDepth = [&](PathPoint from, PathPoint to) {
    return toolRadius - lineDistanceToPath(job, pointOf(from), pointOf(to), toolRadius);
  };

  if (canCut && path.leadIn) {
    const double depth = lineDepth(*path.leadIn, path.start);
    if (depth > tolerance) {
      findings.push_back(cutFinding(job, path.startCorner, path.startCorner, depth, "The lead-in"));
    }
  }

  std::size_t next = 0;  // the first move not yet measured
  PathPoint at = path.start;
  int atCorner = path.startCorner;
  for (int i = 1; i <= pointCount; ++i) {
    // The moves that end at corner i or go around it: a line's findings come
    // before the corner's notes, an arc's with them.
    std::vector<OvercutFinding> arcFindings;
    while (next < path.moves.size() && path.moves[next].corner == i) {
      const ToolMove& move = path.moves[next++];
      if (move.kind == MoveKind::Arc) {
        if (canCut) {
          const ArcPiece arc{pointOf(at), pointOf(move.to), pointOf(move.centre),
                             std::hypot(at.x - move.centre.x, at.y - move.centre.y),
                             move.clockwise};
          const double depth = toolRadius - arcDistanceToPath(job, arc, toolRadius);
          if (depth > tolerance) {
            arcFindings.push_back(
                cutFinding(job, i, i, depth, cornerWord(i) + " (around the corner)"));
          }
        }
      } else if (canCut) {
        const double depth = lineDepth(at, move.to);
        if (depth > tolerance) {
          const int from = std::min(atCorner, i);
          findings.push_back(
              cutFinding(job, from, i, depth,
                         from == i ? cornerWord(i)
                                   : "Corners " + generalText(from) + " to " + generalText(i)));
        }
      }
      at = move.to;
      atCorner = i;
    }
    if (i >= 2) {
      const Point before = cornerAt(job, i - 1);
      const Point corner = cornerAt(job, i);
      if (before.x == corner.x && before.y == corner.y) {
        findings.push_back(
            {FindingKind::Note, i - 1, i, 0,
             "Corners " + generalText(i - 1) + " and " + generalText(i) + " are equal"});
      }
    }
    findings.insert(findings.end(), arcFindings.begin(), arcFindings.end());

    if (closedPath && i == pointCount) continue;
    // A rounded corner of a closed path is rounded at its closing repeat too.
    // A rounded corner has its arc, not a bisector tool centre (on a closed path
    // the first corner's arc closes the path).
    const CornerShape& shape = shapes[static_cast<std::size_t>(i)];
    // A repeated corner has no tool centre of its own on a rounded path.
    const bool rounded =
        rounding && (shape.turn == CornerTurn::Outside || shape.turn == CornerTurn::Repeat);
    const bool clamped = notes.clamped.test(static_cast<std::size_t>(i));
    if (clamped && !rounded) {
      findings.push_back({FindingKind::Note, i, i, 0,
                          cornerWord(i) +
                              ": the path reverses here; the tool centre is put square to "
                              "the incoming segment"});
    }
    if (canCut && !rounded) {
      const double radii = std::hypot(centreAt(job, i).x - cornerAt(job, i).x,
                                      centreAt(job, i).y - cornerAt(job, i).y) /
                           toolRadius;
      if (radii > kFarCentreRadii) {
        findings.push_back(
            {FindingKind::Note, i, i, 0,
             cornerWord(i) + ": the tool centre stands " + patternText(radii, "#0.0") +
                 " tool radii from the corner (" +
                 (centreAhead(job, i) ? "a sharp outside corner" : "a sharp inside corner") + ")"});
      }
    }
    // A round tool cannot reach into an inside corner: it leaves the material
    // between its edge and the corner, r (1 / sin(a / 2) - 1) along the bisector.
    if (rounding && canCut && !clamped && shape.turn == CornerTurn::Inside) {
      const double left = toolRadius * (1 / std::sin(shape.angle / 2) - 1);
      if (left >= kSmallestShownDepth && std::isfinite(left)) {
        findings.push_back(
            {FindingKind::Note, i, i, 0,
             cornerWord(i) + ": the tool leaves " + lengthText(job, left) + " in the corner"});
      }
    }
  }

  if (canCut && path.leadOut) {
    const double depth = lineDepth(path.end(), *path.leadOut);
    if (depth > tolerance) {
      const int last = path.moves.empty() ? path.startCorner : path.moves.back().corner;
      findings.push_back(cutFinding(job, last, last, depth, "The lead-out"));
    }
  }
  return findings;
}

}  // namespace

std::vector<OvercutFinding> checkOvercut(const JobState& job, const OffsetNotes& notes) {
  if (hasShapedPath(job) && job.pointCount > 0) return checkShapedPath(job, notes);
  const int pointCount = job.pointCount;
  assert(pointCount >= 0 && pointCount <= kMaxPoints);
  std::vector<OvercutFinding> findings;
  if (pointCount <= 0) return findings;

  const double toolRadius = job.toolRadius;
  const bool canCut = toolRadius > 0 && std::isfinite(toolRadius);
  const bool closedPath = pointCount >= 2 && cornerAt(job, pointCount).x == cornerAt(job, 1).x &&
                          cornerAt(job, pointCount).y == cornerAt(job, 1).y;

  double largestMagnitude = 0;
  for (int i = 1; i <= pointCount; ++i) {
    largestMagnitude =
        std::max({largestMagnitude, std::abs(cornerAt(job, i).x), std::abs(cornerAt(job, i).y),
                  std::abs(centreAt(job, i).x), std::abs(centreAt(job, i).y)});
  }
  const double tolerance = std::max(
      kCentreDeparture * toolRadius + kCoordinateRounding * largestMagnitude, kSmallestShownDepth);

  for (int i = 1; i <= pointCount; ++i) {
    if (i >= 2) {
      if (canCut) {
        const double depth = toolRadius - distanceToPath(job, i, toolRadius);
        if (depth > tolerance) findings.push_back(problemAt(job, i, depth));
      }
      const Point before = cornerAt(job, i - 1);
      const Point corner = cornerAt(job, i);
      if (before.x == corner.x && before.y == corner.y) {
        findings.push_back(
            {FindingKind::Note, i - 1, i, 0,
             "Corners " + generalText(i - 1) + " and " + generalText(i) + " are equal"});
      }
    }

    // The closing corner of a closed path repeats corner 1 and gets its tool
    // centre; its notes already stand there.
    if (closedPath && i == pointCount) continue;

    if (notes.clamped.test(static_cast<std::size_t>(i))) {
      findings.push_back({FindingKind::Note, i, i, 0,
                          cornerWord(i) +
                              ": the path reverses here; the tool centre is put square to "
                              "the incoming segment"});
    }
    if (canCut) {
      const double radii = std::hypot(centreAt(job, i).x - cornerAt(job, i).x,
                                      centreAt(job, i).y - cornerAt(job, i).y) /
                           toolRadius;
      if (radii > kFarCentreRadii) {
        findings.push_back(
            {FindingKind::Note, i, i, 0,
             cornerWord(i) + ": the tool centre stands " + patternText(radii, "#0.0") +
                 " tool radii from the corner (" +
                 (centreAhead(job, i) ? "a sharp outside corner" : "a sharp inside corner") + ")"});
      }
    }
  }
  return findings;
}

std::string overcutSummary(const std::vector<OvercutFinding>& findings) {
  if (findings.empty()) return "";
  const auto problems = std::count_if(findings.begin(), findings.end(),
                                      [](const auto& f) { return f.kind == FindingKind::Problem; });
  if (problems == 0) {
    const auto count = static_cast<int>(findings.size());
    return "No overcut; " + generalText(count) + (count == 1 ? " note" : " notes");
  }
  const auto first = std::find_if(findings.begin(), findings.end(),
                                  [](const auto& f) { return f.kind == FindingKind::Problem; });
  return generalText(static_cast<int>(problems)) + (problems == 1 ? " problem: " : " problems: ") +
         first->text;
}

std::string overcutList(const std::vector<OvercutFinding>& findings) {
  std::string list;
  for (const OvercutFinding& finding : findings) {
    if (!list.empty()) list += '\n';
    list += finding.text;
  }
  return list;
}

}  // namespace vantrel
