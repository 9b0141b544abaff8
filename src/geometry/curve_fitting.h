// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <vector>

#include "job/contour.h"
#include "job/result.h"

namespace vantrel {

// The curves of a drawing that are neither lines nor circular arcs (ellipses and
// splines) turned into chains of arcs and lines that a controller can cut. Each
// stretch of the curve is matched by a biarc: two arcs meeting tangentially that
// start and end on the curve with its directions there, so that the chain turns
// smoothly through its joints. A stretch is made as long as the biarc still
// stays within the tolerance of the curve, and the error is measured, not
// estimated: the curve is sampled densely along every stretch and each sample's
// distance to the biarc taken exactly, and the biarc is sampled and each of its
// points' distance to the curve found, so that the chain lies within the
// tolerance of the curve and the curve within the tolerance of the chain.

/// An ellipse or elliptical arc as a drawing gives it: the point at parameter t
/// is centre + majorAxis cos t + minorAxis sin t, with minorAxis the major axis
/// turned a quarter turn counter-clockwise and scaled by `ratio`. The curve runs
/// counter-clockwise from `startParameter` to `endParameter` (radians; an end at
/// or below the start has a full turn added, so 0 to 2 pi is the whole ellipse).
struct EllipseArc {
  PlanePoint centre;
  PlanePoint majorAxis;  ///< the end of the major axis, relative to the centre
  double ratio = 1;      ///< the minor axis's length over the major's, (0, 1]
  double startParameter = 0, endParameter = 0;
};

/// A spline as a drawing gives it: a NURBS curve of `degree` over `knots`
/// (non-decreasing, as many as the control points plus degree plus one), its
/// control points and, for a rational curve, one positive weight per control
/// point (none: every weight 1). The curve runs over the knots from
/// knots[degree] to knots[controlPoints.size()]. A spline given only by the
/// points it passes through (`fitPoints`, with no control points) is not read:
/// the curve through them depends on end conditions drawings do not all give.
struct SplineCurve {
  int degree = 3;
  std::vector<double> knots;
  std::vector<PlanePoint> controlPoints;
  std::vector<double> weights;
  std::vector<PlanePoint> fitPoints;
};

/// The most control points a spline may have: a part's outline needs far fewer,
/// and the fitting's work grows with them.
constexpr std::size_t kMaxSplineControlPoints = 100000;

/// The highest degree of spline read: CAD programs draw splines of order 26 at
/// most.
constexpr int kMaxSplineDegree = 25;

/// The most arcs and lines one curve may become; a curve that needs more (a
/// tolerance far below the curve's size, or a curve that folds back on itself
/// at every turn) fails rather than ties the import up.
constexpr std::size_t kMaxCurveSegments = 100000;

/// The ellipse as a chain of arcs and lines that stays within `tolerance`
/// (drawing units) of it both ways, starting at the point `*start` is set to. A
/// whole ellipse's chain ends exactly at its start. Fails, naming the reason,
/// for values that are not finite, an axis of no length, a ratio outside (0, 1],
/// a tolerance that is not positive or below a billionth of the ellipse's size,
/// or a curve that needs more than kMaxCurveSegments segments.
Result<std::vector<Segment>> approximateEllipse(const EllipseArc& ellipse, double tolerance,
                                                PlanePoint* start);

/// The spline as a chain of arcs and lines that stays within `tolerance`
/// (drawing units) of it both ways, starting at the point `*start` is set to
/// (the curve's first point). Straight stretches become lines. Fails, naming the
/// reason, for a spline given only by fit points, a degree below 1 or above
/// kMaxSplineDegree, too few or more than kMaxSplineControlPoints control
/// points, a knot count that does not match them, knots that decrease or do not
/// span the curve, weights that are not positive or not one per control point,
/// values that are not finite, control points all at one place, a tolerance that
/// is not positive or below a billionth of the spline's size, a curve that comes
/// apart at a knot, or a curve that needs more than kMaxCurveSegments segments.
Result<std::vector<Segment>> approximateSpline(const SplineCurve& spline, double tolerance,
                                               PlanePoint* start);

}  // namespace vantrel
