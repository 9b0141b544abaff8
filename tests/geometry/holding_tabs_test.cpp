// SPDX-License-Identifier: GPL-3.0-or-later
// Where the holding tabs go: so many on every closed cut to a side, evenly round
// it, each beside one straight segment or one arc of the part and off its
// corners, never crossing each other, and none where they do not fit.
#include "geometry/holding_tabs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "geometry/overcut_check.h"
#include "geometry/tool_path.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::ContourDrawing;

/// A closed polygon through the points (x, y) of `corners`, counter-clockwise.
Contour polygon(const std::vector<PlanePoint>& corners) {
  ContourDrawing d(corners.front().x, corners.front().y);
  for (std::size_t k = 1; k < corners.size(); ++k) d.lineTo(corners[k].x, corners[k].y);
  return d.close().contour();
}

/// A five-pointed star about (cx, cy): its points `outer` from the centre, its
/// inside corners `inner`.
Contour star(double cx, double cy, double outer, double inner) {
  std::vector<PlanePoint> corners;
  for (int k = 0; k < 10; ++k) {
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 5;
    const double r = k % 2 == 0 ? outer : inner;
    corners.push_back({cx + r * std::cos(angle), cy + r * std::sin(angle)});
  }
  return polygon(corners);
}

/// A regular polygon of `sides` about (cx, cy), its corners `radius` out.
Contour manySided(double cx, double cy, double radius, int sides) {
  std::vector<PlanePoint> corners;
  for (int k = 0; k < sides; ++k) {
    const double angle = 2 * std::numbers::pi * k / sides;
    corners.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
  }
  return polygon(corners);
}

/// Every contour scaled by `s` about X0 Y0.
std::vector<Contour> scaled(std::vector<Contour> contours, double s) {
  for (Contour& c : contours) {
    c.start = {c.start.x * s, c.start.y * s};
    for (Segment& segment : c.segments) {
      segment.to = {segment.to.x * s, segment.to.y * s};
      segment.centre = {segment.centre.x * s, segment.centre.y * s};
    }
  }
  return contours;
}

/// The length of a tool path, worked out here from its moves.
double lengthOf(const ToolPath& path) {
  double length = 0;
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Line) {
      length += std::hypot(move.to.x - at.x, move.to.y - at.y);
    } else {
      length += std::hypot(at.x - move.centre.x, at.y - move.centre.y) * arcSweep(at, move);
    }
    at = move.to;
  }
  return length;
}

/// Points along a tool path: five along each line, an arc's chords within a
/// ten-thousandth of `size`.
std::vector<PathPoint> pointsOf(const ToolPath& path, double size) {
  std::vector<PathPoint> points{path.start};
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Line) {
      for (int k = 1; k <= 5; ++k) {
        points.push_back({at.x + (move.to.x - at.x) * k / 5, at.y + (move.to.y - at.y) * k / 5});
      }
    } else {
      for (const PathPoint& p : arcChordPoints(at, move, size * 1e-4)) points.push_back(p);
    }
    at = move.to;
  }
  return points;
}

/// The segment of `contour` nearest to `p` and how far along the contour the
/// foot of `p` on it stands from the nearer end of that segment (0 at a corner or
/// an arc's end).
struct Foot {
  std::size_t segment = 0;
  double distance = HUGE_VAL;
  double fromEnds = 0;
};

