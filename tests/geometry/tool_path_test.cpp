// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/tool_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::roundJob;

using testing::computeFrom;

double distance(PathPoint a, PathPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// Signed distance of `p` from the line through a and b, positive on the tool's
/// side (left of travel for a tool on the left).
double sideDistance(PathPoint p, PathPoint a, PathPoint b, std::int16_t side) {
  const double length = distance(a, b);
  const double left = ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / length;
  return side == kOffsetLeft ? left : -left;
}

/// What every round path holds, whatever the corners: each arc goes around its
/// own corner at the tool radius, turning the tool's way, by at most a half
/// circle; each straight move runs on the offset of the segment it follows, the
/// tool radius off it on the tool's side.
void expectSoundRoundPath(const JobState& job, const ToolPath& path) {
  const double r = job.toolRadius;
  PathPoint at = path.start;
  PathPoint atCorner = cornerAt(job, path.startCorner);
  for (std::size_t m = 0; m < path.moves.size(); ++m) {
    SCOPED_TRACE("move " + std::to_string(m + 1));
    const ToolMove& move = path.moves[m];
    const PathPoint corner = cornerAt(job, move.corner);
    if (move.kind == MoveKind::Arc) {
      EXPECT_EQ(move.centre, corner);
      EXPECT_NEAR(distance(at, corner), r, 1e-12);
      EXPECT_NEAR(distance(move.to, corner), r, 1e-12);
      EXPECT_EQ(move.clockwise, job.offsetSide == kOffsetLeft);
      // Turning the arc's way from its start towards its end (a half circle
      // has no side of its own).
      const double turn =
          (at.x - corner.x) * (move.to.y - corner.y) - (at.y - corner.y) * (move.to.x - corner.x);
      if (std::abs(turn) > 1e-12) {
        EXPECT_EQ(turn < 0, move.clockwise);
      }
    } else if (!(atCorner == corner)) {
      EXPECT_NEAR(sideDistance(at, atCorner, corner, job.offsetSide), r, 1e-5 * r);
      EXPECT_NEAR(sideDistance(move.to, atCorner, corner, job.offsetSide), r, 1e-5 * r);
    }
    at = move.to;
    atCorner = corner;
  }
}

int arcCount(const ToolPath& path) {
  int arcs = 0;
  for (const ToolMove& m : path.moves) arcs += m.kind == MoveKind::Arc ? 1 : 0;
  return arcs;
}

double totalSweep(const ToolPath& path) {
  double sweep = 0;
  PathPoint at = path.start;
  for (const ToolMove& m : path.moves) {
    if (m.kind == MoveKind::Arc) sweep += arcSweep(at, m);
    at = m.to;
  }
  return sweep;
}

TEST(ToolPathTest, TheRectangleOffsetOutwardsGoesAroundFourQuarterCircles) {
  const JobState job = roundJob(testing::kRectangleEntry, kOffsetRight);
  const ToolPath path = toolPath(job);
  // The first corner is rounded too: the path starts where the first segment's
  // offset begins and closes with that corner's arc.
  EXPECT_EQ(path.start, (PathPoint{0, -0.25}));
  struct Expected {
    MoveKind kind;
    PathPoint to, centre;
    int corner;
  };
  const Expected expected[] = {
      {MoveKind::Line, {2, -0.25}, {}, 2}, {MoveKind::Arc, {2.25, 0}, {2, 0}, 2},
      {MoveKind::Line, {2.25, 1}, {}, 3},  {MoveKind::Arc, {2, 1.25}, {2, 1}, 3},
      {MoveKind::Line, {0, 1.25}, {}, 4},  {MoveKind::Arc, {-0.25, 1}, {0, 1}, 4},
      {MoveKind::Line, {-0.25, 0}, {}, 5}, {MoveKind::Arc, {0, -0.25}, {0, 0}, 5},
  };
  ASSERT_EQ(path.moves.size(), std::size(expected));
  for (std::size_t m = 0; m < path.moves.size(); ++m) {
    SCOPED_TRACE("move " + std::to_string(m + 1));
    const ToolMove& move = path.moves[m];
    EXPECT_EQ(move.kind, expected[m].kind);
    EXPECT_NEAR(move.to.x, expected[m].to.x, 1e-15);
    EXPECT_NEAR(move.to.y, expected[m].to.y, 1e-15);
    EXPECT_EQ(move.corner, expected[m].corner);
    if (move.kind == MoveKind::Arc) {
      EXPECT_EQ(move.centre, expected[m].centre);
      EXPECT_FALSE(move.clockwise) << "a tool on the right of a counterclockwise path turns left";
    }
  }
  EXPECT_EQ(path.end(), path.start);
  EXPECT_NEAR(totalSweep(path), 2 * std::numbers::pi, 1e-12);
  expectSoundRoundPath(job, path);
}

TEST(ToolPathTest, OutsideCornersAreRoundedAndTheRestKeepTheirBisectorCentres) {
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    int arcs;
    double sweep;  ///< of all arcs together
  };
  const Case cases[] = {
      {"the rectangle offset inwards: no arc", testing::kRectangleEntry, kOffsetLeft, 0, 0},
      {"a triangle offset outwards: its arcs make a whole turn", "0,0\r\n4,0\r\n2,3\r\n0,0\r\n",
       kOffsetRight, 3, 2 * std::numbers::pi},
      {"a triangle offset inwards", "0,0\r\n4,0\r\n2,3\r\n0,0\r\n", kOffsetLeft, 0, 0},
      {"an exact reversal of an open path: a half circle", "0,0\r\n2,0\r\n1,0\r\n", kOffsetLeft, 1,
       std::numbers::pi},
      {"the reversal on the other side", "0,0\r\n2,0\r\n1,0\r\n", kOffsetRight, 1,
       std::numbers::pi},
      {"a closed out-and-back: two half circles", "0,0\r\n2,1\r\n0,0\r\n", kOffsetLeft, 2,
       2 * std::numbers::pi},
      {"an open zigzag on the left: the right turns are rounded",
       "0,0\r\n1,1\r\n2,0\r\n3,1\r\n4,0\r\n", kOffsetLeft, 2, std::numbers::pi},
      {"the zigzag on the right: the left turn is rounded", "0,0\r\n1,1\r\n2,0\r\n3,1\r\n4,0\r\n",
       kOffsetRight, 1, std::numbers::pi / 2},
      {"straight on: no arc", "0,0\r\n1,1\r\n2,2\r\n", kOffsetRight, 0, 0},
      {"a clockwise square offset outwards on the left", "0,0\r\n0,2\r\n2,2\r\n2,0\r\n0,0\r\n",
       kOffsetLeft, 4, 2 * std::numbers::pi},
      {"an L offset outwards from its inside corner: the arcs turn a quarter more",
       "1,1\r\n1,2\r\n0,2\r\n0,0\r\n2,0\r\n2,1\r\n1,1\r\n", kOffsetRight, 5,
       2.5 * std::numbers::pi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = roundJob(c.entry, c.side);
    const ToolPath path = toolPath(job);
    EXPECT_EQ(arcCount(path), c.arcs);
    EXPECT_NEAR(totalSweep(path), c.sweep, 1e-12);
    expectSoundRoundPath(job, path);
    // An inside corner is trimmed where the offsets of its two segments cross,
    // the tool radius from both, which the offset computation's centre (worked
    // out with pi to seven digits) misses by a few millionths of the radius;
    // the ends and straight-on corners keep that centre. The closing corner of
    // a closed path is its first.
    const std::vector<CornerShape> shapes = cornerShapes(job);
    const bool closed = isClosedPath(job);
    const int n = job.pointCount;
    for (const ToolMove& move : path.moves) {
      const int slot = closed && move.corner == n ? 1 : move.corner;
      SCOPED_TRACE("corner " + std::to_string(slot));
      const CornerTurn turn = shapes[static_cast<std::size_t>(slot)].turn;
      if (turn == CornerTurn::Outside) continue;
      if (turn == CornerTurn::Inside) {
        const PathPoint before = cornerAt(job, slot == 1 ? n - 1 : slot - 1);
        const PathPoint after = cornerAt(job, slot == n ? 2 : slot + 1);
        const PathPoint corner = cornerAt(job, slot);
        EXPECT_NEAR(sideDistance(move.to, before, corner, c.side), job.toolRadius, 1e-15);
        EXPECT_NEAR(sideDistance(move.to, corner, after, c.side), job.toolRadius, 1e-15);
        EXPECT_NEAR(distance(move.to, centreAt(job, slot)), 0, 4e-6 * job.toolRadius);
      } else {
        EXPECT_EQ(move.to, centreAt(job, slot));
      }
    }
    // Open paths start and end square to their end segments, as with sharp corners.
    if (!(cornerAt(job, 1) == cornerAt(job, job.pointCount))) {
      EXPECT_EQ(path.start, centreAt(job, 1));
    }
  }
}

TEST(ToolPathTest, AReversalGoesAroundItsCornerToTheOtherSide) {
  const JobState job = roundJob("0,0\r\n2,0\r\n1,0\r\n", kOffsetLeft);
  const ToolPath path = toolPath(job);
  ASSERT_EQ(path.moves.size(), 3u);
  EXPECT_EQ(path.moves[0].to, (PathPoint{2, 0.25}));
  EXPECT_EQ(path.moves[1].kind, MoveKind::Arc);
  EXPECT_EQ(path.moves[1].to, (PathPoint{2, -0.25}));
  EXPECT_EQ(path.moves[1].centre, (PathPoint{2, 0}));
  EXPECT_TRUE(path.moves[1].clockwise);
  // The half circle passes ahead of the corner, not behind it.
  const std::vector<PathPoint> middle = arcChordPoints(path.moves[0].to, path.moves[1], 0.3);
  ASSERT_EQ(middle.size(), 2u);
  EXPECT_NEAR(middle[0].x, 2.25, 1e-12);
  EXPECT_NEAR(middle[0].y, 0, 1e-12);
}

TEST(ToolPathTest, RepeatedCornersCountAsOneCorner) {
  const ToolPath plain = toolPath(roundJob(testing::kRectangleEntry, kOffsetRight));
  const JobState repeated =
      roundJob("0,0\r\n2,0\r\n2,0\r\n2,1\r\n0,1\r\n0,1\r\n0,0\r\n0,0\r\n", kOffsetRight);
  const ToolPath path = toolPath(repeated);
  ASSERT_EQ(path.moves.size(), plain.moves.size());
  EXPECT_EQ(path.start, plain.start);
  for (std::size_t m = 0; m < path.moves.size(); ++m) {
    EXPECT_EQ(path.moves[m].kind, plain.moves[m].kind) << m;
    EXPECT_NEAR(distance(path.moves[m].to, plain.moves[m].to), 0, 1e-15) << m;
  }
  expectSoundRoundPath(repeated, path);
  const std::vector<CornerShape> shapes = cornerShapes(repeated);
  EXPECT_EQ(shapes[3].turn, CornerTurn::Repeat);
  EXPECT_EQ(shapes[7].turn, CornerTurn::End) << "the closing corner";
  EXPECT_EQ(shapes[8].turn, CornerTurn::Repeat);
}

TEST(ToolPathTest, APathIsClosedWhenItReturnsToItsFirstCornerFromAnother) {
  struct Case {
    const char* name;
    std::string_view entry;
    bool endsOnFirst;
    bool closed;
  };
  const Case cases[] = {
      {"no corners", "", false, false},
      {"one corner", "1,1\r\n", true, false},
      {"one corner twice", "1,1\r\n1,1\r\n", true, false},
      {"one corner three times", "1,1\r\n1,1\r\n1,1\r\n", true, false},
      {"one segment", "0,0\r\n1,0\r\n", false, false},
      {"out and back along one segment", "0,0\r\n1,0\r\n0,0\r\n", true, true},
      {"the rectangle", testing::kRectangleEntry, true, true},
      {"the rectangle with repeated corners and closing repeat",
       "0,0\r\n0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n0,0\r\n", true, true},
      {"a last corner a step short of the first", "0,0\r\n2,0\r\n2,1\r\n0,0.0001\r\n", false,
       false},
      {"a first corner repeated but not last", "0,0\r\n0,0\r\n2,0\r\n2,1\r\n", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = testing::computedJob(c.entry);
    EXPECT_EQ(endsOnFirstCorner(job), c.endsOnFirst);
    EXPECT_EQ(isClosedPath(job), c.closed);
  }
}

TEST(ToolPathTest, OnlyTheCurrentCornersDecideWhetherThePathIsClosed) {
  // The columns keep the corners of a longer list entered before: the rectangle's
  // closing repeat left in slot 5 must not close the four corners entered now.
  JobState job;
  applyStartUpDefaults(job);
  computeFrom(testing::kRectangleEntry, job);
  computeFrom("0,0\r\n2,0\r\n2,1\r\n0,1\r\n", job);
  ASSERT_EQ(job.pointCount, 4);
  EXPECT_FALSE(endsOnFirstCorner(job));
  EXPECT_FALSE(isClosedPath(job));
  // Shortened to the one corner at the origin, the path ends where it starts but
  // stays open, whatever the slots after it hold.
  computeFrom("0,0\r\n", job);
  EXPECT_TRUE(endsOnFirstCorner(job));
  EXPECT_FALSE(isClosedPath(job));
}

TEST(ToolPathTest, AnOutsideCornerTooFarOutToResolveTheToolRadiusKeepsItsSharpCentre) {
  // Beside 3e30 a radius of 0.25 is below the spacing of doubles: the arc's
  // start, end and centre would be one point. The corner keeps the offset
  // computation's tool centre; a near corner on the same path is still rounded.
  for (const std::string_view entry :
       {"0,0\r\n3e30,1\r\n3e30,5\r\n",
        "9,5.1\r\n4.13082,-2.93566\r\n73277441289732725253386866047499,"
        "5768705516020340425797373045565300434341642455\r\n0,0\r\n"}) {
    SCOPED_TRACE(std::string(entry));
    for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
      const JobState job = roundJob(entry, side);
      const ToolPath path = toolPath(job);
      for (const ToolMove& move : path.moves) {
        const PathPoint corner = cornerAt(job, move.corner);
        if (std::max(std::abs(corner.x), std::abs(corner.y)) > 1e20) {
          EXPECT_EQ(move.kind, MoveKind::Line);
          EXPECT_EQ(move.to, centreAt(job, move.corner));
        }
      }
    }
  }
  // A corner at a million still resolves the radius and is rounded.
  const JobState near = roundJob("0,0\r\n1e6,0\r\n1e6,5\r\n", kOffsetRight);
  EXPECT_TRUE(toolPath(near).hasArcs());
  const JobState far = roundJob("0,0\r\n3e30,0\r\n3e30,5\r\n", kOffsetRight);
  EXPECT_FALSE(toolPath(far).hasArcs());
}

TEST(ToolPathTest, AnArcFarTooWideForItsToleranceTakesTheMostChords) {
  // Beside a radius of 6e18 a tolerance of half a thousandth vanishes: the chord
  // count had no bound (an infinite count cast to a size).
  const double r = 6.172839697753047e18;
  const ToolMove arc{MoveKind::Arc, {0, r}, {0, 0}, false, 2};
  const std::vector<PathPoint> points = arcChordPoints({r, 0}, arc, 0.0005);
  EXPECT_EQ(points.size(), kMostArcChords);
  EXPECT_EQ(points.back(), arc.to);
  // Below the bound the count is as before: a quarter circle of 0.25 in 13.
  const ToolMove quarter{MoveKind::Arc, {0, 0.25}, {0, 0}, false, 2};
  EXPECT_EQ(arcChordPoints({0.25, 0}, quarter, 0.0005).size(), 13U);
}

TEST(ToolPathTest, SharpCornersAreTheToolCentresJoinedByLines) {
  for (const std::string_view entry : {testing::kRectangleEntry, testing::kOpenCornerEntry,
                                       std::string_view("0,0\r\n2,0\r\n2,0\r\n1,0\r\n")}) {
    JobState job = roundJob(entry, kOffsetRight);
    job.machining.corners = CornerStyle::Sharp;
    const ToolPath path = toolPath(job);
    EXPECT_EQ(path.start, centreAt(job, 1));
    ASSERT_EQ(path.moves.size(), static_cast<std::size_t>(job.pointCount - 1));
    for (int i = 2; i <= job.pointCount; ++i) {
      const ToolMove& move = path.moves[static_cast<std::size_t>(i - 2)];
      EXPECT_EQ(move.kind, MoveKind::Line);
      EXPECT_EQ(move.to, centreAt(job, i));
      EXPECT_EQ(move.corner, i);
    }
    EXPECT_FALSE(path.leadIn.has_value());
    EXPECT_FALSE(hasShapedPath(job));
  }
  // A tool too small for an arc the program could write keeps the corners sharp.
  JobState tiny = roundJob(testing::kRectangleEntry, kOffsetRight);
  tiny.toolRadius = 0.0001F;
  EXPECT_FALSE(toolPath(tiny).hasArcs());
}

TEST(ToolPathTest, LeadsStandSquareToTheTravelOnTheToolsSide) {
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    CornerStyle corners;
    PathPoint leadIn, leadOut;
  };
  const Case cases[] = {
      {"open, left",
       testing::kOpenCornerEntry,
       kOffsetLeft,
       CornerStyle::Round,
       {0, 0.75},
       {1.25, 1}},
      {"open, right",
       testing::kOpenCornerEntry,
       kOffsetRight,
       CornerStyle::Round,
       {0, -0.75},
       {2.75, 1}},
      {"closed, first corner rounded: in and out on the first segment",
       testing::kRectangleEntry,
       kOffsetRight,
       CornerStyle::Round,
       {0, -0.75},
       {0, -0.75}},
      // From the first corner the lead would run beside the last side, the tool
      // touching it: the cut starts in the middle of the longest side instead.
      {"closed, sharp, inside a trapezoid: in and out in the middle of its base",
       "0,0\r\n4,0\r\n3,2\r\n1,2\r\n0,0\r\n",
       kOffsetLeft,
       CornerStyle::Sharp,
       {2, 0.75},
       {2, 0.75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = roundJob(c.entry, c.side, 0.5F);
    job.machining.corners = c.corners;
    const ToolPath path = toolPath(job);
    ASSERT_TRUE(path.leadIn.has_value() && path.leadOut.has_value());
    EXPECT_NEAR(distance(*path.leadIn, c.leadIn), 0, 1e-6);
    EXPECT_NEAR(distance(*path.leadOut, c.leadOut), 0, 1e-6);
    EXPECT_NEAR(distance(*path.leadIn, path.start), 0.5, 1e-12);
    EXPECT_NEAR(distance(*path.leadOut, path.end()), 0.5, 1e-12);
  }
  EXPECT_FALSE(toolPath(roundJob("1,1\r\n", kOffsetLeft, 0.5F)).leadIn.has_value())
      << "a single point has no travel to stand square to";
}

TEST(ToolPathTest, LeadsStandSquareToTheToolsOwnFirstAndLastMoves) {
  // A closed path starting at a 3-degree corner: where the tool centre is put
  // square to the segment before the corner, the tool's first move does not run
  // along the first segment.
  constexpr std::string_view kNarrowCornerFirst = "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n";
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    CornerStyle corners;
  };
  const Case cases[] = {
      {"sharp, tool inside the narrow corner", kNarrowCornerFirst, kOffsetLeft, CornerStyle::Sharp},
      {"round, tool inside the narrow corner", kNarrowCornerFirst, kOffsetLeft, CornerStyle::Round},
      {"sharp, tool outside the narrow corner", kNarrowCornerFirst, kOffsetRight,
       CornerStyle::Sharp},
      {"round, the narrow corner rounded", kNarrowCornerFirst, kOffsetRight, CornerStyle::Round},
      {"rectangle, sharp", testing::kRectangleEntry, kOffsetLeft, CornerStyle::Sharp},
      {"open corner, round", testing::kOpenCornerEntry, kOffsetRight, CornerStyle::Round},
  };
  constexpr float kLead = 5;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = roundJob(c.entry, c.side, kLead);
    job.machining.corners = c.corners;
    const ToolPath path = toolPath(job);
    ASSERT_FALSE(path.moves.empty());
    // The travel at the end: along the last line, or the arc's tangent at its end.
    const ToolMove& last = path.moves.back();
    PathPoint beforeLast =
        path.moves.size() >= 2 ? path.moves[path.moves.size() - 2].to : path.start;
    if (last.kind == MoveKind::Arc) {
      const double rx = last.to.x - last.centre.x, ry = last.to.y - last.centre.y;
      beforeLast = last.clockwise ? PathPoint{last.to.x - ry, last.to.y + rx}
                                  : PathPoint{last.to.x + ry, last.to.y - rx};
    }
    ASSERT_EQ(path.moves.front().kind, MoveKind::Line);
    // Where a lead does not fit whole, it keeps its direction and is shortened
    // (gone where none fits).
    const double inLength = path.shortenedLead ? path.shortenedLead->leadIn : kLead;
    const double outLength = path.shortenedLead ? path.shortenedLead->leadOut : kLead;
    EXPECT_EQ(path.leadIn.has_value(), inLength > 0);
    EXPECT_EQ(path.leadOut.has_value(), outLength > 0);
    struct End {
      const char* which;
      std::optional<PathPoint> lead;
      double length;
      PathPoint onPath, from, to;
    };
    for (const End& e :
         {End{"lead-in", path.leadIn, inLength, path.start, path.start, path.moves[0].to},
          End{"lead-out", path.leadOut, outLength, path.end(), beforeLast, path.end()}}) {
      SCOPED_TRACE(e.which);
      if (!e.lead) continue;
      const PathPoint lead = *e.lead;
      const double travel = distance(e.from, e.to);
      const double along = ((lead.x - e.onPath.x) * (e.to.x - e.from.x) +
                            (lead.y - e.onPath.y) * (e.to.y - e.from.y)) /
                           travel;
      // The computed tool centres stand a few 1e-7 radians off the exact ones.
      EXPECT_NEAR(along, 0, 1e-5 * kLead);
      EXPECT_NEAR(sideDistance(lead, e.from, e.to, c.side), e.length, 1e-5 * kLead);
    }
  }
}

