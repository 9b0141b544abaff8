// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/contour_chaining.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "support/sample_contours.h"

namespace vantrel {

// Checks how loose lines and arcs are chained into contours, and what the report says was closed,
// dropped or left open on the way. Expected contours are mostly drawn whole, taken apart into
// loose segments, shuffled and partly turned round, then handed to chainSegments. What comes back
// is compared without regard to direction or starting corner, but with exact coordinates, so
// snapped ends must land on the very same doubles. One table covers the small cases; separate
// tests then pin order and direction, the snapping point, drawings of 100,000 segments and the
// wording of the summary. Points print as coordinates in failures.
void PrintTo(const PlanePoint& p, std::ostream* out) { *out << "(" << p.x << ", " << p.y << ")"; }

namespace {

using testing::ContourDrawing;

// A line has no centre and no turn, so these stay zero and false.
DrawnSegment line(double x0, double y0, double x1, double y1) {
  return {{x0, y0}, {SegmentKind::Line, {x1, y1}, {}, false}};
}

// The order is start, end, centre, turn. The radius is only implied by the centre's distance to
// the ends, and nothing here checks that both ends lie equally far from it.
DrawnSegment arc(double x0, double y0, double x1, double y1, double cx, double cy, bool clockwise) {
  return {{x0, y0}, {SegmentKind::Arc, {x1, y1}, {cx, cy}, clockwise}};
}

/// The segment drawn the other way: an arc then turns the other way round.
DrawnSegment backwards(const DrawnSegment& s) {
  // The ends change places and the centre stays, so (0, 0) to (10, 0) becomes (10, 0) to (0, 0).
  // Only an arc's turn is flipped; a line's comes out false, so a line built by line() and turned
  // round twice equals itself.
  return {s.segment.to,
          {s.segment.kind, s.start, s.segment.centre,
           s.segment.kind == SegmentKind::Arc && !s.segment.clockwise}};
}

/// The contour's segments on their own, as a drawing holds them.
std::vector<DrawnSegment> loose(const Contour& contour) {
  std::vector<DrawnSegment> out;
  // A segment stores only where it ends, so its start has to be carried along from the one before.
  // For square(0, 0, 10) the starts come out as (0, 0), (10, 0), (10, 10) and (0, 10).
  PlanePoint at = contour.start;
  for (const Segment& s : contour.segments) {
    out.push_back({at, s});
    at = s.to;
  }
  return out;
}

/// The segments in an order and with directions a CAD program might write them:
/// shuffled by a fixed seed, every other one (after the shuffle) drawn backwards.
std::vector<DrawnSegment> scrambled(std::vector<DrawnSegment> segments, std::uint32_t seed) {
  // The standard fixes the numbers mt19937 gives for a seed but not how std::shuffle uses them, so
  // shuffling by hand gives the same order with every standard library.
  std::mt19937 random(seed);
  // Position i - 1 is swapped with one drawn from 0 to i - 1, from the back to the front. Stopping
  // at i > 1 leaves lists of none or one alone and keeps the unsigned index from wrapping.
  for (std::size_t i = segments.size(); i > 1; --i) {
    std::swap(segments[i - 1], segments[random() % i]);
  }
  // Starting at 1 keeps the first segment as drawn; of the plate's 8, those at 1, 3, 5 and 7 are
  // turned round.
  for (std::size_t i = 1; i < segments.size(); i += 2) segments[i] = backwards(segments[i]);
  return segments;
}

// Puts the parts one after the other without touching their ends, so segments of different parts
// mix only if the result is scrambled afterwards.
std::vector<DrawnSegment> joined(std::vector<std::vector<DrawnSegment>> parts) {
  std::vector<DrawnSegment> out;
  for (const auto& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

/// A segment of a contour with where it starts, its centre and turn only on an
/// arc, so that contours compare by what they are.
using DirectedSegment = std::tuple<double, double, double, double, bool, double, double, bool>;

std::vector<DirectedSegment> directedSegments(const Contour& contour) {
  std::vector<DirectedSegment> out;
  PlanePoint at = contour.start;
  for (const Segment& s : contour.segments) {
    const bool isArc = s.kind == SegmentKind::Arc;
    // A line's centre and turn are written as zeros and false whatever its segment holds, so
    // leftover values there cannot make two equal lines differ.
    out.emplace_back(at.x, at.y, s.to.x, s.to.y, isArc, isArc ? s.centre.x : 0,
                     isArc ? s.centre.y : 0, isArc && s.clockwise);
    at = s.to;
  }
  // Sorting removes the corner a closed contour starts from: a square begun at (0, 0) and one
  // begun at (10, 10) give the same list. The direction stays, since each entry runs from start to
  // end.
  std::sort(out.begin(), out.end());
  return out;
}

/// Whether `actual` is `expected` exactly, segment for segment, run either way
/// and, when closed, from any of its corners.
bool isSameContour(const Contour& actual, const Contour& expected) {
  if (actual.isClosed() != expected.isClosed()) return false;
  // The sorted list no longer tells where an open chain begins, so its start is checked apart: it
  // must be one of the two expected ends.
  if (!expected.isClosed() && !(actual.start == expected.start) &&
      !(actual.start == expected.end())) {
    return false;
  }
  const std::vector<DirectedSegment> got = directedSegments(actual);
  // The doubles are compared without a tolerance. A contour run the other way has different
  // entries throughout, hence the second comparison with the reversed one.
  return got == directedSegments(expected) || got == directedSegments(testing::reversed(expected));
}

// Three sides are drawn and close() adds the fourth, back to (x, y). With a positive side and Y
// pointing up it runs counter-clockwise from the lower left corner.
Contour square(double x, double y, double side) {
  ContourDrawing d(x, y);
  return d.lineTo(x + side, y).lineTo(x + side, y + side).lineTo(x, y + side).close().contour();
}

// The rows fill this by position, so the order of the fields matters: {1, 0, 4, 0, 0} is one
// closed contour with four gaps.
struct Counts {
  std::size_t closed, open, gaps, duplicates, zeroLength;
};

struct Case {
  const char* name;
  std::vector<DrawnSegment> segments;
  // The tolerance handed to chainSegments, in the units of the drawing; 0 lets only equal ends
  // meet.
  double gap;
  std::vector<Contour> contours;  ///< what comes out, in any order
  Counts counts;
  // Stays 0 in a row where no gap is closed.
  double widestGap;
  std::vector<PlanePoint> openEnds;  ///< in the order the drawing first reaches them
  // Compared index by index, so a row with several branches must give them in the order of the
  // report.
  std::vector<ChainBranch> branches;
};

std::vector<Case> chainingCases() {
  const Contour plate = testing::filletedPlate(0, 0, 100, 60, 5);
  const Contour hole = testing::circle(70, 30, 8);
  const double mm = kMillimetreGapTolerance;
  // Runs from (0, 0) to (50, 60) in four segments, the first arc with radius 20 and the second
  // with 10. A row lists them from the last to the first, which is why its open ends begin with
  // (50, 60).
  ContourDrawing openPath(0, 0);
  openPath.lineTo(40, 0).arcTo(60, 20, 40, 20, false).lineTo(60, 50).arcTo(50, 60, 50, 50, false);
  // The arc and its chord both join (-10, 0) and (10, 0). Dropping duplicates by their ends alone
  // would lose one of them and leave the contour open.
  ContourDrawing bowl(-10, 0);
  bowl.arcTo(10, 0, 0, 0, false).lineTo(-10, 0);
  // Start and end are the same point, so the distance between the ends says nothing about this
  // arc's length.
  ContourDrawing fullCircle(15, 0);
  fullCircle.arcTo(15, 0, 0, 0, true);
  // The corner rows bracket the millimetre tolerance: ends 0.0099 apart, or 0.007 along both axes
  // (about 0.0098995), must meet, while 0.0101 leaves the chain open. Two arcs bracket the rule
  // for no length: the sliver from (10, 0) to (10.006, 0.0001) goes, but the one from (15, 0)
  // counter-clockwise to (15, -0.005) sweeps almost a full turn and stays, though its ends are
  // just as close. A branch counts the ends that meet there, and its place is not among the open
  // ends.
  return {
      {"a filleted plate as 4 lines and 4 arcs, shuffled, half of them drawn backwards",
       scrambled(loose(plate), 1),
       mm,
       {plate},
       {1, 0, 0, 0, 0},
       0,
       {},
       {}},
      {"the plate in another order",
       scrambled(loose(plate), 7),
       mm,
       {plate},
       {1, 0, 0, 0, 0},
       0,
       {},
       {}},
      {"a hole as two half arcs, the second drawn backwards",
       {loose(hole)[0], backwards(loose(hole)[1])},
       mm,
       {hole},
       {1, 0, 0, 0, 0},
       0,
       {},
       {}},
      {"the plate and its hole, mixed",
       scrambled(joined({loose(plate), loose(hole)}), 3),
       mm,
       {plate, hole},
       {2, 0, 0, 0, 0},
       0,
       {},
       {}},
      {"a circle as one arc that ends where it starts",
       loose(fullCircle.contour()),
       mm,
       {fullCircle.contour()},
       {1, 0, 0, 0, 0},
       0,
       {},
       {}},
      {"a half circle closed by its chord: an arc and a line on the same ends are no duplicates",
       {loose(bowl.contour())[1], loose(bowl.contour())[0]},
       mm,
       {bowl.contour()},
       {1, 0, 0, 0, 0},
       0,
       {},
       {}},
      {"an open chain of lines and arcs, drawn end first",
       {backwards(loose(openPath.contour())[3]), loose(openPath.contour())[2],
        backwards(loose(openPath.contour())[1]), loose(openPath.contour())[0]},
       mm,
       {openPath.contour()},
       {0, 1, 0, 0, 0},
       0,
       {{50, 60}, {0, 0}},
       {}},
      {"a corner apart by just inside the gap",
       {line(0, 0, 10, 0), line(10.0099, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)},
       mm,
       {square(0, 0, 10)},
       {1, 0, 1, 0, 0},
       0.0099,
       {},
       {}},
      {"a corner apart across a diagonal of the grid, just inside the gap",
       {line(0, 0, 10, 0), line(10.007, 0.007, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)},
       mm,
       {square(0, 0, 10)},
       {1, 0, 1, 0, 0},
       std::hypot(0.007, 0.007),
       {},
       {}},
      {"a corner apart by just outside the gap",
       {line(0, 0, 10, 0), line(10.0101, 0, 10, 10), line(10, 10, 0, 10), line(0, 10, 0, 0)},
       mm,
       {ContourDrawing(10.0101, 0)
            .lineTo(10, 10)
            .lineTo(0, 10)
            .lineTo(0, 0)
            .lineTo(10, 0)
            .contour()},
       {0, 1, 0, 0, 0},
       0,
       {{10, 0}, {10.0101, 0}},
       {}},
      {"every corner a little apart, in inches",
       {line(0, 0, 1, 0), line(1.0003, 0, 1, 1), line(1, 1.0003, 0, 1), line(0.0003, 1, 0, 0.0003)},
       kInchGapTolerance,
       {square(0, 0, 1)},
       {1, 0, 4, 0, 0},
       0.0003,
       {},
       {}},
      {"without a gap, ends a billionth apart stay apart",
       {line(0, 0, 10, 0), line(10 + 1e-9, 0, 10, 10)},
       0,
       {ContourDrawing(0, 0).lineTo(10, 0).contour(),
        ContourDrawing(10 + 1e-9, 0).lineTo(10, 10).contour()},
       {0, 2, 0, 0, 0},
       0,
       {{0, 0}, {10, 0}, {10 + 1e-9, 0}, {10, 10}},
       {}},
      {"a line drawn twice, once each way",
       {line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 0, 10), line(10, 0, 0, 0),
        line(0, 10, 0, 0)},
       mm,
       {square(0, 0, 10)},
       {1, 0, 0, 1, 0},
       0,
       {},
       {}},
      {"the plate drawn on top of itself, the second time backwards and shuffled",
       joined({scrambled(loose(plate), 2), scrambled(loose(testing::reversed(plate)), 5)}),
       mm,
       {plate},
       {1, 0, 0, 8, 0},
       0,
       {},
       {}},
      {"a circle drawn twice as one arc, once each way",
       {arc(15, 0, 15, 0, 0, 0, true), arc(15, 0, 15, 0, 0, 0, false)},
       mm,
       {fullCircle.contour()},
       {1, 0, 0, 1, 0},
       0,
       {},
       {}},
      {"segments of no length at a corner: a point, a line within the gap, a sliver of arc",
       {line(0, 0, 10, 0), line(10, 0, 10, 0), line(10, 0, 10.000000001, 0),
        arc(10, 0, 10.006, 0.0001, 0, 0, false), line(10, 0, 10, 10), line(10, 10, 0, 10),
        line(0, 10, 0, 0)},
       mm,
       {square(0, 0, 10)},
       {1, 0, 0, 0, 3},
       0,
       {},
       {}},
      {"a circle of one arc with a gap within the gap is kept",
       {arc(15, 0, 15, -0.005, 0, 0, false)},
       mm,
       {ContourDrawing(15, 0).arcTo(15, 0, 0, 0, false).contour()},
       {1, 0, 1, 0, 0},
       0.005,
       {},
       {}},
      {"a line off a corner of a square: the square still closes at the branch",
       {line(0, 0, 10, 0), line(10, 0, 10, 10), line(10, 10, 20, 20), line(10, 10, 0, 10),
        line(0, 10, 0, 0)},
       mm,
       {square(0, 0, 10), ContourDrawing(10, 10).lineTo(20, 20).contour()},
       {1, 1, 0, 0, 0},
       0,
       {{20, 20}},
       {{{10, 10}, 3}}},
      {"three lines meeting at a point: each ends there",
       {line(0, 0, 5, 5), line(5, 5, 10, 0), line(5, 10, 5, 5)},
       mm,
       {ContourDrawing(0, 0).lineTo(5, 5).contour(), ContourDrawing(5, 5).lineTo(10, 0).contour(),
        ContourDrawing(5, 10).lineTo(5, 5).contour()},
       {0, 3, 0, 0, 0},
       0,
       {{0, 0}, {10, 0}, {5, 10}},
       {{{5, 5}, 3}}},
      {"two squares touching at a corner: two closed contours through one branch",
       joined({loose(square(0, 0, 10)), loose(testing::reversed(square(10, 10, 10)))}),
       mm,
       {square(0, 0, 10), square(10, 10, 10)},
       {2, 0, 0, 0, 0},
       0,
       {},
       {{{10, 10}, 4}}},
      {"nothing drawn", {}, mm, {}, {0, 0, 0, 0, 0}, 0, {}, {}},
  };
}

TEST(ContourChaining, JoinsLooseSegmentsIntoTheDrawnContours) {
  for (const Case& c : chainingCases()) {
    SCOPED_TRACE(c.name);
    const ChainedContours chained = chainSegments(c.segments, c.gap);
    // Equal numbers, together with one match for each expected contour below, leave no room for an
    // extra contour, as the contours within a row all differ.
    ASSERT_EQ(chained.contours.size(), c.contours.size());
    for (const Contour& expected : c.contours) {
      EXPECT_EQ(std::count_if(chained.contours.begin(), chained.contours.end(),
                              [&](const Contour& got) { return isSameContour(got, expected); }),
                1)
          << "a contour from (" << expected.start.x << ", " << expected.start.y << ") of "
          << expected.segments.size() << " segments";
    }
    const ChainingReport& report = chained.report;
    EXPECT_EQ(report.closedContours, c.counts.closed);
    EXPECT_EQ(report.openContours, c.counts.open);
    EXPECT_EQ(report.gaps.size(), c.counts.gaps);
    // The width comes from a subtraction such as 10.0099 - 10, which is not exactly 0.0099 in
    // doubles.
    EXPECT_NEAR(report.widestGap, c.widestGap, 1e-12);
    EXPECT_EQ(report.duplicatesDropped, c.counts.duplicates);
    EXPECT_EQ(report.zeroLengthDropped, c.counts.zeroLength);
    EXPECT_EQ(report.openEnds, c.openEnds);
    // Asserted rather than expected because the loop indexes both lists by the expected size.
    ASSERT_EQ(report.branches.size(), c.branches.size());
    for (std::size_t b = 0; b < c.branches.size(); ++b) {
      EXPECT_EQ(report.branches[b].place, c.branches[b].place);
      EXPECT_EQ(report.branches[b].ends, c.branches[b].ends);
    }
  }
}

TEST(ContourChaining, ContoursFollowTheDrawingsOrderAndItsFirstSegment) {
  // The hole's segments come first, so the hole comes first; each contour starts
  // where its first drawn segment starts and runs that segment's way, though the
  // segments after it in the contour are drawn backwards.
  const Contour plate = testing::filletedPlate(0, 0, 100, 60, 5);
  const Contour hole = testing::circle(70, 30, 8);
  std::vector<DrawnSegment> segments = loose(hole);
  // The hole's first half stays as drawn and sets the direction, so the contour can be compared
  // with == below instead of isSameContour.
  segments[1] = backwards(segments[1]);
  for (const DrawnSegment& s : loose(plate)) segments.push_back(backwards(s));
  // Indices 0 and 1 hold the hole, 2 to 9 the plate. The swap puts the plate's fourth segment in
  // front, so the outline must start there and not where the plate was begun.
  std::swap(segments[2], segments[5]);
  const ChainedContours chained = chainSegments(segments, kMillimetreGapTolerance);
  ASSERT_EQ(chained.contours.size(), 2u);
  EXPECT_EQ(chained.contours[0], hole);
  const Contour& outline = chained.contours[1];
  EXPECT_EQ(outline.start, segments[2].start);
  EXPECT_EQ(outline.segments.front(), segments[2].segment);
  // The outline runs against the plate, because its first drawn segment is backwards, so only the
  // comparison that allows either direction fits.
  EXPECT_TRUE(isSameContour(outline, plate));
}

TEST(ContourChaining, MeetingEndsAreSnappedOntoTheFirstDrawnEnd) {
  // The two ends meet at the one the drawing gives first; the gap is reported at
  // that place with the distance the other end moved.
  const std::vector<DrawnSegment> segments = {line(0, 0, 10, 0), line(10.004, 0.003, 10, 10),
                                              line(10, 10, 0, 0)};
  const ChainedContours chained = chainSegments(segments, kMillimetreGapTolerance);
  ASSERT_EQ(chained.contours.size(), 1u);
  const Contour& triangle = chained.contours[0];
  ASSERT_TRUE(triangle.isClosed());
  // The contour starts with the first drawn segment, so the snapped corner is the end of segment
  // 0.
  EXPECT_EQ(triangle.segments[0].to, (PlanePoint{10, 0}));
  ASSERT_EQ(chained.report.gaps.size(), 1u);
  EXPECT_EQ(chained.report.gaps[0].place, (PlanePoint{10, 0}));
  // The other end moved by 0.004 and 0.003, which makes hypot(0.004, 0.003) = 0.005.
  EXPECT_NEAR(chained.report.gaps[0].width, 0.005, 1e-12);
}

TEST(ContourChaining, ChainsOneHundredThousandSegments) {
  struct Drawing {
    const char* name;
    std::vector<DrawnSegment> segments;
    std::size_t closed, open, segmentsEach, gaps;
    std::vector<PlanePoint> openEnds;  ///< sorted
    /// What every contour must be, beside its number of segments.
    std::function<void(const Contour&)> check;
  };
  // 25,000 unit squares two apart, every end jittered within half the gap, so
  // that every corner is a gap to close and no two squares may be joined.
  std::vector<DrawnSegment> squares;
  std::mt19937 random(11);
  // Two ends at one corner differ by at most 0.006 along each axis, so by less than 0.0085 in all,
  // which is inside the tolerance; neighbouring squares are about 1 apart.
  std::uniform_real_distribution<double> jitter(-0.003, 0.003);
  for (int row = 0; row < 100; ++row) {
    for (int column = 0; column < 250; ++column) {
      for (const DrawnSegment& s : loose(square(2.0 * column, 2.0 * row, 1))) {
        // C++ leaves the order in which these arguments are evaluated open, and the distribution's
        // values differ between standard libraries. The checks therefore rely on the jitter's
        // bounds, never on particular coordinates.
        squares.push_back(line(s.start.x + jitter(random), s.start.y + jitter(random),
                               s.segment.to.x + jitter(random), s.segment.to.y + jitter(random)));
      }
    }
  }
  // Lower left corners of the squares met so far. A square that came out twice would leave the set
  // smaller than the number of contours.
  std::set<std::pair<double, double>> squaresFound;
  auto isOneSquare = [&](const Contour& contour) {
    // The square's lower left corner, from any of its corners.
    const double x = 2 * std::round((contour.start.x - 0.5) / 2);
    // A start near 2c or 2c + 1 gives about c - 0.25 or c + 0.25, and both round to c: 5.998 and
    // 7.002 each give 6.
    const double y = 2 * std::round((contour.start.y - 0.5) / 2);
    // Rounding -0.25 gives -0, but the set's ordering takes -0 and 0 as equal, so a corner on an
    // axis is not counted twice.
    squaresFound.insert({x, y});
    for (const Segment& s : contour.segments) {
      // Each end has to lie by the near or the far side of its square. The bound of 0.005 leaves
      // room for the jitter of 0.003, whichever of the two ends at a corner was kept.
      EXPECT_NEAR(s.to.x, std::abs(s.to.x - x) < 0.5 ? x : x + 1, 0.005);
      EXPECT_NEAR(s.to.y, std::abs(s.to.y - y) < 0.5 ? y : y + 1, 0.005);
    }
  };
  // One zig-zag of 100,000 lines.
  std::vector<DrawnSegment> zigZag;
  // The corners go (0, 0), (1, 1), (2, 0) and so on to (100000, 0). Whole numbers of this size are
  // exact in a double, so no gap arises.
  for (int i = 0; i < 100000; ++i) zigZag.push_back(line(i, i % 2, i + 1, (i + 1) % 2));
  auto isTheZigZag = [](const Contour& contour) {
    // Run either way, it passes every corner in turn.
    const double step = contour.start.x == 0 ? 1 : -1;
    PlanePoint at = contour.start;
    for (const Segment& s : contour.segments) {
      // A failed ASSERT leaves only this lambda, not the test; the check for failures after
      // d.check() ends the test.
      ASSERT_EQ(s.to.x, at.x + step);
      ASSERT_EQ(s.to.y, 1 - at.y);
      at = s.to;
    }
  };
  // The squares' 100,000 gaps are 4 corners for each of 25,000 squares. The squares' check fills
  // squaresFound through a reference, so that set must outlive this list.
  const std::vector<Drawing> drawings = {
      {"25,000 squares", scrambled(squares, 4), 25000, 0, 4, 100000, {}, isOneSquare},
      {"a zig-zag", scrambled(zigZag, 9), 0, 1, 100000, 0, {{0, 0}, {100000, 0}}, isTheZigZag},
  };
  for (const Drawing& d : drawings) {
    SCOPED_TRACE(d.name);
    const ChainedContours chained = chainSegments(d.segments, kMillimetreGapTolerance);
    EXPECT_EQ(chained.report.closedContours, d.closed);
    EXPECT_EQ(chained.report.openContours, d.open);
    EXPECT_EQ(chained.report.gaps.size(), d.gaps);
    // The widest gap depends on the jitter, so only its upper bound can be checked.
    EXPECT_LE(chained.report.widestGap, kMillimetreGapTolerance);
    EXPECT_EQ(chained.report.duplicatesDropped, 0u);
    EXPECT_TRUE(chained.report.branches.empty());
    std::vector<PlanePoint> openEnds = chained.report.openEnds;
    // The report lists open ends in the order of the drawing, which here depends on the shuffle;
    // sorting by X and then Y makes them comparable.
    std::sort(openEnds.begin(), openEnds.end(),
              [](PlanePoint a, PlanePoint b) { return std::tie(a.x, a.y) < std::tie(b.x, b.y); });
    EXPECT_EQ(openEnds, d.openEnds);
    ASSERT_EQ(chained.contours.size(), d.closed + d.open);
    for (const Contour& contour : chained.contours) {
      ASSERT_EQ(contour.segments.size(), d.segmentsEach);
      d.check(contour);
      // Stops at the first bad contour, which otherwise could be followed by thousands of the same
      // failure.
      if (::testing::Test::HasFailure()) return;
    }
  }
  // With 25,000 contours already asserted, as many different corners mean that each square was
  // found exactly once.
  EXPECT_EQ(squaresFound.size(), 25000u);
}

// The reports are filled in by hand, without any chaining, so this test covers the wording alone.
TEST(ContourChaining, SummaryCountsWhatChanged) {
  struct Row {
    const char* name;
    ChainingReport report;
    const char* summary;
  };
  // Counts of one and of more than one are mixed so that both singular and plural wording show up.
  ChainingReport everything;
  everything.closedContours = 2;
  everything.openContours = 1;
  everything.gaps = {{{0, 0}, 0.0042}, {{1, 0}, 0.001}, {{2, 0}, 0.002}};
  // Set apart from the gaps because the summary's width is expected from the report, and nothing
  // in this test works it out from the list.
  everything.widestGap = 0.0042;
  everything.openEnds = {{5, 5}, {6, 6}};
  everything.duplicatesDropped = 1;
  everything.zeroLengthDropped = 2;
  everything.branches = {{{3, 3}, 3}};
  ChainingReport oneGap;
  oneGap.closedContours = 1;
  // Six decimals more than the text shows: the summary must cut it to three significant digits,
  // 0.00999.
  oneGap.gaps = {{{0, 0}, 0.009990000001}};
  oneGap.widestGap = 0.009990000001;
  // Everything but the closed contour stays zero, and the summary must leave those parts out
  // instead of listing zeros.
  ChainingReport clean;
  clean.closedContours = 1;
  const std::vector<Row> rows = {
      {"every count", everything,
       "2 closed contours and 1 open contour; 3 gaps closed (the widest 0.0042), 2 ends left "
       "open, 1 duplicate dropped, 2 segments of no length dropped and 1 branch where chains "
       "end."},
      {"one gap, its width to three digits", oneGap, "1 closed contour; 1 gap closed (0.00999)."},
      {"nothing changed", clean, "1 closed contour."},
      {"nothing drawn", ChainingReport{}, "No contour."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(row.report.summary(), row.summary);
  }
}

}  // namespace
}  // namespace vantrel
