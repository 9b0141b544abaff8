// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/tool_path.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <numbers>

#include "geometry/contour_offset.h"
#include "geometry/cutter_offset.h"
#include "geometry/lead_placement.h"

namespace vantrel {

namespace {

/// Below this sine of the turn between two segments the path counts as going
/// straight on (or reversing exactly): the arc would be shorter than a billionth
/// of the tool radius.
constexpr double kStraightSine = 1e-9;
/// Corners are rounded only where the path's coordinates resolve the tool
/// radius: a radius of at least this fraction of its largest coordinate spans
/// some four thousand steps of a double there. Farther out an arc's start, end
/// and centre cannot stand apart (a radius of 0.25 vanishes beside 1e30), so the
/// corners keep their sharp tool centres.
constexpr double kResolvedRadius = 0x1p-40;
/// The exact offset resolves a tool radius of at least this share of the path's
/// size: its tolerances are ten-billionths of the size, and below this an arc
/// round a corner could vanish among them. A smaller radius keeps the corners
/// sharp.
constexpr double kResolvedShareOfSize = 1e-7;
/// The largest path and tool, together, whose arcs the program's four decimals
/// hold: the exact offset stands within about a trillionth of the size of the
/// true one, so beyond this an arc's ends would lie off its circle by more than
/// a controller takes. Larger paths keep their corners sharp.
constexpr double kLargestRoundedSize = 1e7;
/// A move of the exact offset lies along a segment's offset, or goes round a
/// corner, when it is within this share of the path's size of it: the offset
/// works its points out to a few units of rounding.
constexpr double kMatchShareOfSize = 1e-9;
/// The offset computation's tool centre of a path end or a straight-on corner
/// stands within this share of the radius of the exact one.
constexpr double kStoredCentreShare = 4e-6;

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

void sharpMoves(const JobState& job, ToolPath& path) {
  path.start = centreAt(job, 1);
  path.moves.reserve(static_cast<std::size_t>(job.pointCount - 1));
  for (int i = 2; i <= job.pointCount; ++i) {
    path.moves.push_back({MoveKind::Line, centreAt(job, i), {}, false, i});
  }
}

double dot(PathPoint a, PathPoint b) { return a.x * b.x + a.y * b.y; }
PathPoint minus(PathPoint a, PathPoint b) { return {a.x - b.x, a.y - b.y}; }
PathPoint pathPoint(PlanePoint p) { return {p.x, p.y}; }
PlanePoint planePoint(PathPoint p) { return {p.x, p.y}; }

/// The entered path's distinct corners as one contour of lines, closed when the
/// path is.
Contour contourOf(const JobState& job, const Outline& outline) {
  Contour contour;
  contour.start = planePoint(cornerAt(job, outline.slots.front()));
  contour.segments.reserve(outline.segments());
  for (std::size_t k = 1; k < outline.slots.size(); ++k) {
    contour.segments.push_back(
        {SegmentKind::Line, planePoint(cornerAt(job, outline.slots[k])), {}, false});
  }
  return contour;
}

/// A move of the exact offset with what it was matched to on the entered path:
/// the corner (index into the outline's distinct corners) it ends at or goes
/// around, the segments whose travel it has at its start and its end (-1 where it
/// runs along none), and how far along the path it ends (segment index plus the
/// share of that segment).
struct MatchedMove {
  ToolMove move;
  int vertex = 0;
  int inSegment = -1, outSegment = -1;
  double position = 0;
  /// For a move along a segment's offset, the stretch of that segment beside it.
  double from = 0, to = 0;
};

/// Maps the moves of the exact offset back to the corners of the entered path:
/// a line along a segment's offset belongs to the corner it ends at (the
/// segment's end, or where the offsets of an inside corner cross), an arc to the
/// corner it goes around, a line standing in for a small arc to its corner.
class CornerMatcher {
 public:
  CornerMatcher(const JobState& job, const Outline& outline, double radius, double tolerance)
      : outline_(outline), radius_(radius), tolerance_(tolerance) {
    for (const int slot : outline.slots) vertices_.push_back(cornerAt(job, slot));
    for (std::size_t k = 0; k < outline.segments(); ++k) {
      lengths_.push_back(dot(minus(vertices_[k + 1], vertices_[k]), outline.directions[k]));
    }
  }

  int segments() const { return static_cast<int>(outline_.segments()); }

