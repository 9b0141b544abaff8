// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/segment_geometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace vantrel {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;

/// Below this sine of the angle between them (relative to the product of their
/// lengths), two lines count as parallel: their crossing would lie further off
/// than any drawing reaches, and is looked for as an overlap instead.
constexpr double kParallelSine = 1e-12;

/// Centres closer than this fraction of the radii count as one: the arcs are
/// concentric, and cross only where they overlap.
constexpr double kConcentricFraction = 1e-12;

PlanePoint minus(PlanePoint a, PlanePoint b) { return {a.x - b.x, a.y - b.y}; }
double cross(PlanePoint a, PlanePoint b) { return a.x * b.y - a.y * b.x; }
double dot(PlanePoint a, PlanePoint b) { return a.x * b.x + a.y * b.y; }

/// The angle from `from` to `to` turning counter-clockwise, in [0, 2 pi).
double counterClockwiseAngle(double from, double to) { return fullTurnAngle(to - from); }

/// The angle travelled from an arc's start to the direction `angle`, in [0, 2 pi).
double angleAlong(const SegmentShape& arc, double angle) {
  return arc.sweep >= 0 ? counterClockwiseAngle(arc.startAngle, angle)
                        : counterClockwiseAngle(angle, arc.startAngle);
}

/// The parameter on `arc` of the point in direction `angle` from its centre, if
/// that direction lies within its sweep or at most `angleTolerance` beyond an end
/// (then the parameter of that end).
bool arcParameter(const SegmentShape& arc, double angle, double angleTolerance, double& t) {
  const double span = std::abs(arc.sweep);
  const double along = angleAlong(arc, angle);
  if (along <= span) {
    t = span > 0 ? along / span : 0;
    return true;
  }
  if (along - span <= angleTolerance && along - span <= kTwoPi - along) {
    t = 1;
    return true;
  }
  if (kTwoPi - along <= angleTolerance) {
    t = 0;
    return true;
  }
  return false;
}

double directionOf(PlanePoint from, PlanePoint to) {
  return std::atan2(to.y - from.y, to.x - from.x);
}

/// The parameter of `p` on `shape` if it lies on it within `tolerance` of its
/// length beyond the ends (for a line: along it; for an arc: in its sweep).
bool parameterWithin(const SegmentShape& shape, PlanePoint p, double tolerance, double& t) {
  if (shape.isArc()) {
    const double angleTolerance = shape.radius > 0 ? tolerance / shape.radius : kTwoPi;
    return arcParameter(shape, directionOf(shape.centre, p), angleTolerance, t);
  }
  const PlanePoint d = minus(shape.to, shape.from);
  const double lengthSquared = dot(d, d);
  if (lengthSquared == 0) {
    t = 0;
    return distanceBetween(p, shape.from) <= tolerance;
  }
  const double length = std::sqrt(lengthSquared);
  const double s = dot(minus(p, shape.from), d) / lengthSquared;
  if (s < -tolerance / length || s > 1 + tolerance / length) return false;
  t = std::clamp(s, 0.0, 1.0);
  return true;
}

/// Adds the crossing at `p` if it lies on both segments within `tolerance`, moved
/// onto an end it passes, and not already found.
void addCrossing(const SegmentShape& a, const SegmentShape& b, PlanePoint p, double tolerance,
                 std::vector<SegmentCrossing>& out) {
  double ta = 0, tb = 0;
  if (!parameterWithin(a, p, tolerance, ta) || !parameterWithin(b, p, tolerance, tb)) return;
  if (ta == 0) {
    p = a.from;
  } else if (ta == 1) {
    p = a.to;
  } else if (tb == 0) {
    p = b.from;
  } else if (tb == 1) {
    p = b.to;
  }
  for (const SegmentCrossing& c : out) {
    if (distanceBetween(c.point, p) <= tolerance) return;
  }
  out.push_back({p, ta, tb});
}

/// Where two segments that lie on one line or one circle overlap: the ends of
/// each that lie on the other.
void addOverlapEnds(const SegmentShape& a, const SegmentShape& b, double tolerance,
                    std::vector<SegmentCrossing>& out) {
  for (const PlanePoint p : {a.from, a.to}) {
    if (distanceToSegment(p, b) <= tolerance) addCrossing(a, b, p, tolerance, out);
  }
  for (const PlanePoint p : {b.from, b.to}) {
    if (distanceToSegment(p, a) <= tolerance) addCrossing(a, b, p, tolerance, out);
  }
}

