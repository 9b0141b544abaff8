// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/curve_fitting.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <utility>

#include "geometry/segment_geometry.h"
#include "job/number_text.h"

namespace vantrel {
namespace {

constexpr double kPi = std::numbers::pi;

/// Stretches are fitted to this share of the tolerance, so that the error
/// between the samples that measure it and the joining of arcs on one circle
/// keep the chain within the whole tolerance.
constexpr double kFitShare = 0.95;

/// Samples of the curve along each stretch whose distances to its biarc are
/// measured, and samples along each arc or line of the biarc whose distances to
/// the curve are. A biarc's error rises and falls a few times along a stretch,
/// so 64 samples catch its peaks to well within the margin kFitShare leaves.
constexpr int kCurveSamples = 64;
constexpr int kChainSamples = 32;

/// The steps of Newton's method that find the curve's point nearest a point of
/// the chain, starting from the nearest sample of the curve.
constexpr int kNearestPointSteps = 4;

/// A stretch that does not fit is halved at most this many times before the
/// curve is given up as one that cannot be followed within the tolerance.
constexpr int kMaxHalvings = 60;

/// Once a stretch that fits and a longer one that does not are known, the end is
/// moved between them until they are this share of the stretch apart: a
/// stretch within 5 % of the longest that fits.
constexpr double kLongestStretchShare = 0.05;

/// An arc whose height above its chord is at most this share of the tolerance is
/// taken as its chord: where the curve is straight, a line.
constexpr double kStraightShare = 1e-3;

/// Two neighbouring arcs on one circle (or lines on one line) are joined into
/// one when their centres (or the joint and the line) lie this close, relative
/// to the curve's size, and never further than kJoinShare of the tolerance.
constexpr double kJoinRelative = 1e-10;
constexpr double kJoinShare = 1e-2;

/// A derivative shorter than this share of the curve's mean speed counts as none
/// (a cusp, or control points drawn on top of one another), and the direction
/// of the curve is taken from a short chord instead.
constexpr double kStillShare = 1e-9;

PlanePoint plus(PlanePoint a, PlanePoint b) { return {a.x + b.x, a.y + b.y}; }
PlanePoint minus(PlanePoint a, PlanePoint b) { return {a.x - b.x, a.y - b.y}; }
PlanePoint times(double k, PlanePoint a) { return {k * a.x, k * a.y}; }
double dot(PlanePoint a, PlanePoint b) { return a.x * b.x + a.y * b.y; }
double length(PlanePoint a) { return std::hypot(a.x, a.y); }
/// `a` turned a quarter turn counter-clockwise.
PlanePoint leftNormal(PlanePoint a) { return {-a.y, a.x}; }

bool isFinite(PlanePoint p) { return std::isfinite(p.x) && std::isfinite(p.y); }

/// A point of a curve and its derivative by the curve's parameter there.
struct CurvePoint {
  PlanePoint point, derivative;
};

/// The ellipse of a drawing as a curve of its own parameter.
class EllipseCurve {
 public:
  EllipseCurve(PlanePoint centre, PlanePoint major, double ratio)
      : centre_(centre), major_(major), minor_(times(ratio, leftNormal(major))) {}

  PlanePoint pointAt(double t) const {
    return plus(centre_, plus(times(std::cos(t), major_), times(std::sin(t), minor_)));
  }
  /// The ellipse is smooth everywhere, so both sides of a parameter agree.
  CurvePoint evaluate(double t, bool /*fromBelow*/) const {
    const double c = std::cos(t), s = std::sin(t);
    return {plus(centre_, plus(times(c, major_), times(s, minor_))),
            plus(times(-s, major_), times(c, minor_))};
  }

