// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/contour_nesting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/segment_geometry.h"

namespace vantrel {
namespace {

// Checks how contours are nested, given a side to cut, put in order and searched for drawing
// mistakes, with GoogleTest tables of small shapes whose results can be worked out by hand. Small
// builders make the contours; the nesting found from them feeds the choice of cuts, and both then
// feed the cutting order, so the calls must run in that sequence. The search for problems takes
// the contours alone. Other tests check the geometry directly: signed area, winding number and the
// side of the tool. Results are mostly turned into strings first, so that a failed comparison
// prints words.
constexpr double kPi = std::numbers::pi;

// A segment stores where it ends and not where it starts: the start is the end of the segment
// before it, or the contour's own start. The centre stays zero, as a line has none.
Segment lineTo(double x, double y) { return {SegmentKind::Line, {x, y}, {}, false}; }
// The centre is given in absolute coordinates, not relative to the arc's start. It must lie
// equally far from both ends, and the direction decides which of the two arcs between them is
// meant.
Segment arcTo(double x, double y, double cx, double cy, bool clockwise) {
  return {SegmentKind::Arc, {x, y}, {cx, cy}, clockwise};
}

/// A rectangle drawn counter-clockwise from its lower left corner.
Contour rectangle(double x0, double y0, double x1, double y1) {
  // The last line repeats the start, which is what closes the contour. Counter-clockwise holds for
  // x0 < x1 and y0 < y1; swapping one pair would turn the winding round and flip the sign of the
  // area.
  return {{x0, y0}, {lineTo(x1, y0), lineTo(x1, y1), lineTo(x0, y1), lineTo(x0, y0)}};
}

/// A circle as two half arcs, counter-clockwise from its rightmost point.
Contour circle(double cx, double cy, double r) {
  // Two arcs are used because a full circle drawn as one arc is itself reported as a problem. The
  // start matters to the expected rapid lengths: circle(10, 10, 4) is entered at 14, 10.
  return {{cx + r, cy}, {arcTo(cx - r, cy, cx, cy, false), arcTo(cx + r, cy, cx, cy, false)}};
}

/// A stadium slot between the centres (x0, y) and (x1, y), counter-clockwise
/// from the start of its lower edge.
Contour slot(double x0, double x1, double y, double r) {
  // With x0 = 40, x1 = 60, y = 30 and r = 5 this runs from 40, 25 to 60, 25, round the right end
  // through 65, 30 to 60, 35, back to 40, 35 and round the left end to the start. It needs x0 <
  // x1, or the ends would bulge inwards.
  return {{x0, y - r},
          {lineTo(x1, y - r), arcTo(x1, y + r, x1, y, false), lineTo(x0, y + r),
           arcTo(x0, y - r, x0, y, false)}};
}

/// A circle given as one arc that ends where it starts.
Contour fullCircleArc(double cx, double cy, double r) {
  // Start and end coincide, so the ends alone can't tell a whole turn from no turn. The expected
  // area of 4 pi at radius 2 fixes the meaning as a whole turn.
  return {{cx + r, cy}, {arcTo(cx + r, cy, cx, cy, false)}};
}

/// A chain of lines through the points.
Contour lines(std::initializer_list<PlanePoint> points) {
  // The first point becomes the start and makes no segment, so n points give n - 1 lines. The list
  // must not be empty, as its first element is read unchecked. The chain is closed only if the
  // caller repeats the first point at the end.
  Contour c{*points.begin(), {}};
  for (auto p = points.begin() + 1; p != points.end(); ++p)
    c.segments.push_back(lineTo(p->x, p->y));
  return c;
}

const char* cutName(ContourCut cut) {
  // There is no default label, so a compiler that checks switches over enums can point out an
  // enumerator added later. The "?" after the switch is for a value that matches none of the
  // labels.
  switch (cut) {
    case ContourCut::Outside:
      return "outside";
    case ContourCut::Inside:
      return "inside";
    case ContourCut::On:
      return "on";
    case ContourCut::Left:
      return "left";
    case ContourCut::Right:
      return "right";
    case ContourCut::Off:
      return "off";
    case ContourCut::Pocket:
      return "pocket";
  }
  return "?";
}

// Keeps the order of the contours, so entry i of the result belongs to contour i and can be
// compared with a whole list of expected words at once.
std::vector<std::string> cutNames(const std::vector<ContourCut>& cuts) {
  std::vector<std::string> names;
  for (ContourCut c : cuts) names.push_back(cutName(c));
  return names;
}

/// The order as "3", or "3 reversed", one a step.
std::vector<std::string> stepNames(const CuttingOrder& order) {
  // The indices count from 0, unlike the contour numbers in the finding texts, which count from 1.
  // A step for contour 1 cut from its end gives "1 reversed".
  std::vector<std::string> names;
  for (const ContourStep& s : order.steps) {
    names.push_back(std::to_string(s.contour) + (s.reversed ? " reversed" : ""));
  }
  return names;
}

// Drops the indices and the place a finding also carries; those fields are compared directly in
// FindingsNameTheirContoursAndPlace.
std::vector<std::string> findingTexts(const std::vector<ContourFinding>& findings) {
  std::vector<std::string> texts;
  for (const ContourFinding& f : findings) texts.push_back(f.text);
  return texts;
}

// One drawing with the results expected from each stage. Depths and cuts have one entry per
// contour, in drawing order, while the cutting order lists a contour's index at the step where it
// is cut.
struct PartCase {
  const char* name;
  std::vector<Contour> contours;
  // How many contours lie around this one: 0 for a plate, 1 for its hole, 2 for an island in that
  // hole. In these cases closed contours are cut outside at even depths and inside at odd ones.
  std::vector<int> depths;
  std::vector<std::string> cuts;
  std::vector<std::string> order;  ///< contour indices in cutting order
  // Sum of the moves between cuts: from X0 Y0 to where the first contour is entered, then from
  // where each contour is left to where the next is entered. Neither the cutting itself nor a
  // return to X0 Y0 is included.
  double rapidLength;
  std::vector<std::string> findings;
};

// Runs the whole chain on each drawing. What a contour holds must be cut before it, and among the
// contours free to be cut the nearest comes next. The rule goes by holder, not by depth over the
// whole sheet: with two plates, plate 2 is cut before hole 1, since that hole belongs to the other
// plate and lies farther away.
TEST(ContourNesting, PartsAreNestedCutAndOrderedHolesFirst) {
  // In the first case hole 1 is entered at 14, 10, then the slot at 40, 25, which is about 30 away
  // while hole 4 at 14, 50 is 40 away. Holes 4, 3 and 2 follow, and the plate comes last, from 94,
  // 10 to 0, 0. The open contour is reversed because its end at 20, 30 is about 36 from X0 Y0 and
  // its start at 50, 10 about 51; it is then left at 50, 10.
  const PartCase cases[] = {
      {"a plate with four holes and a slot",
       {rectangle(0, 0, 100, 60), circle(10, 10, 4), circle(90, 10, 4), circle(90, 50, 4),
        circle(10, 50, 4), slot(40, 60, 30, 5)},
       {0, 1, 1, 1, 1, 1},
       {"outside", "inside", "inside", "inside", "inside", "inside"},
       {"1", "5", "4", "3", "2", "0"},
       std::hypot(14, 10) + std::hypot(26, 15) + std::hypot(26, 25) + 80 + 40 + std::hypot(94, 10),
       {}},
      {"a plate with a hole holding an island, and another hole",
       {rectangle(0, 0, 100, 50), reversedContour(rectangle(10, 10, 40, 40)), circle(25, 25, 5),
        circle(70, 25, 5)},
       {0, 1, 2, 1},
       {"outside", "inside", "outside", "inside"},
       {"2", "1", "3", "0"},
       std::hypot(30, 25) + std::hypot(20, 15) + std::hypot(65, 15) + std::hypot(75, 25),
       {}},
      {"two separate plates, each with a hole",
       {rectangle(50, 0, 80, 20), circle(65, 10, 3), rectangle(0, 0, 30, 20), circle(15, 10, 3)},
       {0, 1, 0, 1},
       {"outside", "inside", "outside", "inside"},
       {"3", "2", "1", "0"},
       3 * std::hypot(18, 10) + std::hypot(68, 10),
       {}},
      {"an open contour in a plate, entered at its nearer end",
       {rectangle(0, 0, 60, 40), lines({{50, 10}, {20, 10}, {20, 30}})},
       {0, 1},
       {"outside", "on"},
       {"1 reversed", "0"},
       std::hypot(20, 30) + std::hypot(50, 10),
       {}},
      {"a hole in the round end of a slot-shaped plate, beyond its straight part",
       {slot(0, 20, 0, 5), circle(23, 2, 0.5)},
       {0, 1},
       {"outside", "inside"},
       {"1", "0"},
       std::hypot(23.5, 2) + std::hypot(23.5, 7),
       {}},
      {"a hole inside the bounding box of a round plate but outside the plate",
       {circle(0, 0, 10), rectangle(8, 8, 9, 9)},
       {0, 0},
       {"outside", "outside"},
       {"0", "1"},
       10 + std::hypot(2, 8),
       {}},
      {"crossing contours",
       {rectangle(0, 0, 20, 10), rectangle(10, 5, 30, 15)},
       {0, 0},
       {"outside", "outside"},
       {"0", "1"},
       std::hypot(10, 5),
       {"Contour 1 crosses contour 2 at 20, 5"}},
      {"the same contour twice",
       {rectangle(0, 0, 20, 10), rectangle(0, 0, 20, 10)},
       {0, 0},
       {"outside", "outside"},
       {"0", "1"},
       0,
       {"Contours 1 and 2 lie on top of each other at 0, 0"}},
      {"a full circle as one arc, still a hole of its plate",
       {rectangle(0, 0, 30, 20), fullCircleArc(10, 10, 5)},
       {0, 1},
       {"outside", "inside"},
       {"1", "0"},
       2 * std::hypot(15, 10),
       {"Contour 2, segment 1: a full circle as one arc; draw it as two half arcs at 15, 10"}},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ContourNesting nesting = nestContours(c.contours);
    EXPECT_EQ(nesting.depth, c.depths);
    // The empty list means that no cut is given, so each one follows from the nesting. It may be
    // shorter than the list of contours.
    const std::vector<ContourCut> cuts = cutsFromNesting(c.contours, nesting, {});
    EXPECT_EQ(cutNames(cuts), c.cuts);
    const CuttingOrder order = orderCuts(c.contours, nesting, cuts);
    EXPECT_EQ(stepNames(order), c.order);
    // The expected sum may add its terms in another order than the code does, so the last bits can
    // differ and an exact comparison would be too strict.
    EXPECT_NEAR(order.rapidLength, c.rapidLength, 1e-9);
    // Findings don't stop the earlier stages: crossing or doubled contours still get a depth, a
    // cut and a place in the order.
    EXPECT_EQ(findingTexts(findContourProblems(c.contours)), c.findings);
  }
}

TEST(ContourNesting, GivenCutsAreKeptAndUncutContoursLeaveTheOrder) {
  // A hole that is not cut still holds its island, and the island, held by the
  // plate through the hole, is cut before the plate, although the plate starts
  // at X0 Y0.
  const std::vector<Contour> contours = {rectangle(0, 0, 100, 50), rectangle(10, 10, 40, 40),
                                         circle(25, 25, 5), lines({{120, 10}, {150, 10}})};
  const ContourNesting nesting = nestContours(contours);
  // The holder is the innermost contour around this one. The circle lies in both the hole and the
  // plate, and the hole is named.
  EXPECT_EQ(nesting.holder[2], std::optional<std::size_t>(1));
  EXPECT_EQ(nesting.holder[1], std::optional<std::size_t>(0));
  EXPECT_EQ(nesting.holder[3], std::nullopt);
  // One entry per contour; nullopt leaves the choice to the nesting. The circle keeps depth 2
  // although its hole is switched off, so it is still cut outside. The open line would be cut on
  // its path if Left were not given.
  const std::vector<ContourCut> cuts = cutsFromNesting(
      contours, nesting, {std::nullopt, ContourCut::Off, std::nullopt, ContourCut::Left});
  EXPECT_EQ(cutNames(cuts), (std::vector<std::string>{"outside", "off", "outside", "left"}));
  const CuttingOrder order = orderCuts(contours, nesting, cuts);
  EXPECT_EQ(stepNames(order), (std::vector<std::string>{"2", "0", "3"}));
  // The uncut contour adds no move: X0 Y0 to 30, 25, back to the plate's start at 0, 0, then on to
  // 120, 10.
  EXPECT_NEAR(order.rapidLength, 2 * std::hypot(30, 25) + std::hypot(120, 10), 1e-9);
}

TEST(ContourNesting, IslandsInManyHolesAreNestedAndEachCutBeforeItsHole) {
  // A plate with a grid of 1,000 round holes, each holding a square island: the
  // nesting and the crossing search go through grids, and the depths, the
  // absence of findings and the order hold at this size too.
  std::vector<Contour> contours = {rectangle(0, 0, 410, 260)};
  for (int row = 0; row < 25; ++row) {
    for (int column = 0; column < 40; ++column) {
      // The circles are 10 apart with radius 4, so neighbours keep a gap of 2. The island's
      // corners are about 1.41 from the centre, well inside. The last circle reaches 404, 254,
      // short of the plate's edges at 410 and 260, so nothing touches.
      const double x = 10 + 10 * column, y = 10 + 10 * row;
      contours.push_back(circle(x, y, 4));
      contours.push_back(rectangle(x - 1, y - 1, x + 1, y + 1));
    }
  }
  const ContourNesting nesting = nestContours(contours);
  EXPECT_EQ(nesting.depth[0], 0);
  // The plate took index 0, so holes have odd indices and the island of hole i is i + 1. The
  // assertions end the test at the first wrong contour instead of printing up to a thousand
  // failures.
  for (std::size_t i = 1; i < contours.size(); i += 2) {
    ASSERT_EQ(nesting.depth[i], 1) << "hole " << i;
    ASSERT_EQ(nesting.depth[i + 1], 2) << "island " << i + 1;
    ASSERT_EQ(nesting.holder[i + 1], std::optional<std::size_t>(i));
  }
  EXPECT_TRUE(findContourProblems(contours).empty());
  const CuttingOrder order = orderCuts(contours, nesting, cutsFromNesting(contours, nesting, {}));
  ASSERT_EQ(order.steps.size(), contours.size());
  // Turns the list of steps round, so that a contour's index gives its step. The size check above
  // comes first because a missing contour would keep position 0 and look as if it had been cut
  // first.
  std::vector<std::size_t> position(contours.size());
  for (std::size_t s = 0; s < order.steps.size(); ++s) position[order.steps[s].contour] = s;
  for (std::size_t i = 1; i < contours.size(); i += 2) {
    ASSERT_LT(position[i + 1], position[i]) << "island " << i + 1;
  }
  EXPECT_EQ(order.steps.back().contour, 0u);
  // Island 2 starts at 9, 9, about 12.7 from X0 Y0. The plate starts at X0 Y0 itself, but has to
  // wait for what it holds.
  EXPECT_EQ(order.steps.front().contour, 2u);  // the island nearest X0 Y0
}

TEST(ContourNesting, LargeOutlinesHoldWhatTheirWindingSays) {
  // A plate whose top edge is 50 teeth with round tips, 153 segments: points
  // are tested against it through bands of height. Each small square must be
  // held exactly where the outline winds round its tested point (the middle of
  // its lower edge), at the heights of the outline's corners and tips too. The
  // teeth's corners stand mid-band (at 24.7 of 25.2, with one band a segment),
  // so the band that holds their height must list the lines ending there.
  Contour outline{{0, 0}, {lineTo(100, 0), lineTo(100, 20)}};
  // One tooth per pass, from right to left. At x = 100 the line climbs to 99.5, 24.7, a half arc
  // of radius 0.5 about 99, 24.7 goes over the top at 25.2 to 98.5, 24.7, and a line falls to 98,
  // 20, where the next tooth begins. Fifty teeth of three segments and three plain lines make the
  // 153.
  for (int x = 100; x > 0; x -= 2) {
    outline.segments.push_back(lineTo(x - 0.5, 24.7));
    outline.segments.push_back(arcTo(x - 1.5, 24.7, x - 1, 24.7, false));
    outline.segments.push_back(lineTo(x - 2, 20));
  }
  outline.segments.push_back(lineTo(0, 0));
  std::vector<Contour> contours = {outline};
  for (double y : {-1.0, 0.0, 10.0, 20.0, 22.5, 24.7, 24.95, 25.2, 26.0}) {
    for (int j = 0; j <= 200; ++j) {
      // The quarter offset keeps the tested points off the outline's corners and upright edges,
      // whose x values are multiples of 0.5. The last column, at 100.25, lies to the right of the
      // plate.
      const double x = 0.25 + 0.5 * j;
      contours.push_back(rectangle(x - 0.1, y, x + 0.1, y + 0.1));
    }
  }
  // A dense strip of thin squares just below the height of the teeth's
  // corners, where a band that left out the lines ending there would show.
  for (int k = 0; k < 50; ++k) {
    for (int j = 150; j <= 200; ++j) {
      // The rows are 0.002 apart and the squares 0.001 high, so they don't touch, and the top row
      // ends at 24.699, below the squares placed at 24.7. No square holds another, so a depth can
      // only come from the outline.
      const double x = 0.25 + 0.5 * j, y = 24.6 + 0.002 * k;
      contours.push_back(rectangle(x - 0.1, y, x + 0.1, y + 0.001));
    }
  }
  const ContourNesting nesting = nestContours(contours);
  int held = 0, free = 0;
  for (std::size_t i = 1; i < contours.size(); ++i) {
    // The squares are 0.2 wide and start at their lower left corner, so adding 0.1 gives the
    // middle of the lower edge.
    const PlanePoint tested{contours[i].start.x + 0.1, contours[i].start.y};
    // Any winding other than 0 counts as held, so the check doesn't depend on the direction in
    // which the outline is drawn.
    const int expected = windingNumber(outline, tested) != 0 ? 1 : 0;
    ASSERT_EQ(nesting.depth[i], expected) << "square at " << tested.x << ", " << tested.y;
    (expected ? held : free)++;
  }
  // Guards the test itself: if nearly all the squares fell on one side of the outline, the loop
  // could pass without showing that both answers are found.
  EXPECT_GT(held, 500);
  EXPECT_GT(free, 500);
}

// The findings are the complete list in the expected order, so an extra or repeated one fails the
// case. An empty list says that the contours may touch in this way.
struct ProblemCase {
  const char* name;
  std::vector<Contour> contours;
  std::vector<std::string> findings;
};

// Separates crossing from touching: a shared corner or a tangent circle gives no finding, while an
// outline that passes to the other side does, even when it does so exactly at its own corners. A
// pair that crosses several times is reported once.
TEST(ContourNesting, ProblemsAreNamedWithTheContourAndThePlace) {
  // The place is the first one along the lower-numbered contour. The circle about 20, 5 with
  // radius 3 cuts the edge x = 20 at y = 2 and y = 8; that edge is drawn upwards, so 20, 2 is
  // named. Circles of radius 5 about 0, 0 and 8, 0 meet at 4, 3 and 4, -3, and the first, running
  // counter-clockwise from 5, 0, reaches 4, 3 first. The parts near 100000 need nine digits in the
  // text to show 100000.125.
  const ProblemCase cases[] = {
      {"a bow tie crosses itself",
       {lines({{0, 0}, {10, 10}, {10, 0}, {0, 10}, {0, 0}})},
       {"Contour 1 crosses itself at 5, 5"}},
      {"a circle across an edge, at the first crossing along the edge",
       {rectangle(0, 0, 20, 10), circle(20, 5, 3)},
       {"Contour 1 crosses contour 2 at 20, 2"}},
      {"two overlapping circles",
       {circle(0, 0, 5), circle(8, 0, 5)},
       {"Contour 1 crosses contour 2 at 4, 3"}},
      {"corners on an edge that pass through it",
       {rectangle(0, 0, 10, 10), lines({{10, 2}, {15, 5}, {10, 8}, {5, 5}, {10, 2}})},
       {"Contour 1 crosses contour 2 at 10, 2"}},
      {"a corner touching an edge from outside",
       {rectangle(0, 0, 10, 10), lines({{10, 5}, {15, 2}, {15, 8}, {10, 5}})},
       {}},
      {"two plates sharing a corner", {rectangle(0, 0, 10, 10), rectangle(10, 10, 20, 20)}, {}},
      {"a hole touching two edges", {rectangle(0, 0, 20, 10), circle(10, 5, 5)}, {}},
      {"a circle touching another from inside at both starts",
       {circle(0, 0, 10), circle(5, 0, 5)},
       {}},
      {"circles touching from outside, in one order",
       {Contour{{2, -2}, {arcTo(-2, 2, 0, 0, false), arcTo(2, -2, 0, 0, false)}},
        Contour{{-3, -2}, {arcTo(-2, -3, -2.5, -2.5, false), arcTo(-3, -2, -2.5, -2.5, false)}}},
       {}},
      {"circles touching from outside, in the other",
       {Contour{{-3, -2}, {arcTo(-2, -3, -2.5, -2.5, false), arcTo(-3, -2, -2.5, -2.5, false)}},
        Contour{{2, -2}, {arcTo(-2, 2, 0, 0, false), arcTo(2, -2, 0, 0, false)}}},
       {}},
      {"the same circle twice, once drawn the other way",
       {circle(0, 0, 5), reversedContour(circle(0, 0, 5))},
       {"Contours 1 and 2 lie on top of each other at 5, 0"}},
      {"a pocket's edge along the plate's edge",
       {rectangle(0, 0, 40, 20), rectangle(10, 0, 20, 5)},
       {"Contours 1 and 2 lie on top of each other at 10, 0"}},
      {"a line that runs back along itself",
       {lines({{0, 0}, {10, 0}, {5, 0}})},
       {"Contour 1 runs back over itself at 5, 0"}},
      {"a corner typed twice",
       {lines({{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}})},
       {"Contour 1, segment 2: a line of no length at 10, 0"}},
      {"an arc that starts at its centre",
       {Contour{{0, 0}, {lineTo(10, 0), arcTo(10, 10, 10, 0, false), lineTo(0, 10), lineTo(0, 0)}}},
       {"Contour 1, segment 2: an arc of zero radius at 10, 0"}},
      {"a full circle as one arc crossing a plate's edge",
       {rectangle(0, 0, 20, 10), fullCircleArc(20, 5, 3)},
       {"Contour 2, segment 1: a full circle as one arc; draw it as two half arcs at 23, 5",
        "Contour 1 crosses contour 2 at 20, 2"}},
      {"a part far from the origin, each problem once",
       {rectangle(1e5, 1e5, 1e5 + 0.5, 1e5 + 0.25),
        rectangle(1e5 + 0.25, 1e5 + 0.125, 1e5 + 1, 1e5 + 1),
        rectangle(1e5 + 0.25, 1e5 + 0.125, 1e5 + 1, 1e5 + 1)},
       {"Contour 1 crosses contour 2 at 100000.5, 100000.125",
        "Contour 1 crosses contour 3 at 100000.5, 100000.125",
        "Contours 2 and 3 lie on top of each other at 100000.25, 100000.125"}},
  };
  for (const ProblemCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(findingTexts(findContourProblems(c.contours)), c.findings);
  }
}

TEST(ContourNesting, FindingsNameTheirContoursAndPlace) {
  // A hole drawn twice, and a pocket across it: each pair of contours once, in
  // the order of their numbers.
  const std::vector<ContourFinding> findings = findContourProblems(
      {rectangle(0, 0, 100, 60), circle(10, 10, 4), rectangle(12, 8, 30, 12), circle(10, 10, 4)});
  ASSERT_EQ(findingTexts(findings),
            (std::vector<std::string>{"Contour 2 crosses contour 3 at 13.4641, 12",
                                      "Contours 2 and 4 lie on top of each other at 14, 10",
                                      "Contour 3 crosses contour 4 at 13.4641, 8"}));
  // The fields count from 0 where the text counts from 1: "Contours 2 and 4" are indices 1 and 3.
  EXPECT_EQ(findings[1].contour, 1u);
  EXPECT_EQ(findings[1].otherContour, std::optional<std::size_t>(3));
  EXPECT_EQ(findings[1].place, (PlanePoint{14, 10}));
}

// The area is positive for a contour drawn counter-clockwise and negative for one drawn clockwise.
struct AreaCase {
  const char* name;
  Contour contour;
  double area;
};

TEST(ContourNesting, SignedAreaCountsArcsExactly) {
  // The chords of these two arcs run to and fro between the same points and enclose nothing, so
  // the area comes wholly from the arcs. With 12.5 * (angle - sin angle) they give about 71.40 for
  // three quarters and 7.14 for one, together 25 pi. Taking the shorter way round for the first
  // arc would miss this.
  const Contour threeQuartersAndOne = {{5, 0},
                                       {arcTo(0, -5, 0, 0, false), arcTo(5, 0, 0, 0, false)}};
  // The slot is 20 by 10 between its centres plus a full circle of radius 5. The bite runs
  // clockwise from 10, 3 through 8, 5 to 10, 7, into the rectangle, and takes away a half disc of
  // 2 pi.
  const AreaCase cases[] = {
      {"rectangle, counter-clockwise", rectangle(0, 0, 10, 20), 200},
      {"rectangle, clockwise", reversedContour(rectangle(0, 0, 10, 20)), -200},
      {"circle as two half arcs", circle(3, 4, 5), 25 * kPi},
      {"circle, clockwise", reversedContour(circle(3, 4, 5)), -25 * kPi},
      {"circle as arcs of three quarters and one", threeQuartersAndOne, 25 * kPi},
      {"full circle as one arc", fullCircleArc(0, 0, 2), 4 * kPi},
      {"stadium slot", slot(0, 20, 7, 5), 200 + 25 * kPi},
      {"rectangle with a bite out of one edge",
       Contour{{0, 0},
               {lineTo(10, 0), lineTo(10, 3), arcTo(10, 7, 10, 5, true), lineTo(10, 10),
                lineTo(0, 10), lineTo(0, 0)}},
       100 - 2 * kPi},
  };
  for (const AreaCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(signedArea(c.contour), c.area, 1e-9);
  }
}

struct WindingCase {
  const char* name;
  PlanePoint point;
  int winding;
};

TEST(ContourNesting, WindingNumberTakesArcsExactlyAndCountsRaysThroughEndsOnce) {
  const Contour round = circle(0, 0, 10);
  // The same circle divided at another point, so its arcs end at 0, -10 instead of -10, 0. The
  // answers must not depend on where a circle is divided.
  const Contour threeQuarters = {{10, 0}, {arcTo(0, -10, 0, 0, false), arcTo(10, 0, 0, 0, false)}};
  // The rim passes between two of the points: 7, 7 has a squared distance of 98 from the centre
  // and 7.1, 7.1 has 100.82, against 100 for the circle.
  const WindingCase cases[] = {
      {"centre, ray through the arcs' shared end", {0, 0}, 1},
      {"inside near the rim", {7, 7}, 1},
      {"outside the rim, inside the bounding box", {7.1, 7.1}, 0},
      {"just inside the top", {0, 9.999}, 1},
      {"level with the top, beside the circle", {-20, 10}, 0},
      {"left of the circle, ray through both ends", {-20, 0}, 0},
      {"below, inside the bounding box", {-9, -9}, 0},
  };
  for (const WindingCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windingNumber(round, c.point), c.winding);
    EXPECT_EQ(windingNumber(threeQuarters, c.point), c.winding);
    // Drawing the contour the other way changes the sign and nothing else; points outside stay at
    // 0.
    EXPECT_EQ(windingNumber(reversedContour(round), c.point), -c.winding);
  }
  // The same rule at the corners of lines: a ray through a corner counts it once.
  const Contour diamond = lines({{0, -5}, {5, 0}, {0, 5}, {-5, 0}, {0, -5}});
  // From the centre the ray meets the corner at 5, 0, where one line ends and the next begins.
  // Counting both would give 2 and counting neither 0. The point 3, 3 is outside because the edge
  // there follows x + y = 5.
  const WindingCase diamondCases[] = {
      {"centre, ray through the right corner", {0, 0}, 1},
      {"left of it, ray through both side corners", {-10, 0}, 0},
      {"level with the top corner", {-10, 5}, 0},
      {"outside an edge, inside the bounding box", {3, 3}, 0},
  };
  for (const WindingCase& c : diamondCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(windingNumber(diamond, c.point), c.winding);
  }
}

// Going counter-clockwise the enclosed area is on the left, so an outside cut has the tool on the
// right, and a clockwise contour swaps this. Left and Right are meant along the contour as drawn,
// so cutting from the end swaps them. On and Off have no side to swap.
TEST(ContourNesting, TravelSideFollowsTheTurnAndTheDirection) {
  struct Case {
    const char* name;
    ContourCut cut;
    // Stands in for a signed area, of which the sign gives the turn; 0 is used where the cut
    // doesn't depend on it.
    double area;
    bool reversed;
    ContourCut side;
  };
  const Case cases[] = {
      {"outside, counter-clockwise", ContourCut::Outside, 1, false, ContourCut::Right},
      {"outside, clockwise", ContourCut::Outside, -1, false, ContourCut::Left},
      {"inside, counter-clockwise", ContourCut::Inside, 1, false, ContourCut::Left},
      {"inside, clockwise", ContourCut::Inside, -1, false, ContourCut::Right},
      {"left, cut back from the end", ContourCut::Left, 0, true, ContourCut::Right},
      {"right, as drawn", ContourCut::Right, 0, false, ContourCut::Right},
      {"on the line, cut back", ContourCut::On, 0, true, ContourCut::On},
      {"not cut", ContourCut::Off, 1, false, ContourCut::Off},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Compares the names as text, so that a failure prints words; EXPECT_EQ would compare the
    // pointers.
    EXPECT_STREQ(cutName(travelSide(c.cut, c.area, c.reversed)), cutName(c.side));
  }
  // The turn comes from the contour's own area: inside a hole drawn clockwise
  // the tool goes on the right of the travel.
  const Contour hole = reversedContour(circle(10, 10, 4));
  EXPECT_EQ(travelSide(ContourCut::Inside, signedArea(hole), false), ContourCut::Right);
}

struct ArcStartCase {
  const char* name;
  PlanePoint centre;
  double radius;
  double secondTurn;  ///< where the line leaves the arc, in half turns from its start
  const char* finding;
};

TEST(ContourNesting, ACrossingAtAnArcsStartIsTheFirstPlaceAlongIt) {
  // A half disc drawn from the start of its arc, far from X0 Y0, and a line
  // that enters it through that start and leaves through the arc: the crossing
  // at the start comes first along the half disc, wherever rounding puts it a
  // hair before the arc's start.
  const ArcStartCase cases[] = {
      {"leaving at 0.44 of a half turn",
       {1002.59, 1000.77},
       1.091,
       0.44,
       "Contour 1 crosses contour 2 at 1003.681, 1000.77"},
      {"leaving at half a half turn",
       {1003.7, 1001.1},
       1.13,
       0.5,
       "Contour 1 crosses contour 2 at 1004.83, 1001.1"},
      {"leaving at 0.7 of a half turn",
       {1007.4, 1002.2},
       1.26,
       0.7,
       "Contour 1 crosses contour 2 at 1008.66, 1002.2"},
  };
  for (const ArcStartCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanePoint start{c.centre.x + c.radius, c.centre.y};
    // The second crossing, on the arc itself. The turn must lie between 0 and 1 to fall on the
    // half disc: 0.5 is its top, at 1003.7, 1002.23 in the second case.
    const PlanePoint leaves{c.centre.x + c.radius * std::cos(kPi * c.secondTurn),
                            c.centre.y + c.radius * std::sin(kPi * c.secondTurn)};
    // The arc goes over the top to the left end and the straight line returns along the diameter,
    // so the start is also the corner where both meet.
    const Contour halfDisc{start,
                           {arcTo(c.centre.x - c.radius, c.centre.y, c.centre.x, c.centre.y, false),
                            lineTo(start.x, start.y)}};
    // The line begins half a chord before the arc's start and ends one chord beyond the second
    // crossing. Both crossings therefore lie well inside it, and neither can pass for a mere touch
    // at one of its ends.
    const Contour line =
        lines({{start.x - (leaves.x - start.x) / 2, start.y - (leaves.y - start.y) / 2},
               {2 * leaves.x - start.x, 2 * leaves.y - start.y}});
    // Two crossings must give one finding, and it must name the first. The half disc is passed
    // first because the place is measured along the lower-numbered contour.
    EXPECT_EQ(findingTexts(findContourProblems({halfDisc, line})),
              std::vector<std::string>{c.finding});
  }
}

}  // namespace
}  // namespace vantrel
