// SPDX-License-Identifier: GPL-3.0-or-later
// The exact offsets of contours of lines and arcs measured against an
// independent geometry library: GEOS's buffer of the area a closed contour
// encloses (round joins, fine arcs) has for its boundary the curve a round tool's
// centre may follow outside or inside it, with what comes closer than the tool
// to the contour already gone; for an open contour, its round-joined offset
// curve. Both directions are measured: every point of our tool paths lies on
// GEOS's curve, and every point of GEOS's curve on our tool paths.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/contour_offset.h"
#include "geometry/part_plan.h"
#include "geometry/segment_geometry.h"
#include "support/sample_contours.h"

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>
#endif

namespace vantrel {
namespace {

#ifdef VANTREL_HAVE_GEOS

using testing::chorded;
using testing::distanceToContour;
using testing::Polyline;
using testing::sizeOf;
using testing::walked;

/// A GEOS context for one test, closed with it.
class Geos {
 public:
  Geos() : context_(GEOS_init_r()) {}
  ~Geos() { GEOS_finish_r(context_); }
  Geos(const Geos&) = delete;
  Geos& operator=(const Geos&) = delete;

  GEOSGeometry* line(const Polyline& points) const {
    return GEOSGeom_createLineString_r(context_, sequence(points));
  }
  GEOSGeometry* lines(const std::vector<Polyline>& polylines) const {
    std::vector<GEOSGeometry*> parts;
    for (const Polyline& p : polylines) parts.push_back(line(p));
    return GEOSGeom_createCollection_r(context_, GEOS_MULTILINESTRING, parts.data(),
                                       static_cast<unsigned>(parts.size()));
  }
  GEOSGeometry* area(const Polyline& ring) const {
    return GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, sequence(ring)),
                                    nullptr, 0);
  }
  /// The area grown (a positive width) or shrunk with round joins.
  GEOSGeometry* buffer(const GEOSGeometry* area, double width) const {
    GEOSBufferParams* params = GEOSBufferParams_create_r(context_);
    GEOSBufferParams_setQuadrantSegments_r(context_, params, kQuadrantSegments);
    GEOSBufferParams_setJoinStyle_r(context_, params, GEOSBUF_JOIN_ROUND);
    GEOSGeometry* grown = GEOSBufferWithParams_r(context_, area, params, width);
    GEOSBufferParams_destroy_r(context_, params);
    return grown;
  }
  /// The offset curve of a line with round joins, on its left for a positive width.
  GEOSGeometry* offsetCurve(const GEOSGeometry* path, double width) const {
    return GEOSOffsetCurve_r(context_, path, width, kQuadrantSegments, GEOSBUF_JOIN_ROUND, 5.0);
  }
  /// Every ring of the areas in `g`, or every line of `g`.
  std::vector<Polyline> curves(const GEOSGeometry* g) const {
    std::vector<Polyline> out;
    const int type = GEOSGeomTypeId_r(context_, g);
    if (type == GEOS_MULTIPOLYGON || type == GEOS_MULTILINESTRING ||
        type == GEOS_GEOMETRYCOLLECTION) {
      for (int k = 0; k < GEOSGetNumGeometries_r(context_, g); ++k) {
        for (Polyline& p : curves(GEOSGetGeometryN_r(context_, g, k))) out.push_back(p);
      }
    } else if (type == GEOS_POLYGON) {
      if (GEOSisEmpty_r(context_, g) != 0) return out;
      out.push_back(points(GEOSGetExteriorRing_r(context_, g)));
      for (int k = 0; k < GEOSGetNumInteriorRings_r(context_, g); ++k) {
        out.push_back(points(GEOSGetInteriorRingN_r(context_, g, k)));
      }
    } else if (type == GEOS_LINESTRING && GEOSisEmpty_r(context_, g) == 0) {
      out.push_back(points(g));
    }
    return out;
  }
  /// The largest distance from any of `from` to the curves `to`.
  double farthest(const std::vector<Polyline>& from, const std::vector<Polyline>& to) const {
    GEOSGeometry* target = lines(to);
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context_, target);
    double worst = 0;
    for (const Polyline& polyline : from) {
      for (const PlanePoint& p : polyline) {
        GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context_, p.x, p.y);
        double d = 0;
        GEOSPreparedDistance_r(context_, prepared, point, &d);
        worst = std::max(worst, d);
        GEOSGeom_destroy_r(context_, point);
      }
    }
    GEOSPreparedGeom_destroy_r(context_, prepared);
    GEOSGeom_destroy_r(context_, target);
    return worst;
  }
  void destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(context_, g); }

  /// Chords of GEOS's round joins: a quarter turn in this many.
  static constexpr int kQuadrantSegments = 256;

 private:
  GEOSCoordSequence* sequence(const Polyline& points) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(context_, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) {
      GEOSCoordSeq_setXY_r(context_, s, i, points[i].x, points[i].y);
    }
    return s;
  }
  Polyline points(const GEOSGeometry* line) const {
    const GEOSCoordSequence* s = GEOSGeom_getCoordSeq_r(context_, line);
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(context_, s, &size);
    Polyline out(size);
    for (unsigned i = 0; i < size; ++i) GEOSCoordSeq_getXY_r(context_, s, i, &out[i].x, &out[i].y);
    return out;
  }

  GEOSContextHandle_t context_;
};