 private:
  PlanePoint centre_, major_, minor_;
};

/// A point with its weight, in the coordinates (w x, w y, w) in which a rational
/// spline is a plain one.
struct WeightedPoint {
  double x = 0, y = 0, w = 0;
};

/// A NURBS curve evaluated by de Boor's algorithm on its weighted control
/// points; the last two points of the algorithm's second-to-last level give the
/// derivative.
class NurbsCurve {
 public:
  explicit NurbsCurve(const SplineCurve& spline)
      : degree_(spline.degree), knots_(spline.knots), lastSpan_(spline.controlPoints.size() - 1) {
    points_.reserve(spline.controlPoints.size());
    for (std::size_t i = 0; i < spline.controlPoints.size(); ++i) {
      const double w = spline.weights.empty() ? 1.0 : spline.weights[i];
      points_.push_back({w * spline.controlPoints[i].x, w * spline.controlPoints[i].y, w});
    }
  }

  double first() const { return knots_[static_cast<std::size_t>(degree_)]; }
  double last() const { return knots_[lastSpan_ + 1]; }

  PlanePoint pointAt(double t) const { return evaluate(t, false).point; }

  /// The point and derivative at `t`; at a knot where the curve may turn a
  /// corner, `fromBelow` chooses the side of the knot span below it.
  CurvePoint evaluate(double t, bool fromBelow) const {
    const std::size_t k = spanOf(t, fromBelow);
    const std::size_t p = static_cast<std::size_t>(degree_);
    std::array<WeightedPoint, kMaxSplineDegree + 1> d;
    for (std::size_t j = 0; j <= p; ++j) d[j] = points_[j + k - p];
    WeightedPoint derivative;
    for (std::size_t r = 1; r <= p; ++r) {
      if (r == p) {
        const double scale = static_cast<double>(p) / (knots_[k + 1] - knots_[k]);
        derivative = {scale * (d[p].x - d[p - 1].x), scale * (d[p].y - d[p - 1].y),
                      scale * (d[p].w - d[p - 1].w)};
      }
      for (std::size_t j = p; j >= r; --j) {
        const double low = knots_[j + k - p];
        const double alpha = (t - low) / (knots_[j + 1 + k - r] - low);
        d[j] = {(1 - alpha) * d[j - 1].x + alpha * d[j].x,
                (1 - alpha) * d[j - 1].y + alpha * d[j].y,
                (1 - alpha) * d[j - 1].w + alpha * d[j].w};
      }
    }
    const WeightedPoint& at = d[p];
    const PlanePoint point{at.x / at.w, at.y / at.w};
    return {point,
            {(derivative.x - derivative.w * point.x) / at.w,
             (derivative.y - derivative.w * point.y) / at.w}};
  }

 private:
  /// The knot span [knots[k], knots[k+1]) of length above 0 that holds `t`, or
  /// with `fromBelow` the one (knots[k], knots[k+1]]; within the curve's range.
  std::size_t spanOf(double t, bool fromBelow) const {
    const std::size_t p = static_cast<std::size_t>(degree_);
    const auto begin = knots_.begin() + static_cast<std::ptrdiff_t>(p);
    const auto end = knots_.begin() + static_cast<std::ptrdiff_t>(lastSpan_ + 2);
    std::size_t k;
    if (fromBelow) {
      k = static_cast<std::size_t>(std::lower_bound(begin + 1, end, t) - knots_.begin()) - 1;
      k = std::clamp(k, p, lastSpan_);
      while (k < lastSpan_ && knots_[k] == knots_[k + 1]) ++k;
    } else {
      k = static_cast<std::size_t>(std::upper_bound(begin, end, t) - knots_.begin()) - 1;
      k = std::clamp(k, p, lastSpan_);
      while (k > p && knots_[k] == knots_[k + 1]) --k;
    }
    return k;
  }