  std::vector<MatchedMove> match(const Contour& offset) const {
    std::vector<MatchedMove> moves;
    moves.reserve(offset.segments.size());
    PathPoint at = pathPoint(offset.start);
    int cursor = -1;
    for (const Segment& segment : offset.segments) {
      MatchedMove m;
      m.move.to = pathPoint(segment.to);
      if (segment.kind == SegmentKind::Arc) {
        m.move.kind = MoveKind::Arc;
        m.move.centre = pathPoint(segment.centre);
        m.move.clockwise = segment.clockwise;
        aroundVertex(m, cursor, [&](std::size_t v) {
          return std::hypot(vertices_[v].x - m.move.centre.x, vertices_[v].y - m.move.centre.y) <=
                 tolerance_;
        });
      } else if (!alongSegment(m, at, cursor)) {
        // A small arc written as lines: its ends stand the radius off its corner,
        // the tangents' meeting point a bulge farther.
        aroundVertex(m, cursor, [&](std::size_t v) {
          const double d = std::hypot(m.move.to.x - vertices_[v].x, m.move.to.y - vertices_[v].y);
          return d >= radius_ - tolerance_ && d <= radius_ + kBulgeSlack + tolerance_;
        });
      }
      cursor = m.outSegment >= 0 ? m.outSegment : std::min(m.vertex, segments() - 1);
      at = m.move.to;
      moves.push_back(m);
    }
    return moves;
  }

  /// The corner index of the distinct corner `vertex`, the closing corner for the
  /// first of a closed path.
  int slotOf(int vertex) const { return outline_.slots[static_cast<std::size_t>(vertex)]; }

  PathPoint vertex(int v) const { return vertices_[static_cast<std::size_t>(v)]; }
  double length(int k) const { return lengths_[static_cast<std::size_t>(k)]; }

 private:
  /// A line or arc's end beside a corner swept past by the tangents of a small
  /// arc: they meet at most 1.42 bulges of 0.00005 outside it.
  static constexpr double kBulgeSlack = 0.0001;

  /// The vertex of a closed path's first corner when a move ends there: the
  /// closing corner, the last along the path.
  int closingVertex(int v) const { return outline_.closed && v == 0 ? segments() : v; }

  bool alongSegment(MatchedMove& m, PathPoint from, int cursor) const {
    const int n = segments();
    const PathPoint to = m.move.to;
    for (int step = 0; step < n; ++step) {
      const int k = (std::max(cursor, 0) + step) % n;
      const PathPoint v = vertices_[static_cast<std::size_t>(k)];
      const PathPoint d = outline_.directions[static_cast<std::size_t>(k)];
      const PathPoint normal = outline_.normals[static_cast<std::size_t>(k)];
      if (std::abs(dot(minus(from, v), normal) - radius_) > tolerance_ ||
          std::abs(dot(minus(to, v), normal) - radius_) > tolerance_ ||
          !(dot(minus(to, from), d) > 0)) {
        continue;
      }
      const double length = lengths_[static_cast<std::size_t>(k)];
      if (!(length > 0)) continue;
      const double t0 = dot(minus(from, v), d) / length;
      const double t1 = dot(minus(to, v), d) / length;
      const double slack = tolerance_ / length;
      const double middle = (t0 + t1) / 2;
      if (middle < -slack || middle > 1 + slack) continue;
      m.inSegment = m.outSegment = k;
      m.from = std::clamp(t0, 0.0, 1.0);
      m.to = std::clamp(t1, 0.0, 1.0);
      m.vertex = closingVertex(t1 <= slack ? k : k + 1);
      m.position = m.vertex == n ? n : k + m.to;
      return true;
    }
    return false;
  }

  template <typename Near>
  void aroundVertex(MatchedMove& m, int cursor, Near near) const {
    const int n = segments();
    // Corners with a segment either side: all of a closed path's, an open
    // path's inner ones.
    const int first = outline_.closed ? 0 : 1;
    const int count = outline_.closed ? n : n - 1;
    int found = -1;
    for (int step = 0; step < count && found < 0; ++step) {
      const int v = first + ((std::max(cursor + 1, first) - first + step) % count);
      if (near(static_cast<std::size_t>(v))) found = v;
    }
    if (found < 0) found = std::clamp(cursor + 1, 0, n);
    m.vertex = closingVertex(found);
    m.position = m.vertex;
    if (found > 0 || outline_.closed) {
      m.inSegment = (found - 1 + n) % n;
      m.outSegment = found % n;
      if (!outline_.closed && found >= n) m.outSegment = -1;
      if (!outline_.closed && found == 0) m.inSegment = -1;
    }
  }