/// Measures the tool paths of a round tool of `radius` beside `contour` (on its
/// left, seen along its travel, when `toolOnLeft`) against GEOS's offset both
/// ways, within 1e-6 of `drawingSize` (the size of the contour, or of the whole
/// part it belongs to), and checks that no point of them comes closer than the
/// tool radius to the contour.
void expectOnGeosOffset(const Geos& geos, const Contour& contour, double radius, bool toolOnLeft,
                        const std::vector<Contour>& toolPaths, double drawingSize) {
  const double size = sizeOf(chorded(contour, 1e-3));
  // The contour goes to GEOS in chords 1e-6 of its size off its arcs (GEOS
  // thins out finer chords on the side it shrinks, and strays further); GEOS
  // rounds its joins in chords some 5e-6 of the radius off them.
  const double contourChord = 1e-6 * size;
  const double joinChord =
      radius * (1 - std::cos(std::numbers::pi / (4 * Geos::kQuadrantSegments)));
  const double tolerance = 1e-6 * drawingSize + contourChord + joinChord;

  std::vector<Polyline> ours;
  for (const Contour& path : toolPaths) {
    ours.push_back(walked(path, 1e-9 * size, size / 400));
    EXPECT_EQ(path.isClosed(), contour.isClosed());
  }

  const Polyline drawn = chorded(contour, contourChord);
  GEOSGeometry* shape = contour.isClosed() ? geos.area(drawn) : geos.line(drawn);
  const bool outside = contour.isClosed() && isCounterClockwise(contour) != toolOnLeft;
  GEOSGeometry* offsetByGeos = contour.isClosed()
                                   ? geos.buffer(shape, outside ? radius : -radius)
                                   : geos.offsetCurve(shape, toolOnLeft ? radius : -radius);
  ASSERT_NE(offsetByGeos, nullptr);
  const std::vector<Polyline> theirs = geos.curves(offsetByGeos);
  // GEOS's rings in steps fine enough for the measure to see between its vertices.
  std::vector<Polyline> theirsWalked;
  for (const Polyline& ring : theirs) {
    Contour asLines{ring.front(), {}};
    for (std::size_t k = 1; k < ring.size(); ++k) {
      asLines.segments.push_back({SegmentKind::Line, ring[k], {}, false});
    }
    theirsWalked.push_back(walked(asLines, 1, size / 400));
  }

  EXPECT_EQ(ours.size(), theirs.size());
  if (!ours.empty() && !theirs.empty()) {
    EXPECT_LT(geos.farthest(ours, theirs), tolerance);
    EXPECT_LT(geos.farthest(theirsWalked, ours), tolerance);
  }
  for (const Polyline& path : ours) {
    double nearest = INFINITY;
    for (const PlanePoint& p : path) nearest = std::min(nearest, distanceToContour(p, contour));
    EXPECT_GE(nearest, radius - 1e-9);
  }
  geos.destroy(offsetByGeos);
  geos.destroy(shape);
}

TEST(ContourOffsetGeosTest, ToolPathsLieOnGeossRoundBufferBothWaysAndClearTheContour) {
  const Geos geos;
  for (const testing::ContourCut& c : testing::sampleContourCuts()) {
    SCOPED_TRACE(c.name);
    const ContourOffset offset =
        offsetContour(c.contour, c.radius, c.toolOnLeft ? CutSide::Left : CutSide::Right);
    expectOnGeosOffset(geos, c.contour, c.radius, c.toolOnLeft, offset.toolPaths,
                       sizeOf(chorded(c.contour, 1e-3)));
  }
}

// The plan of a plate with four holes and a slot: the holes and the slot cut
// first, inside, the plate last, outside, each tool path on GEOS's buffer.
TEST(ContourOffsetGeosTest, PlateWithHolesAndSlotIsPlannedOnGeossBufferOfEachContour) {
  const Geos geos;
  const std::vector<Contour> part = testing::plateWithHolesAndSlot();
  const double drawingSize = sizeOf(chorded(part[0], 1e-3));
  for (const double radius : {1.0, 3.0}) {
    SCOPED_TRACE(radius);
    const PartPlan plan = planPart(part, {}, radius);
    ASSERT_EQ(plan.contours.size(), part.size());
    EXPECT_EQ(plan.contours.back().source, 0U) << "the plate is cut last";
    for (const PlannedContour& planned : plan.contours) {
      SCOPED_TRACE(planned.source);
      ASSERT_NE(planned.side, CutSide::On);
      // Cut inside a hole and outside the plate, as GEOS shrinks and grows them.
      const bool inside = planned.source != 0;
      EXPECT_EQ(planned.cut, inside ? ContourCut::Inside : ContourCut::Outside);
      const bool toolOnLeft = planned.side == CutSide::Left;
      EXPECT_EQ(isCounterClockwise(planned.contour) == toolOnLeft, inside);
      expectOnGeosOffset(geos, planned.contour, radius, toolOnLeft, planned.toolPaths, drawingSize);
    }
  }
}

#else

TEST(ContourOffsetGeosTest, ToolPathsLieOnGeossRoundBufferBothWaysAndClearTheContour) {
  GTEST_SKIP() << "GEOS (package libgeos-dev) is not installed";
}

TEST(ContourOffsetGeosTest, PlateWithHolesAndSlotIsPlannedOnGeossBufferOfEachContour) {
  GTEST_SKIP() << "GEOS (package libgeos-dev) is not installed";
}

#endif

}  // namespace
}  // namespace vantrel
