// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/overcut_check.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <queue>
#include <tuple>
#include <utility>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/pass_moves.h"
#include "geometry/segment_geometry.h"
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
/// How closely the greatest reach of a tool centre past the path is found, as a
/// share of the tool radius: far below the four decimals a depth is shown with.
constexpr double kReachPrecision = 1e-9;
/// The arcs of the tool path are searched along chords this close to them, as a
/// share of the tool radius (the chord walk keeps to at most `kMostArcChords`).
constexpr double kArcChordShare = 1e-6;
/// The chords an arc is first walked in, as a share of the tool radius.
constexpr double kCoarseArcChordShare = 1e-2;
/// A tool centre farther than this many tool radii from its corner stands well
/// off the path (the tool travels out past a sharp outside corner, or cannot
/// reach into a sharp inside one).
constexpr double kFarCentreRadii = 4;

/// The check measures in the tool path's own points.
using Point = PathPoint;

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

/// The most parts of the path (segments and corners) near one stretch of a move
/// that are compared in pairs for where the side changes.
constexpr std::size_t kMostComparedParts = 40;

/// The entered path with the side of it the tool must stay off: where a tool
/// centre crosses to that side, the tool's edge reaches past the path by the
/// tool radius plus the tool centre's distance from the path.
class PathSides {
 public:
  /// Distances count as equal where they differ by no more than `tieShare` of
  /// the largest coordinate magnitude involved (their rounding).
  PathSides(const JobState& job, double tieShare) : tieShare_(tieShare) {
    const int count = job.pointCount;
    side_ = job.offsetSide < 0 ? -1.0 : job.offsetSide > 0 ? 1.0 : 0.0;
    if (side_ == 0 || count < 2) return;
    const std::vector<CornerShape> shapes = cornerShapes(job);
    // A corner's shape stands at the first of its run of equal corners; the
    // closing run of a closed path is the first corner.
    std::vector<bool> insideCorner(static_cast<std::size_t>(count) + 1, false);
    int runFirst = 1;
    const Point last = cornerAt(job, count);
    const bool closed = isClosedPath(job);
    int closingRun = count;
    while (closingRun > 1 && sameCorner(cornerAt(job, closingRun - 1), last)) --closingRun;
    for (int i = 1; i <= count; ++i) {
      if (i > 1 && !sameCorner(cornerAt(job, i), cornerAt(job, i - 1))) runFirst = i;
      const int shaped = i >= closingRun && closed ? 1 : runFirst;
      insideCorner[static_cast<std::size_t>(i)] =
          shapes[static_cast<std::size_t>(shaped)].turn == CornerTurn::Inside;
    }
    std::optional<Segment> firstSegment, lastSegment;
    for (int j = 2; j <= count; ++j) {
      const Point from = cornerAt(job, j - 1);
      const Point to = cornerAt(job, j);
      if (sameCorner(from, to)) continue;
      const Segment segment{
          from, to, insideCorner[static_cast<std::size_t>(j - 1)],
          insideCorner[static_cast<std::size_t>(j)],
          std::max({std::abs(from.x), std::abs(from.y), std::abs(to.x), std::abs(to.y)})};
      if (!firstSegment) firstSegment = segment;
      lastSegment = segment;
      // A path that runs over the same segment again in the same way (back and
      // forth between two corners) gives the same distances and sides.
      if (std::none_of(segments_.begin(), segments_.end(),
                       [&](const Segment& s) { return sameSegment(s, segment); })) {
        segments_.push_back(segment);
      }
    }
    // Past an end of an open path no side is the wrong one; the end's boundary
    // with the wrong side of its segment is the ray square to it from the end.
    if (firstSegment && !closed) {
      endRays_.push_back({firstSegment->from, wrongNormal(*firstSegment)});
      endRays_.push_back({lastSegment->to, wrongNormal(*lastSegment)});
    }
  }

  /// Whether the path has a side the tool must stay off (an offset side and a
  /// segment).
  bool hasSides() const { return !segments_.empty(); }

  /// The distance of `p` from the path, negative where `p` lies on the side the
  /// tool must stay off: judged by the nearest segment, or by the nearest corner
  /// where that is nearer (the side of an inside corner's tip is the wrong one,
  /// that of an outside corner's and of an open end the tool's). Where segments
  /// on both sides are equally near, as along a path that doubles back on
  /// itself, it is the wrong side.
  double signedDistance(Point p) const {
    double nearest = std::numeric_limits<double>::infinity();
    double nearestMagnitude = 0;
    for (const Segment& s : segments_) {
      const double d = foot(s, p).distance;
      if (d < nearest) nearest = d, nearestMagnitude = s.magnitude;
    }
    const double here = std::max({std::abs(p.x), std::abs(p.y), nearestMagnitude});
    for (const Segment& s : segments_) {
      const Foot f = foot(s, p);
      if (f.wrongSide && f.distance <= nearest + tieShare_ * std::max(here, s.magnitude)) {
        return -nearest;
      }
    }
    return nearest;
  }

  /// The distance of `p` from the path.
  double distance(Point p) const {
    double nearest = std::numeric_limits<double>::infinity();
    for (const Segment& s : segments_) nearest = std::min(nearest, foot(s, p).distance);
    return nearest;
  }

  /// No point between `a` and `b` is farther from the path than this: the
  /// distance from a segment is convex along a line, so it is greatest at an end.
  double farthestBound(Point a, Point b) const {
    double bound = std::numeric_limits<double>::infinity();
    for (const Segment& s : segments_) {
      // A segment whose box stands at least the bound from `a` cannot lower it.
      if (boxesApart(a, a, s.from, s.to, bound)) continue;
      bound = std::min(bound, std::max(foot(s, a).distance, foot(s, b).distance));
    }
    return bound;
  }

  /// The parameters (0 to 1) along the move a-b where it meets a segment of the
  /// path or the ray at an open end: where the side a point of it lies on
  /// changes.
  std::vector<double> crossings(Point a, Point b) const {
    std::vector<double> at = pathCrossings(a, b);
    const std::vector<double> ends = endCrossings(a, b);
    at.insert(at.end(), ends.begin(), ends.end());
    return at;
  }

  /// The parameters (0 to 1) along the move a-b where it passes the ray at an
  /// open end.
  std::vector<double> endCrossings(Point a, Point b) const {
    std::vector<double> at;
    for (const Ray& r : endRays_) {
      addCrossing(a, b, r.from, {r.from.x + r.direction.x, r.from.y + r.direction.y}, true, at);
    }
    return at;
  }

