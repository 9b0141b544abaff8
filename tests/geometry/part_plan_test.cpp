// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/part_plan.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "geometry/segment_geometry.h"
#include "support/sample_contours.h"

namespace vantrel {
namespace {

using testing::circle;
using testing::ContourDrawing;
using testing::distanceToContour;
using testing::filletedPlate;
using testing::walked;

// Absolute tolerance for comparing coordinates, distances and rapid lengths, which come out of
// offsets and square roots and so carry floating-point rounding.
constexpr double kNear = 1e-9;

// Gives the index each planned contour had in the list handed to planPart, in the order the plan
// holds them. {1, 0} therefore means that the contour listed second comes first in the plan.
std::vector<std::size_t> sourcesOf(const PartPlan& plan) {
  std::vector<std::size_t> sources;
  for (const PlannedContour& c : plan.contours) sources.push_back(c.source);
  return sources;
}

/// The contour moved by (dx, dy).
Contour moved(Contour contour, double dx, double dy) {
  const auto shift = [&](PlanePoint& p) {
    p.x += dx;
    p.y += dy;
  };
  shift(contour.start);
  // A segment stores where it ends but not where it begins, which is the end of the one before it.
  // Moving the contour's start once and then each end and centre shifts the whole shape without
  // moving a shared point twice.
  for (Segment& s : contour.segments) {
    shift(s.to);
    shift(s.centre);
  }
  return contour;
}

/// Every point along the tool path stands the tool radius from its contour, on
/// the side the cut asks for: inside the contour's area or outside it.
void expectToolPathBeside(const PlannedContour& planned, double radius, bool inside) {
  // With no tool paths the loop below would check nothing and pass, so an empty plan has to fail
  // here. The assertion leaves this helper only; the calling test carries on.
  ASSERT_FALSE(planned.toolPaths.empty());
  for (const Contour& path : planned.toolPaths) {
    EXPECT_TRUE(path.isClosed());
    for (const PlanePoint& p : walked(path, 1e-6, 1)) {
      // The distance has no sign, so a path on the wrong side would pass this check by itself. The
      // winding number below settles the side.
      EXPECT_NEAR(distanceToContour(p, planned.contour), radius, 1e-9);
      // Compared with zero and not by sign, so that a contour drawn clockwise counts its interior
      // the same way as one drawn counter-clockwise.
      EXPECT_EQ(windingNumber(planned.contour, p) != 0, inside) << p.x << ", " << p.y;
    }
  }
}

TEST(PartPlanTest, PlateWithHolesAndSlotCutsTheHolesAndTheSlotInsideBeforeThePlateOutside) {
  const std::vector<Contour> part = testing::plateWithHolesAndSlot();
  // An empty list of given cuts leaves every contour to its nesting. The last argument is the tool
  // radius, the same 2 that expectToolPathBeside is given below.
  const PartPlan plan = planPart(part, {}, 2);
  // Nearest next from X0 Y0: the hole at 10, 10, the slot, the hole above it,
  // across to the hole at 90, 50, down to the one at 90, 10; the plate last.
  EXPECT_EQ(sourcesOf(plan), (std::vector<std::size_t>{1, 5, 3, 4, 2, 0}));
  ASSERT_EQ(plan.contours.size(), 6U);
  for (std::size_t k = 0; k < plan.contours.size(); ++k) {
    const PlannedContour& c = plan.contours[k];
    SCOPED_TRACE(k);
    const bool plate = c.source == 0;
    EXPECT_TRUE(c.isCut());
    // The plan carries the contour as it was drawn; the offset shows up in toolPaths alone.
    EXPECT_EQ(c.contour, part[c.source]);
    EXPECT_EQ(c.cut, plate ? ContourCut::Outside : ContourCut::Inside);
    // Depth counts the contours around this one: none round the plate, and the plate round each
    // hole and the slot.
    EXPECT_EQ(c.depth, plate ? 0 : 1);
    // Every contour runs counter-clockwise: outside is on the right.
    EXPECT_EQ(c.side, plate ? CutSide::Right : CutSide::Left);
    EXPECT_EQ(c.toolPaths.size(), 1U);
    EXPECT_TRUE(c.uncut.empty());
    expectToolPathBeside(c, 2, !plate);
  }
  EXPECT_TRUE(plan.problems.empty());
  EXPECT_TRUE(partPlanFindingTexts(plan, true).empty());
}

TEST(PartPlanTest, EachContourIsCutBeforeEveryContourThatHoldsItOnTheSideItsTurnGives) {
  // The last three lists run parallel to sources, in cutting order, and not to contours. In the
  // island case the first entries belong to the circle listed third: at depth 2 it is cut outside,
  // the hole at depth 1 inside and the plate at depth 0 outside. The side follows from the cut and
  // the turn together: inside is on the left of a counter-clockwise contour and on the right of a
  // clockwise one.
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<std::size_t> sources;  ///< in cutting order
    std::vector<ContourCut> cuts;
    std::vector<CutSide> sides;
    std::vector<bool> inside;
  };
  const Contour plate = filletedPlate(0, 0, 100, 100, 0);
  const std::vector<Case> cases = {
      // The hole's start (80, 50) is nearer X0 Y0 than the island's (73, 65),
      // but the island it holds is cut first.
      {"an island in a hole",
       {plate, circle(50, 50, 30), circle(65, 65, 8)},
       {2, 1, 0},
       {ContourCut::Outside, ContourCut::Inside, ContourCut::Outside},
       {CutSide::Right, CutSide::Left, CutSide::Right},
       {false, true, false}},
      {"a hole drawn clockwise",
       {plate, testing::reversed(circle(50, 50, 30))},
       {1, 0},
       {ContourCut::Inside, ContourCut::Outside},
       {CutSide::Right, CutSide::Right},
       {true, false}},
      {"an outline drawn clockwise round a hole",
       {testing::reversed(plate), circle(50, 50, 30)},
       {1, 0},
       {ContourCut::Inside, ContourCut::Outside},
       {CutSide::Left, CutSide::Left},
       {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PartPlan plan = planPart(c.contours, {}, 2);
    // Fatal because the loop indexes the expected lists by position in the plan, so both must have
    // the same length and order.
    ASSERT_EQ(sourcesOf(plan), c.sources);
    for (std::size_t k = 0; k < plan.contours.size(); ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(plan.contours[k].cut, c.cuts[k]);
      EXPECT_EQ(plan.contours[k].side, c.sides[k]);
      expectToolPathBeside(plan.contours[k], 2, c.inside[k]);
    }
  }
}

TEST(PartPlanTest, OperatorsCutIsTakenOverTheNestings) {
  // An empty optional leaves that contour to its nesting, and so does a list that ends early: the
  // last case gives a cut for the plate alone, and the hole is still cut inside. The path radii
  // come from a hole of radius 10 and a tool of radius 2: 8 inside, 10 on the line, 12 outside.
  struct Case {
    const char* name;
    std::vector<std::optional<ContourCut>> given;  ///< for the plate and the hole
    std::size_t holeNumber;                        ///< from 0, in cutting order
    ContourCut holeCut;
    std::optional<double> holePathRadius;  ///< none when the hole is not cut
    bool plateInside;
  };
  const std::vector<Contour> part = {filletedPlate(0, 0, 100, 60, 0), circle(50, 30, 10)};
  const std::vector<Case> cases = {
      {"a hole turned off is not cut and comes after the plate",
       {std::nullopt, ContourCut::Off},
       1,
       ContourCut::Off,
       std::nullopt,
       false},
      {"a hole cut on the line", {std::nullopt, ContourCut::On}, 0, ContourCut::On, 10, false},
      {"left of a counter-clockwise hole is its inside",
       {std::nullopt, ContourCut::Left},
       0,
       ContourCut::Left,
       8,
       false},
      {"right of it is its outside",
       {std::nullopt, ContourCut::Right},
       0,
       ContourCut::Right,
       12,
       false},
      {"an outline cut inside", {ContourCut::Inside}, 0, ContourCut::Inside, 8, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PartPlan plan = planPart(part, c.given, 2);
    ASSERT_EQ(plan.contours.size(), 2U);
    const PlannedContour& hole = plan.contours[c.holeNumber];
    // With two contours in the plan, 1 minus the hole's position is the plate's: 1 and 0 when the
    // hole is turned off, 0 and 1 otherwise.
    const PlannedContour& plate = plan.contours[1 - c.holeNumber];
    // Confirms that holeNumber picked the hole before anything is checked against its values; a
    // changed order stops the test here.
    ASSERT_EQ(hole.source, 1U);
    EXPECT_EQ(hole.cut, c.holeCut);
    EXPECT_EQ(hole.isCut(), c.holePathRadius.has_value());
    if (c.holePathRadius) {
      ASSERT_EQ(hole.toolPaths.size(), 1U);
      for (const PlanePoint& p : walked(hole.toolPaths[0], 1e-6, 1)) {
        EXPECT_NEAR(distanceBetween(p, {50, 30}), *c.holePathRadius, kNear);
      }
    } else {
      EXPECT_TRUE(hole.toolPaths.empty());
    }
    // On the line there is no offset, so the tool path has to equal the drawn contour exactly, not
    // just within the tolerance.
    if (hole.cut == ContourCut::On) {
      EXPECT_EQ(hole.toolPaths[0], part[1]);
    }
    expectToolPathBeside(plate, 2, c.plateInside);
  }
}

TEST(PartPlanTest, ContourWithAProblemIsNotCutAndItsFindingIsNumberedInCuttingOrder) {
  // The numbers in texts are positions in the plan counted from 1, not positions in contours. With
  // the two squares, the sound circle listed third is contour 1, and the squares listed first and
  // second become contours 2 and 3.
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<std::size_t> sources;  ///< in plan order, the ones not cut last
    std::vector<bool> isCut;
    std::vector<std::string> texts;
  };
  const Contour square = filletedPlate(0, 0, 20, 20, 0);
  ContourDrawing bowtie(40, 0);
  // The sides from (40, 0) to (60, 20) and from (60, 0) to (40, 20) cross in the middle, at (50,
  // 10), which is the point the finding has to name.
  bowtie.lineTo(60, 20).lineTo(60, 0).lineTo(40, 20).close();
  ContourDrawing stutter(0, 0);
  // The corner at (100, 0) is given twice, which makes the second segment start and end at the
  // same point.
  stutter.lineTo(100, 0).lineTo(100, 0).lineTo(100, 100).lineTo(0, 100).close();
  // The two squares meet at (20, 10) and again at (10, 20), yet one finding is expected for the
  // pair.
  const std::vector<Case> cases = {
      {"two squares crossing each other",
       {square, filletedPlate(10, 10, 20, 20, 0), circle(100, 100, 5)},
       {2, 0, 1},
       {true, false, false},
       {"Contour 2 crosses contour 3 at 20, 10"}},
      {"a contour crossing itself",
       {square, bowtie.contour()},
       {0, 1},
       {true, false},
       {"Contour 2 crosses itself at 50, 10"}},
      // What an outline with a problem holds is still a hole, cut inside.
      {"an outline with a line of no length round a hole",
       {stutter.contour(), circle(50, 50, 10)},
       {1, 0},
       {true, false},
       {"Contour 2, segment 2: a line of no length at 100, 0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PartPlan plan = planPart(c.contours, {}, 2);
    ASSERT_EQ(sourcesOf(plan), c.sources);
    for (std::size_t k = 0; k < plan.contours.size(); ++k) {
      SCOPED_TRACE(k);
      const PlannedContour& planned = plan.contours[k];
      EXPECT_EQ(planned.isCut(), c.isCut[k]);
      EXPECT_EQ(planned.hasProblem, !c.isCut[k]);
      EXPECT_EQ(planned.toolPaths.empty(), !c.isCut[k]);
    }
    EXPECT_EQ(partPlanFindingTexts(plan, true), c.texts);
    // Findings refer to contours by index into plan.contours, from 0, while the texts count from
    // 1. Both contours of a crossing must be marked, since neither of them is cut.
    for (const ContourFinding& f : plan.problems) {
      EXPECT_TRUE(plan.contours[f.contour].hasProblem);
      if (f.otherContour) {
        EXPECT_TRUE(plan.contours[*f.otherContour].hasProblem);
      }
    }
  }
  // The hole in the outline with the problem.
  const PartPlan plan = planPart(cases[2].contours, {}, 2);
  EXPECT_EQ(plan.contours[0].cut, ContourCut::Inside);
  EXPECT_EQ(plan.contours[0].depth, 1);
}

TEST(PartPlanTest, RapidLengthRunsFromX0Y0ThroughEachToolPathsOwnStartAndEnd) {
  // Rapid length adds the moves between cuts: from X0 Y0 to the first path's start, then from each
  // path's end to the next one's start. No move back after the last cut is counted.
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<std::optional<ContourCut>> given;
    double rapidLength;
  };
  // Drawn towards negative X, so its left is towards negative Y. With a radius of 1 the path lies
  // at Y 3, and entering at the nearer end puts its start at (3, 3).
  ContourDrawing farLine(50, 4);
  farLine.lineTo(3, 4);
  ContourDrawing first(3, 4), second(10, 10);
  first.lineTo(10, 4);
  second.lineTo(20, 10);
  // The circle starts at (25, 0), so a tool of radius 1 starts at X 26 outside and X 24 inside. In
  // the last case the line listed second is nearer and goes first: 5 from X0 Y0 to (3, 4), then 6
  // from its end at (10, 4) up to (10, 10).
  const std::vector<Case> cases = {
      {"a circle cut outside: to its tool path's start, not its own", {circle(20, 0, 5)}, {}, 26},
      {"the same circle cut inside", {circle(20, 0, 5)}, {ContourCut::Inside}, 24},
      {"an open line entered at its nearer end",
       {farLine.contour()},
       {ContourCut::Left},
       std::hypot(3, 3)},
      {"from one cut's end to the next one's start",
       {second.contour(), first.contour()},
       {},
       5 + 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(planPart(c.contours, c.given, 1).rapidLength, c.rapidLength, kNear);
  }
}

TEST(PartPlanTest, OpenContourCutBackwardsIsOffsetAsItRunsOnTheSideItWasGiven) {
  // Drawn from (30, 0) along to (10, 0), then clockwise round (10, 5) to
  // (5, 5): its end is the nearer, so it is cut from there back to its start.
  // On its drawn right the tool runs inside the arc.
  ContourDrawing hook(30, 0);
  hook.lineTo(10, 0).arcTo(5, 5, 10, 5, true);
  const PartPlan plan = planPart({hook.contour()}, {ContourCut::Right}, 1);
  ASSERT_EQ(plan.contours.size(), 1U);
  const PlannedContour& c = plan.contours[0];
  // Running the contour backwards swaps left and right, so the side given as Right is reported as
  // Left to keep the tool on the same side of the drawn line.
  EXPECT_TRUE(c.reversed);
  EXPECT_EQ(c.side, CutSide::Left);
  ASSERT_EQ(c.toolPaths.size(), 1U);
  const Contour& path = c.toolPaths[0];
  // Inside the arc of radius 5 round (10, 5) the tool runs at radius 4, so the drawn end (5, 5)
  // becomes the start (6, 5).
  EXPECT_NEAR(path.start.x, 6, kNear);
  EXPECT_NEAR(path.start.y, 5, kNear);
  ASSERT_EQ(path.segments.size(), 2U);
  EXPECT_EQ(path.segments[0].kind, SegmentKind::Arc);
  // The arc was drawn clockwise; cut from its other end it turns the opposite way about the same
  // centre.
  EXPECT_FALSE(path.segments[0].clockwise);
  EXPECT_NEAR(path.segments[0].centre.x, 10, kNear);
  EXPECT_NEAR(path.segments[0].centre.y, 5, kNear);
  // The line meets the arc at a tangent in (10, 0), so their offsets meet at (10, 1) without an
  // extra joining segment, which is why two segments are expected.
  EXPECT_NEAR(path.segments[0].to.x, 10, kNear);
  EXPECT_NEAR(path.segments[0].to.y, 1, kNear);
  EXPECT_EQ(path.segments[1].kind, SegmentKind::Line);
  EXPECT_NEAR(path.segments[1].to.x, 30, kNear);
  EXPECT_NEAR(path.segments[1].to.y, 1, kNear);
  EXPECT_NEAR(plan.rapidLength, std::hypot(6, 5), kNear);
}

TEST(PartPlanTest, DumbbellGivesTwoLoopsCutNearestFirst) {
  // A neck of 4 between two squares, cut inside by a tool of 6: one loop in
  // each square.
  struct Case {
    const char* name;
    double shift;        ///< along X, the dumbbell itself spanning 0 to 80
    bool leftLoopFirst;  ///< the loop in the square nearer X0 Y0
  };
  const std::vector<Case> cases = {
      {"to the right of X0 Y0", 10, true},
      {"to the left of X0 Y0", -90, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The 3 is a radius, so the tool is 6 across and cannot pass the neck of 4. Cut outside that
    // does not matter, and a single loop is expected.
    const PartPlan plan = planPart({moved(testing::dumbbell(4), c.shift, 0)}, {}, 3);
    ASSERT_EQ(plan.contours.size(), 1U);
    const PlannedContour& planned = plan.contours[0];
    EXPECT_EQ(planned.cut, ContourCut::Outside);
    ASSERT_EQ(planned.toolPaths.size(), 1U) << "cut outside, the tool goes round it all";

    const PartPlan inside =
        planPart({moved(testing::dumbbell(4), c.shift, 0)}, {ContourCut::Inside}, 3);
    const std::vector<Contour>& loops = inside.contours[0].toolPaths;
    ASSERT_EQ(loops.size(), 2U);
    for (std::size_t k = 0; k < 2; ++k) {
      // True when the loop's place and the expected order agree. At a shift of -90 the first loop
      // gives true == false, so it is looked for in the right square, beyond X -40.
      const bool inLeftSquare = (k == 0) == c.leftLoopFirst;
      for (const PlanePoint& p : walked(loops[k], 1e-6, 1)) {
        // Before the shift the neck runs from X 30 to X 50, so a loop that stays short of 30 or
        // beyond 50 has not entered it.
        if (inLeftSquare) {
          EXPECT_LT(p.x, c.shift + 30);
        } else {
          EXPECT_GT(p.x, c.shift + 50);
        }
      }
    }
    const PlanePoint origin{0, 0};
    // The order of the loops shows in the rapid length too: one move to the first loop and one
    // across to the second, with none back to X0 Y0.
    EXPECT_NEAR(
        inside.rapidLength,
        distanceBetween(origin, loops[0].start) + distanceBetween(loops[0].end(), loops[1].start),
        kNear);
  }
}

// The expected lengths follow from the shapes. Each side of the neck is 20 long, from X 30 to X
// 50, and gets its own text; a circle of radius 1 is 6.2832 round; the slot has two straight sides
// of 10 and ends of width 1.9, so 20 + 1.9 pi = 25.969. The flag for millimetres changes the
// unit's name and leaves the number alone.
TEST(PartPlanTest, CheckWordsEachPlaceTheToolCannotReachByContourNumberInCuttingOrder) {
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<std::optional<ContourCut>> given;
    double radius;
    bool millimetres;
    std::vector<std::string> texts;
  };
  const std::vector<Case> cases = {
      {"a neck narrower than the tool",
       {testing::dumbbell(4)},
       {ContourCut::Inside},
       3,
       true,
       {"Contour 1: the tool does not fit between 30, -2 and 50, -2; 20 mm of the contour are not "
        "cut",
        "Contour 1: the tool does not fit between 50, 2 and 30, 2; 20 mm of the contour are not "
        "cut"}},
      {"the same in inches",
       {testing::dumbbell(4)},
       {ContourCut::Inside},
       3,
       false,
       {"Contour 1: the tool does not fit between 30, -2 and 50, -2; 20 in of the contour are not "
        "cut",
        "Contour 1: the tool does not fit between 50, 2 and 30, 2; 20 in of the contour are not "
        "cut"}},
      // The hole, listed second, is cut first.
      {"a hole smaller than the tool",
       {filletedPlate(0, 0, 50, 50, 0), circle(20, 20, 1)},
       {},
       2,
       true,
       {"Contour 1: the tool fits nowhere along it; 6.2832 mm of the contour are not cut"}},
      {"a slot narrower than the tool",
       {testing::stadiumSlot(0, 0, 10, 1.9)},
       {ContourCut::Inside},
       1,
       true,
       {"Contour 1: the tool fits nowhere along it; 25.969 mm of the contour are not cut"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(partPlanFindingTexts(planPart(c.contours, c.given, c.radius), c.millimetres),
              c.texts);
  }
}

}  // namespace
}  // namespace vantrel
