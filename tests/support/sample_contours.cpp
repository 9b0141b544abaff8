// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/sample_contours.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vantrel::testing {

// Builds sample contours and measures them. A segment stores its end but not its start, so code
// that walks a contour carries the point reached so far, beginning at the contour's start. The
// shapes are drawn by chained calls, each adding one segment. The measuring side flattens a
// contour to points or finds a point's distance from it, and both take an arc's extent from the
// same signed sweep, so they agree on which way round it goes.
ContourDrawing& ContourDrawing::lineTo(double x, double y) {
  contour_.segments.push_back({SegmentKind::Line, {x, y}, {}, false});
  return *this;
}

ContourDrawing& ContourDrawing::arcTo(double x, double y, double cx, double cy, bool clockwise) {
  contour_.segments.push_back({SegmentKind::Arc, {x, y}, {cx, cy}, clockwise});
  return *this;
}

// The comparison is exact: an end that misses the start by a rounding error gets a tiny closing
// line, so shapes that end in an arc must name the start point itself.
ContourDrawing& ContourDrawing::close() {
  if (!(contour_.end() == contour_.start)) lineTo(contour_.start.x, contour_.start.y);
  return *this;
}

// Runs counter-clockwise from the left end of the bottom side. A 100 by 60 plate at the origin
// with fillet 5 starts at (5, 0), goes to (95, 0), then arcs to (100, 5) about (95, 5). With
// fillet 0 the arcs are left out, and the four lines already meet at the start.
Contour filletedPlate(double x, double y, double width, double height, double fillet) {
  const double f = fillet;
  ContourDrawing d(x + f, y);
  d.lineTo(x + width - f, y);
  if (f > 0) d.arcTo(x + width, y + f, x + width - f, y + f, false);
  d.lineTo(x + width, y + height - f);
  if (f > 0) d.arcTo(x + width - f, y + height, x + width - f, y + height - f, false);
  d.lineTo(x + f, y + height);
  if (f > 0) d.arcTo(x, y + height - f, x + f, y + height - f, false);
  d.lineTo(x, y + f);
  if (f > 0) d.arcTo(x + f, y, x + f, y + f, false);
  return d.close().contour();
}

// The point given is the centre of the left end cap, and the length runs between cap centres, so
// the slot is longer than that by its width: (35, 30) with length 30 and width 10 spans X 30 to 70
// and Y 25 to 35.
Contour stadiumSlot(double x, double y, double length, double width) {
  const double r = width / 2;
  ContourDrawing d(x, y - r);
  d.lineTo(x + length, y - r).arcTo(x + length, y + r, x + length, y, false).lineTo(x, y + r);
  d.arcTo(x, y - r, x, y, false);
  return d.contour();
}

Contour lShapedPlate() {
  ContourDrawing d(0, 0);
  d.lineTo(60, 0).lineTo(60, 20).lineTo(25, 20).lineTo(25, 50).lineTo(0, 50);
  return d.close().contour();
}

// Two half turns, so neither arc ends where it starts.
Contour circle(double x, double y, double radius) {
  ContourDrawing d(x + radius, y);
  d.arcTo(x - radius, y, x, y, false).arcTo(x + radius, y, x, y, false);
  return d.contour();
}

// Two 30 by 30 squares joined by a neck 20 long, centred on Y 0. A neck of 6 puts its sides at Y
// -3 and 3.
Contour dumbbell(double neck) {
  const double h = neck / 2;
  ContourDrawing d(0, -15);
  d.lineTo(30, -15).lineTo(30, -h).lineTo(50, -h).lineTo(50, -15).lineTo(80, -15);
  d.lineTo(80, 15).lineTo(50, 15).lineTo(50, h).lineTo(30, h).lineTo(30, 15).lineTo(0, 15);
  return d.close().contour();
}

Contour toothedOutline(int teeth) {
  constexpr double kRoot = 1000, kTip = 1004, kGapRadius = 1.5;
  const double step = 2 * std::numbers::pi / teeth;
  const auto at = [](double radius, double angle) {
    return PlanePoint{radius * std::cos(angle), radius * std::sin(angle)};
  };
  const PlanePoint first = at(kRoot, 0);
  ContourDrawing d(first.x, first.y);
  for (int k = 0; k < teeth; ++k) {
    const double a = k * step;
    const PlanePoint b = at(kTip, a + 0.2 * step);
    const PlanePoint c = at(kTip, a + 0.45 * step);
    const PlanePoint e = at(kRoot, a + 0.65 * step);
    // The last tooth ends on the stored first point, because computing it again at a whole turn
    // could round differently and leave the outline open.
    const PlanePoint next = k + 1 == teeth ? first : at(kRoot, a + step);
    d.lineTo(b.x, b.y).arcTo(c.x, c.y, 0, 0, false).lineTo(e.x, e.y);
    // The gap's fillet bulges into the part: its centre lies beyond the chord.
    const PlanePoint mid{(e.x + next.x) / 2, (e.y + next.y) / 2};
    const double halfChord = std::hypot(next.x - e.x, next.y - e.y) / 2;
    // The root needs a half chord of at most 1.5. The gap spans 0.35 of a step at radius 1000, so
    // its half chord is about 1100 / teeth: 1000 teeth give 1.1, and about 734 teeth is the fewest
    // that fit.
    const double out = std::sqrt(kGapRadius * kGapRadius - halfChord * halfChord);
    const double norm = std::hypot(mid.x, mid.y);
    d.arcTo(next.x, next.y, mid.x + out * mid.x / norm, mid.y + out * mid.y / norm, true);
  }
  return d.contour();
}