  const Outline& outline_;
  double radius_, tolerance_;
  std::vector<PathPoint> vertices_;
  std::vector<double> lengths_;
};

/// Starts a closed loop where it passes the entered path's start: after its one
/// step back along the path (none when it already starts there).
void rotateToPathStart(std::vector<MatchedMove>& moves) {
  std::size_t start = 0;
  double widest = 0;
  for (std::size_t i = 1; i < moves.size(); ++i) {
    const double drop = moves[i - 1].position - moves[i].position;
    if (drop > widest) {
      widest = drop;
      start = i;
    }
  }
  std::rotate(moves.begin(), moves.begin() + static_cast<std::ptrdiff_t>(start), moves.end());
}

/// The stretches of the entered path beside the lines of `moves`, joined where
/// they run on, as places the tool does not cut.
void addUncutStretches(const CornerMatcher& matcher, const std::vector<MatchedMove>& moves,
                       std::vector<UncutPlace>& uncut) {
  struct Stretch {
    int segment;
    double from, to;
    bool operator<(const Stretch& o) const {
      return segment != o.segment ? segment < o.segment : from < o.from;
    }
  };
  std::vector<Stretch> stretches;
  for (const MatchedMove& m : moves) {
    if (m.move.kind == MoveKind::Line && m.inSegment >= 0 && m.to > m.from) {
      stretches.push_back({m.inSegment, m.from, m.to});
    }
  }
  std::sort(stretches.begin(), stretches.end());
  const auto pointAlong = [&](int k, double t) {
    const PathPoint a = matcher.vertex(k), b = matcher.vertex(k + 1);
    return PlanePoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
  };
  constexpr double kJoined = 1e-9;
  int lastSegment = -2;
  double lastTo = 0;
  for (const Stretch& s : stretches) {
    const double length = (s.to - s.from) * matcher.length(s.segment);
    const bool runsOn =
        !uncut.empty() &&
        ((s.segment == lastSegment && s.from <= lastTo + kJoined) ||
         (s.segment == lastSegment + 1 && lastTo >= 1 - kJoined && s.from <= kJoined));
    if (runsOn) {
      if (s.segment != lastSegment || s.to > lastTo) {
        uncut.back().to = pointAlong(s.segment, s.to);
        uncut.back().length +=
            s.segment == lastSegment ? (s.to - lastTo) * matcher.length(s.segment) : length;
      }
    } else {
      uncut.push_back({pointAlong(s.segment, s.from), pointAlong(s.segment, s.to), length});
    }
    if (s.segment != lastSegment || s.to > lastTo) lastTo = s.to;
    lastSegment = s.segment;
  }
}

/// Places the leads of a typed path's tool path, `inNormal` and `outNormal` on
/// the tool's side at its start and end, keeping the tool clear of the entered
/// path (`placeLeads`); `closed` where the tool path runs round to its start.
void placeTypedLeads(const JobState& job, const Outline& outline, bool closed, PathPoint inNormal,
                     PathPoint outNormal, ToolPath& path) {
  std::vector<SegmentShape> walls;
  walls.reserve(outline.segments());
  double largest = 0;
  for (std::size_t k = 0; k < outline.slots.size(); ++k) {
    const PathPoint corner = cornerAt(job, outline.slots[k]);
    largest = std::max({largest, std::abs(corner.x), std::abs(corner.y)});
    if (k + 1 < outline.slots.size()) {
      walls.push_back(
          lineShape(planePoint(corner), planePoint(cornerAt(job, outline.slots[k + 1]))));
    }
  }
  const double lead = job.machining.lead;
  LeadWalls clearance(std::move(walls), job.toolRadius, largest + job.toolRadius + lead);
  placeLeads(path, closed, outline.side, lead, job.machining.leadStyle, inNormal, outNormal,
             clearance);
}

/// The tool path with round corners and the stretches of the path it leaves uncut.
struct RoundPath {
  ToolPath path;
  std::vector<UncutPlace> uncut;
};

/// The exact offset of the entered path by the tool radius, or nothing where the
/// radius vanishes beside the path (then its corners stay sharp).
std::optional<RoundPath> exactRoundPath(const JobState& job, const Outline& outline) {
  const double r = job.toolRadius;
  const Contour contour = contourOf(job, outline);
  const double size = partSize(contour, r);
  double largest = 0;
  for (const int slot : outline.slots) {
    largest = std::max({largest, std::abs(cornerAt(job, slot).x), std::abs(cornerAt(job, slot).y)});
  }
  if (r < kResolvedShareOfSize * size || r < kResolvedRadius * largest ||
      !(largest + size < kLargestRoundedSize)) {
    return std::nullopt;
  }

  ContourOffset offset =
      offsetContour(contour, r, outline.side < 0 ? CutSide::Left : CutSide::Right);
  // Nothing cut and nothing missed: every segment vanished beside the tool.
  if (offset.toolPaths.empty() && offset.uncut.empty()) return std::nullopt;

  RoundPath result;
  ToolPath& path = result.path;
  path.start = centreAt(job, 1);
  const CornerMatcher matcher(job, outline, r, kMatchShareOfSize * size);

  // Where the offset comes apart (a neck narrower than the tool), the tool
  // follows the piece that reaches farthest back along the path; the stretches
  // beside the others join those no piece reaches.
  std::vector<std::vector<MatchedMove>> pieces;
  for (const Contour& piece : offset.toolPaths) {
    pieces.push_back(matcher.match(piece));
    // A path that crosses itself can leave an open piece even when it closes:
    // only a closed loop is turned to start where it passes the first corner.
    if (outline.closed && piece.isClosed()) rotateToPathStart(pieces.back());
  }
  std::size_t chosen = pieces.size();
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (pieces[p].empty()) continue;
    if (chosen == pieces.size() || pieces[p].front().position < pieces[chosen].front().position) {
      chosen = p;
    }
  }
  result.uncut = std::move(offset.uncut);
  for (std::size_t p = 0; p < pieces.size(); ++p) {
    if (p != chosen) addUncutStretches(matcher, pieces[p], result.uncut);
  }
  if (chosen == pieces.size()) return result;  // the tool fits nowhere: no moves