void lineLineCrossings(const SegmentShape& a, const SegmentShape& b, double tolerance,
                       std::vector<SegmentCrossing>& out) {
  const PlanePoint da = minus(a.to, a.from);
  const PlanePoint db = minus(b.to, b.from);
  const double denominator = cross(da, db);
  const double lengths = std::sqrt(dot(da, da) * dot(db, db));
  if (std::abs(denominator) <= kParallelSine * lengths) {
    addOverlapEnds(a, b, tolerance, out);
    return;
  }
  const double s = cross(minus(b.from, a.from), db) / denominator;
  addCrossing(a, b, {a.from.x + s * da.x, a.from.y + s * da.y}, tolerance, out);
}

void lineArcCrossings(const SegmentShape& line, const SegmentShape& arc, bool lineFirst,
                      double tolerance, std::vector<SegmentCrossing>& out) {
  const PlanePoint d = minus(line.to, line.from);
  const double lengthSquared = dot(d, d);
  if (lengthSquared == 0) return;
  const double length = std::sqrt(lengthSquared);
  const double t0 = dot(minus(arc.centre, line.from), d) / lengthSquared;
  const PlanePoint foot{line.from.x + t0 * d.x, line.from.y + t0 * d.y};
  const double offLine = distanceBetween(foot, arc.centre);
  if (offLine > arc.radius + tolerance) return;
  const double half = std::sqrt(std::max(0.0, arc.radius * arc.radius - offLine * offLine));
  std::vector<PlanePoint> points;
  if (half <= tolerance) {
    points.push_back(foot);
  } else {
    const double step = half / length;
    points.push_back({foot.x - step * d.x, foot.y - step * d.y});
    points.push_back({foot.x + step * d.x, foot.y + step * d.y});
  }
  for (const PlanePoint p : points) {
    if (lineFirst) {
      addCrossing(line, arc, p, tolerance, out);
    } else {
      addCrossing(arc, line, p, tolerance, out);
    }
  }
}

void arcArcCrossings(const SegmentShape& a, const SegmentShape& b, double tolerance,
                     std::vector<SegmentCrossing>& out) {
  const PlanePoint between = minus(b.centre, a.centre);
  const double apart = std::sqrt(dot(between, between));
  if (apart <= kConcentricFraction * (a.radius + b.radius)) {
    if (std::abs(a.radius - b.radius) <= tolerance) addOverlapEnds(a, b, tolerance, out);
    return;
  }
  if (apart > a.radius + b.radius + tolerance ||
      apart < std::abs(a.radius - b.radius) - tolerance) {
    return;
  }
  const PlanePoint u{between.x / apart, between.y / apart};
  const double along = (apart * apart + a.radius * a.radius - b.radius * b.radius) / (2 * apart);
  const double half = std::sqrt(std::max(0.0, a.radius * a.radius - along * along));
  const PlanePoint base{a.centre.x + along * u.x, a.centre.y + along * u.y};
  if (half <= tolerance) {
    addCrossing(a, b, base, tolerance, out);
    return;
  }
  addCrossing(a, b, {base.x - half * u.y, base.y + half * u.x}, tolerance, out);
  addCrossing(a, b, {base.x + half * u.y, base.y - half * u.x}, tolerance, out);
}

/// How a straight line from a to b adds to the winding round `point` (see
/// `windingCrossings`).
int lineWindingCrossing(PlanePoint a, PlanePoint b, PlanePoint point) {
  if ((a.y <= point.y) == (b.y <= point.y)) return 0;
  const double x = a.x + (point.y - a.y) * (b.x - a.x) / (b.y - a.y);
  if (!(x > point.x)) return 0;
  return b.y > a.y ? 1 : -1;
}

/// The same for a run of an arc that only rises or only falls, from q0 to q1,
/// on the circle's right half when `rightHalf`, else on its left.
int arcRunWindingCrossing(const SegmentShape& arc, PlanePoint q0, PlanePoint q1, bool rightHalf,
                          PlanePoint point) {
  if ((q0.y <= point.y) == (q1.y <= point.y)) return 0;
  const double dy = point.y - arc.centre.y;
  const double half = std::sqrt(std::max(0.0, arc.radius * arc.radius - dy * dy));
  const double x = rightHalf ? arc.centre.x + half : arc.centre.x - half;
  if (!(x > point.x)) return 0;
  return q1.y > q0.y ? 1 : -1;
}