  int degree_;
  std::vector<double> knots_;
  std::vector<WeightedPoint> points_;
  std::size_t lastSpan_;
};

/// The arc that leaves `from` in the unit direction `tangent` and ends at `to`,
/// or its chord when it is that close to straight (`straightHeight`).
SegmentShape arcLeaving(PlanePoint from, PlanePoint tangent, PlanePoint to, double straightHeight) {
  const PlanePoint chord = minus(to, from);
  const double side = dot(leftNormal(tangent), chord);
  const double chordLength = length(chord);
  // The arc's height above its chord, from the angle between tangent and chord.
  const double angle = std::atan2(std::abs(side), dot(tangent, chord));
  if (chordLength / 2 * std::tan(angle / 2) <= straightHeight || side == 0) {
    return lineShape(from, to);
  }
  const double offset = dot(chord, chord) / (2 * side);
  const PlanePoint centre = plus(from, times(offset, leftNormal(tangent)));
  return shapeOf(from, Segment{SegmentKind::Arc, to, centre, offset < 0});
}

/// The shape run backwards: from its end to its start.
SegmentShape reversed(const SegmentShape& shape) {
  if (!shape.isArc()) return lineShape(shape.to, shape.from);
  return shapeOf(shape.to, Segment{SegmentKind::Arc, shape.from, shape.centre, shape.sweep > 0});
}

/// The biarc from `from` (unit direction `startTangent`) to `to` (unit direction
/// `endTangent`) whose two arcs are equally long in their tangent polygon; none
/// when the directions allow no such pair.
bool buildBiarc(PlanePoint from, PlanePoint startTangent, PlanePoint to, PlanePoint endTangent,
                double straightHeight, std::vector<SegmentShape>* shapes) {
  const PlanePoint chord = minus(to, from);
  const double chordSquared = dot(chord, chord);
  if (chordSquared == 0) return false;
  const double alongSum = dot(chord, plus(startTangent, endTangent));
  const double apart = 1 - dot(startTangent, endTangent);
  double reach;
  if (apart < 1e-12) {
    // Parallel directions: the two arcs make an S (or a line) about the middle.
    const double along = dot(chord, endTangent);
    if (along <= 0) return false;
    reach = chordSquared / (4 * along);
  } else {
    reach = (-alongSum + std::sqrt(alongSum * alongSum + 2 * apart * chordSquared)) / (2 * apart);
  }
  if (!(reach > 0) || !std::isfinite(reach)) return false;
  const PlanePoint joint =
      times(0.5, plus(plus(from, times(reach, startTangent)), minus(to, times(reach, endTangent))));
  if (joint == from || joint == to) return false;
  shapes->clear();
  shapes->push_back(arcLeaving(from, startTangent, joint, straightHeight));
  shapes->push_back(reversed(arcLeaving(to, times(-1, endTangent), joint, straightHeight)));
  return true;
}

/// Whether two neighbouring shapes are one arc or one line, within `slack`; if
/// so, `*joined` is the two as one (at most a half turn, as a drawing's circles
/// come as two half arcs).
bool joinShapes(const SegmentShape& a, const SegmentShape& b, double slack, SegmentShape* joined) {
  if (a.kind != b.kind) return false;
  if (a.isArc()) {
    if ((a.sweep > 0) != (b.sweep > 0)) return false;
    if (distanceBetween(a.centre, b.centre) > slack || std::abs(a.radius - b.radius) > slack) {
      return false;
    }
    if (std::abs(a.sweep + b.sweep) > kPi * (1 + 1e-12)) return false;
    *joined = shapeOf(a.from, Segment{SegmentKind::Arc, b.to, a.centre, a.sweep < 0});
    return true;
  }
  const SegmentShape line = lineShape(a.from, b.to);
  if (dot(minus(a.to, a.from), minus(b.to, b.from)) <= 0) return false;
  if (distanceToSegment(a.to, line) > slack) return false;
  *joined = line;
  return true;
}

/// Follows one curve with biarcs, stretch by stretch, each as long as the
/// tolerance allows.
template <class Curve>
class CurveFitter {
 public:
  /// `size` is the curve's extent and `meanSpeed` its length per unit of
  /// parameter, roughly: the scales of the small quantities the fitting neglects.
  CurveFitter(const Curve& curve, double tolerance, double size, double meanSpeed)
      : curve_(curve),
        fitTolerance_(tolerance * kFitShare),
        straightHeight_(tolerance * kStraightShare),
        joinSlack_(std::min(size * kJoinRelative, tolerance * kJoinShare)),
        stillSpeed_(meanSpeed * kStillShare) {}