  /// The parameters (0 to 1) along the move a-b where it meets a segment.
  std::vector<double> pathCrossings(Point a, Point b) const {
    std::vector<double> at;
    for (const Segment& s : segments_) addCrossing(a, b, s.from, s.to, false, at);
    return at;
  }

  /// The parameters (0 to 1) along the move a-b where two parts of the path that
  /// give different sides (a segment or a corner) stand equally far from it, as
  /// where the path crosses itself: where else the side can change. Some may
  /// change nothing.
  std::vector<double> equalDistances(Point a, Point b) const {
    std::vector<double> at;
    addEqualDistances(a, b, at);
    return at;
  }

  /// The path cut down to the segments that can be nearest to some point within
  /// `radius` of `centre` (the circle of an arc), keeping the rays at its ends.
  PathSides nearToCircle(Point centre, double radius) const {
    PathSides near = *this;
    double reach = std::numeric_limits<double>::infinity();
    for (const Segment& s : segments_) reach = std::min(reach, foot(s, centre).distance);
    reach += 2 * radius;
    reach += tieShare_ * std::max({reach, std::abs(centre.x), std::abs(centre.y)});
    std::erase_if(near.segments_,
                  [&](const Segment& s) { return foot(s, centre).distance > reach; });
    return near;
  }

  /// The path cut down to the segments that can be nearest to some point of the
  /// move a-b: those no farther from it than its farthest bound.
  PathSides nearTo(Point a, Point b) const {
    PathSides near = *this;
    near.endRays_.clear();
    const double reach = farthestBound(a, b) + margin(a, b);
    std::erase_if(near.segments_, [&](const Segment& s) {
      return boxesApart(a, b, s.from, s.to, reach) || segmentDistance(a, b, s.from, s.to) > reach;
    });
    return near;
  }

 private:
  struct Segment {
    Point from, to;
    bool fromInside, toInside;  ///< whether the corner at each end is an inside corner
    double magnitude = 0;       ///< its largest coordinate magnitude
  };

  /// How far distances measured along the move a-b may be out by rounding.
  double margin(Point a, Point b) const {
    return tieShare_ * std::max({std::abs(a.x), std::abs(a.y), std::abs(b.x), std::abs(b.y)});
  }
  struct Ray {
    Point from, direction;
  };
  struct Foot {
    double distance;
    bool wrongSide;
  };

  static bool sameCorner(Point a, Point b) { return a.x == b.x && a.y == b.y; }
  /// The length of (dx, dy): the plain square root is exact enough and far
  /// quicker; hypot only where the squares would overflow or vanish.
  static double length(double dx, double dy) {
    const double squared = dx * dx + dy * dy;
    if (std::isfinite(squared) && squared > 1e-300) return std::sqrt(squared);
    return std::hypot(dx, dy);
  }
  static bool sameSegment(const Segment& a, const Segment& b) {
    return sameCorner(a.from, b.from) && sameCorner(a.to, b.to) && a.fromInside == b.fromInside &&
           a.toInside == b.toInside;
  }

  Point wrongNormal(const Segment& s) const {
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
    const double length = std::hypot(dx, dy);
    return {-side_ * dy / length, side_ * dx / length};
  }

  Foot foot(const Segment& s, Point p) const {
    const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
    const double t = ((p.x - s.from.x) * dx + (p.y - s.from.y) * dy) / (dx * dx + dy * dy);
    if (t < 0) return {length(p.x - s.from.x, p.y - s.from.y), s.fromInside};
    if (t > 1) return {length(p.x - s.to.x, p.y - s.to.y), s.toInside};
    const double ex = p.x - (s.from.x + t * dx), ey = p.y - (s.from.y + t * dy);
    // Left of travel is the tool's side for a tool on the left (side -1).
    const double left = dx * (p.y - s.from.y) - dy * (p.x - s.from.x);
    return {length(ex, ey), left * side_ > 0};
  }

  /// A part of the path as the move a + t (b - a) sees it: its squared distance
  /// c2 t^2 + c1 t + c0 and, for a segment, where along it the foot lies
  /// (u0 + u1 t within 0 to 1) and which side of it is the wrong one.
  struct PathElement {
    double c2, c1, c0;
    bool isSegment;
    double u0, u1;     // a segment's foot along it
    double h0, h1;     // a segment's signed distance, positive on its wrong side
    bool wrongCorner;  // a corner's side
  };

  /// Adds the parameters where two parts of the path of different sides stand
  /// equally far from the move a-b. Only parts that can be the nearest somewhere
  /// on the move take part: those no farther from it than its farthest bound.
  void addEqualDistances(Point a, Point b, std::vector<double>& at) const {
    // Many parts of the path equally near one stretch (a path that runs to and
    // fro over itself, or a tool far larger than the path) would take too long
    // to compare in pairs: there the side changes only where the stretch meets
    // the path.
    if (2 * segments_.size() > kMostComparedParts) return;
    const double reach = farthestBound(a, b) + margin(a, b);
    const double vx = b.x - a.x, vy = b.y - a.y;
    std::vector<PathElement> parts;
    auto addCorner = [&](Point p, bool wrong) {
      if (std::sqrt(squaredDistanceToSegment(p, a, b)) > reach) return;
      const double ex = a.x - p.x, ey = a.y - p.y;
      parts.push_back({vx * vx + vy * vy, 2 * (ex * vx + ey * vy), ex * ex + ey * ey, false, 0, 0,
                       0, 0, wrong});
    };
    for (const Segment& s : segments_) {
      addCorner(s.from, s.fromInside);
      addCorner(s.to, s.toInside);
      if (segmentDistance(a, b, s.from, s.to) > reach) continue;
      const double dx = s.to.x - s.from.x, dy = s.to.y - s.from.y;
      const double length = std::hypot(dx, dy);
      const Point n = wrongNormal(s);
      const double h0 = (a.x - s.from.x) * n.x + (a.y - s.from.y) * n.y;
      const double h1 = vx * n.x + vy * n.y;
      const double u0 = ((a.x - s.from.x) * dx + (a.y - s.from.y) * dy) / (length * length);
      const double u1 = (vx * dx + vy * dy) / (length * length);
      parts.push_back({h1 * h1, 2 * h0 * h1, h0 * h0, true, u0, u1, h0, h1, false});
    }
    if (parts.size() > kMostComparedParts) return;
    auto wrongAt = [](const PathElement& p, double t) {
      return p.isSegment ? p.h0 + p.h1 * t > 0 : p.wrongCorner;
    };
    auto seesFoot = [](const PathElement& p, double t) {
      const double u = p.u0 + p.u1 * t;
      return !p.isSegment || (u >= 0 && u <= 1);
    };
    for (std::size_t i = 0; i < parts.size(); ++i) {
      for (std::size_t j = i + 1; j < parts.size(); ++j) {
        const PathElement& p = parts[i];
        const PathElement& q = parts[j];
        if (!p.isSegment && !q.isSegment && p.wrongCorner == q.wrongCorner) continue;
        const double qa = p.c2 - q.c2, qb = p.c1 - q.c1, qc = p.c0 - q.c0;
        double roots[2];
        int count = 0;
        if (std::abs(qa) <= 1e-12 * (std::abs(qb) + std::abs(qc))) {
          if (qb != 0) roots[count++] = -qc / qb;
        } else {
          const double discriminant = qb * qb - 4 * qa * qc;
          if (discriminant >= 0) {
            const double root = std::sqrt(discriminant);
            roots[count++] = (-qb - root) / (2 * qa);
            roots[count++] = (-qb + root) / (2 * qa);
          }
        }
        for (int k = 0; k < count; ++k) {
          const double t = roots[k];
          if (!(t > 0 && t < 1) || !seesFoot(p, t) || !seesFoot(q, t)) continue;
          if (wrongAt(p, t) != wrongAt(q, t)) at.push_back(t);
        }
      }
    }
  }