/// An arc is split at the top and bottom of its circle into runs that only rise
/// or fall, each of which the ray passes at most once.
int arcWindingCrossings(const SegmentShape& arc, PlanePoint point) {
  constexpr double kPi = std::numbers::pi;
  const double endAngle = arc.startAngle + arc.sweep;
  const double step = arc.sweep > 0 ? kPi : -kPi;
  // The first top or bottom of the circle past the start, in the arc's direction.
  double split = kPi / 2 + kPi * std::floor((arc.startAngle - kPi / 2) / kPi);
  if (arc.sweep > 0) {
    while (split <= arc.startAngle) split += kPi;
  } else {
    while (split >= arc.startAngle) split -= kPi;
  }
  int winding = 0;
  PlanePoint q0 = arc.from;
  double angle0 = arc.startAngle;
  // A sweep of at most a full turn passes the top and bottom at most twice.
  for (int i = 0; i < 3 && (arc.sweep > 0 ? split < endAngle : split > endAngle); ++i) {
    const PlanePoint q1{arc.centre.x,
                        arc.centre.y + (std::sin(split) > 0 ? arc.radius : -arc.radius)};
    winding += arcRunWindingCrossing(arc, q0, q1, std::cos((angle0 + split) / 2) > 0, point);
    q0 = q1;
    angle0 = split;
    split += step;
  }
  winding += arcRunWindingCrossing(arc, q0, arc.to, std::cos((angle0 + endAngle) / 2) > 0, point);
  return winding;
}

}  // namespace

BoxGrid::BoxGrid(const std::vector<PlaneBox>& boxes) : boxes_(boxes), seen_(boxes.size(), 0) {
  std::size_t filled = 0;
  for (const PlaneBox& b : boxes) {
    if (b.isEmpty()) continue;
    bounds_.add(b);
    ++filled;
  }
  if (filled == 0) return;
  const double width = bounds_.maxX - bounds_.minX;
  const double height = bounds_.maxY - bounds_.minY;
  // About one box a cell on average; never more cells than four a box.
  const double count = static_cast<double>(filled);
  cell_ = std::max(
      {std::sqrt(width * height / count), width / (2 * count), height / (2 * count), 1e-300});
  columns_ = std::clamp(static_cast<int>(width / cell_) + 1, 1, 4 * static_cast<int>(count) + 1);
  rows_ = std::clamp(static_cast<int>(height / cell_) + 1, 1, 4 * static_cast<int>(count) + 1);
  cellX_ = columns_ / std::max(width, 1e-300);
  cellY_ = rows_ / std::max(height, 1e-300);
  std::vector<int> counts(static_cast<std::size_t>(columns_) * rows_ + 1, 0);
  forEachCell([&](std::size_t cell, int) { ++counts[cell + 1]; });
  for (std::size_t k = 1; k < counts.size(); ++k) counts[k] += counts[k - 1];
  cellStart_ = counts;
  items_.resize(static_cast<std::size_t>(counts.back()));
  forEachCell([&](std::size_t cell, int item) { items_[counts[cell]++] = item; });
}

BoxGrid::CellRange BoxGrid::cellRange(const PlaneBox& b) const {
  // Clamped before the conversion: a box may reach far beyond the grid, further
  // than an int counts cells, and its far side still lies in the last cell.
  const auto cellOf = [](double cells, int count) {
    return static_cast<int>(std::clamp(cells, 0.0, static_cast<double>(count - 1)));
  };
  const auto column = [&](double x) { return cellOf((x - bounds_.minX) * cellX_, columns_); };
  const auto row = [&](double y) { return cellOf((y - bounds_.minY) * cellY_, rows_); };
  return {column(b.minX), column(b.maxX), row(b.minY), row(b.maxY)};
}

template <class Each>
void BoxGrid::forEachCell(Each&& each) const {
  for (std::size_t k = 0; k < boxes_.size(); ++k) {
    if (boxes_[k].isEmpty()) continue;
    const auto [c0, c1, r0, r1] = cellRange(boxes_[k]);
    for (int row = r0; row <= r1; ++row) {
      for (int column = c0; column <= c1; ++column) {
        each(static_cast<std::size_t>(row) * columns_ + column, static_cast<int>(k));
      }
    }
  }
}