  /// Follows the curve from parameter `a` (at `from`) to `b` (at `to`), a stretch
  /// over which its direction turns no corner.
  Status follow(double a, PlanePoint from, double b, PlanePoint to) {
    double guess = b - a;
    while (a < b) {
      const PlanePoint startTangent = directionAt(a, false, b);
      double fits = a, failsAt = b;
      bool found = false;
      auto attempt = [&](double end) {
        if (b - end <= (b - a) * 1e-9) end = b;
        if (!tryStretch(a, from, startTangent, end, end == b ? to : curve_.pointAt(end))) {
          failsAt = end;
          return false;
        }
        fits = end;
        found = true;
        best_.swap(trial_);
        bestTo_ = trialTo_;
        return true;
      };
      if (attempt(std::min(b, a + guess))) {
        while (fits < b && attempt(std::min(b, a + 2 * (fits - a)))) {
        }
      } else {
        for (int halving = 0; halving < kMaxHalvings && !found; ++halving) {
          const double end = a + (failsAt - a) / 2;
          if (end <= a) break;
          attempt(end);
        }
        if (!found) {
          return Failure{"cannot be followed within the tolerance near X" + generalText(from.x) +
                         " Y" + generalText(from.y)};
        }
      }
      while (fits < b && failsAt - fits > kLongestStretchShare * (fits - a)) {
        attempt(fits + (failsAt - fits) / 2);
      }
      for (const SegmentShape& shape : best_) add(shape);
      if (shapes_.size() > kMaxCurveSegments) {
        return Failure{"needs more than " + std::to_string(kMaxCurveSegments) +
                       " arcs and lines to stay within the tolerance"};
      }
      guess = fits - a;
      a = fits;
      from = bestTo_;
    }
    return Status::success();
  }

  /// The chain so far, as segments.
  std::vector<Segment> segments() const {
    std::vector<Segment> out;
    out.reserve(shapes_.size());
    for (const SegmentShape& shape : shapes_) out.push_back(segmentOf(shape));
    return out;
  }

 private:
  /// The unit direction of the curve at `t`, on the side towards `towards`.
  PlanePoint directionAt(double t, bool fromBelow, double towards) const {
    const PlanePoint d = curve_.evaluate(t, fromBelow).derivative;
    const double speed = length(d);
    if (speed > stillSpeed_ && std::isfinite(speed)) return times(1 / speed, d);
    // No derivative here: the direction of a short chord leaving the point.
    const double step = (towards - t) * 1e-6;
    const PlanePoint chord = fromBelow ? minus(curve_.pointAt(t), curve_.pointAt(t + step))
                                       : minus(curve_.pointAt(t + step), curve_.pointAt(t));
    const double chordLength = length(chord);
    return chordLength > 0 ? times(1 / chordLength, chord) : PlanePoint{0, 0};
  }

  /// Fits the stretch from `a` to `b` with a biarc, or failing that a line, into
  /// `trial_`; whether it stays within the tolerance.
  bool tryStretch(double a, PlanePoint from, PlanePoint startTangent, double b, PlanePoint to) {
    trialTo_ = to;
    const PlanePoint endTangent = directionAt(b, true, a);
    if (length(startTangent) > 0 && length(endTangent) > 0 &&
        buildBiarc(from, startTangent, to, endTangent, straightHeight_, &trial_) && within(a, b)) {
      return true;
    }
    trial_.assign(1, lineShape(from, to));
    return within(a, b);
  }