  static void addCrossing(Point a, Point b, Point c, Point d, bool ray, std::vector<double>& at) {
    const double rx = b.x - a.x, ry = b.y - a.y;
    const double sx = d.x - c.x, sy = d.y - c.y;
    const double denominator = rx * sy - ry * sx;
    if (denominator == 0) return;
    const double t = ((c.x - a.x) * sy - (c.y - a.y) * sx) / denominator;
    const double u = ((c.x - a.x) * ry - (c.y - a.y) * rx) / denominator;
    if (t > 0 && t < 1 && u >= 0 && (ray || u <= 1)) at.push_back(t);
  }

  double side_ = 0;
  double tieShare_ = 0;
  std::vector<Segment> segments_;
  std::vector<Ray> endRays_;
};

/// The most halvings of one stretch of a move in search of its farthest point.
constexpr int kMostRefinements = 64;
/// The most stretches between crossings of one move searched, farthest bound
/// first: a move across a scribble of many segments keeps the check quick.
constexpr std::size_t kMostStretches = 8;
/// The most chords of one arc searched: some ten coarse ones and a few halvings
/// where it reaches farthest.
constexpr int kMostArcPieces = 48;

/// The greatest distance from the path of a point of the straight move a-b on
/// the side the tool must stay off, to within `precision`; negative where no
/// point of it lies there. The move is cut where the side can change; each piece
/// on the wrong side is searched by halving, keeping only the halves whose
/// bound can beat the best distance found.
double wrongSideReach(const PathSides& sides, Point a, Point b, double precision) {
  auto at = [&](double t) { return Point{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)}; };
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  // The farthest point of a stretch on the wrong side, searched among the parts
  // of the path near that stretch only.
  auto farthest = [&](const PathSides& near, double t0, double t1) {
    double best = std::max(near.distance(at(t0)), near.distance(at(t1)));
    std::vector<std::pair<double, double>> open{{t0, t1}};
    for (int step = 0; !open.empty() && step < kMostRefinements; ++step) {
      const auto [u0, u1] = open.back();
      open.pop_back();
      if (near.farthestBound(at(u0), at(u1)) <= best + precision) continue;
      const double m = (u0 + u1) / 2;
      best = std::max(best, near.distance(at(m)));
      if ((u1 - u0) * length > precision) {
        open.push_back({u0, m});
        open.push_back({m, u1});
      }
    }
    return best;
  };
  auto sorted = [](std::vector<double> cuts, double t0, double t1) {
    cuts.push_back(t0);
    cuts.push_back(t1);
    std::sort(cuts.begin(), cuts.end());
    return cuts;
  };

  double reach = -1;
  // Where the move meets the path (true) or passes an open end.
  std::vector<std::pair<double, bool>> cuts{{0, false}, {1, false}};
  for (const double t : sides.pathCrossings(a, b)) cuts.push_back({t, true});
  for (const double t : sides.endCrossings(a, b)) cuts.push_back({t, false});
  std::sort(cuts.begin(), cuts.end());
  const PathSides nearMove = sides.nearTo(a, b);
  // The stretches between crossings, searched farthest bound first: no point of
  // a stretch lies farther than its bound, so the search ends at the first
  // stretch whose bound the reach found already meets. A stretch from the path
  // to the path keeps within half its length of it.
  std::vector<std::tuple<double, double, double>> stretches;
  for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
    const double t0 = cuts[k].first, t1 = cuts[k + 1].first;
    if (!(t1 > t0) && !(k == 0 && length == 0)) continue;
    const double bound = cuts[k].second && cuts[k + 1].second
                             ? (t1 - t0) * length / 2
                             : nearMove.farthestBound(at(t0), at(t1));
    stretches.emplace_back(bound, t0, t1);
  }
  std::sort(stretches.begin(), stretches.end(),
            [](const auto& x, const auto& y) { return std::get<0>(x) > std::get<0>(y); });
  std::size_t searched = 0;
  for (const auto& [bound, t0, t1] : stretches) {
    if (bound <= reach || ++searched > kMostStretches) break;
    const Point p0 = at(t0), p1 = at(t1);
    const PathSides near = nearMove.nearTo(p0, p1);
    std::vector<double> inner;
    for (const double u : near.equalDistances(p0, p1)) inner.push_back(t0 + u * (t1 - t0));
    const std::vector<double> pieces = sorted(inner, t0, t1);
    for (std::size_t j = 0; j + 1 < pieces.size(); ++j) {
      const double u0 = pieces[j], u1 = pieces[j + 1];
      if (!(u1 > u0) && !(length == 0)) continue;
      if (!(near.signedDistance(at((u0 + u1) / 2)) < 0)) continue;
      reach = std::max(reach, farthest(near, u0, u1));
    }
  }
  return reach;
}