/// The distance from `p` to the segment from a to b.
double distanceToSegment(PathPoint p, PathPoint a, PathPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double t =
      std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

/// The smallest distance between the segments a-b and c-d: 0 where they cross,
/// else the nearest of their ends to the other.
double distanceBetweenSegments(PathPoint a, PathPoint b, PathPoint c, PathPoint d) {
  const auto cross = [](PathPoint o, PathPoint p, PathPoint q) {
    return (p.x - o.x) * (q.y - o.y) - (p.y - o.y) * (q.x - o.x);
  };
  if (cross(a, b, c) * cross(a, b, d) < 0 && cross(c, d, a) * cross(c, d, b) < 0) return 0;
  return std::min({distanceToSegment(a, c, d), distanceToSegment(b, c, d),
                   distanceToSegment(c, a, b), distanceToSegment(d, a, b)});
}

/// The nearest any move of `path` comes to the entered path (arcs walked in
/// chords a billionth of the radius off them, which stand inside the arc).
double nearestApproach(const JobState& job, const ToolPath& path) {
  double nearest = std::numeric_limits<double>::infinity();
  const auto along = [&](PathPoint a, PathPoint b) {
    for (int i = 2; i <= job.pointCount; ++i) {
      nearest =
          std::min(nearest, distanceBetweenSegments(a, b, cornerAt(job, i - 1), cornerAt(job, i)));
    }
  };
  PathPoint at = path.start;
  along(at, at);
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Arc) {
      for (const PathPoint& p : arcChordPoints(at, move, job.toolRadius * 1e-9)) {
        along(p, p);
        at = p;
      }
    } else {
      along(at, move.to);
      at = move.to;
    }
  }
  return nearest;
}

