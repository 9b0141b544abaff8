// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/lead_placement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/job_tool_path.h"
#include "geometry/overcut_check.h"
#include "geometry/tool_path.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

double distance(PathPoint a, PathPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

/// The distance from `p` to the segment from a to b.
double distanceToLine(PathPoint p, PathPoint a, PathPoint b) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double squared = dx * dx + dy * dy;
  const double t =
      squared > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / squared, 0.0, 1.0) : 0.0;
  return distance(p, {a.x + t * dx, a.y + t * dy});
}

/// The nearest a point comes to every wall of the job: the entered path's
/// segments, or each contour of the part.
std::function<double(PathPoint)> nearestWall(const JobState& job) {
  if (job.hasContours()) {
    return [&job](PathPoint p) {
      double nearest = std::numeric_limits<double>::infinity();
      for (const Contour& c : job.contours) {
        nearest = std::min(nearest, testing::distanceToContour({p.x, p.y}, c));
      }
      return nearest;
    };
  }
  return [&job](PathPoint p) {
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 2; i <= job.pointCount; ++i) {
      nearest = std::min(nearest, distanceToLine(p, cornerAt(job, i - 1), cornerAt(job, i)));
    }
    return nearest;
  };
}

/// Points along a lead's moves from `from`, a thousand to a move, arcs walked
/// about their centres.
std::vector<PathPoint> pointsAlong(PathPoint from, const std::vector<ToolMove>& moves) {
  std::vector<PathPoint> points{from};
  constexpr int kSteps = 1000;
  for (const ToolMove& move : moves) {
    const double radius = distance(from, move.centre);
    const double start = std::atan2(from.y - move.centre.y, from.x - move.centre.x);
    const double sweep = move.kind == MoveKind::Arc ? arcSweep(from, move) : 0;
    for (int k = 1; k <= kSteps; ++k) {
      const double t = static_cast<double>(k) / kSteps;
      if (move.kind == MoveKind::Line) {
        points.push_back({from.x + (move.to.x - from.x) * t, from.y + (move.to.y - from.y) * t});
      } else {
        const double angle = start + (move.clockwise ? -sweep : sweep) * t;
        points.push_back(
            {move.centre.x + radius * std::cos(angle), move.centre.y + radius * std::sin(angle)});
      }
    }
    from = move.to;
  }
  return points;
}

std::string starEntry(double outer, double inner) {
  std::string star;
  for (int k = 0; k <= 10; ++k) {
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 5;
    const double radius = k % 2 == 0 ? outer : inner;
    star += std::to_string(radius * std::cos(angle)) + "," +
            std::to_string(radius * std::sin(angle)) + "\r\n";
  }
  return star;
}

JobState typedJob(const std::string& entry, bool metric, float tool, std::int16_t side,
                  CornerStyle corners, float lead, LeadStyle style) {
  JobState job;
  applyStartUpDefaults(job);
  job.metric = metric ? kTrue : kFalse;
  setToolDiameter(job, tool);
  job.offsetSide = side;
  job.machining.corners = corners;
  job.machining.lead = lead;
  job.machining.leadStyle = style;
  testing::computeFrom(entry, job);
  return job;
}

JobState plateJob(bool metric, float lead, LeadStyle style) {
  // 100 x 60 mm with 5 mm fillets and a hole of 10 mm radius, or the same in
  // inches at a twenty-fifth of the size with the 0.5 in tool.
  const double s = metric ? 1.0 : 0.04;
  JobState job = testing::contourJob({testing::filletedPlate(0, 0, 100 * s, 60 * s, 5 * s),
                                      testing::circle(50 * s, 30 * s, 10 * s)},
                                     metric);
  job.machining.lead = lead;
  job.machining.leadStyle = style;
  return job;
}

struct Case {
  const char* name;
  JobState job;
  /// Whether some cut's lead could not stand at its start and moved.
  bool moves;
  /// Whether some lead fits nowhere whole and is shortened.
  bool shortens;
};