Foot footOn(const Contour& contour, PathPoint p) {
  Foot best;
  PlanePoint from = contour.start;
  for (std::size_t k = 0; k < contour.segments.size(); ++k) {
    const Segment& s = contour.segments[k];
    double distance = 0, fromEnds = 0;
    if (s.kind == SegmentKind::Line) {
      const double dx = s.to.x - from.x, dy = s.to.y - from.y;
      const double length = std::hypot(dx, dy);
      const double t =
          std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) / (length * length), 0.0, 1.0);
      distance = std::hypot(p.x - (from.x + t * dx), p.y - (from.y + t * dy));
      fromEnds = std::min(t, 1 - t) * length;
    } else {
      const double radius = std::hypot(from.x - s.centre.x, from.y - s.centre.y);
      const double a0 = std::atan2(from.y - s.centre.y, from.x - s.centre.x);
      const double a1 = std::atan2(s.to.y - s.centre.y, s.to.x - s.centre.x);
      const double ap = std::atan2(p.y - s.centre.y, p.x - s.centre.x);
      // Angles measured the arc's way from its start.
      auto along = [&](double a) {
        double turn = s.clockwise ? a0 - a : a - a0;
        while (turn < 0) turn += 2 * std::numbers::pi;
        while (turn >= 2 * std::numbers::pi) turn -= 2 * std::numbers::pi;
        return turn;
      };
      double sweep = along(a1);
      if (sweep == 0) sweep = 2 * std::numbers::pi;
      const double turn = along(ap);
      if (turn <= sweep) {
        distance = std::abs(std::hypot(p.x - s.centre.x, p.y - s.centre.y) - radius);
        fromEnds = std::min(turn, sweep - turn) * radius;
      } else {
        distance = std::min(std::hypot(p.x - from.x, p.y - from.y),
                            std::hypot(p.x - s.to.x, p.y - s.to.y));
        fromEnds = 0;
      }
    }
    if (distance < best.distance) best = {k, distance, fromEnds};
    from = s.to;
  }
  return best;
}

struct Case {
  const char* name;
  std::vector<Contour> contours;
  bool metric;
  double tool, tabWidth;
  float tabs;
  /// Whether every tab of every cut finds a place off the corners.
  bool offCorners;
};

std::vector<Case> placementCases() {
  const double in = 1 / 25.4;
  const std::vector<Contour> rectangle{testing::filletedPlate(0, 0, 100, 60, 0)};
  const std::vector<Contour> starShape{star(60, 60, 50, 20)};
  // The hole's straight sides beside the tool (32 and 12 long) hold a tab of
  // 5 + 6 each, and its fillets become arcs of radius 1.
  const std::vector<Contour> plate{testing::filletedPlate(0, 0, 100, 60, 5),
                                   testing::filletedPlate(30, 20, 40, 20, 4)};
  return {
      // Evenly spaced, the second of three tabs would sit on the corner of the
      // right side and the top.
      {"rectangle, three tabs, mm", rectangle, true, 6, 5, 3, true},
      {"rectangle, three tabs, in", scaled(rectangle, in), false, 6 * in, 5 * in, 3, true},
      {"rectangle, eight tabs, mm", rectangle, true, 6, 5, 8, true},
      {"star with inside corners, four tabs, mm", starShape, true, 6, 5, 4, true},
      {"star with inside corners, seven tabs, in", scaled(starShape, in), false, 6 * in, 5 * in, 7,
       true},
      {"filleted plate with a hole, four tabs, mm", plate, true, 6, 5, 4, true},
      {"filleted plate with a hole, four tabs, in", scaled(plate, in), false, 6 * in, 5 * in, 4,
       true},
      {"filleted plate with a hole, tabs wider than the tool, mm", plate, true, 4, 6, 3, true},
      // Sides shorter than a tab: every tab keeps its even place.
      {"forty-sided outline, five tabs, mm", {manySided(50, 50, 30, 40)}, true, 6, 5, 5, false},
  };
}

