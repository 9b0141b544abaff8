// SPDX-License-Identifier: GPL-3.0-or-later
// The rings that clear a pocket, measured against GEOS: the tool's discs along
// every ring (GEOS's round buffer of the rings) cover the pocket less its islands
// except the material the planner reports as left, no disc reaches past a wall,
// and each ring lies no further than the stepover from the ring outside it.
// Then the links between the rings and the entries into the material.
#include "geometry/pocket_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/segment_geometry.h"
#include "support/sample_contours.h"

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>
#endif

namespace vantrel {
namespace {

using testing::chorded;
using testing::circle;
using testing::distanceToContour;
using testing::filletedPlate;
using testing::Polyline;
using testing::walked;

/// A pocket and the tool that clears it.
struct PocketCase {
  const char* name;
  Contour boundary;
  std::vector<Contour> islands;
  double radius;
  double stepover;
  /// How many places of material are left: the sharp corners and the gaps.
  int placesLeft;
};

/// A clockwise island whose arc turns straight back along the lines at its
/// ends: spikes of material the rings must go round.
Contour crescentIsland() {
  testing::ContourDrawing crescent(50, 45);
  crescent.lineTo(80, 45).arcTo(80, 15, 80, 30, false).lineTo(40, 15).lineTo(50, 45);
  return crescent.contour();
}

std::vector<PocketCase> pocketCases() {
  return {
      {"sharp rectangle, mm: a corner left in each corner",
       filletedPlate(0, 0, 100, 60, 0),
       {},
       3,
       0.4,
       4},
      {"filleted rectangle with a round island, mm",
       filletedPlate(0, 0, 100, 60, 8),
       {circle(50, 30, 10)},
       3,
       0.4,
       0},
      {"filleted rectangle, island near the wall: rings merge",
       filletedPlate(0, 0, 100, 60, 8),
       {circle(20, 20, 8)},
       3,
       0.4,
       0},
      {"L shape drawn clockwise, a tool of 2.5",
       testing::reversed(testing::lShapedPlate()),
       {},
       2.5,
       0.4,
       5},
      {"narrow neck: the neck and the corners left", testing::dumbbell(4), {}, 3, 0.4, 9},
      {"inches: filleted pocket with a clockwise island",
       filletedPlate(0, 0, 4, 2.5, 0.25),
       {testing::reversed(circle(2, 1.25, 0.5))},
       0.125,
       0.5,
       0},
      {"two islands, wide stepover",
       filletedPlate(0, 0, 100, 60, 5),
       {circle(30, 30, 9), circle(70, 30, 9)},
       3,
       0.9,
       0},
      {"round island touching two walls: no ring inside the island, the corner between apart, "
       "material left at both touches",
       filletedPlate(0, 0, 100, 60, 0),
       {circle(20, 20, 20)},
       3,
       0.4,
       6},
      {"an island with two spikes", filletedPlate(0, 0, 100, 60, 8), {crescentIsland()}, 3, 0.4, 0},
      {"sharp square, the widest stepover", filletedPlate(0, 0, 41, 41, 0), {}, 3, 0.95, 4},
  };
}

double wallDistance(PlanePoint p, const PocketCase& c) {
  double d = distanceToContour(p, c.boundary);
  for (const Contour& island : c.islands) d = std::min(d, distanceToContour(p, island));
  return d;
}

TEST(PocketPathTest, RingsKeepTheToolRadiusFromEveryWallAndRunInsideOut) {
  for (const PocketCase& c : pocketCases()) {
    SCOPED_TRACE(c.name);
    const PocketPath pocket = pocketPath(c.boundary, c.islands, {c.radius, c.stepover});
    ASSERT_FALSE(pocket.rings.empty());
    const double size = testing::sizeOf(chorded(c.boundary, 1e-3));
    for (std::size_t k = 0; k < pocket.rings.size(); ++k) {
      const PocketRing& ring = pocket.rings[k];
      EXPECT_TRUE(ring.path.isClosed());
      // Inside out: no ring further from the walls that lies just inside this
      // one (as near to it as their distances from the walls differ) is cut
      // after it.
      for (std::size_t later = k + 1; later < pocket.rings.size(); ++later) {
        const PocketRing& inner = pocket.rings[later];
        if (inner.wallDistance <= ring.wallDistance) continue;
        double apart = INFINITY;
        for (const PlanePoint& p : walked(inner.path, 1e-9 * size, size / 400)) {
          apart = std::min(apart, distanceToContour(p, ring.path));
        }
        EXPECT_GT(apart, inner.wallDistance - ring.wallDistance + 1e-6 * size)
            << "ring " << later << " is cut after ring " << k << " round it";
      }
      double nearest = INFINITY;
      for (const PlanePoint& p : walked(ring.path, 1e-9 * size, size / 400)) {
        nearest = std::min(nearest, wallDistance(p, c));
      }
      EXPECT_GE(nearest, ring.wallDistance - 1e-6 * size) << "ring " << k;
    }
    EXPECT_EQ(pocket.rings.back().wallDistance, c.radius) << "the last rings finish the walls";
  }
}

TEST(PocketPathTest, ArcsOfTheWallsStayArcsInTheRings) {
  const PocketPath pocket =
      pocketPath(filletedPlate(0, 0, 100, 60, 8), {circle(50, 30, 10)}, {3, 0.4});
  int arcs = 0;
  for (const PocketRing& ring : pocket.rings) {
    for (const Segment& s : ring.path.segments) arcs += s.kind == SegmentKind::Arc ? 1 : 0;
  }
  // Each ring round the island is a circle, each ring inside the fillets has
  // four corner arcs.
  EXPECT_GE(arcs, 4 * static_cast<int>(pocket.rings.size()) / 2);
}

TEST(PocketPathTest, AnAllowanceKeepsEveryRingButTheLastFurtherFromTheWalls) {
  const PocketPath pocket = pocketPath(filletedPlate(0, 0, 100, 60, 0), {}, {3, 0.4, 0.5});
  ASSERT_GE(pocket.rings.size(), 3U);
  for (std::size_t k = 0; k + 1 < pocket.rings.size(); ++k) {
    EXPECT_GE(pocket.rings[k].wallDistance, 3.5 - 1e-12) << "ring " << k;
  }
  EXPECT_EQ(pocket.rings.back().wallDistance, 3);
  EXPECT_EQ(pocket.rings[pocket.rings.size() - 2].wallDistance, 3.5);
}

TEST(PocketPathTest, APocketNarrowerThanTheToolHasNoRings) {
  struct Case {
    const char* name;
    Contour boundary;
    double radius;
  };
  const Case cases[] = {
      {"square narrower than the tool", filletedPlate(0, 0, 5, 5, 0), 3},
      {"circle smaller than the tool", circle(0, 0, 2.9), 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PocketPath pocket = pocketPath(c.boundary, {}, {c.radius, 0.4});
    EXPECT_TRUE(pocket.tooNarrow);
    EXPECT_TRUE(pocket.rings.empty());
  }
}

// A pocket of one region links every ring by a feed; the second half of a
// dumbbell whose neck the tool cannot pass is reached over a retract.
TEST(PocketPathTest, RingsLinkByFeedInsideARegionAndByRetractBetweenRegions) {
  struct Case {
    const char* name;
    Contour boundary;
    std::vector<Contour> islands;
    int retracts;  ///< counting the first ring's entry
  };
  const Case cases[] = {
      {"rectangle", filletedPlate(0, 0, 100, 60, 0), {}, 1},
      // Either side of the island has a middle of its own: the tool clears one
      // side out to where the rings join round the island, then crosses.
      {"filleted rectangle round an island",
       filletedPlate(0, 0, 100, 60, 8),
       {circle(50, 30, 10)},
       2},
      {"dumbbell with a neck narrower than the tool", testing::dumbbell(4), {}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PocketPath pocket = pocketPath(c.boundary, c.islands, {3, 0.4});
    ASSERT_FALSE(pocket.rings.empty());
    EXPECT_EQ(pocket.rings.front().link, PocketLink::Retract);
    int retracts = 0;
    for (std::size_t k = 0; k < pocket.rings.size(); ++k) {
      const PocketRing& ring = pocket.rings[k];
      if (ring.link == PocketLink::Retract) {
        ++retracts;
        continue;
      }
      // A feed starts where the ring before ended and keeps the tool off the walls.
      const PlanePoint from = pocket.rings[k - 1].path.start;
      const PlanePoint to = ring.path.start;
      for (int s = 0; s <= 100; ++s) {
        const double t = s / 100.0;
        const PlanePoint p{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
        double d = distanceToContour(p, c.boundary);
        for (const Contour& island : c.islands) d = std::min(d, distanceToContour(p, island));
        ASSERT_GE(d, 3 - 1e-9) << "feed into ring " << k;
      }
    }
    EXPECT_EQ(retracts, c.retracts);
  }
}

/// A slot 7.2 wide from x = 0 with a round end of radius 5.2 about 66, 0,
/// drawn from the slot's closed end.
Contour keyhole() {
  const double join = 66 - std::sqrt(5.2 * 5.2 - 3.6 * 3.6);
  return testing::ContourDrawing(0, -3.6)
      .lineTo(join, -3.6)
      .arcTo(join, 3.6, 66, 0, false)
      .lineTo(0, 3.6)
      .lineTo(0, -3.6)
      .contour();
}

TEST(PocketPathTest, EntryIsAHelixWhereItFitsElseARampElseAPlunge) {
  struct Case {
    const char* name;
    Contour boundary;
    PocketEntryKind kind;
  };
  const Case cases[] = {
      {"wide pocket: a helix", filletedPlate(0, 0, 100, 60, 0), PocketEntryKind::Helix},
      {"slot a little wider than the tool: a ramp", filletedPlate(0, 0, 100, 6.4, 0),
       PocketEntryKind::Ramp},
      {"square a little wider than the tool: a plunge", filletedPlate(0, 0, 6.4, 6.4, 0),
       PocketEntryKind::Plunge},
      {"keyhole: its one ring starts in the slot, too narrow for a helix, and is started "
       "again beside the round end, where one fits",
       keyhole(), PocketEntryKind::Helix},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PocketPath pocket = pocketPath(c.boundary, {}, {3, 0.4});
    ASSERT_FALSE(pocket.rings.empty());
    const PocketEntry& entry = pocket.rings.front().entry;
    EXPECT_EQ(entry.kind, c.kind);
    if (entry.kind != PocketEntryKind::Helix) continue;
    // The helix's circle passes through the ring's start and the tool on it
    // stays off the walls.
    EXPECT_NEAR(distanceBetween(entry.centre, pocket.rings.front().path.start), entry.radius, 1e-9);
    EXPECT_GE(distanceToContour(entry.centre, c.boundary), entry.radius + 3 - 1e-9);
  }
}

#ifdef VANTREL_HAVE_GEOS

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
  /// The area inside `ring` less the areas inside `holes`.
  GEOSGeometry* area(const Polyline& ring, const std::vector<Polyline>& holes) const {
    std::vector<GEOSGeometry*> inner;
    for (const Polyline& h : holes)
      inner.push_back(GEOSGeom_createLinearRing_r(context_, sequence(h)));
    GEOSGeometry* polygon =
        GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, sequence(ring)),
                                 inner.data(), static_cast<unsigned>(inner.size()));
    // The rings may run either way round; a zero buffer normalises them.
    GEOSGeometry* valid = GEOSBuffer_r(context_, polygon, 0, 8);
    GEOSGeom_destroy_r(context_, polygon);
    return valid;
  }
  /// The union of the round discs of `radius` about every point of the lines.
  GEOSGeometry* swept(const std::vector<Polyline>& lines, double radius) const {
    std::vector<GEOSGeometry*> parts;
    for (const Polyline& p : lines) {
      GEOSGeometry* l = line(p);
      parts.push_back(GEOSBuffer_r(context_, l, radius, kQuadrantSegments));
      GEOSGeom_destroy_r(context_, l);
    }
    GEOSGeometry* all = GEOSGeom_createCollection_r(context_, GEOS_GEOMETRYCOLLECTION, parts.data(),
                                                    static_cast<unsigned>(parts.size()));
    GEOSGeometry* united = GEOSUnaryUnion_r(context_, all);
    GEOSGeom_destroy_r(context_, all);
    return united;
  }
  GEOSGeometry* difference(const GEOSGeometry* a, const GEOSGeometry* b) const {
    return GEOSDifference_r(context_, a, b);
  }
  double areaOf(const GEOSGeometry* g) const {
    double a = 0;
    GEOSArea_r(context_, g, &a);
    return a;
  }
  double distance(const GEOSGeometry* g, PlanePoint p) const {
    GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context_, p.x, p.y);
    double d = 0;
    GEOSDistance_r(context_, g, point, &d);
    GEOSGeom_destroy_r(context_, point);
    return d;
  }
  /// The largest distance from any point of `from` to the nearest of the lines `to`.
  double farthest(const Polyline& from, const std::vector<Polyline>& to) const {
    std::vector<GEOSGeometry*> parts;
    for (const Polyline& p : to) parts.push_back(line(p));
    GEOSGeometry* target = GEOSGeom_createCollection_r(context_, GEOS_MULTILINESTRING, parts.data(),
                                                       static_cast<unsigned>(parts.size()));
    const GEOSPreparedGeometry* prepared = GEOSPrepare_r(context_, target);
    double worst = 0;
    for (const PlanePoint& p : from) {
      GEOSGeometry* point = GEOSGeom_createPointFromXY_r(context_, p.x, p.y);
      double d = 0;
      GEOSPreparedDistance_r(context_, prepared, point, &d);
      worst = std::max(worst, d);
      GEOSGeom_destroy_r(context_, point);
    }
    GEOSPreparedGeom_destroy_r(context_, prepared);
    GEOSGeom_destroy_r(context_, target);
    return worst;
  }
  void destroy(GEOSGeometry* g) const { GEOSGeom_destroy_r(context_, g); }

