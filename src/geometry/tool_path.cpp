// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/tool_path.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "geometry/cutter_offset.h"

namespace vantrel {

namespace {

/// Below this sine of the turn between two segments the path counts as going
/// straight on (or reversing exactly): the arc would be shorter than a billionth
/// of the tool radius.
constexpr double kStraightSine = 1e-9;
/// An outside corner is rounded only where its coordinates resolve the tool
/// radius: a radius of at least this fraction of the corner's largest coordinate
/// spans some four thousand steps of a double there. Farther out the arc's start,
/// end and centre cannot stand apart (a radius of 0.25 vanishes beside 1e30), so
/// the corner keeps its sharp tool centre.
constexpr double kResolvedRadius = 0x1p-40;

PathPoint offsetBy(PathPoint p, PathPoint direction, double length) {
  return {p.x + direction.x * length, p.y + direction.y * length};
}

/// The entered path with consecutive equal corners taken as one: its distinct
/// corners, the unit direction of every segment between them and the unit normal
/// on the tool's side.
struct Outline {
  std::vector<int> slots;  ///< slot of each distinct corner (the first of a run)
  bool closed = false;     ///< the path is closed (`isClosedPath`)
  /// Corners that turn: all distinct corners but the closing one on a closed path.
  int cornerCount = 0;
  std::vector<PathPoint> directions;  ///< segment k runs from slots[k] to slots[k + 1]
  std::vector<PathPoint> normals;     ///< on the tool's side of segment k
  double side = 0;                    ///< -1 tool on the left, 1 on the right, 0 none