TEST(HoldingTabsTest, TabsAreSpreadEvenlyRoundEveryCutAndKeptOffCorners) {
  for (const Case& c : placementCases()) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours, c.metric);
    setToolDiameter(job, static_cast<float>(c.tool));
    job.machining.tabs = c.tabs;
    job.machining.tabWidth = static_cast<float>(c.tabWidth);
    const JobToolPath whole = jobToolPath(job);
    ASSERT_EQ(whole.cuts.size(), c.contours.size());
    const double span = static_cast<double>(job.machining.tabWidth) + job.toolDiameter;
    const double size = c.metric ? 100 : 100 / 25.4;
    for (const CutPath& cut : whole.cuts) {
      SCOPED_TRACE("contour " + std::to_string(cut.contour));
      const Contour& contour =
          whole.plan.contours[static_cast<std::size_t>(cut.contour - 1)].contour;
      const std::vector<TabPlace> tabs = tabPlaces(job, whole, cut);
      ASSERT_EQ(tabs.size(), static_cast<std::size_t>(c.tabs));
      const double length = lengthOf(cut.path);
      const double spacing = length / c.tabs;
      for (std::size_t k = 0; k < tabs.size(); ++k) {
        SCOPED_TRACE("tab " + std::to_string(k + 1));
        const TabPlace& tab = tabs[k];
        EXPECT_NEAR(tab.to - tab.from, span, 1e-9 * size);
        EXPECT_GE(tab.from, 0);
        EXPECT_LE(tab.to, length + 1e-9 * size);
        // Near its even place, and clear of the tab before it.
        const double middle = (tab.from + tab.to) / 2;
        EXPECT_LE(std::abs(middle - (static_cast<double>(k) + 0.5) * spacing), spacing / 2 + 1e-9);
        if (k > 0) {
          EXPECT_GT(tab.from, tabs[k - 1].to);
        }
        // The stretch the tool rises over: the tab's span of the tool path, its
        // middle at `at`, every point of it the tool radius from the part.
        const ToolPath stretch = tabStretch(cut.path, tab);
        EXPECT_NEAR(lengthOf(stretch), span, 1e-9 * size);
        const Foot middleFoot = footOn(contour, tab.at);
        EXPECT_NEAR(middleFoot.distance, job.toolRadius, 1e-6 * size);
        std::optional<std::size_t> segment;
        bool besideOneSegment = true;
        for (const PathPoint& p : pointsOf(stretch, size)) {
          const Foot foot = footOn(contour, p);
          EXPECT_NEAR(foot.distance, job.toolRadius, 1e-6 * size);
          if (!segment) segment = foot.segment;
          besideOneSegment =
              besideOneSegment && foot.segment == *segment && foot.fromEnds > 1e-6 * size;
        }
        if (c.offCorners) {
          EXPECT_TRUE(besideOneSegment) << "at " << tab.at.x << ", " << tab.at.y;
        } else {
          EXPECT_NEAR(middle, (static_cast<double>(k) + 0.5) * spacing, 1e-9);
        }
      }
    }
    EXPECT_TRUE(tabFindingTexts(job, whole).empty());
  }
}

TEST(HoldingTabsTest, NoTabsOnOpenCutsCutsOnTheLineOrWithoutTabs) {
  ContourDrawing open(0, 0);
  open.lineTo(100, 0).lineTo(100, 60);
  struct NoTabs {
    const char* name;
    std::vector<Contour> contours;
    std::vector<std::optional<ContourCut>> cuts;
    float tabs;
  };
  const Contour plate = testing::filletedPlate(0, 0, 100, 60, 5);
  for (const NoTabs& c : std::vector<NoTabs>{
           {"an open contour cut on its left", {open.contour()}, {ContourCut::Left}, 4},
           {"a closed contour cut on the line", {plate}, {ContourCut::On}, 4},
           {"no tabs asked for", {plate}, {}, 0},
           {"below one tab", {plate}, {}, 0.5F}}) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours);
    job.contourCuts = c.cuts;
    job.machining.tabs = c.tabs;
    const JobToolPath whole = jobToolPath(job);
    ASSERT_EQ(whole.cuts.size(), 1U);
    EXPECT_TRUE(tabPlaces(job, whole, whole.cuts[0]).empty());
    EXPECT_TRUE(tabFindingTexts(job, whole).empty());
  }
}