std::vector<Case> leadCases() {
  const std::string rectangleMm = "0,0\r\n100,0\r\n100,60\r\n0,60\r\n0,0\r\n";
  const std::string rectangleIn = "0,0\r\n4,0\r\n4,2.4\r\n0,2.4\r\n0,0\r\n";
  std::vector<Case> cases;
  for (const LeadStyle style : {LeadStyle::Straight, LeadStyle::Arc}) {
    const bool arc = style == LeadStyle::Arc;
    for (const CornerStyle corners : {CornerStyle::Sharp, CornerStyle::Round}) {
      // From the first corner inside, the lead would run beside the last side
      // with the tool touching it.
      cases.push_back({"rectangle inside, mm",
                       typedJob(rectangleMm, true, 6, kOffsetLeft, corners, 10, style), true,
                       false});
      cases.push_back({"rectangle inside, in",
                       typedJob(rectangleIn, false, 0.25F, kOffsetLeft, corners, 0.4F, style), true,
                       false});
      cases.push_back({"rectangle outside, mm",
                       typedJob(rectangleMm, true, 6, kOffsetRight, corners, 10, style), false,
                       false});
      // A lead of 10 across the 60 mm rectangle fits, one of 60 nowhere.
      cases.push_back({"rectangle inside, a lead wider than it",
                       typedJob(rectangleMm, true, 6, kOffsetLeft, corners, 60, style), true,
                       true});
    }
    // Outside the star the lead at its first point stands clear; inside, square
    // to the first side from the point, it runs into the arm's other side. An
    // arc lead's quarter circle of 5 mm does not fit whole in the middle of a
    // side; one of 0.2 in does.
    cases.push_back(
        {"star outside, mm",
         typedJob(starEntry(40, 16), true, 6, kOffsetRight, CornerStyle::Round, 20, style), false,
         false});
    cases.push_back(
        {"star outside, in",
         typedJob(starEntry(2, 0.8), false, 0.25F, kOffsetRight, CornerStyle::Round, 1, style),
         false, false});
    cases.push_back(
        {"star inside, mm",
         typedJob(starEntry(40, 16), true, 6, kOffsetLeft, CornerStyle::Sharp, 5, style), true,
         arc});
    cases.push_back(
        {"star inside, in",
         typedJob(starEntry(2, 0.8), false, 0.25F, kOffsetLeft, CornerStyle::Round, 0.2F, style),
         true, false});
    // Arc leads of 8 do not fit in the hole, whose tool path has a radius of 7.
    cases.push_back({"plate with a hole, mm", plateJob(true, 8, style), false, arc});
    cases.push_back({"plate with a hole, in", plateJob(false, 0.2F, style), false, arc});
  }
  return cases;
}

// Every lead keeps the tool its radius clear of every wall of the job, at its
// plunge point and all along it, whichever corner the cut starts from; a lead
// that cannot stand at the start moves, and one that fits nowhere is shortened
// and the check says so.
TEST(LeadPlacementTest, EveryLeadKeepsTheToolClearOfEveryWall) {
  for (Case& c : leadCases()) {
    SCOPED_TRACE(
        std::string(c.name) +
        (c.job.machining.leadStyle == LeadStyle::Arc ? ", arc leads" : ", straight leads") +
        (c.job.machining.corners == CornerStyle::Round ? ", round" : ""));
    const JobToolPath whole = jobToolPath(c.job);
    ASSERT_FALSE(whole.cuts.empty());
    const auto wall = nearestWall(c.job);
    const double r = c.job.toolRadius;
    bool moved = false, shortened = false;
    for (const CutPath& cut : whole.cuts) {
      const ToolPath& path = cut.path;
      moved = moved || path.startsInSegment;
      shortened = shortened || path.shortenedLead.has_value();
      ASSERT_TRUE(path.leadIn.has_value() || path.shortenedLead);
      ASSERT_TRUE(path.leadOut.has_value() || path.shortenedLead);
      if (path.leadIn) {
        EXPECT_GT(wall(*path.leadIn), r * (1 + 1e-5)) << "the tool plunges touching a wall";
        for (const PathPoint p : pointsAlong(*path.leadIn, leadInMoves(path))) {
          ASSERT_GE(wall(p), r * (1 - 2e-4)) << "lead-in at " << p.x << ", " << p.y;
        }
      }
      if (path.leadOut) {
        EXPECT_GT(wall(*path.leadOut), r * (1 + 1e-5));
        for (const PathPoint p : pointsAlong(path.end(), leadOutMoves(path))) {
          ASSERT_GE(wall(p), r * (1 - 2e-4)) << "lead-out at " << p.x << ", " << p.y;
        }
      }
      // A cut turned to start in the middle of a move still runs round to its
      // start.
      if (path.startsInSegment) {
        EXPECT_EQ(path.end(), path.start);
      }
    }
    EXPECT_EQ(moved, c.moves);
    EXPECT_EQ(shortened, c.shortens);

    // Nothing the leads do cuts into the job, and a shortened lead is named.
    const std::vector<OvercutFinding> findings = c.job.hasContours()
                                                     ? checkOvercut(c.job, OffsetNotes{})
                                                     : checkOvercut(c.job, computeOffsets(c.job));
    bool named = false;
    for (const OvercutFinding& f : findings) {
      EXPECT_TRUE(f.kind != FindingKind::Problem || f.text.find("lead") == std::string::npos)
          << f.text;
      named = named || f.text.find("lead is shortened") != std::string::npos ||
              f.text.find("lead-in is shortened") != std::string::npos ||
              f.text.find("lead-out is shortened") != std::string::npos ||
              f.text.find("fits nowhere") != std::string::npos;
    }
    EXPECT_EQ(named, c.shortens) << overcutList(findings);
  }
}

