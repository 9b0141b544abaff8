// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/cutter_offset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::computeFrom;

// The reference values are given to 9 decimals.
constexpr double kNineDecimals = 5e-10;

// Jobs with the start-up tool, whose radius is 0.25.
using testing::computedJob;
using testing::kOpenCornerEntry;
using testing::kRectangleEntry;

// One row pairs an entry text and a side with the slot to look at. Slots count from 1, so the
// closing corner of the rectangle is slot 5.
struct CentreCase {
  const char* name;
  std::string_view text;
  std::int16_t side;
  int slot;
  double offsetX, offsetY;  // the tool centre is the corner plus this
};

// Offsets such as 0.000000082 where exact geometry gives 0 come from 3.141592 standing for pi:
// half of the missing 6.54e-7, times the radius 0.25, is 8.2e-8. That is far above the tolerance,
// so computing with a more exact pi would fail these rows.
TEST(ComputeOffsets, MatchesTheReferenceToolCentres) {
  // In the single-point row the path comes from (0,0) to (1,1) and goes straight back, which is a
  // reversal. The clamp puts the centre square to the incoming 45 degrees: 0.25 x (-0.7071,
  // 0.7071) = (-0.1768, 0.1768).
  const CentreCase cases[] = {
      {"rectangle left, corner 1", kRectangleEntry, kOffsetLeft, 1, 0.249999918, 0.249999837},
      {"rectangle left, corner 2", kRectangleEntry, kOffsetLeft, 2, -0.249999755, 0.250000000},
      {"rectangle left, corner 3", kRectangleEntry, kOffsetLeft, 3, -0.250000082, -0.249999673},
      {"rectangle left, corner 4", kRectangleEntry, kOffsetLeft, 4, 0.249999592, -0.250000163},
      {"rectangle left, closing corner", kRectangleEntry, kOffsetLeft, 5, 0.249999918, 0.249999837},
      {"rectangle right, corner 1", kRectangleEntry, kOffsetRight, 1, -0.249999918, -0.249999837},
      {"rectangle right, corner 2", kRectangleEntry, kOffsetRight, 2, 0.249999755, -0.250000000},
      {"rectangle right, corner 3", kRectangleEntry, kOffsetRight, 3, 0.250000082, 0.249999673},
      {"rectangle right, corner 4", kRectangleEntry, kOffsetRight, 4, -0.249999592, 0.250000163},
      {"rectangle right, closing corner", kRectangleEntry, kOffsetRight, 5, -0.249999918,
       -0.249999837},
      {"open path left, first end", kOpenCornerEntry, kOffsetLeft, 1, 0.000000082, 0.250000000},
      {"open path left, corner", kOpenCornerEntry, kOffsetLeft, 2, -0.249999755, 0.250000000},
      {"open path left, last end", kOpenCornerEntry, kOffsetLeft, 3, -0.250000000, 0.000000163},
      {"open path right, first end", kOpenCornerEntry, kOffsetRight, 1, -0.000000082, -0.250000000},
      {"open path right, corner", kOpenCornerEntry, kOffsetRight, 2, 0.249999755, -0.250000000},
      {"open path right, last end", kOpenCornerEntry, kOffsetRight, 3, 0.250000000, -0.000000163},
      {"single point reads slots 0 and 2 as the origin", "1,1", kOffsetLeft, 1, -0.176776638,
       0.176776753},
      {"two different points, first", "0,0\r\n2,0", kOffsetLeft, 1, 0.000000082, 0.25},
      {"two different points, second", "0,0\r\n2,0", kOffsetLeft, 2, 0.000000082, 0.25},
      {"two equal points, first", "1,1\r\n1,1", kOffsetLeft, 1, 0.000000082, 0.25},
      {"two equal points, second", "1,1\r\n1,1", kOffsetLeft, 2, 0.000000082, 0.25},
      {"segment of length 0 has the angle 0", "0,0\r\n1,0\r\n1,0\r\n2,1", kOffsetLeft, 3,
       -0.103553295, 0.25},
      {"exact reversal is clamped", "0,0\r\n2,0\r\n1,0", kOffsetLeft, 2, 0.000000082, 0.25},
      {"end after an exact reversal", "0,0\r\n2,0\r\n1,0", kOffsetLeft, 3, -0.000000245, -0.25},
      {"near reversal outside the clamp", "0,0\r\n2,0\r\n0,0.5", kOffsetLeft, 2, -2.030765461,
       0.25},
      {"straight continuation", "0,0\r\n1,0\r\n2,0", kOffsetLeft, 2, 0.000000082, 0.25},
      {"upward vertical segment", "0,0\r\n0,1", kOffsetLeft, 1, -0.25, 0.000000163},
      {"downward vertical segment", "0,1\r\n0,0", kOffsetLeft, 2, 0.25, 0},
      {"segments towards negative X and Y", "0,0\r\n-1,-1\r\n-2,0", kOffsetLeft, 2, -0.000000347,
       -0.353553506},
  };
  for (const CentreCase& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = computedJob(c.text, c.side);
    const PointTable& p = job.points;
    EXPECT_NEAR(p.offsetX[c.slot], c.offsetX, kNineDecimals);
    EXPECT_NEAR(p.offsetY[c.slot], c.offsetY, kNineDecimals);
    // The tool centre is exactly the corner plus the offset vector.
    EXPECT_EQ(p.cutterX[c.slot], p.cornerX[c.slot] + p.offsetX[c.slot]);
    // No tolerance here: the centre has to be the plain double sum of the two stored values, not a
    // separately rounded result.
    EXPECT_EQ(p.cutterY[c.slot], p.cornerY[c.slot] + p.offsetY[c.slot]);
  }
}