  std::vector<MatchedMove>& moves = pieces[chosen];
  const MatchedMove& first = moves.front();
  const std::size_t last = moves.size() - 1;
  const bool loop = outline.closed && offset.toolPaths[chosen].isClosed();
  path.start = loop ? moves[last].move.to : pathPoint(offset.toolPaths[chosen].start);
  const int behind = first.inSegment >= 0 && first.move.kind == MoveKind::Line
                         ? first.inSegment
                         : std::max(first.vertex - 1, 0);
  path.startCorner = matcher.slotOf(behind);

  // At an end of an open path and where it goes straight on, the tool centre of
  // the offset computation stands a millionth of the radius at most along the
  // path from the exact one (pi to seven digits): it is kept, so that those
  // corners give the same tool centres and offsets as with sharp corners.
  const auto storedCentre = [&](int vertex, PathPoint exact) {
    const int shapeVertex = outline.closed && vertex == matcher.segments() ? 0 : vertex;
    const CornerTurn turn = shapeOf(outline, shapeVertex).turn;
    if (turn != CornerTurn::End && turn != CornerTurn::Straight) return exact;
    const PathPoint stored = centreAt(job, matcher.slotOf(vertex));
    return std::hypot(stored.x - exact.x, stored.y - exact.y) <= kStoredCentreShare * r ? stored
                                                                                        : exact;
  };
  path.start = storedCentre(behind, path.start);
  path.moves.reserve(moves.size());
  for (std::size_t i = 0; i < moves.size(); ++i) {
    ToolMove move = moves[i].move;
    move.corner = matcher.slotOf(moves[i].vertex);
    if (loop && i == last) {
      move.to = path.start;
    } else if (move.kind == MoveKind::Line) {
      move.to = storedCentre(moves[i].vertex, move.to);
    }
    path.moves.push_back(move);
  }