TEST(ToolPathTest, ANarrowInsideCornerIsTrimmedWhereTheOffsetsCrossAndNothingCutsIntoThePath) {
  // A 3-degree corner with the tool inside it: its tool centre, clamped square to
  // the incoming segment, stood 300 / |(100, 5.2408)| on the wrong side of the
  // other leg, and a 6 mm tool cut 5.9959 mm into the part. Trimmed where the
  // offsets cross, the tool centre stands r from both legs, r / sin(1.5 degrees)
  // back from the corner; a tool wider than the triangle's inscribed circle
  // (radius 2.55) fits nowhere and cuts nothing.
  struct Case {
    const char* name;
    std::string_view entry;
    double radius;
    bool fits;
  };
  constexpr std::string_view kClosed = "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n";
  constexpr std::string_view kOpen = "0,0\r\n100,0\r\n0,5.2408\r\n";
  const Case cases[] = {
      {"closed, 0.25 mm", kClosed, 0.25, true},
      {"closed, 1 mm", kClosed, 1, true},
      {"closed, 2.5 mm: just fits", kClosed, 2.5, true},
      {"closed, 3 mm: fits nowhere", kClosed, 3, false},
      {"open, 0.25 mm", kOpen, 0.25, true},
      {"open, 1 mm", kOpen, 1, true},
      {"open, 3 mm: fits nowhere", kOpen, 3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = roundJob(c.entry, kOffsetLeft);
    job.metric = kTrue;
    job.toolDiameter = static_cast<float>(2 * c.radius);
    job.toolRadius = static_cast<float>(c.radius);
    testing::computeFrom(c.entry, job);
    const ToolPath path = toolPath(job);
    const std::vector<UncutPlace> uncut = uncutPlacesOfPath(job);
    if (!c.fits) {
      // Nothing to cut: no moves, only the first tool centre as the start.
      EXPECT_TRUE(path.moves.empty());
      EXPECT_FALSE(path.leadIn.has_value());
      ASSERT_EQ(uncut.size(), 1U);
      double length = 0;
      for (int i = 2; i <= job.pointCount; ++i) {
        length += distance(cornerAt(job, i - 1), cornerAt(job, i));
      }
      EXPECT_NEAR(uncut.front().length, length, 1e-9) << "the whole path is left uncut";
      continue;
    }
    EXPECT_GE(nearestApproach(job, path), c.radius - 1e-9);
    // The tool centre at the narrow corner (100, 0).
    const PathPoint corner{100, 0};
    const int slot = c.entry == kClosed ? job.pointCount : 2;
    const auto trimmed = std::find_if(path.moves.begin(), path.moves.end(),
                                      [&](const ToolMove& m) { return m.corner == slot; });
    ASSERT_NE(trimmed, path.moves.end());
    const PathPoint at = c.entry == kClosed ? path.moves.back().to : trimmed->to;
    EXPECT_EQ(trimmed->kind, MoveKind::Line);
    const double half = std::atan2(5.2408, 100) / 2;
    EXPECT_NEAR(distance(at, corner), c.radius / std::sin(half), 1e-9);
    EXPECT_NEAR(at.y, c.radius, 1e-12);
    EXPECT_TRUE(uncut.empty());
  }
}

TEST(ToolPathTest, EveryRoundMoveNamesTheCornerItEndsAtOrGoesAround) {
  // The table lists a row per move under its corner, and the check measures
  // each move with the segment into its corner: the corners run in the path's
  // order from the start's, an arc goes about its own corner, and a line ends
  // the tool radius off the segment into its corner (at that segment's end, or
  // where it is trimmed at an inside corner or by another part of the path).
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    std::size_t uncutPlaces;
  };
  const Case cases[] = {
      {"the rectangle outwards", testing::kRectangleEntry, kOffsetRight, 0},
      {"the rectangle inwards", testing::kRectangleEntry, kOffsetLeft, 0},
      {"a 3-degree corner inside", "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n", kOffsetLeft, 0},
      {"a 3-degree corner outside", "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n", kOffsetRight, 0},
      {"an L from its inside corner", "1,1\r\n1,2\r\n0,2\r\n0,0\r\n2,0\r\n2,1\r\n1,1\r\n",
       kOffsetLeft, 0},
      // Two squares joined by a neck 0.3 wide: the tool cuts the first square and
      // leaves the neck and the second square (five sides of it) uncut.
      {"two squares joined by a neck narrower than the tool",
       "0,0\r\n2,0\r\n2,0.85\r\n3,0.85\r\n3,0\r\n5,0\r\n5,2\r\n3,2\r\n3,1.15\r\n2,1.15\r\n2,2\r\n"
       "0,2\r\n0,0\r\n",
       kOffsetLeft, 7},
      // A path that turns back across its first segment: the tool leaves the
      // first segment's offset where it meets the last one's and goes down that,
      // leaving the loop between them (5.5 long) uncut.
      {"an open path crossing its first segment", "0,0\r\n3,0\r\n3,1\r\n1.5,1\r\n1.5,-1\r\n",
       kOffsetRight, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = roundJob(c.entry, c.side);
    const ToolPath path = toolPath(job);
    ASSERT_FALSE(path.moves.empty());
    EXPECT_GE(nearestApproach(job, path), job.toolRadius - 1e-9);
    EXPECT_EQ(uncutPlacesOfPath(job).size(), c.uncutPlaces);
    int corner = path.startCorner;
    ASSERT_GE(corner, 1);
    for (std::size_t m = 0; m < path.moves.size(); ++m) {
      SCOPED_TRACE("move " + std::to_string(m + 1));
      const ToolMove& move = path.moves[m];
      EXPECT_GE(move.corner, corner);
      EXPECT_LE(move.corner, job.pointCount);
      corner = move.corner;
      if (move.kind == MoveKind::Arc) {
        EXPECT_EQ(move.centre, cornerAt(job, move.corner));
      } else {
        const int before = move.corner == 1 ? job.pointCount - 1 : move.corner - 1;
        EXPECT_NEAR(
            sideDistance(move.to, cornerAt(job, before), cornerAt(job, move.corner), c.side),
            job.toolRadius, 4e-6 * job.toolRadius);
      }
    }
  }
}

TEST(ToolPathTest, AClosedPathThatCrossesItselfGivesAToolPathWithoutJumps) {
  // The path returns to its first corner three times; its offset comes out as
  // an open piece and a loop, and the tool follows the piece as it runs: every
  // move starts where the one before it ended (an arc on its own circle),
  // rather than a loop closed across the gap the piece leaves.
  const std::string_view entry =
      "0,0\r\n2,0\r\n0,130\r\n0,2\r\n0,0\r\n0,44\r\n23,46\r\n24,48\r\n27,5\r\n"
      "28,56\r\n32,64\r\n0,0\r\n33,66\r\n0,0\r\n";
  for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
    SCOPED_TRACE(side);
    JobState job = roundJob(entry, side);
    job.metric = kTrue;
    job.toolRadius = 6.35F;
    testing::computeFrom(entry, job);
    const ToolPath path = toolPath(job);
    ASSERT_FALSE(path.moves.empty());
    PathPoint at = path.start;
    for (const ToolMove& move : path.moves) {
      if (move.kind == MoveKind::Arc) {
        const double from = std::hypot(at.x - move.centre.x, at.y - move.centre.y);
        const double to = std::hypot(move.to.x - move.centre.x, move.to.y - move.centre.y);
        EXPECT_NEAR(from, to, 1e-6) << "arc to " << move.to.x << ", " << move.to.y;
      }
      at = move.to;
    }
  }
}