std::vector<Contour> plateWithHolesAndSlot() {
  return {filletedPlate(0, 0, 100, 60, 5),
          circle(10, 10, 4),
          circle(90, 10, 4),
          circle(10, 50, 4),
          circle(90, 50, 4),
          stadiumSlot(35, 30, 30, 10)};
}

std::vector<Contour> pocketPlate() {
  return {filletedPlate(0, 0, 140, 100, 10), filletedPlate(20, 20, 100, 60, 8), circle(70, 50, 10),
          circle(70, 50, 4)};
}

Contour reversed(const Contour& contour) {
  Contour back;
  back.start = contour.end();
  for (std::size_t k = contour.segments.size(); k-- > 0;) {
    // Walking backwards, each segment ends where it used to begin, which is the end of the one
    // before it, or the contour's start for the first. Arcs swap their turn and keep their centre;
    // lines keep the flag false.
    const Segment& s = contour.segments[k];
    const PlanePoint to = k == 0 ? contour.start : contour.segments[k - 1].to;
    back.segments.push_back({s.kind, to, s.centre, s.kind == SegmentKind::Arc && !s.clockwise});
  }
  return back;
}

namespace {

/// The signed sweep of an arc from `from`, radians, counter-clockwise positive.
double sweepOf(PlanePoint from, const Segment& s) {
  // The raw difference can be off by a whole turn: counter-clockwise from 170 to -170 degrees
  // gives -340, raised to 20. Equal ends give a whole turn, never zero.
  double sweep = std::atan2(s.to.y - s.centre.y, s.to.x - s.centre.x) -
                 std::atan2(from.y - s.centre.y, from.x - s.centre.x);
  const double turn = 2 * std::numbers::pi;
  if (s.clockwise) {
    while (sweep >= 0) sweep -= turn;
  } else {
    while (sweep <= 0) sweep += turn;
  }
  return sweep;
}

/// The points of a contour, its arcs in chords at most `sagitta` off them and its
/// lines in at least `smallestSteps` steps of at most `step` each.
Polyline pointsAlong(const Contour& contour, double sagitta, double step, int smallestSteps) {
  Polyline points{contour.start};
  for (const Segment& s : contour.segments) {
    const PlanePoint from = points.back();
    if (s.kind == SegmentKind::Line) {
      const double length = std::hypot(s.to.x - from.x, s.to.y - from.y);
      // With an infinite step the quotient is 0, so the smallest count decides.
      const int n = std::max(smallestSteps, static_cast<int>(std::ceil(length / step)));
      for (int k = 1; k <= n; ++k) {
        const double t = static_cast<double>(k) / n;
        points.push_back({from.x + t * (s.to.x - from.x), from.y + t * (s.to.y - from.y)});
      }
      continue;
    }
    const double radius = std::hypot(from.x - s.centre.x, from.y - s.centre.y);
    const double a0 = std::atan2(from.y - s.centre.y, from.x - s.centre.x);
    const double sweep = sweepOf(from, s);
    // The lower bound keeps acos in its domain when the sagitta exceeds the diameter: radius 4 and
    // sagitta 10 give -1.5, raised to -1, which allows a whole turn in one chord.
    const double chordAngle = 2 * std::acos(std::max(-1.0, 1 - sagitta / radius));
    const double stepAngle = std::min(chordAngle, step / radius);
    const int n = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / stepAngle)));
    for (int k = 1; k < n; ++k) {
      const double a = a0 + sweep * k / n;
      points.push_back({s.centre.x + radius * std::cos(a), s.centre.y + radius * std::sin(a)});
    }
    points.push_back(s.to);
  }
  return points;
}

}  // namespace

Polyline walked(const Contour& contour, double sagitta, double step) {
  return pointsAlong(contour, sagitta, step, 4);
}

Polyline chorded(const Contour& contour, double sagitta) {
  return pointsAlong(contour, sagitta, INFINITY, 1);
}