  /// Whether `trial_` lies within the fitting tolerance of the curve from `a` to
  /// `b`, and the curve within it of `trial_`.
  bool within(double a, double b) {
    // The curve's samples, each against the chain exactly.
    for (int i = 0; i <= kCurveSamples; ++i) {
      const double t = i == kCurveSamples ? b : a + (b - a) * i / kCurveSamples;
      const PlanePoint p = curve_.pointAt(t);
      samples_[static_cast<std::size_t>(i)] = {t, p};
      double nearest = std::numeric_limits<double>::infinity();
      for (const SegmentShape& shape : trial_) {
        nearest = std::min(nearest, distanceToSegment(p, shape));
      }
      if (!(nearest <= fitTolerance_)) return false;
    }
    // The chain's samples, each against the nearest point of the curve that
    // Newton's method finds from the nearest sample: any point of the curve
    // bounds the distance from above, so a point passed is truly within. The
    // chain runs along the curve, so the samples about the last one nearest are
    // tried first, and all of them only where those do not pass.
    std::size_t hint = 0;
    for (const SegmentShape& shape : trial_) {
      for (int j = 1; j <= kChainSamples; ++j) {
        const PlanePoint x = pointAt(shape, static_cast<double>(j) / kChainSamples);
        const std::size_t low = hint >= 2 ? hint - 2 : 0;
        const std::size_t high = std::min(hint + 4, samples_.size() - 1);
        if (!(distanceToCurve(x, low, high, &hint) <= fitTolerance_) &&
            !(distanceToCurve(x, 0, samples_.size() - 1, &hint) <= fitTolerance_)) {
          return false;
        }
      }
    }
    return true;
  }

  /// An upper bound on the distance from `x` to the curve, from the nearest of
  /// the samples `low` to `high` (its index into `*nearestSample`) and Newton's
  /// method from there, within the stretch sampled.
  double distanceToCurve(PlanePoint x, std::size_t low, std::size_t high,
                         std::size_t* nearestSample) const {
    double bestSquared = std::numeric_limits<double>::infinity();
    for (std::size_t i = low; i <= high; ++i) {
      const PlanePoint r = minus(x, samples_[i].point);
      if (dot(r, r) < bestSquared) {
        bestSquared = dot(r, r);
        *nearestSample = i;
      }
    }
    const double a = samples_.front().t, b = samples_.back().t;
    double t = samples_[*nearestSample].t;
    double nearest = std::sqrt(bestSquared);
    for (int step = 0; step < kNearestPointSteps && nearest > fitTolerance_; ++step) {
      const CurvePoint c = curve_.evaluate(t, false);
      const PlanePoint r = minus(x, c.point);
      nearest = std::min(nearest, length(r));
      const double speedSquared = dot(c.derivative, c.derivative);
      if (!(speedSquared > 0)) break;
      t = std::clamp(t + dot(r, c.derivative) / speedSquared, a, b);
      nearest = std::min(nearest, distanceBetween(x, curve_.pointAt(t)));
    }
    return nearest;
  }

  /// Appends `shape`, joined with the last one where they are one arc or line.
  void add(const SegmentShape& shape) {
    SegmentShape joined;
    if (!shapes_.empty() && joinShapes(shapes_.back(), shape, joinSlack_, &joined)) {
      shapes_.back() = joined;
    } else {
      shapes_.push_back(shape);
    }
  }

  struct Sample {
    double t = 0;
    PlanePoint point;
  };