  std::size_t segments() const { return directions.size(); }
};

Outline outlineOf(const JobState& job) {
  Outline outline;
  const int count = job.pointCount;
  assert(count >= 0 && count <= kMaxPoints);
  outline.side = job.offsetSide < 0 ? -1.0 : job.offsetSide > 0 ? 1.0 : 0.0;
  if (count <= 0) return outline;
  outline.slots.reserve(static_cast<std::size_t>(count));
  for (int i = 1; i <= count; ++i) {
    if (i == 1 || !(cornerAt(job, i) == cornerAt(job, i - 1))) outline.slots.push_back(i);
  }
  outline.closed = isClosedPath(job);
  outline.cornerCount = static_cast<int>(outline.slots.size()) - (outline.closed ? 1 : 0);
  for (std::size_t k = 0; k + 1 < outline.slots.size(); ++k) {
    const PathPoint from = cornerAt(job, outline.slots[k]);
    const PathPoint to = cornerAt(job, outline.slots[k + 1]);
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // The plain square root is exact enough and far quicker; hypot only where
    // the squares would overflow or vanish.
    double length = std::sqrt(dx * dx + dy * dy);
    if (!std::isfinite(length) || length < 1e-150) length = std::hypot(dx, dy);
    // Distinct corners a subnormal apart have no length in double precision;
    // such a segment runs along X, as the offset computation has it.
    const PathPoint u = length > 0 && std::isfinite(length)
                            ? PathPoint{(to.x - from.x) / length, (to.y - from.y) / length}
                            : PathPoint{1, 0};
    outline.directions.push_back(u);
    outline.normals.push_back({outline.side * u.y, -outline.side * u.x});
  }
  return outline;
}

/// The segments before and after distinct corner k, or nothing at an end.
struct Neighbours {
  std::size_t in = 0, out = 0;
  bool ends = true;
};

Neighbours neighboursOf(const Outline& outline, int k) {
  const int segments = static_cast<int>(outline.segments());
  if (outline.closed) {
    if (k >= outline.cornerCount) return {};
    return {static_cast<std::size_t>(k == 0 ? segments - 1 : k - 1), static_cast<std::size_t>(k),
            false};
  }
  if (k <= 0 || k >= segments) return {};
  return {static_cast<std::size_t>(k - 1), static_cast<std::size_t>(k), false};
}

/// The shape of distinct corner k; its angle only when `withAngle`, which costs
/// an arctangent.
CornerShape shapeOf(const Outline& outline, int k, bool withAngle = false) {
  const Neighbours n = neighboursOf(outline, k);
  if (n.ends || outline.side == 0) return {};
  const PathPoint a = outline.directions[n.in];
  const PathPoint b = outline.directions[n.out];
  const double cross = a.x * b.y - a.y * b.x;
  const double dot = a.x * b.x + a.y * b.y;
  const double angle = withAngle ? std::atan2(std::abs(cross), -dot) : 0;
  if (std::abs(cross) < kStraightSine) {
    return {dot > 0 ? CornerTurn::Straight : CornerTurn::Outside, angle};
  }
  // Turning right (cross < 0) parts the offset lines of a tool on the left.
  return {cross * outline.side > 0 ? CornerTurn::Outside : CornerTurn::Inside, angle};
}

/// Whether the offset computation saw the true segments at `slot`: the corners it
/// takes before and after (on a closed path the next-to-last before the first and
/// the second after the last; an open end uses its one segment) differ from it.
bool columnHasTrueSegments(const JobState& job, bool closed, int slot) {
  const int count = job.pointCount;
  if (count < 2) return false;
  int prev = slot - 1;
  int next = slot + 1;
  if (closed) {
    if (prev < 1) prev = count - 1;
    if (next > count) next = 2;
  } else {
    if (prev < 1) prev = next;
    if (next > count) next = prev;
  }
  return !(cornerAt(job, prev) == cornerAt(job, slot)) &&
         !(cornerAt(job, next) == cornerAt(job, slot));
}

/// The tool centre where the offset lines of segments `in` and `out` meet at
/// `corner`, square to `in` where the corner nearly reverses.
PathPoint bisectorPoint(const Outline& outline, PathPoint corner, std::size_t in, std::size_t out,
                        double radius) {
  const PathPoint a = outline.normals[in];
  const PathPoint b = outline.normals[out];
  const double dot = outline.directions[in].x * outline.directions[out].x +
                     outline.directions[in].y * outline.directions[out].y;
  if (std::sqrt(std::max(0.0, (1 + dot) / 2)) < kReversalSine) return offsetBy(corner, a, radius);
  const double scale = radius / (1 + dot);
  return {corner.x + (a.x + b.x) * scale, corner.y + (a.y + b.y) * scale};
}

/// Whether an arc of `radius` about `corner` has points distinct in double
/// precision from one another and from the corner.
bool resolvesArc(PathPoint corner, double radius) {
  return radius >= kResolvedRadius * std::max(std::abs(corner.x), std::abs(corner.y));
}

void sharpMoves(const JobState& job, ToolPath& path) {
  path.start = centreAt(job, 1);
  path.moves.reserve(static_cast<std::size_t>(job.pointCount - 1));
  for (int i = 2; i <= job.pointCount; ++i) {
    path.moves.push_back({MoveKind::Line, centreAt(job, i), {}, false, i});
  }
}

void roundMoves(const JobState& job, const Outline& outline, ToolPath& path) {
  const double r = job.toolRadius;
  const bool clockwise = outline.side < 0;
  const int last = job.pointCount;
  // The tool centre of a corner that is not rounded: the offset computation's,
  // unless it saw a repeated corner as a segment.
  auto keptCentre = [&](int k, const Neighbours& n) {
    const int slot = outline.slots[static_cast<std::size_t>(k)];
    if (columnHasTrueSegments(job, outline.closed, slot)) return centreAt(job, slot);
    return bisectorPoint(outline, cornerAt(job, slot), n.in, n.out, r);
  };
  auto addCorner = [&](int k) {
    const Neighbours n = neighboursOf(outline, k);
    const int slot = outline.slots[static_cast<std::size_t>(k)];
    const PathPoint corner = cornerAt(job, slot);
    if (shapeOf(outline, k).turn == CornerTurn::Outside && resolvesArc(corner, r)) {
      path.moves.push_back(
          {MoveKind::Line, offsetBy(corner, outline.normals[n.in], r), {}, false, slot});
      path.moves.push_back(
          {MoveKind::Arc, offsetBy(corner, outline.normals[n.out], r), corner, clockwise, slot});
    } else {
      path.moves.push_back({MoveKind::Line, keptCentre(k, n), {}, false, slot});
    }
  };

  path.moves.reserve(2 * outline.slots.size());
  if (!outline.closed) {
    const std::size_t lastSegment = outline.segments() - 1;
    path.start = columnHasTrueSegments(job, false, 1)
                     ? centreAt(job, 1)
                     : offsetBy(cornerAt(job, 1), outline.normals[0], r);
    for (int k = 1; k + 1 < outline.cornerCount; ++k) addCorner(k);
    const int endSlot = outline.slots.back();
    const PathPoint end = endSlot == last && columnHasTrueSegments(job, false, last)
                              ? centreAt(job, last)
                              : offsetBy(cornerAt(job, endSlot), outline.normals[lastSegment], r);
    path.moves.push_back({MoveKind::Line, end, {}, false, endSlot});
    return;
  }

  const Neighbours first = neighboursOf(outline, 0);
  const PathPoint firstCorner = cornerAt(job, 1);
  const bool firstRounded =
      shapeOf(outline, 0).turn == CornerTurn::Outside && resolvesArc(firstCorner, r);
  path.start =
      firstRounded ? offsetBy(firstCorner, outline.normals[first.out], r) : keptCentre(0, first);
  for (int k = 1; k < outline.cornerCount; ++k) addCorner(k);
  const int closingSlot = outline.slots.back();
  if (firstRounded) {
    path.moves.push_back({MoveKind::Line,
                          offsetBy(firstCorner, outline.normals[first.in], r),
                          {},
                          false,
                          closingSlot});
    path.moves.push_back({MoveKind::Arc, path.start, firstCorner, clockwise, closingSlot});
  } else {
    const PathPoint end = closingSlot == last && columnHasTrueSegments(job, true, last)
                              ? centreAt(job, last)
                              : path.start;
    path.moves.push_back({MoveKind::Line, end, {}, false, closingSlot});
  }
}

/// The unit normal on the tool's side (`side` as in `Outline`) of a straight
/// move from `from`, or nothing for an arc or a move of no length.
std::optional<PathPoint> travelNormal(PathPoint from, const ToolMove& move, double side) {
  if (move.kind != MoveKind::Line) return std::nullopt;
  const double dx = move.to.x - from.x;
  const double dy = move.to.y - from.y;
  const double length = std::hypot(dx, dy);
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  return PathPoint{side * dy / length, -side * dx / length};
}

}  // namespace

bool endsOnFirstCorner(const JobState& job) {
  return job.pointCount >= 1 && cornerAt(job, job.pointCount) == cornerAt(job, 1);
}

bool isClosedPath(const JobState& job) {
  if (!endsOnFirstCorner(job)) return false;
  const PathPoint first = cornerAt(job, 1);
  for (int i = 2; i < job.pointCount; ++i) {
    if (!(cornerAt(job, i) == first)) return true;
  }
  return false;
}

bool ToolPath::hasArcs() const {
  return std::any_of(moves.begin(), moves.end(),
                     [](const ToolMove& m) { return m.kind == MoveKind::Arc; });
}

std::vector<CornerShape> cornerShapes(const JobState& job) {
  const Outline outline = outlineOf(job);
  std::vector<CornerShape> shapes(static_cast<std::size_t>(std::max<int>(job.pointCount, 0)) + 1);
  for (int i = 1; i <= job.pointCount; ++i)
    shapes[static_cast<std::size_t>(i)].turn = CornerTurn::Repeat;
  for (std::size_t k = 0; k < outline.slots.size(); ++k) {
    shapes[static_cast<std::size_t>(outline.slots[k])] =
        shapeOf(outline, static_cast<int>(k), true);
  }
  return shapes;
}

bool roundsCorners(const JobState& job) {
  const double r = job.toolRadius;
  return job.machining.corners == CornerStyle::Round && r >= kSmallestArcRadius &&
         std::isfinite(r) && job.offsetSide != 0;
}

bool hasShapedPath(const JobState& job) {
  return job.machining.corners == CornerStyle::Round || job.machining.lead > 0;
}

ToolPath toolPath(const JobState& job) {
  ToolPath path;
  if (job.pointCount <= 0) {
    path.startCorner = 0;
    return path;
  }
  const Outline outline = outlineOf(job);
  if (roundsCorners(job) && outline.segments() > 0) {
    roundMoves(job, outline, path);
  } else {
    sharpMoves(job, path);
  }

  const double lead = job.machining.lead;
  if (lead > 0 && std::isfinite(lead) && outline.segments() > 0 && outline.side != 0) {
    // A closed path whose first corner is rounded ends on the first segment's
    // offset; any other ends square to its last segment.
    const bool endsOnFirst =
        outline.closed && !path.moves.empty() && path.moves.back().kind == MoveKind::Arc;
    PathPoint inNormal = outline.normals.front();
    PathPoint outNormal = endsOnFirst ? outline.normals.front() : outline.normals.back();
    // Where the path nearly reverses at its start, the tool centre stands square
    // to the segment before the first, so the first move does not run along the
    // first segment: the leads stand square to the tool's own first and last
    // moves, and the tool turns onto and off the path by a right angle.
    if (!endsOnFirst && !path.moves.empty() && offsetClampsCorner(job, path.startCorner)) {
      if (const auto normal = travelNormal(path.start, path.moves.front(), outline.side)) {
        inNormal = *normal;
      }
      const PathPoint beforeLast =
          path.moves.size() >= 2 ? path.moves[path.moves.size() - 2].to : path.start;
      if (offsetClampsCorner(job, path.moves.back().corner)) {
        if (const auto normal = travelNormal(beforeLast, path.moves.back(), outline.side)) {
          outNormal = *normal;
        }
      }
    }
    path.leadIn = offsetBy(path.start, inNormal, lead);
    path.leadOut = offsetBy(path.end(), outNormal, lead);
  }
  return path;
}

double arcSweep(PathPoint from, const ToolMove& arc) {
  const double ax = from.x - arc.centre.x, ay = from.y - arc.centre.y;
  const double bx = arc.to.x - arc.centre.x, by = arc.to.y - arc.centre.y;
  const double cross = ax * by - ay * bx;
  const double turn = std::atan2(std::abs(cross), ax * bx + ay * by);
  // An arc of a contour may sweep more than a half circle: where its end lies on
  // the other side of the start than its turn goes, it sweeps the rest of the
  // circle. A cross this small beside the radii is a half circle (or no sweep)
  // whose sign rounding set, not a sweep of nearly a whole turn.
  const bool againstTurn = arc.clockwise ? cross > 0 : cross < 0;
  if (againstTurn && std::abs(cross) > 1e-12 * (std::hypot(ax, ay) * std::hypot(bx, by))) {
    return 2 * std::numbers::pi - turn;
  }
  return turn;
}

std::vector<PathPoint> arcChordPoints(PathPoint from, const ToolMove& arc, double tolerance) {
  const double radius = std::hypot(from.x - arc.centre.x, from.y - arc.centre.y);
  const double sweep = arcSweep(from, arc);
  // A chord of angle t stands radius (1 - cos(t / 2)) from the arc at its middle.
  std::size_t chords = 1;
  if (radius > tolerance && sweep > 0 && std::isfinite(radius)) {
    // Where the tolerance vanishes beside the radius, 1 - tolerance / radius is 1
    // and the widest chord 0: such an arc takes the most chords.
    const double widest = 2 * std::acos(1 - tolerance / radius);
    const double needed = std::ceil(sweep / widest);
    chords = needed < static_cast<double>(kMostArcChords)
                 ? static_cast<std::size_t>(std::max(1.0, needed))
                 : kMostArcChords;
  } else if (radius > 0 && std::isfinite(radius) && sweep > 0) {
    // The whole arc within the tolerance of any chord across it, but a half
    // circle is walked through its middle, so the drawing keeps its side.
    chords = sweep > 1.5 ? 2 : 1;
  }
  std::vector<PathPoint> points;
  points.reserve(chords);
  const double step = (arc.clockwise ? -sweep : sweep) / static_cast<double>(chords);
  const double start = std::atan2(from.y - arc.centre.y, from.x - arc.centre.x);
  for (std::size_t k = 1; k < chords; ++k) {
    const double angle = start + step * static_cast<double>(k);
    points.push_back(
        {arc.centre.x + radius * std::cos(angle), arc.centre.y + radius * std::sin(angle)});
  }
  points.push_back(arc.to);
  return points;
}

}  // namespace vantrel