/// The largest side of the box round the points.
double sizeOf(const Polyline& points) {
  // The box starts from the first point, so the polyline must not be empty.
  double minX = points.front().x, maxX = minX, minY = points.front().y, maxY = minY;
  for (const PlanePoint& p : points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return std::max(maxX - minX, maxY - minY);
}

/// The distance from `p` to the nearest point of the contour, exactly on its arcs.
double distanceToContour(PlanePoint p, const Contour& contour) {
  double nearest = INFINITY;
  PlanePoint from = contour.start;
  for (const Segment& s : contour.segments) {
    if (s.kind == SegmentKind::Line) {
      const double dx = s.to.x - from.x, dy = s.to.y - from.y;
      const double lengthSquared = dx * dx + dy * dy;
      // The foot of the perpendicular as a fraction of the line, later held to 0 to 1 so that
      // points beyond an end measure to that end. A line of no length uses its start.
      double t =
          lengthSquared > 0 ? ((p.x - from.x) * dx + (p.y - from.y) * dy) / lengthSquared : 0;
      t = std::clamp(t, 0.0, 1.0);
      nearest = std::min(nearest, std::hypot(p.x - from.x - t * dx, p.y - from.y - t * dy));
    } else {
      // Inside the arc's sweep the nearest point lies on the ray from the centre;
      // outside it, at an end.
      const double radius = std::hypot(from.x - s.centre.x, from.y - s.centre.y);
      const double a0 = std::atan2(from.y - s.centre.y, from.x - s.centre.x);
      const double sweep = sweepOf(from, s);
      double along = std::atan2(p.y - s.centre.y, p.x - s.centre.x) - a0;
      if (sweep < 0) along = -along;
      // The angle from the arc's start, taken in its own turn; adding two whole turns keeps fmod's
      // result from being negative. For a clockwise half turn from 90 degrees, a point at 0 gives
      // 90 and is within the sweep, while one at 180 gives 270 and is outside.
      along = std::fmod(along + 4 * std::numbers::pi, 2 * std::numbers::pi);
      if (along <= std::abs(sweep)) {
        nearest =
            std::min(nearest, std::abs(std::hypot(p.x - s.centre.x, p.y - s.centre.y) - radius));
      }
      nearest = std::min({nearest, std::hypot(p.x - from.x, p.y - from.y),
                          std::hypot(p.x - s.to.x, p.y - s.to.y)});
    }
    from = s.to;
  }
  return nearest;
}

// The closing flag of each entry is true for the left of the travel direction, so reversing a
// contour flips it for the same side: the island's outside is false counter-clockwise and true
// clockwise.
std::vector<ContourCut> sampleContourCuts() {
  // Counter-clockwise, the outside is on the right; clockwise, on the left.
  const Contour plate = filletedPlate(0, 0, 100, 60, 5);
  const Contour slot = stadiumSlot(10, 10, 40, 12);
  const Contour pocket = filletedPlate(20, 15, 60, 30, 4);
  const Contour island = circle(50, 30, 8);
  ContourDrawing open(0, 0);
  open.lineTo(40, 0).arcTo(60, 20, 40, 20, false).lineTo(60, 50).lineTo(30, 50).lineTo(30, 30);
  // Clockwise; at both ends of its arc the contour turns straight back: the arc
  // leaves the top side the way it came, and the bottom side leaves the arc so.
  ContourDrawing crescent(50, 30);
  // The arc runs from 90 to 270 degrees about (80, 15), passing through (65, 15), so it bites into
  // the shape.
  crescent.lineTo(80, 30).arcTo(80, 0, 80, 15, false).lineTo(40, 0).lineTo(50, 30);
  return {
      {"filleted plate, outside", plate, 3, false},
      {"filleted plate, inside, the tool within the fillets", plate, 3, true},
      {"filleted plate, inside, the tool wider than the fillets", plate, 6, true},
      {"stadium slot, inside", slot, 4, true},
      {"stadium slot, outside", slot, 5, false},
      {"L-shaped plate, outside", lShapedPlate(), 4, false},
      {"L-shaped plate, inside", lShapedPlate(), 4, true},
      {"hole smaller than the tool", circle(50, 30, 3), 5, true},
      {"neck narrower than the tool", dumbbell(6), 4, true},
      {"neck wider than the tool", dumbbell(10), 4, true},
      {"hole round an island, counter-clockwise", pocket, 3, true},
      {"hole round an island, clockwise", reversed(pocket), 3, false},
      {"island, counter-clockwise", island, 3, false},
      {"island, clockwise", reversed(island), 3, true},
      {"open contour, inside its turns", open.contour(), 4, true},
      {"open contour, outside its turns", open.contour(), 4, false},
      {"arc turning back along the lines at its ends, outside", crescent.contour(), 3, true},
      {"arc turning back along the lines at its ends, inside", crescent.contour(), 3, false},
  };
}

}  // namespace vantrel::testing
