// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/curve_fitting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <unordered_map>
#include <vector>

namespace vantrel {
namespace {

// Every chain is measured against the curve evaluated here on its own terms: the
// ellipse from its parametric form and the spline from the Cox-de Boor recursion
// of its basis functions, sampled far more densely than the fitting samples it.

constexpr double kPi = std::numbers::pi;
constexpr double kMillimetreTolerance = 0.001;
constexpr double kInchTolerance = 0.00004;

/// The curve sampled densely: parameters and points, in order along it.
struct DenseCurve {
  std::function<PlanePoint(double)> pointAt;
  std::vector<double> t;
  std::vector<PlanePoint> points;
};

DenseCurve sampled(std::function<PlanePoint(double)> pointAt, double first, double last,
                   int count) {
  DenseCurve curve{std::move(pointAt), {}, {}};
  for (int i = 0; i <= count; ++i) {
    const double t = i == count ? last : first + (last - first) * i / count;
    curve.t.push_back(t);
    curve.points.push_back(curve.pointAt(t));
  }
  return curve;
}

PlanePoint ellipsePoint(const EllipseArc& e, double t) {
  const PlanePoint minor{-e.majorAxis.y * e.ratio, e.majorAxis.x * e.ratio};
  return {e.centre.x + e.majorAxis.x * std::cos(t) + minor.x * std::sin(t),
          e.centre.y + e.majorAxis.y * std::cos(t) + minor.y * std::sin(t)};
}

/// The B-spline basis function N(i, p) at t by its defining recursion; the
/// span that ends at the curve's last knot holds that knot too.
double basis(const std::vector<double>& u, std::size_t i, int p, double t, double last) {
  if (p == 0) {
    if (u[i] <= t && t < u[i + 1]) return 1;
    return t == last && u[i] < u[i + 1] && u[i + 1] == last ? 1 : 0;
  }
  const std::size_t q = static_cast<std::size_t>(p);
  double value = 0;
  if (u[i + q] > u[i]) value += (t - u[i]) / (u[i + q] - u[i]) * basis(u, i, p - 1, t, last);
  if (u[i + q + 1] > u[i + 1]) {
    value += (u[i + q + 1] - t) / (u[i + q + 1] - u[i + 1]) * basis(u, i + 1, p - 1, t, last);
  }
  return value;
}

PlanePoint splinePoint(const SplineCurve& s, double t) {
  const double last = s.knots[s.controlPoints.size()];
  double x = 0, y = 0, w = 0;
  const std::size_t p = static_cast<std::size_t>(s.degree), n = s.controlPoints.size();
  // N(i, p) is 0 outside [u(i), u(i + p + 1)]: only the p + 1 functions below
  // the last knot at or before t can count.
  const std::size_t below = static_cast<std::size_t>(
      std::upper_bound(s.knots.begin(), s.knots.end(), t) - s.knots.begin());
  const std::size_t top = std::min(below, n) - 1;
  for (std::size_t i = top >= p ? top - p : 0; i <= top; ++i) {
    const double n = basis(s.knots, i, s.degree, t, last);
    if (n == 0) continue;
    const double weight = s.weights.empty() ? 1.0 : s.weights[i];
    x += n * weight * s.controlPoints[i].x;
    y += n * weight * s.controlPoints[i].y;
    w += n * weight;
  }
  return {x / w, y / w};
}

double distance(PlanePoint a, PlanePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// A segment of the chain with its start, as the test sees it.
struct Piece {
  PlanePoint from;
  Segment segment;
};

std::vector<Piece> piecesOf(PlanePoint start, const std::vector<Segment>& segments) {
  std::vector<Piece> pieces;
  PlanePoint at = start;
  for (const Segment& s : segments) {
    pieces.push_back({at, s});
    at = s.to;
  }
  return pieces;
}

/// The arc's sweep, radians, positive counter-clockwise.
double sweepOf(const Piece& p) {
  const double a0 = std::atan2(p.from.y - p.segment.centre.y, p.from.x - p.segment.centre.x);
  const double a1 =
      std::atan2(p.segment.to.y - p.segment.centre.y, p.segment.to.x - p.segment.centre.x);
  double sweep = a1 - a0;
  if (p.segment.clockwise) {
    while (sweep >= 0) sweep -= 2 * kPi;
  } else {
    while (sweep <= 0) sweep += 2 * kPi;
  }
  return sweep;
}

PlanePoint pointOn(const Piece& p, double f) {
  if (p.segment.kind == SegmentKind::Line) {
    return {p.from.x + (p.segment.to.x - p.from.x) * f, p.from.y + (p.segment.to.y - p.from.y) * f};
  }
  const PlanePoint c = p.segment.centre;
  const double r = distance(p.from, c);
  const double a = std::atan2(p.from.y - c.y, p.from.x - c.x) + sweepOf(p) * f;
  return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
}

double distanceToPiece(PlanePoint q, const Piece& p) {
  const PlanePoint a = p.from, b = p.segment.to;
  if (p.segment.kind == SegmentKind::Line) {
    const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
    const double f = l2 > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / l2, 0.0, 1.0) : 0;
    return distance(q, {a.x + f * dx, a.y + f * dy});
  }
  const PlanePoint c = p.segment.centre;
  const double r = distance(a, c);
  const double a0 = std::atan2(a.y - c.y, a.x - c.x);
  const double sweep = sweepOf(p);
  double along = std::atan2(q.y - c.y, q.x - c.x) - a0;
  // The angle of q from the start, measured in the arc's own turn.
  if (sweep > 0) {
    while (along < 0) along += 2 * kPi;
  } else {
    while (along > 0) along -= 2 * kPi;
  }
  if (std::abs(along) <= std::abs(sweep)) return std::abs(distance(q, c) - r);
  return std::min(distance(q, a), distance(q, b));
}

/// The largest distance from a point of the curve to the chain, or where that
/// is within `tolerance`, at most it: each point is measured first against the
/// segments about the one nearest the point before, and only when none of them
/// lies within the tolerance against every segment.
double curveToChain(const DenseCurve& curve, const std::vector<Piece>& pieces, double tolerance) {
  double worst = 0;
  std::size_t last = 0;
  for (const PlanePoint& p : curve.points) {
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t k = last > 0 ? last - 1 : 0; k < std::min(last + 2, pieces.size()); ++k) {
      nearest = std::min(nearest, distanceToPiece(p, pieces[k]));
    }
    if (nearest > tolerance) {
      for (std::size_t k = 0; k < pieces.size(); ++k) {
        const double d = distanceToPiece(p, pieces[k]);
        if (d < nearest) {
          nearest = d;
          last = k;
        }
      }
    } else {
      for (std::size_t k = last > 0 ? last - 1 : 0; k < std::min(last + 2, pieces.size()); ++k) {
        if (distanceToPiece(p, pieces[k]) == nearest) last = k;
      }
    }
    worst = std::max(worst, nearest);
  }
  return worst;
}

/// The largest distance from a point of the chain to the curve: each point's
/// nearest sample (found through a grid of the samples), then a golden-section
/// search of the curve between that sample's neighbours.
double chainToCurve(const DenseCurve& curve, const std::vector<Piece>& pieces) {
  double cell = 0;
  for (std::size_t i = 1; i < curve.points.size(); ++i) {
    cell = std::max(cell, distance(curve.points[i - 1], curve.points[i]));
  }
  cell = std::max(cell, 1e-6);
  auto key = [cell](double x, double y) {
    const auto ix = static_cast<std::int64_t>(std::floor(x / cell));
    const auto iy = static_cast<std::int64_t>(std::floor(y / cell));
    return ix * 1000003 + iy;
  };
  std::unordered_map<std::int64_t, std::vector<std::size_t>> grid;
  for (std::size_t i = 0; i < curve.points.size(); ++i) {
    grid[key(curve.points[i].x, curve.points[i].y)].push_back(i);
  }
  double worst = 0;
  for (const Piece& piece : pieces) {
    for (int j = 0; j <= 64; ++j) {
      const PlanePoint q = pointOn(piece, j / 64.0);
      std::size_t nearest = 0;
      double best = std::numeric_limits<double>::infinity();
      for (int dx = -1; dx <= 1; ++dx) {
        for (int dy = -1; dy <= 1; ++dy) {
          const auto found = grid.find(key(q.x + dx * cell, q.y + dy * cell));
          if (found == grid.end()) continue;
          for (std::size_t i : found->second) {
            if (distance(q, curve.points[i]) < best) {
              best = distance(q, curve.points[i]);
              nearest = i;
            }
          }
        }
      }
      if (!std::isfinite(best)) return best;
      double lo = curve.t[nearest > 0 ? nearest - 1 : 0];
      double hi = curve.t[std::min(nearest + 1, curve.t.size() - 1)];
      const double golden = (std::sqrt(5.0) - 1) / 2;
      for (int step = 0; step < 60; ++step) {
        const double m1 = hi - golden * (hi - lo), m2 = lo + golden * (hi - lo);
        if (distance(q, curve.pointAt(m1)) < distance(q, curve.pointAt(m2))) {
          hi = m2;
        } else {
          lo = m1;
        }
      }
      best = std::min(best, distance(q, curve.pointAt((lo + hi) / 2)));
      worst = std::max(worst, best);
    }
  }
  return worst;
}

/// Checks the chain against the curve: its start and end, its joints, its arcs
/// and its distance to the curve both ways.
void expectFollows(const DenseCurve& curve, PlanePoint start, const std::vector<Segment>& segments,
                   double tolerance, double size) {
  ASSERT_FALSE(segments.empty());
  EXPECT_LE(distance(start, curve.points.front()), 1e-9 * size);
  EXPECT_LE(distance(segments.back().to, curve.points.back()), 1e-9 * size);
  const std::vector<Piece> pieces = piecesOf(start, segments);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    SCOPED_TRACE("segment " + std::to_string(k));
    const Piece& p = pieces[k];
    EXPECT_GT(distance(p.from, p.segment.to), 0);
    if (p.segment.kind == SegmentKind::Arc) {
      EXPECT_NEAR(distance(p.from, p.segment.centre), distance(p.segment.to, p.segment.centre),
                  1e-9 * size);
    }
  }
  EXPECT_LE(curveToChain(curve, pieces, tolerance), tolerance);
  EXPECT_LE(chainToCurve(curve, pieces), tolerance);
}