bool arcHolds(const SegmentShape& arc, double angle) {
  double t = 0;
  return arcParameter(arc, angle, 0, t);
}

PlanePoint pointOnCircle(const SegmentShape& arc, double angle) {
  return {arc.centre.x + arc.radius * std::cos(angle), arc.centre.y + arc.radius * std::sin(angle)};
}

double distanceBetween(PlanePoint a, PlanePoint b) {
  // Not hypot: drawings never come near the range where squaring overflows, and
  // the distance is the offset's most frequent sum.
  const double dx = a.x - b.x, dy = a.y - b.y;
  return std::sqrt(dx * dx + dy * dy);
}

double fullTurnAngle(double angle) {
  double a = std::fmod(angle, kTwoPi);
  if (a < 0) a += kTwoPi;
  return a >= kTwoPi ? 0 : a;
}

double arcSweep(PlanePoint from, const Segment& segment) {
  if (from == segment.to) return segment.clockwise ? -kTwoPi : kTwoPi;
  const double a0 = directionOf(segment.centre, from);
  const double a1 = directionOf(segment.centre, segment.to);
  if (segment.clockwise) {
    const double a = counterClockwiseAngle(a1, a0);
    return a == 0 ? -kTwoPi : -a;
  }
  const double a = counterClockwiseAngle(a0, a1);
  return a == 0 ? kTwoPi : a;
}

SegmentShape shapeOf(PlanePoint from, const Segment& segment) {
  if (segment.kind == SegmentKind::Line) return lineShape(from, segment.to);
  SegmentShape shape;
  shape.kind = SegmentKind::Arc;
  shape.from = from;
  shape.to = segment.to;
  shape.centre = segment.centre;
  shape.radius = distanceBetween(from, segment.centre);
  shape.startAngle = directionOf(segment.centre, from);
  shape.sweep = arcSweep(from, segment);
  return shape;
}

std::vector<SegmentShape> shapesOf(const Contour& contour) {
  std::vector<SegmentShape> shapes;
  shapes.reserve(contour.segments.size());
  PlanePoint from = contour.start;
  for (const Segment& segment : contour.segments) {
    const bool hasCircle =
        segment.kind == SegmentKind::Arc && distanceBetween(from, segment.centre) > 0;
    shapes.push_back(hasCircle ? shapeOf(from, segment) : lineShape(from, segment.to));
    from = segment.to;
  }
  return shapes;
}

Segment segmentOf(const SegmentShape& shape) {
  if (!shape.isArc()) return {SegmentKind::Line, shape.to, {}, false};
  return {SegmentKind::Arc, shape.to, shape.centre, shape.sweep < 0};
}

SegmentShape arcShape(PlanePoint centre, double radius, double startAngle, double sweep) {
  SegmentShape shape;
  shape.kind = SegmentKind::Arc;
  shape.centre = centre;
  shape.radius = radius;
  shape.startAngle = startAngle;
  shape.sweep = sweep;
  shape.from = {centre.x + radius * std::cos(startAngle), centre.y + radius * std::sin(startAngle)};
  shape.to = {centre.x + radius * std::cos(startAngle + sweep),
              centre.y + radius * std::sin(startAngle + sweep)};
  return shape;
}

SegmentShape lineShape(PlanePoint from, PlanePoint to) {
  SegmentShape shape;
  shape.from = from;
  shape.to = to;
  return shape;
}

double segmentLength(const SegmentShape& shape) {
  return shape.isArc() ? shape.radius * std::abs(shape.sweep)
                       : distanceBetween(shape.from, shape.to);
}

PlanePoint pointAt(const SegmentShape& shape, double t) {
  if (t <= 0) return shape.from;
  if (t >= 1) return shape.to;
  if (shape.isArc()) return pointOnCircle(shape, shape.startAngle + t * shape.sweep);
  return {shape.from.x + t * (shape.to.x - shape.from.x),
          shape.from.y + t * (shape.to.y - shape.from.y)};
}

PlanePoint directionAt(const SegmentShape& shape, double t) {
  if (shape.isArc()) {
    const double a = shape.startAngle + t * shape.sweep;
    const double turn = shape.sweep >= 0 ? 1 : -1;
    return {-std::sin(a) * turn, std::cos(a) * turn};
  }
  const double length = distanceBetween(shape.from, shape.to);
  if (length == 0) return {1, 0};
  return {(shape.to.x - shape.from.x) / length, (shape.to.y - shape.from.y) / length};
}