/// How far the tool's edge reaches past the entered path on the straight move
/// from-to: the tool radius less the move's smallest distance from the path
/// (`distance`) while the tool centre stays on its own side, the tool radius plus
/// the greatest distance of a tool centre from the path where it crosses to the
/// side the tool must stay off.
double moveDepth(const PathSides& sides, double toolRadius, double distance, Point from, Point to,
                 double precision) {
  if (!sides.hasSides()) return toolRadius - distance;
  // A move that keeps off the path, starts and ends on the tool's side and
  // passes no open end stays on the tool's side (but where the path crosses
  // itself, whose parts on different sides may stand equally near it).
  if (distance > 0 && !(sides.signedDistance(from) < 0) && !(sides.signedDistance(to) < 0) &&
      sides.crossings(from, to).empty()) {
    return toolRadius - distance;
  }
  const double reach = wrongSideReach(sides, from, to, precision);
  return reach >= 0 ? toolRadius + reach : toolRadius - distance;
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

/// The note of a lead shortened to keep the tool clear of `what` ("the path",
/// "the part"), opening with `lead` ("The lead", "the lead"): e.g. "The lead is
/// shortened from 5.0000 mm to 1.2500 mm to keep the tool clear of the path",
/// naming the lead-in and lead-out apart where they differ, and saying where no
/// lead fits. The lengths are rounded down, to what the cut stays within.
std::string shortenedLeadText(const JobState& job, const std::string& lead, const std::string& what,
                              const ShortenedLead& shortened) {
  const auto shown = [&](double length) { return lengthText(job, std::floor(length * 1e4) / 1e4); };
  const std::string wanted = " is shortened from " + shown(shortened.wanted) + " to ";
  const std::string clear = " to keep the tool clear of " + what;
  if (shortened.leadIn == 0 && shortened.leadOut == 0) {
    return lead + " of " + shown(shortened.wanted) + " fits nowhere" + clear +
           ": the tool goes down on the path";
  }
  if (shortened.leadIn == shortened.leadOut) return lead + wanted + shown(shortened.leadIn) + clear;
  // The lead-in and lead-out of an open path, or an arc lead's two quarter
  // arcs, may fit to different lengths: each one shortened is named.
  if (shortened.leadOut == shortened.wanted) {
    return lead + "-in" + wanted + shown(shortened.leadIn) + clear;
  }
  if (shortened.leadIn == shortened.wanted) {
    return lead + "-out" + wanted + shown(shortened.leadOut) + clear;
  }
  return lead + "-in" + wanted + shown(shortened.leadIn) + " and the lead-out to " +
         shown(shortened.leadOut) + clear;
}

OvercutFinding cutFinding(const JobState& job, int first, int last, double depth,
                          const std::string& where) {
  // Corners near the largest numbers a coordinate can hold put distances beyond
  // them: the tool cuts in, by more than a number can say.
  if (!std::isfinite(depth)) {
    return {FindingKind::Problem, first, last, std::numeric_limits<double>::max(),
            where + ": the tool cuts into the path, too deep to measure at these coordinates"};
  }
  return {FindingKind::Problem, first, last, depth,
          where + ": the tool cuts " + lengthText(job, depth) + " into the path"};
}

/// Why a cut goes down otherwise than the settings ask, and how it does: "no
/// room for a helix; entered by a ramp"; empty where it goes down as asked.
std::string entryFallbackText(const CutEntry& entry, bool closed) {
  if (entry.used == entry.asked) return "";
  const bool plunged = entry.used == EntryStyle::Plunge;
  std::string why;
  if (entry.asked == EntryStyle::Helix && !closed) {
    why = plunged ? "an open cut takes no helix and has no room for a ramp"
                  : "an open cut takes no helix";
  } else if (entry.asked == EntryStyle::Helix) {
    why = plunged ? "no room for a helix or a ramp" : "no room for a helix";
  } else {
    why = "no room for a ramp";
  }
  return why + (plunged ? "; plunged straight down" : "; entered by a ramp");
}

/// What the check calls the moves a cut goes down along.
const char* entryWord(const CutEntry& entry) {
  return entry.used == EntryStyle::Helix ? "helix" : "ramp";
}

/// Whether the cut goes through the tool centre that the offset computation put
/// at corner i (the point table's): a move for the corner ends there, or the cut
/// starts there. A corner the cut goes round on an arc, or passes by as a
/// repeat of the corner before it, has no tool centre of its own in the cut.
bool cutKeepsCentre(const JobState& job, const ToolPath& path, int i) {
  const Point centre = centreAt(job, i);
  if (path.startCorner == i && path.start == centre) return true;
  return std::any_of(path.moves.begin(), path.moves.end(), [&](const ToolMove& move) {
    return move.corner == i && move.kind == MoveKind::Line && move.to == centre;
  });
}

/// The check of a typed path's one cut: its lines, arcs and leads measured
/// against the entered path, and the notes of its corners.
std::vector<OvercutFinding> checkTypedCut(const JobState& job, const OffsetNotes& notes,
                                          const ToolPath& path, const CutEntry& entry,
                                          bool closedCut) {
  const int pointCount = job.pointCount;
  std::vector<OvercutFinding> findings;
  const std::vector<CornerShape> shapes = cornerShapes(job);
  const double toolRadius = job.toolRadius;
  const bool hasTool = toolRadius > 0 && std::isfinite(toolRadius);
  const bool canCut = hasTool && pointCount >= 2;
  const bool closedPath = isClosedPath(job);

  double largestMagnitude = 0;
  auto widen = [&](Point p) {
    largestMagnitude = std::max({largestMagnitude, std::abs(p.x), std::abs(p.y)});
  };
  for (int i = 1; i <= pointCount; ++i) {
    widen(cornerAt(job, i));
    widen(centreAt(job, i));
  }
  for (const ToolMove& move : path.moves) widen(move.to);
  if (path.leadIn) widen(*path.leadIn);
  if (path.leadOut) widen(*path.leadOut);
  const double tolerance = std::max(
      kCentreDeparture * toolRadius + kCoordinateRounding * largestMagnitude, kSmallestShownDepth);
  const double coordinateRounding = kCoordinateRounding * largestMagnitude;
  const double precision = kReachPrecision * toolRadius + coordinateRounding;
  const PathSides sides(job, kCoordinateRounding);
  auto lineDepth = [&](PathPoint from, PathPoint to) {
    return moveDepth(sides, toolRadius, lineDistanceToPath(job, from, to, toolRadius), from, to,
                     precision);
  };
  // An arc that meets the path or ends on its wrong side is searched along its
  // chords, which stand inside it by no more than their tolerance.
  auto arcDepth = [&](PathPoint from, const ToolMove& move, const ArcPiece& arc) {
    const double distance = arcDistanceToPath(job, arc, toolRadius);
    if (!sides.hasSides() || (distance > 0 && !(sides.signedDistance(arc.from) < 0) &&
                              !(sides.signedDistance(arc.to) < 0))) {
      return toolRadius - distance;
    }
    // The arc is walked in coarse chords, and a chord near the path or on its
    // wrong side is halved on the arc again and again while the arc beside it
    // could reach farther than found so far, down to chords within
    // `kArcChordShare` of the arc.
    const PathSides near = sides.nearToCircle(arc.centre, arc.radius);
    const double fine = kArcChordShare * toolRadius;
    auto sagitta = [&](Point a, Point b) {
      return arc.radius -
             std::hypot((a.x + b.x) / 2 - arc.centre.x, (a.y + b.y) / 2 - arc.centre.y);
    };
    auto onArc = [&](Point a, Point b) {
      const double mx = (a.x + b.x) / 2 - arc.centre.x, my = (a.y + b.y) / 2 - arc.centre.y;
      const double length = std::hypot(mx, my);
      return Point{arc.centre.x + mx / length * arc.radius,
                   arc.centre.y + my / length * arc.radius};
    };
    double reach = -1;
    // Chords still worth halving, the most the arc beside each could reach
    // first: a point of the arc stands within the chord's sagitta of a point of
    // the chord, so on the wrong side it reaches no more than that farther, or,
    // across the path from it, no more than the sagitta.
    struct Piece {
      double bound;
      Point a, b;
      bool operator<(const Piece& other) const { return bound < other.bound; }
    };
    std::priority_queue<Piece> open;
    int evaluated = 0;
    auto consider = [&](Point a, Point b) {
      ++evaluated;
      const double chordReach = wrongSideReach(near, a, b, precision);
      reach = std::max(reach, chordReach);
      const double sag = sagitta(a, b);
      if (!(sag > fine)) return;
      if (chordReach < 0 && lineDistanceToPath(job, a, b, sag) > sag) return;
      open.push({std::max(chordReach, 0.0) + sag, a, b});
    };
    Point at = from;
    for (const PathPoint p : arcChordPoints(from, move, kCoarseArcChordShare * toolRadius)) {
      consider(at, p);
      at = p;
    }
    while (!open.empty() && evaluated < kMostArcPieces) {
      const Piece piece = open.top();
      open.pop();
      if (reach >= 0 && piece.bound <= reach + precision) break;
      const Point m = onArc(piece.a, piece.b);
      consider(piece.a, m);
      consider(m, piece.b);
    }
    return reach >= 0 ? toolRadius + reach : toolRadius - distance;
  };

  // A lead's deepest cut into the path, along its line or its arc.
  auto leadDepth = [&](PathPoint from, const std::vector<ToolMove>& moves) {
    double deepest = -std::numeric_limits<double>::infinity();
    for (const ToolMove& move : moves) {
      if (move.kind == MoveKind::Line) {
        deepest = std::max(deepest, lineDepth(from, move.to));
      } else {
        const ArcPiece arc{from, move.to, move.centre,
                           std::hypot(from.x - move.centre.x, from.y - move.centre.y),
                           move.clockwise};
        deepest = std::max(deepest, arcDepth(from, move, arc));
      }
      from = move.to;
    }
    return deepest;
  };
  // How the passes go down, where not as asked, and how deep the ramp or helix
  // cuts into the path at its deepest.
  if (const std::string fallback = entryFallbackText(entry, closedCut); !fallback.empty()) {
    findings.push_back({FindingKind::Note, path.startCorner, path.startCorner, 0,
                        cornerWord(path.startCorner) + ": " + fallback});
  }
  if (canCut && !entry.across.empty()) {
    double deepest = 0;
    PathPoint from = entry.from;
    for (const ToolMove& move : entry.across) {
      const double depth =
          move.kind == MoveKind::Line
              ? lineDepth(from, move.to)
              : arcDepth(from, move,
                         ArcPiece{from, move.to, move.centre,
                                  std::hypot(from.x - move.centre.x, from.y - move.centre.y),
                                  move.clockwise});
      if (!(depth <= deepest)) deepest = depth;
      from = move.to;
    }
    if (!(deepest <= tolerance)) {
      findings.push_back(cutFinding(job, path.startCorner, path.startCorner, deepest,
                                    entry.used == EntryStyle::Helix ? "The helix" : "The ramp"));
    }
  }

  if (canCut && path.leadIn) {
    const double depth = leadDepth(*path.leadIn, leadInMoves(path));
    if (depth > tolerance) {
      findings.push_back(cutFinding(job, path.startCorner, path.startCorner, depth, "The lead-in"));
    }
  }
  if (path.shortenedLead) {
    findings.push_back({FindingKind::Note, path.startCorner, path.startCorner, 0,
                        shortenedLeadText(job, "The lead", "the path", *path.shortenedLead)});
  }

  std::size_t next = 0;  // the first move not yet measured
  PathPoint at = path.start;
  int atCorner = path.startCorner;
  // A closed path turned to start in the middle of a segment is walked from the
  // corner that segment ends at round to it again, where the segment's first
  // half ends.
  const int firstCorner =
      path.startsInSegment && !path.moves.empty() ? path.moves.front().corner : 1;
  for (int step = 0; step <= pointCount; ++step) {
    const int i = (firstCorner - 1 + step) % pointCount + 1;
    if (step == pointCount && !path.startsInSegment) break;
    // The moves that end at corner i or go around it: a line's findings come
    // before the corner's notes, an arc's with them.
    std::vector<OvercutFinding> arcFindings;
    while (next < path.moves.size() && path.moves[next].corner == i) {
      const ToolMove& move = path.moves[next++];
      if (move.kind == MoveKind::Arc) {
        if (canCut) {
          const ArcPiece arc{at, move.to, move.centre,
                             std::hypot(at.x - move.centre.x, at.y - move.centre.y),
                             move.clockwise};
          const double depth = arcDepth(at, move, arc);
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
    // The last step only measures the first half of the segment started in.
    if (step == pointCount) {
      findings.insert(findings.end(), arcFindings.begin(), arcFindings.end());
      break;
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

    // The closing corner of a closed path repeats corner 1, whose notes already
    // stand there.
    if (closedPath && i == pointCount) continue;
    const CornerShape& shape = shapes[static_cast<std::size_t>(i)];
    // The notes about a corner's tool centre hold where the cut goes through it;
    // a corner the cut goes round on an arc has none.
    const bool keepsCentre = cutKeepsCentre(job, path, i);
    const bool clamped = notes.clamped.test(static_cast<std::size_t>(i));
    if (clamped && keepsCentre) {
      findings.push_back({FindingKind::Note, i, i, 0,
                          cornerWord(i) +
                              ": the path reverses here; the tool centre is put square to "
                              "the incoming segment"});
    }
    if (hasTool && keepsCentre) {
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
    // Said where the operator asks for round corners, whose outside corners the
    // tool does round: there the inside ones are the corners left.
    if (roundsCorners(job) && canCut && !clamped && shape.turn == CornerTurn::Inside) {
      const double left = toolRadius * (1 / std::sin(shape.angle / 2) - 1);
      if (left >= kSmallestShownDepth && std::isfinite(left)) {
        findings.push_back(
            {FindingKind::Note, i, i, 0,
             cornerWord(i) + ": the tool leaves " + lengthText(job, left) + " in the corner"});
      }
    }
  }

  if (canCut && path.leadOut) {
    const double depth = leadDepth(path.end(), leadOutMoves(path));
    if (depth > tolerance) {
      const int last = path.moves.empty() ? path.startCorner : path.moves.back().corner;
      findings.push_back(cutFinding(job, last, last, depth, "The lead-out"));
    }
  }
  return findings;
}

/// The smallest cut into a contour of the part worth reporting, drawing units: a
/// digit of the four the depths are shown with. The tool paths of a contour stand
/// the tool radius off it to the rounding of the part's size, but where an arc
/// too small for the program is written as a line, the line may stand off the arc
/// by up to 1.42 times the 0.00005 bulge it replaces, and a contour reaching
/// into that sliver comes that much nearer.
constexpr double kSmallestContourCut = 2 * kSmallestShownDepth;
/// How many points along a move are first compared in search of where it comes
/// nearest a segment of a contour, before that place is narrowed down.
constexpr int kPlaceSamples = 64;
/// How many times the stretch about the nearest sample is narrowed.
constexpr int kPlaceNarrowings = 60;

/// A number of a place as the check words it: four decimals, trailing zeros
/// dropped.
std::string placeNumberText(double value) {
  // Adding 0 turns a rounded -0 into 0.
  return generalText(std::round(value * 1e4) / 1e4 + 0.0);
}

std::string placeText(PlanePoint p) { return placeNumberText(p.x) + ", " + placeNumberText(p.y); }

/// The point of `segment` nearest to `move`: where they cross, or the foot on
/// the segment of the move's point nearest to it.
PlanePoint nearestPlace(const SegmentShape& move, const SegmentShape& segment) {
  const std::vector<SegmentCrossing> crossings = segmentCrossings(move, segment, 0);
  if (!crossings.empty()) return crossings.front().point;
  auto gap = [&](double t) { return distanceToSegment(pointAt(move, t), segment); };
  double best = 0;
  double bestGap = gap(0);
  for (int k = 1; k <= kPlaceSamples; ++k) {
    const double t = static_cast<double>(k) / kPlaceSamples;
    if (const double g = gap(t); g < bestGap) {
      best = t;
      bestGap = g;
    }
  }
  double low = std::max(0.0, best - 1.0 / kPlaceSamples);
  double high = std::min(1.0, best + 1.0 / kPlaceSamples);
  for (int k = 0; k < kPlaceNarrowings; ++k) {
    const double a = low + (high - low) / 3, b = high - (high - low) / 3;
    if (gap(a) < gap(b)) {
      high = b;
    } else {
      low = a;
    }
  }
  const PlanePoint near = pointAt(move, (low + high) / 2);
  const PlanePoint nearSample = pointAt(move, best);
  const PlanePoint from = distanceToSegment(near, segment) <= distanceToSegment(nearSample, segment)
                              ? near
                              : nearSample;
  return pointAt(segment, parameterOf(segment, from));
}

/// The contours of a part a tool path must keep the tool radius from: every
/// contour that is cut, and every one held in another (a hole or an island
/// left uncut is still part of the part), but none the drawing check found a
/// problem with (those are named as such and not cut). Their segments are found
/// near a move through a grid of their boxes.
class PartContours {
 public:
  explicit PartContours(const PartPlan& plan) : grid_(boxesOf(plan)) {}

  /// Calls `near(contour, segment)` for every segment of the contours whose box
  /// comes within `reach` of the shape's box (`contour` its index in the plan).
  template <class Near>
  void forEachNear(const SegmentShape& shape, double reach, Near&& near) {
    grid_.forEachNear(boundingBox(shape).grown(reach), [&](int k) {
      const Measured& m = segments_[static_cast<std::size_t>(k)];
      near(m.contour, m.shape);
    });
  }

 private:
  struct Measured {
    std::size_t contour;
    SegmentShape shape;
  };

  std::vector<PlaneBox> boxesOf(const PartPlan& plan) {
    std::vector<PlaneBox> boxes;
    for (std::size_t k = 0; k < plan.contours.size(); ++k) {
      const PlannedContour& planned = plan.contours[k];
      if (planned.hasProblem || (!planned.isCut() && planned.depth == 0)) continue;
      for (const SegmentShape& shape : shapesOf(planned.contour)) {
        segments_.push_back({k, shape});
        boxes.push_back(boundingBox(shape));
      }
    }
    return boxes;
  }

  std::vector<Measured> segments_;
  BoxGrid grid_;
};

/// The deepest cut of one part of a cut (its lead-in, its moves or its
/// lead-out) into one contour, and where.
struct ContourCutIn {
  double depth = 0;
  SegmentShape move, segment;
};

/// The tab places of every cut of `whole`, in its order.
std::vector<std::vector<TabPlace>> tabsOf(const JobState& job, const JobToolPath& whole) {
  std::vector<std::vector<TabPlace>> tabs;
  tabs.reserve(whole.cuts.size());
  for (const CutPath& cut : whole.cuts) tabs.push_back(tabPlaces(job, whole, cut));
  return tabs;
}

/// An area of the job as a finding states it: four decimals and the job's unit
/// squared; an area too small to show in four decimals is said to be below one
/// digit rather than 0.
std::string areaText(const JobState& job, double area) {
  const std::string unit = job.isMetric() ? " sq mm" : " sq in";
  if (std::round(area * 1e4) == 0) return "less than 0.0001" + unit;
  return patternText(area, "#0.0000") + unit;
}

/// The check's findings about the pockets of a part, contour by contour in
/// cutting order: a pocket chosen for an open contour and a pocket the tool fits
/// nowhere in as problems; the material the rings leave, place by place, and the
/// entry that fits the first ring as notes.
std::vector<OvercutFinding> pocketFindings(const JobState& job, const PartPlan& plan) {
  std::vector<OvercutFinding> findings;
  for (std::size_t k = 0; k < plan.contours.size(); ++k) {
    const PlannedContour& planned = plan.contours[k];
    const std::string subject = "Contour " + generalText(static_cast<int>(k + 1)) + ": ";
    if (planned.isOpenPocket() && !planned.hasProblem && !planned.islandOf) {
      findings.push_back({FindingKind::Problem, 0, 0, 0,
                          subject + "an open contour holds no pocket; it is not cut"});
      continue;
    }
    if (!planned.pocket) continue;
    const PocketPath& pocket = *planned.pocket;
    if (const auto stop = planned.pocketStoppedBy) {
      const std::string other = "contour " + generalText(static_cast<int>(*stop + 1));
      findings.push_back(
          {FindingKind::Problem, 0, 0, 0,
           subject + (plan.contours[*stop].hasProblem
                          ? other +
                                " inside the pocket has a drawing problem, and the rings would "
                                "clear it away; the pocket is not cut (turn " +
                                other + " off to clear the pocket over it)"
                          : "the tool path round its island, " + other +
                                ", cannot be worked out; the pocket is not cut")});
      continue;
    }
    if (pocket.ringTooNearAWall) {
      findings.push_back({FindingKind::Problem, 0, 0, 0,
                          subject +
                              "the pocket's rings cannot be worked out clear of its walls "
                              "near " +
                              placeText(*pocket.ringTooNearAWall) + "; the pocket is not cut"});
      continue;
    }
    if (pocket.wallNotKeptClear) {
      findings.push_back({FindingKind::Problem, 0, 0, 0,
                          subject + "the tool path along the pocket's wall cannot be worked out; "
                                    "the pocket is not cut"});
      continue;
    }
    if (pocket.tooNarrow || pocket.rings.empty()) {
      findings.push_back({FindingKind::Problem, 0, 0, 0,
                          subject + "the tool fits nowhere in the pocket; it is not cut"});
      continue;
    }
    for (const PocketMaterialLeft& left : pocket.materialLeft) {
      findings.push_back({FindingKind::Note, 0, 0, 0,
                          subject + "the tool cannot reach " + areaText(job, left.area) +
                              " of the pocket near " + placeText(left.place)});
    }
  }
  return findings;
}

/// The check of a job of contours: the plan's findings (what the drawing does
/// not let be cut, the places the tool cannot reach), then, cut by cut in
/// cutting order, the deepest cut of its lead-in, its moves and its lead-out into
/// each contour of the part, and last the length of the rapid moves.
std::vector<OvercutFinding> checkPartCuts(const JobState& job, const JobToolPath& whole) {
  std::vector<OvercutFinding> findings;
  for (std::string& text : jobToolPathFindingTexts(whole, job.isMetric())) {
    findings.push_back({FindingKind::Problem, 0, 0, 0, std::move(text)});
  }
  for (std::string& text : tabFindingTexts(job, whole)) {
    findings.push_back({FindingKind::Problem, 0, 0, 0, std::move(text)});
  }
  for (OvercutFinding& finding : pocketFindings(job, whole.plan)) {
    findings.push_back(std::move(finding));
  }
  const double toolRadius = job.toolRadius;
  const PartPlan& plan = whole.plan;
  if (toolRadius > 0 && std::isfinite(toolRadius) && !whole.cuts.empty()) {
    double largestMagnitude = 0;
    for (const PlannedContour& planned : plan.contours) {
      for (const Segment& segment : planned.contour.segments) {
        largestMagnitude =
            std::max({largestMagnitude, std::abs(segment.to.x), std::abs(segment.to.y)});
      }
    }
    const double tolerance = std::max(kSmallestContourCut, kCoordinateRounding * largestMagnitude);
    const std::vector<CutEntry> entries = cutEntries(job, whole, tabsOf(job, whole));
    PartContours contours(plan);
    enum Part { Link, Entry, LeadIn, Moves, LeadOut };
    for (std::size_t k = 0; k < whole.cuts.size(); ++k) {
      const CutPath& cut = whole.cuts[k];
      const std::size_t own = static_cast<std::size_t>(cut.contour - 1);
      // A cut on the line has its tool centre on its own contour.
      const bool onItsLine = plan.contours[own].side == CutSide::On;
      std::map<std::pair<Part, std::size_t>, ContourCutIn> deepest;
      auto measure = [&](Part part, const SegmentShape& shape) {
        contours.forEachNear(
            shape, toolRadius, [&](std::size_t contour, const SegmentShape& segment) {
              if ((part == Moves || part == Entry) && onItsLine && contour == own) return;
              const double depth = toolRadius - distanceBetweenSegments(shape, segment);
              if (!(depth > tolerance)) return;
              ContourCutIn& worst = deepest[{part, contour}];
              if (depth > worst.depth) worst = {depth, shape, segment};
            });
      };
      const ToolPath& path = cut.path;
      // A pocket's ring the tool feeds to from the end of the ring before: the
      // straight move between them is cut at the level too, and must keep off
      // the pocket's walls and its islands as the rings do.
      if (k > 0 && cut.pocketRing && cut.pocketRing->fedFromBefore) {
        const ToolPath& before = whole.cuts[k - 1].path;
        const ToolMove link{MoveKind::Line, path.start, {}, false, 0};
        measure(Link, moveShape(before.leadOut.value_or(before.end()), link));
      }
      const CutEntry& entry = entries[k];
      PathPoint entryAt = entry.from;
      for (const ToolMove& move : entry.across) {
        measure(Entry, moveShape(entryAt, move));
        entryAt = move.to;
      }
      if (path.leadIn) {
        PathPoint from = *path.leadIn;
        for (const ToolMove& move : leadInMoves(path)) {
          measure(LeadIn, moveShape(from, move));
          from = move.to;
        }
      }
      PathPoint at = path.start;
      for (const ToolMove& move : path.moves) {
        measure(Moves, moveShape(at, move));
        at = move.to;
      }
      PathPoint from = path.end();
      for (const ToolMove& move : leadOutMoves(path)) {
        measure(LeadOut, moveShape(from, move));
        from = move.to;
      }
      if (path.shortenedLead) {
        findings.push_back(
            {FindingKind::Note, 0, 0, 0,
             "Contour " + generalText(cut.contour) + ": " +
                 shortenedLeadText(job, "the lead", "the part", *path.shortenedLead)});
      }
      for (const auto& [key, worst] : deepest) {
        const std::string what = key.first == LeadIn    ? "the lead-in"
                                 : key.first == LeadOut ? "the lead-out"
                                 : key.first == Link    ? "the link from the ring before"
                                 : key.first == Entry   ? std::string("the ") + entryWord(entry)
                                                        : "the tool";
        findings.push_back({FindingKind::Problem, 0, 0, worst.depth,
                            "Contour " + generalText(cut.contour) + ": " + what + " cuts " +
                                lengthText(job, worst.depth) + " into contour " +
                                generalText(static_cast<int>(key.second + 1)) + " at " +
                                placeText(nearestPlace(worst.move, worst.segment))});
      }
      if (cut.pocketRing) {
        // How the pocket goes down, once, at its first ring: what the program
        // does at every ring it reaches from above.
        if (k == 0 || whole.cuts[k - 1].contour != cut.contour) {
          std::string how;
          if (entry.used == EntryStyle::Helix) {
            how = "the pocket is entered by a helix of radius " +
                  lengthText(job, entry.helixRadius) + " about " +
                  placeText(PlanePoint{entry.helixCentre.x, entry.helixCentre.y});
          } else if (entry.used == EntryStyle::Ramp) {
            how = "no helix fits to enter the pocket; it is entered by a ramp along its first ring";
          } else {
            how = "neither a helix nor a ramp fits to enter the pocket; it is entered by a plunge";
          }
          findings.push_back(
              {FindingKind::Note, 0, 0, 0, "Contour " + generalText(cut.contour) + ": " + how});
        }
      } else if (const std::string fallback = entryFallbackText(entry, cut.closed);
                 !fallback.empty()) {
        findings.push_back(
            {FindingKind::Note, 0, 0, 0, "Contour " + generalText(cut.contour) + ": " + fallback});
      }
    }
  }
  if (!whole.cuts.empty()) {
    // The tool travels at the clearance height from X0 Y0 to where the first
    // cut is entered (its lead-in point, or its start), and from where each cut
    // is left to where the next is entered.
    double rapid = 0;
    PathPoint at{0, 0};
    for (const CutPath& cut : whole.cuts) {
      const PathPoint entry = cut.path.leadIn.value_or(cut.path.start);
      // A pocket's ring fed to from the ring before is reached at the level.
      if (!cut.pocketRing || !cut.pocketRing->fedFromBefore) {
        rapid += std::hypot(entry.x - at.x, entry.y - at.y);
      }
      at = cut.path.leadOut.value_or(cut.path.end());
    }
    findings.push_back({FindingKind::Note, 0, 0, 0,
                        "Rapid moves travel " + placeNumberText(rapid) +
                            (job.isMetric() ? " mm" : " in") + " at the clearance height"});
  }
  return findings;
}

}  // namespace

namespace {

/// The check of the job's cuts, read from its tool path `whole`.
std::vector<OvercutFinding> checkCuts(const JobState& job, const OffsetNotes& notes,
                                      const JobToolPath& whole) {
  if (whole.ofContours) return checkPartCuts(job, whole);
  // With round corners the tool path stops short where the tool does not fit
  // (a neck narrower than the tool, a path it fits nowhere along): those
  // stretches come first, as problems, since the part there is not cut.
  const std::vector<UncutPlace> uncut = uncutPlacesOfPath(job);
  std::vector<OvercutFinding> findings;
  for (std::string& text : uncutPlaceTexts("The tool ", "the path", "path", uncut,
                                           whole.cuts.empty(), job.isMetric())) {
    findings.push_back({FindingKind::Problem, 0, 0, 0, std::move(text)});
  }
  for (std::string& text : tabFindingTexts(job, whole)) {
    findings.push_back({FindingKind::Problem, 0, 0, 0, std::move(text)});
  }
  if (whole.cuts.empty()) return findings;
  assert(job.pointCount >= 1 && job.pointCount <= kMaxPoints);
  const std::vector<CutEntry> entries = cutEntries(job, whole, tabsOf(job, whole));
  std::vector<OvercutFinding> cut = checkTypedCut(job, notes, whole.cuts.front().path,
                                                  entries.front(), whole.cuts.front().closed);
  if (findings.empty()) return cut;
  findings.insert(findings.end(), std::make_move_iterator(cut.begin()),
                  std::make_move_iterator(cut.end()));
  return findings;
}

}  // namespace

std::vector<OvercutFinding> checkOvercut(const JobState& job, const OffsetNotes& notes) {
  return checkOvercut(job, notes, jobToolPath(job));
}

std::vector<OvercutFinding> checkOvercut(const JobState& job, const OffsetNotes& notes,
                                         const JobToolPath& whole) {
  // A finishing allowance too wide for the tool inside a hole comes first: every
  // pass before the finishing one is placed by it.
  std::vector<OvercutFinding> findings;
  for (std::string& text : finishAllowanceFindingTexts(job, whole)) {
    findings.push_back({FindingKind::Problem, 0, 0, 0, std::move(text)});
  }
  std::vector<OvercutFinding> cuts = checkCuts(job, notes, whole);
  if (findings.empty()) return cuts;
  findings.insert(findings.end(), std::make_move_iterator(cuts.begin()),
                  std::make_move_iterator(cuts.end()));
  return findings;
}

std::vector<JobFinding> asJobFindings(const std::vector<OvercutFinding>& findings) {
  std::vector<JobFinding> job;
  job.reserve(findings.size());
  for (const OvercutFinding& finding : findings) job.push_back({finding.kind, finding.text});
  return job;
}

std::string overcutSummary(const std::vector<OvercutFinding>& findings) {
  return findingsSummary(asJobFindings(findings));
}

std::string overcutList(const std::vector<OvercutFinding>& findings) {
  return findingsList(asJobFindings(findings));
}

}  // namespace vantrel