  const Curve& curve_;
  double fitTolerance_, straightHeight_, joinSlack_, stillSpeed_;
  std::vector<SegmentShape> shapes_, best_, trial_;
  PlanePoint bestTo_, trialTo_;
  std::array<Sample, kCurveSamples + 1> samples_;
};

/// The smallest tolerance taken, relative to the curve's size: below it the
/// rounding of doubles along the curve is no longer small beside the tolerance,
/// and the stretches would shrink towards single steps of the last digit.
constexpr double kSmallestRelativeTolerance = 1e-9;

Status checkTolerance(double tolerance) {
  if (!(tolerance > 0) || !std::isfinite(tolerance)) {
    return Failure{"the tolerance must be a number above 0, found " + generalText(tolerance)};
  }
  return Status::success();
}

Status checkToleranceFits(double tolerance, double size) {
  if (tolerance < size * kSmallestRelativeTolerance) {
    return Failure{"is " + generalText(size) + " across, too large to follow within " +
                   generalText(tolerance)};
  }
  return Status::success();
}

}  // namespace

Result<std::vector<Segment>> approximateEllipse(const EllipseArc& ellipse, double tolerance,
                                                PlanePoint* start) {
  const std::string what = "the ellipse at X" + generalText(ellipse.centre.x) + " Y" +
                           generalText(ellipse.centre.y) + " ";
  if (Status s = checkTolerance(tolerance); !s) return s.failure();
  if (!isFinite(ellipse.centre) || !isFinite(ellipse.majorAxis) || !std::isfinite(ellipse.ratio) ||
      !std::isfinite(ellipse.startParameter) || !std::isfinite(ellipse.endParameter)) {
    return Failure{"an ellipse has a value that is not a finite number"};
  }
  const double major = length(ellipse.majorAxis);
  if (!(major > 0) || !std::isfinite(major)) {
    return Failure{what + "has a major axis of no length"};
  }
  if (!(ellipse.ratio > 0 && ellipse.ratio <= 1)) {
    return Failure{what + "has a ratio of minor to major axis of " + generalText(ellipse.ratio) +
                   "; it must lie above 0 and at most 1"};
  }
  if (!(major * ellipse.ratio > 0)) return Failure{what + "has a minor axis of no length"};
  if (Status s = checkToleranceFits(tolerance, 2 * major); !s) return Failure{what + s.error()};

  const double first = ellipse.startParameter;
  double sweep = ellipse.endParameter - ellipse.startParameter;
  if (sweep <= 0) sweep += 2 * kPi;
  sweep = std::min(sweep, 2 * kPi);
  const bool whole = sweep >= 2 * kPi * (1 - 1e-12);
  if (whole) sweep = 2 * kPi;
  const double last = first + sweep;

  const EllipseCurve curve(ellipse.centre, ellipse.majorAxis, ellipse.ratio);
  CurveFitter<EllipseCurve> fitter(curve, tolerance, major, major);
  // The ends of the axes part the stretches, where the curvature is greatest
  // and least: the quarters of a circle are then each one arc.
  std::vector<double> parts{first};
  for (double vertex = std::ceil(first / (kPi / 2)) * (kPi / 2); vertex < last; vertex += kPi / 2) {
    if (vertex - first > sweep * 1e-9 && last - vertex > sweep * 1e-9) parts.push_back(vertex);
  }
  parts.push_back(last);

  const PlanePoint from = curve.pointAt(first);
  PlanePoint at = from;
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    const PlanePoint to = whole && k + 2 == parts.size() ? from : curve.pointAt(parts[k + 1]);
    if (Status s = fitter.follow(parts[k], at, parts[k + 1], to); !s) {
      return Failure{what + s.error()};
    }
    at = to;
  }
  if (start != nullptr) *start = from;
  return fitter.segments();
}