double parameterOf(const SegmentShape& shape, PlanePoint p) {
  if (shape.isArc()) {
    const double span = std::abs(shape.sweep);
    const double along = angleAlong(shape, directionOf(shape.centre, p));
    if (along <= span) return span > 0 ? along / span : 0;
    return along - span <= kTwoPi - along ? 1 : 0;
  }
  const PlanePoint d = minus(shape.to, shape.from);
  const double lengthSquared = dot(d, d);
  if (lengthSquared == 0) return 0;
  return std::clamp(dot(minus(p, shape.from), d) / lengthSquared, 0.0, 1.0);
}

SegmentShape partOf(const SegmentShape& shape, double t0, double t1, PlanePoint from,
                    PlanePoint to) {
  SegmentShape part = shape;
  part.from = from;
  part.to = to;
  if (shape.isArc()) {
    part.startAngle = shape.startAngle + t0 * shape.sweep;
    part.sweep = (t1 - t0) * shape.sweep;
  }
  return part;
}

double distanceToSegment(PlanePoint p, const SegmentShape& shape) {
  if (shape.isArc()) {
    if (p == shape.centre) return shape.radius;
    if (arcHolds(shape, directionOf(shape.centre, p))) {
      return std::abs(distanceBetween(p, shape.centre) - shape.radius);
    }
    return std::min(distanceBetween(p, shape.from), distanceBetween(p, shape.to));
  }
  return distanceBetween(p, pointAt(shape, parameterOf(shape, p)));
}

double distanceBetweenSegments(const SegmentShape& a, const SegmentShape& b) {
  if (!segmentCrossings(a, b, 0).empty()) return 0;
  double nearest = std::min({distanceToSegment(a.from, b), distanceToSegment(a.to, b),
                             distanceToSegment(b.from, a), distanceToSegment(b.to, a)});
  // Apart from the ends, two segments come nearest only where one line is square
  // to both: through an arc's centre, square to a line; through both centres.
  if (a.isArc() != b.isArc()) {
    const SegmentShape& line = a.isArc() ? b : a;
    const SegmentShape& arc = a.isArc() ? a : b;
    const PlanePoint d = minus(line.to, line.from);
    const double lengthSquared = dot(d, d);
    if (lengthSquared > 0) {
      const double t = dot(minus(arc.centre, line.from), d) / lengthSquared;
      if (t > 0 && t < 1) {
        const PlanePoint foot{line.from.x + t * d.x, line.from.y + t * d.y};
        const double normal = directionOf(foot, arc.centre);
        for (const double angle : {normal, normal + std::numbers::pi}) {
          if (!arcHolds(arc, angle)) continue;
          nearest = std::min(nearest, distanceBetween(pointOnCircle(arc, angle), foot));
        }
      }
    }
  } else if (a.isArc() && b.isArc() && !(a.centre == b.centre)) {
    const double towards = directionOf(a.centre, b.centre);
    for (const double angleA : {towards, towards + std::numbers::pi}) {
      if (!arcHolds(a, angleA)) continue;
      const PlanePoint pa = pointOnCircle(a, angleA);
      for (const double angleB : {towards, towards + std::numbers::pi}) {
        if (!arcHolds(b, angleB)) continue;
        nearest = std::min(nearest, distanceBetween(pa, pointOnCircle(b, angleB)));
      }
    }
  }
  return nearest;
}

PlaneBox boundingBox(const SegmentShape& shape) {
  PlaneBox box{std::min(shape.from.x, shape.to.x), std::min(shape.from.y, shape.to.y),
               std::max(shape.from.x, shape.to.x), std::max(shape.from.y, shape.to.y)};
  if (!shape.isArc()) return box;
  constexpr std::array<PlanePoint, 4> kAxes{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};
  for (int k = 0; k < 4; ++k) {
    if (!arcHolds(shape, k * std::numbers::pi / 2)) continue;
    const PlanePoint p{shape.centre.x + shape.radius * kAxes[k].x,
                       shape.centre.y + shape.radius * kAxes[k].y};
    box.minX = std::min(box.minX, p.x);
    box.minY = std::min(box.minY, p.y);
    box.maxX = std::max(box.maxX, p.x);
    box.maxY = std::max(box.maxY, p.y);
  }
  return box;
}