struct DistanceCase {
  const char* name;
  std::string_view text;
  int slot;
  double offsetDistance;
};

// The distance is radius / sin(half the corner angle). A right angle gives 0.25 / sin 45 degrees =
// 0.3536. A segment of length 0 counts as angle 0, so the next one at 45 degrees leaves a corner
// of 135 degrees and 0.25 / sin 67.5 degrees = 0.2706. Without the clamp an exact reversal would
// divide by almost 0.
TEST(ComputeOffsets, ToolCentreStandsAtTheBisectorDistance) {
  const DistanceCase cases[] = {
      {"right angle", kRectangleEntry, 2, 0.353553217},
      {"after a segment of length 0", "0,0\r\n1,0\r\n1,0\r\n2,1", 3, 0.270598013},
      {"near reversal", "0,0\r\n2,0\r\n0,0.5", 2, 2.046095882},
      {"exact reversal clamped to the radius", "0,0\r\n2,0\r\n1,0", 2, 0.25},
  };
  for (const DistanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = computedJob(c.text, kOffsetLeft);
    EXPECT_NEAR(std::hypot(job.points.offsetX[c.slot], job.points.offsetY[c.slot]),
                c.offsetDistance, kNineDecimals);
  }
}

TEST(ComputeOffsets, ClosingCornerRepeatsTheFirstToolCentre) {
  // The corner after the closing one is the second, so both see the same segments.
  for (std::string_view text : {kRectangleEntry, std::string_view("1,1\r\n3,2\r\n0,4\r\n1,1"),
                                std::string_view("0,0\r\n0,0")}) {
    SCOPED_TRACE(text);
    const JobState job = computedJob(text, kOffsetLeft);
    // Slots count from 1, so the point count is also the slot of the closing corner.
    const int last = job.pointCount;
    EXPECT_EQ(job.points.cutterX[last], job.points.cutterX[1]);
    EXPECT_EQ(job.points.cutterY[last], job.points.cutterY[1]);
  }
}

// The neighbours are read by slot number without regard to the point count, so a single point
// still sees what an earlier, longer list left in slot 2.
TEST(ComputeOffsets, SinglePointReadsTheSecondSlotOfAnEarlierList) {
  JobState job;
  applyStartUpDefaults(job);
  // Must run first on the same job: it leaves (3,1) in slot 2, and the next call replaces slot 1
  // only. On a fresh job slot 2 would read as the origin and give the clamped result of the
  // single-point row above.
  computeFrom("9,9\r\n3,1\r\n", job);
  computeFrom("1,1", job);
  // Incoming from slot 0 (the origin), outgoing towards the stale slot 2 (3,1).
  EXPECT_NEAR(job.points.offsetX[1], -0.103553323, kNineDecimals);
  // The path turns from 45 degrees to 0, so the left offset points to 22.5 + 90 = 112.5 degrees
  // with length 0.2706: (-0.1036, 0.2500).
  EXPECT_NEAR(job.points.offsetY[1], 0.250000068, kNineDecimals);
  // Reading slot 0 as the origin must not mark it as written.
  EXPECT_FALSE(job.points.cornerX.written(0));
}