  /// Chords of GEOS's round discs: a quarter turn in this many.
  static constexpr int kQuadrantSegments = 512;

 private:
  GEOSCoordSequence* sequence(const Polyline& points) const {
    GEOSCoordSequence* s = GEOSCoordSeq_create_r(context_, static_cast<unsigned>(points.size()), 2);
    for (unsigned i = 0; i < points.size(); ++i) {
      GEOSCoordSeq_setXY_r(context_, s, i, points[i].x, points[i].y);
    }
    return s;
  }

  GEOSContextHandle_t context_;
};

TEST(PocketPathGeosTest, ToolDiscsCoverThePocketLessTheMaterialReportedLeft) {
  const Geos geos;
  for (const PocketCase& c : pocketCases()) {
    SCOPED_TRACE(c.name);
    const PocketPath pocket = pocketPath(c.boundary, c.islands, {c.radius, c.stepover});
    ASSERT_FALSE(pocket.rings.empty());
    const double size = testing::sizeOf(chorded(c.boundary, 1e-3));
    const double sagitta = 1e-9 * size;
    std::vector<Polyline> holes;
    for (const Contour& island : c.islands) holes.push_back(chorded(island, sagitta));
    GEOSGeometry* region = geos.area(chorded(c.boundary, sagitta), holes);
    // Each segment of each ring on its own: GEOS's buffer of a small closed
    // line can leave out part of the loop's inside.
    std::vector<Polyline> rings;
    for (const PocketRing& ring : pocket.rings) {
      PlanePoint from = ring.path.start;
      for (const Segment& segment : ring.path.segments) {
        rings.push_back(walked(Contour{from, {segment}}, sagitta, size));
        from = segment.to;
      }
    }
    GEOSGeometry* cleared = geos.swept(rings, c.radius);
    GEOSGeometry* left = geos.difference(region, cleared);
    GEOSGeometry* beyond = geos.difference(cleared, region);

    // GEOS's discs are polygons 1.2e-6 of the radius inside the circle.
    const double discChord =
        c.radius * (1 - std::cos(std::numbers::pi / (4 * Geos::kQuadrantSegments)));
    const double pocketArea = geos.areaOf(region);
    const double tolerance = 1e-6 * pocketArea;
    EXPECT_NEAR(geos.areaOf(left), pocket.areaLeft, tolerance);
    // What the discs reach past the walls is the chords of their own rims.
    EXPECT_LT(geos.areaOf(beyond), 1e-6 * size * size);

    EXPECT_EQ(static_cast<int>(pocket.materialLeft.size()), c.placesLeft);
    double sum = 0;
    for (const PocketMaterialLeft& m : pocket.materialLeft) {
      sum += m.area;
      EXPECT_GT(m.area, 0);
      EXPECT_LT(geos.distance(left, m.place), 1e-6 * size + discChord)
          << "material left at " << m.place.x << ", " << m.place.y;
    }
    EXPECT_NEAR(sum, pocket.areaLeft, 1e-9 * pocketArea);
    geos.destroy(beyond);
    geos.destroy(left);
    geos.destroy(cleared);
    geos.destroy(region);
  }
}

TEST(PocketPathGeosTest, NeighbouringRingsLieNoFurtherApartThanTheStepover) {
  const Geos geos;
  for (const PocketCase& c : pocketCases()) {
    SCOPED_TRACE(c.name);
    const PocketPath pocket = pocketPath(c.boundary, c.islands, {c.radius, c.stepover});
    const double size = testing::sizeOf(chorded(c.boundary, 1e-3));
    const double step = 2 * c.radius * c.stepover;
    for (const PocketRing& ring : pocket.rings) {
      // The rings at the next distance from the walls below this one.
      double below = -1;
      for (const PocketRing& other : pocket.rings) {
        if (other.wallDistance < ring.wallDistance) below = std::max(below, other.wallDistance);
      }
      if (below < 0) continue;
      EXPECT_LE(ring.wallDistance - below, step + 1e-12 * size);
      std::vector<Polyline> outer;
      for (const PocketRing& other : pocket.rings) {
        if (other.wallDistance == below) outer.push_back(walked(other.path, 1e-9 * size, size));
      }
      EXPECT_LT(geos.farthest(walked(ring.path, 1e-9 * size, size / 400), outer),
                ring.wallDistance - below + 1e-6 * size)
          << "ring at " << ring.wallDistance;
    }
  }
}

#else

TEST(PocketPathGeosTest, ToolDiscsCoverThePocketLessTheMaterialReportedLeft) {
  GTEST_SKIP() << "GEOS (package libgeos-dev) is not installed";
}

TEST(PocketPathGeosTest, NeighbouringRingsLieNoFurtherApartThanTheStepover) {
  GTEST_SKIP() << "GEOS (package libgeos-dev) is not installed";
}

#endif

}  // namespace
}  // namespace vantrel