TEST(ToolPathTest, APathTooLargeForFourDecimalsToHoldAnArcKeepsItsCornersSharp) {
  // At 1e12 the exact offset stands a unit or so off the true one: an arc's
  // ends would lie off its circle by more than a controller takes.
  for (const std::string_view entry :
       {"0,0\r\n4e12,0\r\n4e12,3e12\r\n", "0,0\r\n2e6,0\r\n2e6,5\r\n"}) {
    SCOPED_TRACE(entry);
    const JobState job = roundJob(entry, kOffsetRight);
    const bool huge = entry.find("e12") != std::string_view::npos;
    EXPECT_EQ(toolPath(job).hasArcs(), !huge);
  }
}

TEST(ToolPathTest, ArcChordsStayWithinTheirToleranceAndEndOnTheArcsEnd) {
  const JobState job = roundJob("0,0\r\n2,0\r\n1,0\r\n", kOffsetLeft);
  const ToolPath path = toolPath(job);
  const ToolMove& arc = path.moves[1];
  for (const double tolerance : {0.0005, 0.01, 0.1}) {
    SCOPED_TRACE(tolerance);
    const std::vector<PathPoint> points = arcChordPoints(path.moves[0].to, arc, tolerance);
    EXPECT_EQ(points.back(), arc.to);
    PathPoint from = path.moves[0].to;
    for (const PathPoint& p : points) {
      EXPECT_NEAR(distance(p, arc.centre), 0.25, 1e-12);
      const PathPoint middle{(from.x + p.x) / 2, (from.y + p.y) / 2};
      EXPECT_LE(0.25 - distance(middle, arc.centre), tolerance + 1e-15);
      from = p;
    }
    // A half circle of radius 0.25 in chords of sagitta t needs pi / (2 acos(1 - t / r)).
    EXPECT_EQ(points.size(), static_cast<std::size_t>(std::ceil(
                                 std::numbers::pi / (2 * std::acos(1 - tolerance / 0.25)))));
  }
}

}  // namespace
}  // namespace vantrel