TEST(ComputeOffsets, NoPointsWritesNothing) {
  JobState job;
  applyStartUpDefaults(job);
  computeFrom(kRectangleEntry, job);
  // A full copy, taken after the rectangle has filled slots 1 to 5, so that the empty entry has
  // old results it could spoil.
  const JobState before = job;
  computeFrom("", job);
  EXPECT_EQ(job.pointCount, 0);
  for (int i = 0; i < kPointSlots; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(job.points.offsetX[i], before.points.offsetX[i]);
    EXPECT_EQ(job.points.cutterY[i], before.points.cutterY[i]);
  }
  // Comparing values would miss a 0 stored in a slot that already reads as 0; the written mark
  // shows it.
  EXPECT_FALSE(job.points.offsetX.written(6));
}

TEST(ComputeOffsets, SlotsAbovePointCountAreLeftUntouched) {
  JobState job;
  applyStartUpDefaults(job);
  computeFrom("0,0\r\n5,0\r\n5,5\r\n0,5\r\n-3,2", job);
  const JobState before = job;
  computeFrom("1,1\r\n2,2\r\n3,1", job);
  // Slots 4 and 5 were filled by the five-point list and lie beyond the three points of the second
  // one.
  for (int i = 4; i <= 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(job.points.offsetX[i], before.points.offsetX[i]);
    EXPECT_EQ(job.points.offsetY[i], before.points.offsetY[i]);
    EXPECT_EQ(job.points.cutterX[i], before.points.cutterX[i]);
    EXPECT_EQ(job.points.cutterY[i], before.points.cutterY[i]);
  }
  for (const PointColumn* column :
       {&job.points.offsetX, &job.points.offsetY, &job.points.cutterX, &job.points.cutterY}) {
    // Slots 0 and 6 border the longest list used here, so a loop that runs one step too far at
    // either end shows up.
    EXPECT_FALSE(column->written(0));
    EXPECT_FALSE(column->written(6));
  }
}

// --- properties over varied paths --------------------------------------------

/// Deterministic corners with three decimals in [-50, 50], some repeated, some
/// on vertical lines, so every branch of the angle rules is visited.
std::string variedPath(unsigned seed, int corners, bool closed) {
  // Unsigned 32-bit arithmetic wraps by definition, so a seed gives the same path on every
  // platform.
  std::uint32_t state = seed;
  auto next = [&state] {
    state = state * 1664525U + 1013904223U;
    // The low bits of such a generator repeat after short periods, so 8 of them are dropped. The
    // remainder 0 to 100000 becomes -50000 to 50000, in thousandths.
    return static_cast<int>((state >> 8) % 100001) - 50000;
  };
  std::string text;
  std::string first;
  int previousX = 0;
  for (int k = 0; k < corners; ++k) {
    // Three numbers are drawn for each corner even when x is then replaced, so the
    // vertical-segment rule does not shift the later draws.
    const int pick = next();
    int x = next();
    const int y = next();
    if (k > 0 && pick % 7 == 0) x = previousX;  // a vertical segment
    previousX = x;
    const std::string line = std::to_string(x / 1000.0) + "," + std::to_string(y / 1000.0);
    if (k == 0) first = line;
    text += line + "\r\n";
  }
  // Reusing the text of the first line makes the closing corner parse to exactly the same
  // coordinates.
  if (closed) text += first + "\r\n";
  return text;
}

/// Signed distance of `point` from the line through `from` along (dx, dy):
/// positive on the left of that direction.
double leftDistance(double fromX, double fromY, double dx, double dy, double px, double py) {
  // The cross product over the length of the direction, measured from the endless line and not the
  // segment. From (0,0) along (2,0), the point (1,0.25) gives (2 x 0.25 - 0 x 1) / 2 = 0.25. The
  // direction must not be (0,0), which would give 0 / 0.
  return (dx * (py - fromY) - dy * (px - fromX)) / std::hypot(dx, dy);
}