// The faults the leads had at the first corner: inside a star a lead, square
// to the first side from its point, plunged beyond the arm's other wall and cut
// into the part; inside a rectangle the lead plunged on the last side's own tool
// path. Both now start in the middle of their longest side, the lead there
// square to it, at full length.
TEST(LeadPlacementTest, ALeadThatHitsAWallAtTheFirstCornerMovesToTheMiddleOfTheLongestSide) {
  const JobState star =
      typedJob(starEntry(40, 16), true, 6, kOffsetLeft, CornerStyle::Sharp, 5, LeadStyle::Straight);
  const JobState rectangle = typedJob("0,0\r\n100,0\r\n100,60\r\n0,60\r\n0,0\r\n", true, 6,
                                      kOffsetLeft, CornerStyle::Sharp, 10, LeadStyle::Straight);
  for (const JobState* job : {&star, &rectangle}) {
    const ToolPath path = toolPath(*job);
    ASSERT_TRUE(path.startsInSegment);
    EXPECT_FALSE(path.shortenedLead.has_value());
    ASSERT_TRUE(path.leadIn && path.leadOut);
    EXPECT_NEAR(distance(*path.leadIn, path.start), job->machining.lead, 1e-9);
    EXPECT_EQ(*path.leadIn, *path.leadOut);
    // The start halves its move, the longest straight one, and both halves
    // name the corner that move ends at.
    const PathPoint from = path.moves[path.moves.size() - 2].to;
    const PathPoint to = path.moves.front().to;
    EXPECT_NEAR(distance(from, path.start), distance(path.start, to), 1e-9);
    EXPECT_EQ(path.moves.front().corner, path.moves.back().corner);
    PathPoint at = path.start;
    for (const ToolMove& move : path.moves) {
      EXPECT_LE(distance(at, move.to), distance(from, to) + 1e-9);
      at = move.to;
    }
  }
  // Inside the rectangle the longest sides are the 100 mm ones: the cut starts
  // at X 50 on one of them, the lead 10 towards the middle.
  const ToolPath path = toolPath(rectangle);
  // (The computed tool centres stand a few millionths off the exact ones.)
  EXPECT_NEAR(path.start.x, 50, 1e-5);
  EXPECT_NEAR(std::abs(path.leadIn->y - 30), 30 - 3 - 10, 1e-5);
}