std::vector<SegmentCrossing> segmentCrossings(const SegmentShape& a, const SegmentShape& b,
                                              double tolerance) {
  std::vector<SegmentCrossing> out;
  if (!a.isArc() && !b.isArc()) {
    lineLineCrossings(a, b, tolerance, out);
  } else if (!a.isArc()) {
    lineArcCrossings(a, b, true, tolerance, out);
  } else if (!b.isArc()) {
    lineArcCrossings(b, a, false, tolerance, out);
  } else {
    arcArcCrossings(a, b, tolerance, out);
  }
  return out;
}

double signedArea(const Contour& contour) {
  // Each chord's cross product is taken about the start rather than the origin,
  // so that a small part far from X0 Y0 keeps its digits.
  double twiceArea = 0;
  const PlanePoint o = contour.start;
  PlanePoint from = contour.start;
  for (const Segment& segment : contour.segments) {
    twiceArea += cross(minus(from, o), minus(segment.to, o));
    if (segment.kind == SegmentKind::Arc) {
      // The circular segment between the chord and the arc, on the side it turns.
      const double sweep = arcSweep(from, segment);
      const double r = distanceBetween(from, segment.centre);
      twiceArea += r * r * (sweep - std::sin(sweep));
    }
    from = segment.to;
  }
  return twiceArea / 2;
}

bool isCounterClockwise(const Contour& contour) { return signedArea(contour) > 0; }

int windingCrossings(const SegmentShape& shape, PlanePoint point) {
  return shape.isArc() ? arcWindingCrossings(shape, point)
                       : lineWindingCrossing(shape.from, shape.to, point);
}

int windingNumber(const std::vector<SegmentShape>& shapes, PlanePoint point) {
  int winding = 0;
  for (const SegmentShape& shape : shapes) winding += windingCrossings(shape, point);
  if (!shapes.empty() && !(shapes.back().to == shapes.front().from)) {
    winding += lineWindingCrossing(shapes.back().to, shapes.front().from, point);
  }
  return winding;
}

int windingNumber(const Contour& contour, PlanePoint point) {
  return windingNumber(shapesOf(contour), point);
}

std::vector<std::ptrdiff_t> followingPieces(const std::vector<ChainPiece>& pieces, double reach) {
  const std::size_t count = pieces.size();
  std::vector<std::size_t> byX(count);
  for (std::size_t k = 0; k < count; ++k) byX[k] = k;
  std::sort(byX.begin(), byX.end(),
            [&](std::size_t a, std::size_t b) { return pieces[a].start.x < pieces[b].start.x; });
  std::vector<std::ptrdiff_t> next(count, -1);
  std::vector<bool> taken(count, false);
  for (std::size_t k = 0; k < count; ++k) {
    const PlanePoint end = pieces[k].end;
    const auto lower =
        std::lower_bound(byX.begin(), byX.end(), end.x - reach,
                         [&](std::size_t j, double x) { return pieces[j].start.x < x; });
    std::ptrdiff_t best = -1;
    double bestDistance = 0;
    bool bestContinues = false;
    for (auto it = lower; it != byX.end() && pieces[*it].start.x <= end.x + reach; ++it) {
      if (taken[*it]) continue;
      const double d = distanceBetween(pieces[*it].start, end);
      if (d > reach) continue;
      const bool continues = pieces[*it].startGroup == pieces[k].endGroup;
      if (best < 0 || (continues && !bestContinues) ||
          (continues == bestContinues && d < bestDistance)) {
        best = static_cast<std::ptrdiff_t>(*it);
        bestDistance = d;
        bestContinues = continues;
      }
    }
    if (best >= 0) {
      next[k] = best;
      taken[static_cast<std::size_t>(best)] = true;
    }
  }
  return next;
}

Contour reversedContour(const Contour& contour) {
  Contour reversed;
  reversed.start = contour.end();
  reversed.segments.reserve(contour.segments.size());
  for (std::size_t k = contour.segments.size(); k-- > 0;) {
    Segment segment = contour.segments[k];
    segment.to = k > 0 ? contour.segments[k - 1].to : contour.start;
    segment.clockwise = segment.kind == SegmentKind::Arc && !segment.clockwise;
    reversed.segments.push_back(segment);
  }
  return reversed;
}

}  // namespace vantrel
