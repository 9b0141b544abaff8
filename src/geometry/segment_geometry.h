// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "job/contour.h"

namespace vantrel {

// The geometric rules of lines and circular arcs, one function each: lengths,
// points along a segment, distances, crossings, the area a closed contour
// encloses. A segment is first given its shape (its start, and for an arc its
// radius and sweep) once, so that no rule works them out again.

/// A segment with everything about its shape worked out: for an arc its radius
/// (from the centre to the start), the direction of its start from the centre and
/// its signed sweep. A point along it is named by a parameter from 0 at `from` to
/// 1 at `to`, proportional to the length travelled.
struct SegmentShape {
  SegmentKind kind = SegmentKind::Line;
  PlanePoint from, to;
  PlanePoint centre;      ///< an arc's centre; unused on a line
  double radius = 0;      ///< an arc's radius; unused on a line
  double startAngle = 0;  ///< radians, the direction of `from` seen from the centre
  double sweep = 0;       ///< radians, positive counter-clockwise, at most 2 pi either way

  bool isArc() const { return kind == SegmentKind::Arc; }
};

/// An axis-aligned box, drawing units.
struct PlaneBox {
  double minX = 0, minY = 0, maxX = 0, maxY = 0;

  /// The box grown by `margin` on every side.
  PlaneBox grown(double margin) const {
    return {minX - margin, minY - margin, maxX + margin, maxY + margin};
  }
  bool overlaps(const PlaneBox& o) const {
    return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
  }
};

/// Where two segments cross or touch: the point and its parameter on each.
struct SegmentCrossing {
  PlanePoint point;
  double onFirst = 0, onSecond = 0;
};

double distanceBetween(PlanePoint a, PlanePoint b);

/// The signed sweep of an arc segment from `from`, radians, positive
/// counter-clockwise; an arc that ends where it starts is a full turn.
double arcSweep(PlanePoint from, const Segment& segment);

/// The shape of `segment` starting at `from`.
SegmentShape shapeOf(PlanePoint from, const Segment& segment);

/// The segment of the contour model that `shape` is (its start is `shape.from`).
Segment segmentOf(const SegmentShape& shape);

/// An arc about `centre` of `radius` from the direction `startAngle` through
/// `sweep` radians, with its end points worked out on the circle.
SegmentShape arcShape(PlanePoint centre, double radius, double startAngle, double sweep);

/// A straight line from `from` to `to`.
SegmentShape lineShape(PlanePoint from, PlanePoint to);

/// The length travelled along the segment.
double segmentLength(const SegmentShape& shape);

/// The point at parameter `t` (0 at the start, 1 at the end).
PlanePoint pointAt(const SegmentShape& shape, double t);

/// The unit direction of travel at parameter `t`; for a line of no length, (1, 0).
PlanePoint directionAt(const SegmentShape& shape, double t);

/// The parameter of the segment's point nearest to `p` (for an arc, the nearer
/// end when `p` lies outside its sweep).
double parameterOf(const SegmentShape& shape, PlanePoint p);

/// The part of `shape` from parameter `t0` to `t1`, starting exactly at `from`
/// and ending exactly at `to` (points already known on it, such as crossings).
SegmentShape partOf(const SegmentShape& shape, double t0, double t1, PlanePoint from,
                    PlanePoint to);

/// The distance from `p` to the nearest point of the segment.
double distanceToSegment(PlanePoint p, const SegmentShape& shape);

/// The smallest distance between any point of `a` and any point of `b`; 0 when
/// they cross or touch.
double distanceBetweenSegments(const SegmentShape& a, const SegmentShape& b);

/// The smallest box holding the whole segment (an arc's extreme points included).
PlaneBox boundingBox(const SegmentShape& shape);

/// Where two segments cross or touch, each point at most `tolerance` (drawing
/// units) beyond either segment's ends counted as on it and moved onto its end.
/// Segments that overlap along a stretch give the ends of the stretch.
std::vector<SegmentCrossing> segmentCrossings(const SegmentShape& a, const SegmentShape& b,
                                              double tolerance);

/// The area a closed contour encloses, positive when it runs counter-clockwise
/// (arcs included exactly). For an open contour, the area closed by a straight
/// line from its end back to its start.
double signedArea(const Contour& contour);

/// Whether a closed contour runs counter-clockwise round the area it encloses.
bool isCounterClockwise(const Contour& contour);

}  // namespace vantrel
