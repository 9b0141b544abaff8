// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

#include "job/contour.h"

namespace vantrel {

// The geometric rules of lines and circular arcs, one function each: lengths,
// points along a segment, distances, crossings, bounding boxes and a grid of
// them, the area a closed contour encloses and how it winds round a point. A
// segment is first given its shape (its start, and for an arc its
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

/// An axis-aligned box, drawing units. A default box is empty: it holds and
/// overlaps nothing, and the first point added to it becomes the whole box.
struct PlaneBox {
  double minX = std::numeric_limits<double>::infinity();
  double minY = std::numeric_limits<double>::infinity();
  double maxX = -std::numeric_limits<double>::infinity();
  double maxY = -std::numeric_limits<double>::infinity();

  bool isEmpty() const { return !(minX <= maxX); }
  /// Grows the box to hold `p`.
  void add(PlanePoint p) {
    minX = std::min(minX, p.x);
    minY = std::min(minY, p.y);
    maxX = std::max(maxX, p.x);
    maxY = std::max(maxY, p.y);
  }
  /// Grows the box to hold `o`.
  void add(const PlaneBox& o) {
    minX = std::min(minX, o.minX);
    minY = std::min(minY, o.minY);
    maxX = std::max(maxX, o.maxX);
    maxY = std::max(maxY, o.maxY);
  }
  /// The box grown by `margin` on every side.
  PlaneBox grown(double margin) const {
    return {minX - margin, minY - margin, maxX + margin, maxY + margin};
  }
  bool holds(PlanePoint p) const {
    return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY;
  }
  bool overlaps(const PlaneBox& o) const {
    return minX <= o.maxX && o.minX <= maxX && minY <= o.maxY && o.minY <= maxY;
  }
};

/// A uniform grid over boxes, for finding the boxes near a box in about constant
/// time: the crossings of a long contour or offset and the distances to it stay
/// near linear in its segments rather than quadratic. Empty boxes are never
/// found.
class BoxGrid {
 public:
  explicit BoxGrid(const std::vector<PlaneBox>& boxes);

  /// Calls `visit(k)` once for every box k that overlaps `box`.
  template <class Visit>
  void forEachNear(const PlaneBox& box, Visit&& visit) {
    if (bounds_.isEmpty() || !box.overlaps(bounds_)) return;
    ++round_;
    const auto [c0, c1, r0, r1] = cellRange(box);
    for (int row = r0; row <= r1; ++row) {
      for (int column = c0; column <= c1; ++column) {
        const std::size_t cell = static_cast<std::size_t>(row) * columns_ + column;
        for (int k = cellStart_[cell]; k < cellStart_[cell + 1]; ++k) {
          const int item = items_[static_cast<std::size_t>(k)];
          if (seen_[static_cast<std::size_t>(item)] == round_) continue;
          seen_[static_cast<std::size_t>(item)] = round_;
          if (boxes_[static_cast<std::size_t>(item)].overlaps(box)) visit(item);
        }
      }
    }
  }

 private:
  struct CellRange {
    int c0, c1, r0, r1;
  };
  CellRange cellRange(const PlaneBox& b) const;
  template <class Each>
  void forEachCell(Each&& each) const;

  std::vector<PlaneBox> boxes_;
  PlaneBox bounds_;
  double cell_ = 1, cellX_ = 1, cellY_ = 1;
  int columns_ = 1, rows_ = 1;
  std::vector<int> cellStart_, items_;
  std::vector<int> seen_;
  int round_ = 0;
};

/// Where two segments cross or touch: the point and its parameter on each.
struct SegmentCrossing {
  PlanePoint point;
  double onFirst = 0, onSecond = 0;
};

double distanceBetween(PlanePoint a, PlanePoint b);

/// An angle (radians) brought into [0, 2 pi).
double fullTurnAngle(double angle);

/// The signed sweep of an arc segment from `from`, radians, positive
/// counter-clockwise; an arc that ends where it starts is a full turn.
double arcSweep(PlanePoint from, const Segment& segment);

/// The shape of `segment` starting at `from`.
SegmentShape shapeOf(PlanePoint from, const Segment& segment);

/// The shapes of a contour's segments in order, each starting where the one
/// before ends. An arc that starts at its centre has no circle and is taken as
/// its chord.
std::vector<SegmentShape> shapesOf(const Contour& contour);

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

/// Whether the arc's sweep holds the direction `angle` (radians) from its centre.
bool arcHolds(const SegmentShape& arc, double angle);

/// The point of the arc's circle in the direction `angle` (radians) from its
/// centre, whether or not its sweep holds it.
PlanePoint pointOnCircle(const SegmentShape& arc, double angle);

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

/// The contour run the other way: from its end back to its start, every arc
/// about the same centre turning the other way. A closed contour keeps its start.
Contour reversedContour(const Contour& contour);

/// One piece of a chain being joined: where it starts and ends, and the part
/// of the drawing each end belongs to.
struct ChainPiece {
  PlanePoint start, end;
  int startGroup = 0, endGroup = 0;
};

/// For each piece, the piece that follows it, or -1: of the pieces no piece
/// follows yet whose start lies within `reach` of its end, one whose start is
/// of the group its end is of if there is one (where pieces meet at a touch,
/// the one of the same loop goes on), else the nearest. Each piece follows at
/// most one.
std::vector<std::ptrdiff_t> followingPieces(const std::vector<ChainPiece>& pieces, double reach);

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

/// What the segment adds to the winding round `point`: +1 or -1 for each time
/// it passes the ray from the point towards +X going up or down, arcs taken
/// exactly. A segment passes where one end lies above the ray's line and the
/// other on or below it, so a ray through the corner of two segments counts it
/// once.
int windingCrossings(const SegmentShape& shape, PlanePoint point);

/// How many times the segments, in order and closed by a straight line from the
/// last one's end to the first one's start, wind round `point`
/// counter-clockwise (negative for clockwise); 0 when the point lies outside.
int windingNumber(const std::vector<SegmentShape>& shapes, PlanePoint point);

/// How many times the contour winds round `point` counter-clockwise (negative
/// for clockwise), with arcs taken exactly; 0 when the point lies outside. An
/// open contour is taken as closed by a straight line. For a point on the
/// contour itself the answer is either of the two sides' numbers.
int windingNumber(const Contour& contour, PlanePoint point);

}  // namespace vantrel