TEST(HoldingTabsTest, ATypedClosedPathCutToASideHasTabsAnOpenOneNone) {
  // The 2 x 1 in rectangle cut outside with the 0.5 in start-up tool: tabs 1 in
  // long along a tool path of 2.5 x 1.5 (sharp corners), each on one side a tool
  // radius in from its corners.
  JobState job = testing::rectangleJob(kOffsetRight);
  job.machining.tabs = 3;
  const JobToolPath whole = jobToolPath(job);
  const ToolPath& path = whole.cuts[0].path;
  const std::vector<TabPlace> tabs = tabPlaces(job, whole, whole.cuts[0]);
  ASSERT_EQ(tabs.size(), 3U);
  for (const TabPlace& tab : tabs) {
    EXPECT_DOUBLE_EQ(tab.to - tab.from, 1.0);
    EXPECT_EQ(tabStretch(path, tab).moves.size(), 1U);
    double before = 0;
    PathPoint at = path.start;
    bool onOneSide = false;
    for (const ToolMove& move : path.moves) {
      const double length = std::hypot(move.to.x - at.x, move.to.y - at.y);
      onOneSide = onOneSide ||
                  (tab.from >= before + 0.25 - 1e-12 && tab.to <= before + length - 0.25 + 1e-12);
      before += length;
      at = move.to;
    }
    EXPECT_TRUE(onOneSide) << "from " << tab.from << " to " << tab.to;
  }
  // Inside, the tool path is 1.5 x 0.5: the short sides hold no tab, and the
  // third keeps its even place.
  JobState inside = testing::rectangleJob(kOffsetLeft);
  inside.machining.tabs = 3;
  const JobToolPath insidePath = jobToolPath(inside);
  EXPECT_EQ(tabPlaces(inside, insidePath, insidePath.cuts[0]).size(), 3U);

  JobState open = testing::computedJob(testing::kOpenCornerEntry, kOffsetLeft);
  open.machining.tabs = 3;
  const JobToolPath openPath = jobToolPath(open);
  EXPECT_TRUE(tabPlaces(open, openPath, openPath.cuts[0]).empty());
}

TEST(HoldingTabsTest, MoreTabsThanFitAreRefusedNamingTheContour) {
  // A hole of radius 8 cut inside by a 6 mm tool: a tool path of 2 pi 5 = 31.4
  // mm, where four tabs of 5 + 6 do not fit; the outline takes its four.
  JobState job =
      testing::contourJob({testing::filletedPlate(0, 0, 100, 60, 5), testing::circle(50, 30, 8)});
  job.machining.tabs = 4;
  job.machining.tabWidth = 5;
  const JobToolPath whole = jobToolPath(job);
  ASSERT_EQ(whole.cuts.size(), 2U);
  EXPECT_TRUE(tabPlaces(job, whole, whole.cuts[0]).empty());
  EXPECT_EQ(tabPlaces(job, whole, whole.cuts[1]).size(), 4U);
  const std::vector<std::string> texts = tabFindingTexts(job, whole);
  ASSERT_EQ(texts.size(), 1U);
  EXPECT_EQ(texts[0],
            "Contour 1: 4 tabs of 11.0000 mm do not fit along its tool path of 31.4159 mm; it is "
            "cut without tabs");
  // The check lists it as a problem.
  const std::vector<OvercutFinding> findings = checkOvercut(job, {});
  EXPECT_TRUE(std::any_of(findings.begin(), findings.end(), [&](const OvercutFinding& f) {
    return f.kind == FindingKind::Problem && f.text == texts[0];
  }));

  // Exactly as long as the tool path is still too many: the tool would never
  // go down between them. The typed rectangle's path is 8 in, its tabs 1 in.
  JobState typed = testing::rectangleJob(kOffsetRight);
  typed.machining.tabs = 8;
  const JobToolPath typedPath = jobToolPath(typed);
  EXPECT_TRUE(tabPlaces(typed, typedPath, typedPath.cuts[0]).empty());
  EXPECT_EQ(tabFindingTexts(typed, typedPath),
            std::vector<std::string>{"The path: 8 tabs of 1.0000 in do not fit along its tool "
                                     "path of 8.0000 in; it is cut without tabs"});
  typed.machining.tabs = 7;
  EXPECT_EQ(tabPlaces(typed, typedPath, typedPath.cuts[0]).size(), 7U);
  EXPECT_TRUE(tabFindingTexts(typed, typedPath).empty());
}

}  // namespace
}  // namespace vantrel