// At the defaults, and with a lead that fits where the cut starts, nothing
// moves: the leads stand square to the path at its start, as they always have.
TEST(LeadPlacementTest, ALeadThatFitsAtItsStartStaysThere) {
  const JobState outside = typedJob("0,0\r\n100,0\r\n100,60\r\n0,60\r\n0,0\r\n", true, 6,
                                    kOffsetRight, CornerStyle::Sharp, 10, LeadStyle::Straight);
  const ToolPath path = toolPath(outside);
  EXPECT_FALSE(path.startsInSegment);
  EXPECT_FALSE(path.shortenedLead.has_value());
  EXPECT_EQ(path.start, centreAt(outside, 1));
  ASSERT_TRUE(path.leadIn.has_value());
  EXPECT_NEAR(path.leadIn->x, path.start.x, 1e-12);
  EXPECT_NEAR(path.leadIn->y, path.start.y - 10, 1e-12);

  JobState noLead = outside;
  noLead.machining.lead = 0;
  const ToolPath plain = toolPath(noLead);
  EXPECT_FALSE(plain.leadIn.has_value() || plain.startsInSegment || plain.shortenedLead);
}

// An arc lead is a quarter arc of radius L (the lead's length, shortened or
// not) whose centre stands L off the path on the tool's side: it meets the path
// along its travel, the lead-in coming from behind the start and the lead-out
// going on ahead of the end, each turning towards the scrap.
TEST(LeadPlacementTest, ArcLeadsAreQuarterArcsTangentToThePath) {
  for (Case& c : leadCases()) {
    if (c.job.machining.leadStyle != LeadStyle::Arc) continue;
    SCOPED_TRACE(c.name);
    for (const CutPath& cut : jobToolPath(c.job).cuts) {
      const ToolPath& path = cut.path;
      const double wanted = c.job.machining.lead;
      struct End {
        const char* which;
        std::optional<PathPoint> point;
        std::optional<ToolMove> arc;
        double length;
        PathPoint onPath, from;  ///< where it meets the path, and the arc's start
        PathPoint travel;        ///< the path's travel where it meets it
      };
      const auto travelAt = [](PathPoint from, const ToolMove& move, bool atEnd) {
        if (move.kind == MoveKind::Line) {
          const double l = distance(from, move.to);
          return PathPoint{(move.to.x - from.x) / l, (move.to.y - from.y) / l};
        }
        const PathPoint at = atEnd ? move.to : from;
        const double l = distance(at, move.centre);
        const PathPoint radial{(at.x - move.centre.x) / l, (at.y - move.centre.y) / l};
        return move.clockwise ? PathPoint{radial.y, -radial.x} : PathPoint{-radial.y, radial.x};
      };
      const PathPoint beforeLast =
          path.moves.size() >= 2 ? path.moves[path.moves.size() - 2].to : path.start;
      const End ends[] = {
          {"lead-in", path.leadIn, path.leadInArc,
           path.shortenedLead ? path.shortenedLead->leadIn : wanted, path.start,
           path.leadIn.value_or(path.start), travelAt(path.start, path.moves.front(), false)},
          {"lead-out", path.leadOut, path.leadOutArc,
           path.shortenedLead ? path.shortenedLead->leadOut : wanted, path.end(), path.end(),
           travelAt(beforeLast, path.moves.back(), true)},
      };
      for (const End& e : ends) {
        SCOPED_TRACE(e.which);
        ASSERT_EQ(e.point.has_value(), e.arc.has_value());
        if (!e.arc) continue;
        const ToolMove& arc = *e.arc;
        const double scale = wanted;
        EXPECT_NEAR(distance(arc.centre, e.onPath), e.length, 1e-9 * scale);
        EXPECT_NEAR(distance(arc.centre, *e.point), e.length, 1e-9 * scale);
        EXPECT_NEAR(arcSweep(e.from, arc), std::numbers::pi / 2, 1e-9);
        // Tangent: the radius at the path square to the travel, the arc's own
        // travel there the path's.
        const PathPoint radial{(e.onPath.x - arc.centre.x) / e.length,
                               (e.onPath.y - arc.centre.y) / e.length};
        EXPECT_NEAR(radial.x * e.travel.x + radial.y * e.travel.y, 0, 1e-6);
        const PathPoint arcTravel =
            arc.clockwise ? PathPoint{radial.y, -radial.x} : PathPoint{-radial.y, radial.x};
        EXPECT_NEAR(arcTravel.x * e.travel.x + arcTravel.y * e.travel.y, 1, 1e-6);
        // The centre, and so the arc, stands on the tool's side, away from the
        // walls: it is farther from them than the path.
        EXPECT_GT(nearestWall(c.job)(arc.centre), c.job.toolRadius);
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