Result<std::vector<Segment>> approximateSpline(const SplineCurve& spline, double tolerance,
                                               PlanePoint* start) {
  if (Status s = checkTolerance(tolerance); !s) return s.failure();
  const std::size_t count = spline.controlPoints.size();
  if (count == 0 && !spline.fitPoints.empty()) {
    return Failure{"a spline gives only the points it passes through, not its control points"};
  }
  if (spline.degree < 1 || spline.degree > kMaxSplineDegree) {
    return Failure{"a spline has degree " + std::to_string(spline.degree) +
                   "; the degree must lie from 1 to " + std::to_string(kMaxSplineDegree)};
  }
  const std::size_t degree = static_cast<std::size_t>(spline.degree);
  if (count < degree + 1) {
    return Failure{"a spline of degree " + std::to_string(degree) + " needs at least " +
                   std::to_string(degree + 1) + " control points, found " + std::to_string(count)};
  }
  if (count > kMaxSplineControlPoints) {
    return Failure{"a spline has " + std::to_string(count) + " control points, more than the " +
                   std::to_string(kMaxSplineControlPoints) + " read"};
  }
  if (spline.knots.size() != count + degree + 1) {
    return Failure{"a spline of degree " + std::to_string(degree) + " with " +
                   std::to_string(count) + " control points needs " +
                   std::to_string(count + degree + 1) + " knots, found " +
                   std::to_string(spline.knots.size())};
  }
  if (!spline.weights.empty() && spline.weights.size() != count) {
    return Failure{"a spline with " + std::to_string(count) + " control points has " +
                   std::to_string(spline.weights.size()) + " weights"};
  }
  for (std::size_t i = 0; i < spline.knots.size(); ++i) {
    if (!std::isfinite(spline.knots[i])) {
      return Failure{"knot " + std::to_string(i + 1) + " of a spline is not a finite number"};
    }
    if (i > 0 && spline.knots[i] < spline.knots[i - 1]) {
      return Failure{"knot " + std::to_string(i + 1) + " of a spline (" +
                     generalText(spline.knots[i]) + ") is below the one before it (" +
                     generalText(spline.knots[i - 1]) + ")"};
    }
  }
  PlaneBox box;
  for (std::size_t i = 0; i < count; ++i) {
    if (!isFinite(spline.controlPoints[i])) {
      return Failure{"control point " + std::to_string(i + 1) +
                     " of a spline is not a finite number"};
    }
    box.add(spline.controlPoints[i]);
  }
  for (std::size_t i = 0; i < spline.weights.size(); ++i) {
    if (!(spline.weights[i] > 0) || !std::isfinite(spline.weights[i])) {
      return Failure{"weight " + std::to_string(i + 1) + " of a spline is " +
                     generalText(spline.weights[i]) + "; weights must be numbers above 0"};
    }
  }
  const double first = spline.knots[degree], last = spline.knots[count];
  if (!(first < last)) return Failure{"the knots of a spline give it no length"};
  const double size = distanceBetween({box.minX, box.minY}, {box.maxX, box.maxY});
  if (!(size > 0) || !std::isfinite(size)) {
    return Failure{"a spline has all its control points at one place"};
  }
  if (Status s = checkToleranceFits(tolerance, size); !s) {
    return Failure{"a spline that " + s.error()};
  }

  const NurbsCurve curve(spline);
  CurveFitter<NurbsCurve> fitter(curve, tolerance, size, size / (last - first));
  // Knots repeated as often as the degree may turn a corner: the stretches part
  // there, and the curve must not come apart.
  std::vector<double> parts{first};
  for (std::size_t i = degree + 1; i < count;) {
    std::size_t repeats = 1;
    while (i + repeats < count && spline.knots[i + repeats] == spline.knots[i]) ++repeats;
    const double knot = spline.knots[i];
    if (repeats >= degree && knot > first && knot < last) {
      if (distanceBetween(curve.evaluate(knot, true).point, curve.evaluate(knot, false).point) >
          std::min(size * kJoinRelative, tolerance * kJoinShare)) {
        return Failure{"a spline comes apart at its knot " + generalText(knot)};
      }
      parts.push_back(knot);
    }
    i += repeats;
  }
  parts.push_back(last);

  const PlanePoint from = curve.evaluate(first, false).point;
  PlanePoint at = from;
  for (std::size_t k = 0; k + 1 < parts.size(); ++k) {
    const PlanePoint to = curve.evaluate(parts[k + 1], true).point;
    if (Status s = fitter.follow(parts[k], at, parts[k + 1], to); !s) {
      return Failure{"a spline from X" + generalText(from.x) + " Y" + generalText(from.y) + " " +
                     s.error()};
    }
    at = to;
  }
  if (start != nullptr) *start = from;
  return fitter.segments();
}

}  // namespace vantrel
