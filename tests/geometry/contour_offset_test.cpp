// SPDX-License-Identifier: GPL-3.0-or-later
// The exact offsets of contours of lines and arcs: what every tool path is
// (closed where its contour is, running the same way, its arcs true arcs that a
// controller reads as drawn), and the places the tool does not reach.
#include "geometry/contour_offset.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "geometry/segment_geometry.h"
#include "support/sample_contours.h"

namespace vantrel {
namespace {

using testing::ContourDrawing;

constexpr double kPi = std::numbers::pi;

double radiusAt(PlanePoint p, const Segment& arc) {
  return std::hypot(p.x - arc.centre.x, p.y - arc.centre.y);
}

/// Whether the point rounds to the same four decimals as `q`, as the program writes it.
bool sameDigits(PlanePoint p, PlanePoint q) {
  return std::round(p.x * 1e4) == std::round(q.x * 1e4) &&
         std::round(p.y * 1e4) == std::round(q.y * 1e4);
}

/// Checks every arc of `path` as a controller would read it: its end as far from
/// its centre as its start, a radius of at least 0.0005, ends apart in the
/// program's digits and a bulge of at least 0.00005 off its chord.
void expectMachinableArcs(const Contour& path, double size) {
  PlanePoint from = path.start;
  for (const Segment& s : path.segments) {
    if (s.kind == SegmentKind::Arc) {
      const double r = radiusAt(from, s);
      EXPECT_NEAR(radiusAt(s.to, s), r, 1e-9 * size);
      EXPECT_GE(r, 0.0005);
      EXPECT_FALSE(sameDigits(from, s.to)) << from.x << "," << from.y;
      const double sweep = std::abs(arcSweep(from, s));
      const double bulge = sweep >= kPi ? r : r * (1 - std::cos(sweep / 2));
      EXPECT_GE(bulge, 0.00005);
    }
    from = s.to;
  }
}

/// The nearest any point along the path comes to the contour.
double nearestApproach(const Contour& path, const Contour& contour, double size) {
  double nearest = INFINITY;
  for (const PlanePoint& p : testing::walked(path, 1e-9 * size, size / 500)) {
    nearest = std::min(nearest, testing::distanceToContour(p, contour));
  }
  return nearest;
}

CutSide sideOf(const testing::ContourCut& c) {
  return c.toolOnLeft ? CutSide::Left : CutSide::Right;
}

TEST(ContourOffsetTest, ToolPathsAreClosedLoopsRunningLikeTheirContourWithTrueArcs) {
  for (const testing::ContourCut& c : testing::sampleContourCuts()) {
    SCOPED_TRACE(c.name);
    const double size = testing::sizeOf(testing::chorded(c.contour, 1e-3));
    for (const Contour& path : offsetContour(c.contour, c.radius, sideOf(c)).toolPaths) {
      EXPECT_EQ(path.isClosed(), c.contour.isClosed());
      if (c.contour.isClosed()) {
        EXPECT_EQ(isCounterClockwise(path), isCounterClockwise(c.contour));
      }
      expectMachinableArcs(path, size);
    }
  }
}

TEST(ContourOffsetTest, AContourThroughItsOwnCornerGivesOneClosedLoop) {
  // Two arcs from one corner to the same end, the contour coming back to the
  // corner between them: it touches itself there without crossing. Cut on the
  // right, the tool's arcs round the corner's two visits share a stretch.
  ContourDrawing touching(0, 11.71875);
  touching.arcTo(62.5, 0, 66.0400390625, 191.40625, false).lineTo(3.90625, 0).lineTo(0, 11.71875);
  touching.arcTo(62.5, 0, 5.9814453125, -128.90625, false).lineTo(0, 11.71875);
  struct Case {
    const char* name;
    double radius;
  };
  const std::vector<Case> cases{{"tool of 10", 10}, {"tool of 100", 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ContourOffset offset = offsetContour(touching.contour(), c.radius, CutSide::Right);
    ASSERT_EQ(offset.toolPaths.size(), 1U);
    const Contour& path = offset.toolPaths.front();
    EXPECT_TRUE(path.isClosed());
    const double size =
        std::max(testing::sizeOf(testing::chorded(touching.contour(), 1e-3)), c.radius);
    EXPECT_GE(nearestApproach(path, touching.contour(), size), c.radius - 1e-9 * size);
  }
}

TEST(ContourOffsetTest, PlacesTheToolCannotReachAreReportedWithTheirLength) {
  struct Case {
    const char* name;
    Contour contour;
    double radius;
    std::size_t paths;
    std::vector<testing::Polyline> places;  ///< the ends of each place, in order
    std::vector<double> lengths;
  };
  const double fillet = 2 + 2.5 * kPi;  // 1 of either side and the fillet of 5
  const std::vector<Case> cases{
      {"hole smaller than the tool: all of it",
       testing::circle(50, 30, 3),
       5,
       0,
       {{{53, 30}, {53, 30}}},
       {6 * kPi}},
      {"neck narrower than the tool: both its walls",
       testing::dumbbell(6),
       4,
       2,
       {{{30, -3}, {50, -3}}, {{50, 3}, {30, 3}}},
       {20, 20}},
      {"fillets tighter than the tool: each fillet and its reach into the sides",
       testing::filletedPlate(0, 0, 100, 60, 5),
       6,
       1,
       {{{94, 0}, {100, 6}}, {{100, 54}, {94, 60}}, {{6, 60}, {0, 54}}, {{0, 6}, {6, 0}}},
       {fillet, fillet, fillet, fillet}},
      {"sharp inside corners are the tool's shape, not misses",
       testing::lShapedPlate(),
       4,
       1,
       {},
       {}},
      {"a neck the tool passes", testing::dumbbell(10), 4, 1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ContourOffset offset = offsetContour(c.contour, c.radius, CutSide::Left);
    EXPECT_EQ(offset.toolPaths.size(), c.paths);
    ASSERT_EQ(offset.uncut.size(), c.places.size());
    for (std::size_t k = 0; k < c.places.size(); ++k) {
      EXPECT_NEAR(offset.uncut[k].from.x, c.places[k][0].x, 1e-9);
      EXPECT_NEAR(offset.uncut[k].from.y, c.places[k][0].y, 1e-9);
      EXPECT_NEAR(offset.uncut[k].to.x, c.places[k][1].x, 1e-9);
      EXPECT_NEAR(offset.uncut[k].to.y, c.places[k][1].y, 1e-9);
      EXPECT_NEAR(offset.uncut[k].length, c.lengths[k], 1e-9);
    }
  }
  // Cut outside, nothing of any sample part is out of reach.
  for (const testing::ContourCut& c : testing::sampleContourCuts()) {
    SCOPED_TRACE(c.name);
    const bool outside = c.contour.isClosed() && isCounterClockwise(c.contour) != c.toolOnLeft;
    if (outside || !c.contour.isClosed()) {
      EXPECT_TRUE(offsetContour(c.contour, c.radius, sideOf(c)).uncut.empty());
    }
  }
}

TEST(ContourOffsetTest, ArcsTooSmallToShowGoOutAsLinesThatKeepClearOfTheContour) {
  // A round plate of 2,000 sides: its corners turn by 0.18 degrees, so the tool's
  // arcs round them bulge 4e-6 off their chords.
  ContourDrawing polygon(40, 0);
  for (int k = 1; k < 2000; ++k) {
    polygon.lineTo(40 * std::cos(2 * kPi * k / 2000), 40 * std::sin(2 * kPi * k / 2000));
  }
  polygon.close();
  // A plate whose lower edge is an arc of 30 km radius across 100 mm: it bulges
  // 4e-5 mm.
  const double far = 3e7;
  const double drop = far - std::sqrt(far * far - 50 * 50);
  ContourDrawing gentle(0, 0);
  gentle.arcTo(100, 0, 50, far - drop, false).lineTo(100, 60).lineTo(0, 60).close();
  // A tiny fillet of 0.0003 at a corner of the plate.
  ContourDrawing tiny(0, 0);
  tiny.lineTo(99.9997, 0).arcTo(100, 0.0003, 99.9997, 0.0003, false).lineTo(100, 60);
  tiny.lineTo(0, 60).close();
  // A whole circle drawn as one arc.
  ContourDrawing whole(10, 0);
  whole.arcTo(10, 0, 0, 0, false);
  struct Case {
    const char* name;
    Contour contour;
    CutSide side;
  };
  const std::vector<Case> cases{
      {"many-sided plate, outside", polygon.contour(), CutSide::Right},
      {"many-sided plate, inside", polygon.contour(), CutSide::Left},
      {"edge of 30 km radius, outside", gentle.contour(), CutSide::Right},
      {"edge of 30 km radius, inside", gentle.contour(), CutSide::Left},
      {"fillet of 0.0003, outside", tiny.contour(), CutSide::Right},
      {"whole circle as one arc, outside", whole.contour(), CutSide::Right},
      {"whole circle as one arc, inside", whole.contour(), CutSide::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double radius = 3;
    const ContourOffset offset = offsetContour(c.contour, radius, c.side);
    ASSERT_EQ(offset.toolPaths.size(), 1U);
    const Contour& path = offset.toolPaths.front();
    EXPECT_TRUE(path.isClosed());
    expectMachinableArcs(path, 100);
    EXPECT_GE(nearestApproach(path, c.contour, 100), radius - 1e-9);
  }
}

// A tool exactly as large as the one arc of an open contour, on the arc's inner
// side: the offset shrinks to its centre, and so nothing is cut (this once read
// past the end of the empty list of pieces).
TEST(ContourOffsetTest, ATravelWhoseEveryOffsetVanishesCutsNothing) {
  struct Case {
    const char* name;
    Contour contour;
    double radius;
    CutSide side;
  };
  const Case cases[] = {
      {"a half circle, counter-clockwise, tool on its left",
       Contour{{0.001, 0}, {Segment{SegmentKind::Arc, {0, 0}, {0.0005, 0}, false}}}, 0.0005,
       CutSide::Left},
      {"a half circle, clockwise, tool on its right",
       Contour{{2, 0}, {Segment{SegmentKind::Arc, {0, 0}, {1, 0}, true}}}, 1, CutSide::Right},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ContourOffset offset = offsetContour(c.contour, c.radius, c.side);
    EXPECT_TRUE(offset.toolPaths.empty());
    EXPECT_FALSE(offset.uncut.empty());
  }
}

TEST(ContourOffsetTest, OnTheLineTheToolPathIsTheContour) {
  const Contour plate = testing::filletedPlate(0, 0, 100, 60, 5);
  ContourDrawing open(0, 0);
  open.lineTo(40, 0).arcTo(60, 20, 40, 20, false).lineTo(60, 50);
  for (const Contour& contour : {plate, open.contour()}) {
    const ContourOffset offset = offsetContour(contour, 3, CutSide::On);
    ASSERT_EQ(offset.toolPaths.size(), 1U);
    EXPECT_EQ(offset.toolPaths.front(), contour);
    EXPECT_TRUE(offset.uncut.empty());
  }
}

TEST(ContourOffsetTest, SignedAreaCountsArcsExactlyAndTheWayRound) {
  const Contour plate = testing::filletedPlate(0, 0, 100, 60, 5);
  const Contour hole = testing::circle(0, 0, 3);
  EXPECT_NEAR(signedArea(plate), 6000 - (4 - kPi) * 25, 1e-9);
  EXPECT_NEAR(signedArea(testing::reversed(plate)), -(6000 - (4 - kPi) * 25), 1e-9);
  EXPECT_NEAR(signedArea(hole), 9 * kPi, 1e-12);
  EXPECT_TRUE(isCounterClockwise(plate));
  EXPECT_FALSE(isCounterClockwise(testing::reversed(hole)));
}

}  // namespace
}  // namespace vantrel