  const double lead = job.machining.lead;
  if (lead > 0 && std::isfinite(lead)) {
    const auto travel = [&](PathPoint from, const ToolMove& move, int segment, bool atEnd) {
      if (segment >= 0) return outline.directions[static_cast<std::size_t>(segment)];
      PathPoint d = move.kind == MoveKind::Line ? minus(move.to, from) : PathPoint{};
      if (move.kind == MoveKind::Arc) {
        // Along an arc the travel is square to the radius, turned the arc's way.
        const PathPoint radial = minus(atEnd ? move.to : from, move.centre);
        d = move.clockwise ? PathPoint{radial.y, -radial.x} : PathPoint{-radial.y, radial.x};
      }
      const double length = std::hypot(d.x, d.y);
      return length > 0 ? PathPoint{d.x / length, d.y / length} : PathPoint{1, 0};
    };
    const PathPoint in = travel(path.start, path.moves.front(), moves.front().inSegment, false);
    const PathPoint beforeLast = last > 0 ? path.moves[last - 1].to : path.start;
    const PathPoint out = travel(beforeLast, path.moves.back(), moves.back().outSegment, true);
    placeTypedLeads(job, outline, loop, PathPoint{outline.side * in.y, -outline.side * in.x},
                    PathPoint{outline.side * out.y, -outline.side * out.x}, path);
  }
  return result;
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

double moveLength(PathPoint from, const ToolMove& move) {
  if (move.kind == MoveKind::Line) return std::hypot(move.to.x - from.x, move.to.y - from.y);
  return std::hypot(from.x - move.centre.x, from.y - move.centre.y) * arcSweep(from, move);
}

SegmentShape moveShape(PathPoint from, const ToolMove& move) {
  const PlanePoint start{from.x, from.y}, end{move.to.x, move.to.y};
  if (move.kind == MoveKind::Line) return lineShape(start, end);
  return shapeOf(start,
                 Segment{SegmentKind::Arc, end, {move.centre.x, move.centre.y}, move.clockwise});
}

std::vector<ToolMove> leadInMoves(const ToolPath& path) {
  if (!path.leadIn) return {};
  if (path.leadInArc) return {*path.leadInArc};
  return {{MoveKind::Line, path.start, {}, false, path.startCorner}};
}

std::vector<ToolMove> leadOutMoves(const ToolPath& path) {
  if (!path.leadOut) return {};
  if (path.leadOutArc) return {*path.leadOutArc};
  const int corner = path.moves.empty() ? path.startCorner : path.moves.back().corner;
  return {{MoveKind::Line, *path.leadOut, {}, false, corner}};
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
    if (std::optional<RoundPath> round = exactRoundPath(job, outline))
      return std::move(round->path);
  }
  sharpMoves(job, path);

  const double lead = job.machining.lead;
  if (lead > 0 && std::isfinite(lead) && outline.segments() > 0 && outline.side != 0) {
    PathPoint inNormal = outline.normals.front();
    PathPoint outNormal = outline.normals.back();
    // Where the path nearly reverses at its start, the tool centre stands square
    // to the segment before the first, so the first move does not run along the
    // first segment: the leads stand square to the tool's own first and last
    // moves, and the tool turns onto and off the path by a right angle.
    if (!path.moves.empty() && offsetClampsCorner(job, path.startCorner)) {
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
    placeTypedLeads(job, outline, outline.closed && path.end() == path.start, inNormal, outNormal,
                    path);
  }
  return path;
}

std::vector<UncutPlace> uncutPlacesOfPath(const JobState& job) {
  if (job.pointCount <= 0 || !roundsCorners(job)) return {};
  const Outline outline = outlineOf(job);
  if (outline.segments() == 0) return {};
  std::optional<RoundPath> round = exactRoundPath(job, outline);
  return round ? std::move(round->uncut) : std::vector<UncutPlace>{};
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

ToolPath reversedToolPath(const ToolPath& path) {
  ToolPath reversed;
  reversed.start = path.end();
  reversed.startCorner = path.moves.empty() ? path.startCorner : path.moves.back().corner;
  reversed.moves.reserve(path.moves.size());
  for (std::size_t k = path.moves.size(); k-- > 0;) {
    ToolMove move = path.moves[k];
    move.to = k > 0 ? path.moves[k - 1].to : path.start;
    if (move.kind == MoveKind::Arc) {
      // The same arc about its corner, run the other way.
      move.clockwise = !move.clockwise;
    } else {
      // A line now ends where it began, at the corner the move before it ended at.
      move.corner = k > 0 ? path.moves[k - 1].corner : path.startCorner;
    }
    reversed.moves.push_back(move);
  }
  reversed.leadIn = path.leadOut;
  reversed.leadOut = path.leadIn;
  if (path.leadOutArc) {
    ToolMove in = *path.leadOutArc;
    in.to = reversed.start;
    in.clockwise = !in.clockwise;
    reversed.leadInArc = in;
  }
  if (path.leadInArc && path.leadIn) {
    ToolMove out = *path.leadInArc;
    out.to = *path.leadIn;
    out.clockwise = !out.clockwise;
    reversed.leadOutArc = out;
  }
  return reversed;
}

}  // namespace vantrel