TEST(ComputeOffsetsProperty, MiddleCornerCentreTouchesBothSegmentsOnTheChosenSide) {
  // 3.141592 stands for pi, so distances depart from the radius by a few parts in
  // a million, up to 25 times more near the clamp.
  constexpr double kTolerance = 1e-4;
  // In radians. At this margin the centre already stands about 1 / sin 0.05 = 20 radii from the
  // corner.
  constexpr double kClampMargin = 0.1;  // true turn this close to a reversal is skipped
  int checked = 0;
  for (unsigned seed = 1; seed <= 20; ++seed) {
    const std::string text = variedPath(seed, 60, seed % 2 == 0);
    for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " side " << side);
      JobState job = computedJob(text, side);
      job.toolRadius = 0.75F;
      // The job was already calculated with the start-up radius; this second run replaces those
      // centres with ones for 0.75.
      computeOffsets(job);
      const PointTable& p = job.points;
      // Only corners with a neighbour on both sides within the list; the ends of an open path
      // follow a single segment.
      for (int i = 2; i < job.pointCount; ++i) {
        const double dxIn = p.cornerX[i] - p.cornerX[i - 1];
        const double dyIn = p.cornerY[i] - p.cornerY[i - 1];
        const double dxOut = p.cornerX[i + 1] - p.cornerX[i];
        const double dyOut = p.cornerY[i + 1] - p.cornerY[i];
        // A segment of length 0 has no direction to measure from, and leftDistance would divide by
        // 0.
        if (std::hypot(dxIn, dyIn) < 1e-6 || std::hypot(dxOut, dyOut) < 1e-6) continue;
        // The signed turn from the cross and dot products: 0 is straight on, plus or minus pi a
        // reversal. It uses none of the angles that computeOffsets works with.
        const double trueTurn =
            std::atan2(dxIn * dyOut - dyIn * dxOut, dxIn * dxOut + dyIn * dyOut);
        if (std::abs(std::abs(trueTurn) - std::numbers::pi) < kClampMargin) continue;
        SCOPED_TRACE(i);
        // The minus sign is needed because the side value is negative for left: -1 gives +0.75.
        const double wanted = -side * 0.75;  // left of travel is positive
        EXPECT_NEAR(
            leftDistance(p.cornerX[i], p.cornerY[i], dxIn, dyIn, p.cutterX[i], p.cutterY[i]),
            wanted, kTolerance);
        // One line alone would accept a centre anywhere along its parallel; where the path bends,
        // the two together fix a single point.
        EXPECT_NEAR(
            leftDistance(p.cornerX[i], p.cornerY[i], dxOut, dyOut, p.cutterX[i], p.cutterY[i]),
            wanted, kTolerance);
        ++checked;
      }
    }
  }
  // Without skips, 20 seeds on two sides with 58 or 59 middle corners give 2340 checks.
  EXPECT_GT(checked, 1000);  // the skips above must not hollow the check out
}

// Floating-point negation is exact, so this holds as long as the side enters the result only as a
// sign.
TEST(ComputeOffsetsProperty, SwappingTheSideNegatesEveryOffsetExactly) {
  for (unsigned seed = 1; seed <= 10; ++seed) {
    SCOPED_TRACE(seed);
    const std::string text = variedPath(seed, 200, seed % 2 == 1);
    const JobState left = computedJob(text, kOffsetLeft);
    const JobState right = computedJob(text, kOffsetRight);
    for (int i = 1; i <= left.pointCount; ++i) {
      // An offset of 0 passes too, since 0 and -0 compare equal.
      EXPECT_EQ(right.points.offsetX[i], -left.points.offsetX[i]);
      EXPECT_EQ(right.points.offsetY[i], -left.points.offsetY[i]);
    }
  }
}

// 1e999 is beyond the range of a double and 1e-999 below it, while 1e300 fits but its square does
// not. Infinite corners would give infinity minus infinity, which is not a number.
TEST(ComputeOffsets, ExtremeCoordinatesGiveFiniteResults) {
  const JobState job = computedJob(
      "1e999,1e999\r\n-1e999,5\r\n3,-1e999\r\n1e-999,1e300\r\n1e999,1e999", kOffsetLeft);
  // Stops the test if a line was dropped, since the loop would then check fewer corners and could
  // still pass.
  ASSERT_EQ(job.pointCount, 5);
  for (int i = 1; i <= job.pointCount; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(std::isfinite(job.points.offsetX[i]));
    EXPECT_TRUE(std::isfinite(job.points.offsetY[i]));
    EXPECT_TRUE(std::isfinite(job.points.cutterX[i]));
    EXPECT_TRUE(std::isfinite(job.points.cutterY[i]));
  }
}

}  // namespace
}  // namespace vantrel