/// About how many chords a polyline within `tolerance` of the curve needs: a
/// chord of length h on a radius r stands h * h / (8 r) off the curve, so the
/// curve needs sqrt(curvature / (8 tolerance)) chords per unit of length.
double chordsWithin(const DenseCurve& curve, double tolerance) {
  double chords = 0;
  for (std::size_t i = 1; i + 1 < curve.points.size(); ++i) {
    const PlanePoint a = curve.points[i - 1], b = curve.points[i], c = curve.points[i + 1];
    const double ab = distance(a, b), bc = distance(b, c), ca = distance(c, a);
    const double twiceArea = std::abs((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    // The curvature of the circle through three neighbouring samples.
    const double curvature = ab * bc * ca > 0 ? 2 * twiceArea / (ab * bc * ca) : 0;
    chords += (ab + bc) / 2 * std::sqrt(curvature / (8 * tolerance));
  }
  return chords;
}

struct Counts {
  std::size_t arcs = 0, lines = 0;
};

Counts countsOf(const std::vector<Segment>& segments) {
  Counts c;
  for (const Segment& s : segments) ++(s.kind == SegmentKind::Arc ? c.arcs : c.lines);
  return c;
}

/// Whether the arcs of the chain turn smoothly into one another: at every joint
/// of two arcs, the directions of travel agree (the biarcs' promise).
double largestTurnAtJoints(PlanePoint start, const std::vector<Segment>& segments) {
  const std::vector<Piece> pieces = piecesOf(start, segments);
  auto direction = [](const Piece& p, bool atEnd) {
    PlanePoint d;
    if (p.segment.kind == SegmentKind::Line) {
      d = {p.segment.to.x - p.from.x, p.segment.to.y - p.from.y};
    } else {
      const PlanePoint at = atEnd ? p.segment.to : p.from;
      const PlanePoint r{at.x - p.segment.centre.x, at.y - p.segment.centre.y};
      d = p.segment.clockwise ? PlanePoint{r.y, -r.x} : PlanePoint{-r.y, r.x};
    }
    const double l = std::hypot(d.x, d.y);
    return PlanePoint{d.x / l, d.y / l};
  };
  double worst = 0;
  for (std::size_t k = 1; k < pieces.size(); ++k) {
    const PlanePoint a = direction(pieces[k - 1], true), b = direction(pieces[k], false);
    worst = std::max(worst, std::atan2(std::abs(a.x * b.y - a.y * b.x), a.x * b.x + a.y * b.y));
  }
  return worst;
}

// The bounds on the number of segments. Biarcs follow a smooth curve with an
// error that falls with the cube of a stretch's length, so a tolerance 25 times
// finer (0.001 mm to 0.00004 in) needs about 25^(1/3) = 2.9 times the segments,
// where lines alone would need 25^(1/2) = 5 times. Each bound is the count the
// fitting gives with room of about a third. Every curved case must also take
// fewer segments than a polyline within the tolerance: from a half to a tenth
// as many on curves of gently changing curvature, and still fewer on the very flat
// ellipse, whose curvature changes ten-thousandfold from its ends to its sides
// while its sides are nearly straight.
struct EllipseCase {
  const char* name;
  EllipseArc ellipse;
  std::size_t maxAtMillimetre, maxAtInch;
};

TEST(CurveFitting, EllipsesAreFollowedWithinTheToleranceByFewArcs) {
  const double c30 = std::cos(kPi / 6), s30 = std::sin(kPi / 6);
  const EllipseCase cases[] = {
      // 100 x 60 mm, tilted by 30 degrees.
      {"whole ellipse", {{10, -5}, {50 * c30, 50 * s30}, 0.6, 0, 2 * kPi}, 96, 256},
      {"quarter ellipse off its axes", {{0, 0}, {50, 0}, 0.5, 0.3, 0.3 + kPi / 2}, 28, 64},
      {"arc through the start of the parameter", {{0, 0}, {0, 40}, 0.7, 5.5, 1.0}, 28, 64},
      // 100 x 1 mm: its ends turn on a radius of 0.01 mm.
      {"very flat ellipse", {{0, 0}, {50, 0}, 0.01, 0, 2 * kPi}, 84, 192},
      {"circle as an ellipse", {{3, 4}, {0, 25}, 1, 0, 2 * kPi}, 4, 4},
  };
  for (const EllipseCase& c : cases) {
    SCOPED_TRACE(c.name);
    double last = c.ellipse.endParameter;
    if (last <= c.ellipse.startParameter) last += 2 * kPi;
    const DenseCurve curve = sampled([&](double t) { return ellipsePoint(c.ellipse, t); },
                                     c.ellipse.startParameter, last, 20000);
    const double size = 2 * std::hypot(c.ellipse.majorAxis.x, c.ellipse.majorAxis.y);
    for (const double tolerance : {kMillimetreTolerance, kInchTolerance}) {
      SCOPED_TRACE("tolerance " + std::to_string(tolerance));
      PlanePoint start;
      const Result<std::vector<Segment>> chain = approximateEllipse(c.ellipse, tolerance, &start);
      ASSERT_TRUE(chain.ok()) << chain.error();
      expectFollows(curve, start, chain.value(), tolerance, size);
      const Counts counts = countsOf(chain.value());
      const double chords = chordsWithin(curve, tolerance);
      std::printf("[ %s at %g: %zu arcs, %zu lines; a polyline needs about %.0f ]\n", c.name,
                  tolerance, counts.arcs, counts.lines, chords);
      if (counts.arcs > 0) {
        EXPECT_LT(static_cast<double>(chain.value().size()), chords);
      }
      EXPECT_LE(chain.value().size(),
                tolerance == kMillimetreTolerance ? c.maxAtMillimetre : c.maxAtInch);
      EXPECT_EQ(counts.lines, 0U);
      EXPECT_LT(largestTurnAtJoints(start, chain.value()), 1e-6);
      if (last - c.ellipse.startParameter == 2 * kPi) {
        EXPECT_EQ(chain.value().back().to, start);
      }
    }
  }
}

/// Knots for a spline clamped at both ends (its first and last control points
/// are its ends), evenly spaced between.
std::vector<double> clampedKnots(std::size_t controlPoints, int degree) {
  const std::size_t p = static_cast<std::size_t>(degree);
  std::vector<double> knots(p + 1, 0.0);
  for (std::size_t i = 1; i + p < controlPoints; ++i) knots.push_back(static_cast<double>(i));
  knots.insert(knots.end(), p + 1, static_cast<double>(controlPoints - p));
  return knots;
}

SplineCurve clampedSpline(int degree, std::vector<PlanePoint> points) {
  SplineCurve s;
  s.degree = degree;
  s.knots = clampedKnots(points.size(), degree);
  s.controlPoints = std::move(points);
  return s;
}

/// A wavy cubic outline of 50 control points, 196 mm long.
SplineCurve wavySpline() {
  std::vector<PlanePoint> points;
  for (int i = 0; i < 50; ++i) {
    points.push_back({4.0 * i, 20 * std::sin(0.5 * i) + 5 * std::cos(1.3 * i)});
  }
  return clampedSpline(3, points);
}

/// A quarter circle of radius 50 about the origin as a rational quadratic.
SplineCurve quarterCircle() {
  SplineCurve s = clampedSpline(2, {{50, 0}, {50, 50}, {0, 50}});
  s.weights = {1, std::sqrt(0.5), 1};
  return s;
}

/// A whole circle of radius 20 about (5, 5) as a rational quadratic of nine
/// control points, its knots doubled at each quarter.
SplineCurve wholeCircle() {
  SplineCurve s;
  s.degree = 2;
  s.knots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
  s.controlPoints = {{25, 5},    {25, 25}, {5, 25},   {-15, 25}, {-15, 5},
                     {-15, -15}, {5, -15}, {25, -15}, {25, 5}};
  const double h = std::sqrt(0.5);
  s.weights = {1, h, 1, h, 1, h, 1, h, 1};
  return s;
}

struct SplineCase {
  const char* name;
  SplineCurve spline;
  std::size_t maxAtMillimetre, maxAtInch;
  std::size_t linesExpected;  ///< how many of the segments are lines
};

TEST(CurveFitting, SplinesAreFollowedWithinTheToleranceByFewArcs) {
  const SplineCase cases[] = {
      {"cubic S-curve",
       clampedSpline(3, {{0, 0}, {30, -10}, {50, 20}, {20, 40}, {40, 70}, {70, 60}}), 64, 184, 0},
      {"rational quarter circle", quarterCircle(), 1, 1, 0},
      {"rational whole circle", wholeCircle(), 2, 2, 0},
      {"straight cubic", clampedSpline(3, {{0, 0}, {10, 5}, {30, 15}, {60, 30}}), 1, 1, 1},
      {"polyline of degree 1", clampedSpline(1, {{0, 0}, {10, 0}, {10, 10}, {0, 20}}), 3, 3, 3},
      {"cubic with a corner at a triple knot",
       [] {
         SplineCurve s =
             clampedSpline(3, {{0, 0}, {10, 10}, {20, 10}, {30, 0}, {40, 10}, {50, 10}, {60, 0}});
         s.knots = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 2};
         return s;
       }(),
       44, 116, 0},
      {"clamped cubic of 50 control points", wavySpline(), 410, 1100, 0},
      // Its first control point doubled: the curve leaves it with no speed.
      {"cubic that starts standing still",
       clampedSpline(3, {{0, 0}, {0, 0}, {30, 10}, {50, 40}, {20, 60}}), 46, 118, 0},
  };
  for (const SplineCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SplineCurve& s = c.spline;
    const DenseCurve curve = sampled([&](double t) { return splinePoint(s, t); },
                                     s.knots[static_cast<std::size_t>(s.degree)],
                                     s.knots[s.controlPoints.size()], 20000);
    double size = 0;
    for (const PlanePoint& a : s.controlPoints) {
      for (const PlanePoint& b : s.controlPoints) size = std::max(size, distance(a, b));
    }
    for (const double tolerance : {kMillimetreTolerance, kInchTolerance}) {
      SCOPED_TRACE("tolerance " + std::to_string(tolerance));
      PlanePoint start;
      const Result<std::vector<Segment>> chain = approximateSpline(s, tolerance, &start);
      ASSERT_TRUE(chain.ok()) << chain.error();
      expectFollows(curve, start, chain.value(), tolerance, size);
      const Counts counts = countsOf(chain.value());
      const double chords = chordsWithin(curve, tolerance);
      std::printf("[ %s at %g: %zu arcs, %zu lines; a polyline needs about %.0f ]\n", c.name,
                  tolerance, counts.arcs, counts.lines, chords);
      if (counts.arcs > 0) {
        EXPECT_LT(static_cast<double>(chain.value().size()), chords);
      }
      EXPECT_LE(chain.value().size(),
                tolerance == kMillimetreTolerance ? c.maxAtMillimetre : c.maxAtInch);
      EXPECT_EQ(counts.lines, c.linesExpected);
    }
  }
}

struct BadEllipseCase {
  const char* name;
  EllipseArc ellipse;
  double tolerance;
  const char* reason;  ///< a part of the failure's description
};

TEST(CurveFitting, BadEllipsesFailNamingTheReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const EllipseArc good{{0, 0}, {50, 0}, 0.5, 0, 2 * kPi};
  auto with = [&](auto change) {
    EllipseArc e = good;
    change(e);
    return e;
  };
  const BadEllipseCase cases[] = {
      {"centre not a number", with([&](EllipseArc& e) { e.centre.x = nan; }), 0.001,
       "not a finite number"},
      {"infinite axis", with([&](EllipseArc& e) { e.majorAxis.y = inf; }), 0.001,
       "not a finite number"},
      {"infinite end parameter", with([&](EllipseArc& e) { e.endParameter = inf; }), 0.001,
       "not a finite number"},
      {"major axis of no length", with([&](EllipseArc& e) {
         e.majorAxis = {0, 0};
       }),
       0.001, "major axis of no length"},
      {"ratio 0", with([&](EllipseArc& e) { e.ratio = 0; }), 0.001, "ratio of minor to major"},
      {"ratio above 1", with([&](EllipseArc& e) { e.ratio = 1.5; }), 0.001,
       "ratio of minor to major axis of 1.5"},
      {"ratio too small for the axis to have a length", with([&](EllipseArc& e) {
         e.majorAxis = {1e-5, 0};
         e.ratio = 1e-320;
       }),
       0.001, "minor axis of no length"},
      {"tolerance 0", good, 0, "tolerance must be a number above 0, found 0"},
      {"negative tolerance", good, -0.001, "tolerance must be a number above 0"},
      {"tolerance not a number", good, nan, "tolerance must be a number above 0"},
      {"tolerance below the rounding of the curve's coordinates", good, 1e-12,
       "too large to follow within"},
  };
  for (const BadEllipseCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlanePoint start{7, 7};
    const Result<std::vector<Segment>> chain = approximateEllipse(c.ellipse, c.tolerance, &start);
    ASSERT_FALSE(chain.ok());
    EXPECT_NE(chain.error().find(c.reason), std::string::npos) << chain.error();
    EXPECT_EQ(start, (PlanePoint{7, 7}));
  }
}

struct BadSplineCase {
  const char* name;
  SplineCurve spline;
  const char* reason;  ///< a part of the failure's description
};

TEST(CurveFitting, BadSplinesFailNamingTheReason) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SplineCurve good = clampedSpline(3, {{0, 0}, {30, -10}, {50, 20}, {20, 40}, {40, 70}});
  auto with = [&](auto change) {
    SplineCurve s = good;
    change(s);
    return s;
  };
  SplineCurve crowded;
  crowded.degree = 1;
  crowded.controlPoints.resize(kMaxSplineControlPoints + 1);
  for (std::size_t i = 0; i < crowded.controlPoints.size(); ++i) {
    crowded.controlPoints[i] = {static_cast<double>(i), 0};
  }
  crowded.knots = clampedKnots(crowded.controlPoints.size(), 1);
  const BadSplineCase cases[] = {
      {"fit points only",
       [] {
         SplineCurve s;
         s.fitPoints = {{0, 0}, {10, 5}, {20, 0}};
         return s;
       }(),
       "only the points it passes through"},
      {"degree 0", with([](SplineCurve& s) { s.degree = 0; }), "degree 0"},
      {"degree above the highest read", with([](SplineCurve& s) { s.degree = 26; }), "degree 26"},
      {"fewer control points than the degree needs",
       with([](SplineCurve& s) { s.controlPoints.resize(3); }),
       "needs at least 4 control points, found 3"},
      {"more control points than read", crowded, "more than the 100000 read"},
      {"a knot missing", with([](SplineCurve& s) { s.knots.pop_back(); }),
       "needs 9 knots, found 8"},
      {"knots that decrease", with([](SplineCurve& s) { s.knots[4] = -1; }),
       "knot 5 of a spline (-1) is below the one before it (0)"},
      {"a knot not a number", with([&](SplineCurve& s) { s.knots[5] = nan; }),
       "knot 6 of a spline is not a finite number"},
      {"knots all alike", with([](SplineCurve& s) { s.knots.assign(9, 2.0); }),
       "knots of a spline give it no length"},
      {"a control point not a number", with([&](SplineCurve& s) { s.controlPoints[2].y = nan; }),
       "control point 3 of a spline is not a finite number"},
      {"control points all at one place", with([](SplineCurve& s) {
         s.controlPoints.assign(5, {3, 4});
       }),
       "all its control points at one place"},
      {"weight 0", with([](SplineCurve& s) {
         s.weights = {1, 1, 0, 1, 1};
       }),
       "weight 3 of a spline is 0"},
      {"negative weight", with([](SplineCurve& s) {
         s.weights = {1, -2, 1, 1, 1};
       }),
       "weight 2 of a spline is -2"},
      {"a weight missing", with([](SplineCurve& s) {
         s.weights = {1, 1, 1, 1};
       }),
       "5 control points has 4 weights"},
      {"curve that comes apart at a knot repeated beyond its degree", with([](SplineCurve& s) {
         s.degree = 1;
         s.controlPoints = {{0, 0}, {10, 0}, {20, 5}, {30, 5}};
         s.knots = {0, 0, 1, 1, 2, 2};
       }),
       "comes apart at its knot 1"},
  };
  for (const BadSplineCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlanePoint start{7, 7};
    const Result<std::vector<Segment>> chain = approximateSpline(c.spline, 0.001, &start);
    ASSERT_FALSE(chain.ok());
    EXPECT_NE(chain.error().find(c.reason), std::string::npos) << chain.error();
    EXPECT_EQ(start, (PlanePoint{7, 7}));
  }
  PlanePoint start;
  for (const double tolerance : {0.0, -1.0, nan}) {
    EXPECT_FALSE(approximateSpline(good, tolerance, &start).ok()) << tolerance;
  }
}

}  // namespace
}  // namespace vantrel
