// SPDX-License-Identifier: GPL-3.0-or-later
// The one tool path of a job: a typed path as its one cut, a part of contours as
// a cut per tool-centre loop in cutting order, holes first, with leads on the
// tool's side.
#include "geometry/job_tool_path.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "geometry/pocket_path.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

TEST(JobToolPathTest, ATypedPathIsOneCutOfItsToolPath) {
  for (const float lead : {0.0F, 0.25F}) {
    SCOPED_TRACE(lead);
    JobState job = testing::rectangleJob(kOffsetRight);
    job.machining.lead = lead;
    const JobToolPath path = jobToolPath(job);
    ASSERT_EQ(path.cuts.size(), 1U);
    EXPECT_FALSE(path.ofContours);
    EXPECT_TRUE(path.cuts[0].closed);
    const ToolPath expected = toolPath(job);
    EXPECT_EQ(path.cuts[0].path.start, expected.start);
    ASSERT_EQ(path.cuts[0].path.moves.size(), expected.moves.size());
    EXPECT_EQ(path.cuts[0].path.leadIn, expected.leadIn);
  }
  EXPECT_TRUE(jobToolPath(JobState{}).cuts.empty());
}

TEST(JobToolPathTest, APlateIsCutHolesFirstThenItsOutline) {
  const JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  const JobToolPath path = jobToolPath(job);
  ASSERT_TRUE(path.ofContours);
  ASSERT_EQ(path.cuts.size(), 6U);
  for (std::size_t k = 0; k < path.cuts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(path.cuts[k].contour, static_cast<int>(k + 1));
    EXPECT_TRUE(path.cuts[k].closed);
    EXPECT_TRUE(path.cuts[k].path.hasArcs());
    EXPECT_FALSE(path.cuts[k].path.leadIn);
  }
  // The outline, the plate's first contour as drawn, is cut last.
  EXPECT_EQ(path.plan.contours.back().source, 0U);
  EXPECT_EQ(path.plan.contours.back().cut, ContourCut::Outside);
  EXPECT_TRUE(jobToolPathFindingTexts(path, true).empty());
}

TEST(JobToolPathTest, AChangedCutToolOrContourIsPlannedAgain) {
  JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  EXPECT_EQ(jobToolPath(job).cuts.size(), 6U);
  job.contourCuts = {std::nullopt, ContourCut::Off};
  EXPECT_EQ(jobToolPath(job).cuts.size(), 5U);
  setToolDiameter(job, 9);  // wider than the 8 mm holes, narrower than the 10 mm slot
  EXPECT_EQ(jobToolPath(job).cuts.size(), 2U);
  job.contours.pop_back();
  EXPECT_EQ(jobToolPath(job).cuts.size(), 1U);
}

TEST(JobToolPathTest, LeadsStandSquareToTheTravelInTheWaste) {
  // A hole of radius 10 cut inside by a 6 mm tool with a 2 mm lead: the tool path
  // is a circle of radius 7, and both lead points stand 2 further in, at radius 5.
  JobState job = testing::contourJob({testing::circle(50, 50, 10), testing::circle(50, 50, 40)});
  job.machining.lead = 2;
  const JobToolPath path = jobToolPath(job);
  ASSERT_EQ(path.cuts.size(), 2U);
  const ToolPath& hole = path.cuts[0].path;
  ASSERT_TRUE(hole.leadIn && hole.leadOut);
  EXPECT_NEAR(std::hypot(hole.start.x - 50, hole.start.y - 50), 7, 1e-9);
  EXPECT_NEAR(std::hypot(hole.leadIn->x - 50, hole.leadIn->y - 50), 5, 1e-9);
  EXPECT_NEAR(std::hypot(hole.leadOut->x - 50, hole.leadOut->y - 50), 5, 1e-9);
  const ToolPath& outline = path.cuts[1].path;
  ASSERT_TRUE(outline.leadIn);
  EXPECT_NEAR(std::hypot(outline.leadIn->x - 50, outline.leadIn->y - 50), 45, 1e-9);
}

TEST(JobToolPathTest, AnArcOfAContourSweepsMoreThanAHalfCircle) {
  const ToolMove arc{MoveKind::Arc, {0, -1}, {0, 0}, false, 0};
  EXPECT_NEAR(arcSweep({1, 0}, arc), 1.5 * std::acos(-1.0), 1e-12);
  const ToolMove clockwise{MoveKind::Arc, {0, -1}, {0, 0}, true, 0};
  EXPECT_NEAR(arcSweep({1, 0}, clockwise), 0.5 * std::acos(-1.0), 1e-12);
  const std::vector<PathPoint> chords = arcChordPoints({1, 0}, arc, 0.01);
  // Walked through the upper half: its middle chord point lies above the X axis.
  EXPECT_GT(chords[chords.size() / 3].y, 0.5);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

/// A tool path as a contour of the same lines and arcs, for the test's own
/// measures of it.
Contour asContour(const ToolPath& path) {
  Contour contour{{path.start.x, path.start.y}, {}};
  for (const ToolMove& move : path.moves) {
    contour.segments.push_back({move.kind == MoveKind::Arc ? SegmentKind::Arc : SegmentKind::Line,
                                {move.to.x, move.to.y},
                                {move.centre.x, move.centre.y},
                                move.clockwise});
  }
  return contour;
}

/// The area a closed loop of points encloses, positive counter-clockwise.
double shoelaceArea(const testing::Polyline& points) {
  double twice = 0;
  for (std::size_t i = 0; i + 1 < points.size(); ++i) {
    twice += points[i].x * points[i + 1].y - points[i + 1].x * points[i].y;
  }
  return twice / 2;
}

/// The typed corners of a job as a contour of lines.
Contour cornersOf(const JobState& job) {
  Contour contour{{job.points.cornerX[1], job.points.cornerY[1]}, {}};
  for (int slot = 2; slot <= job.pointCount; ++slot) {
    contour.segments.push_back(
        {SegmentKind::Line, {job.points.cornerX[slot], job.points.cornerY[slot]}, {}, false});
  }
  return contour;
}

/// A five-pointed star, its points 2 from the centre and its inner corners 0.8.
std::string starEntry() {
  std::string star;
  for (int k = 0; k <= 10; ++k) {
    const double angle = std::numbers::pi / 2 + k * std::numbers::pi / 5;
    const double radius = k % 2 == 0 ? 2.0 : 0.8;
    star += std::to_string(radius * std::cos(angle)) + "," +
            std::to_string(radius * std::sin(angle)) + "\r\n";
  }
  return star;
}

/// The jobs the direction and the finishing allowance are tried on: typed paths
/// cut outwards and inwards, sharp and round, with and without a lead, and parts
/// of contours in both units with outlines and holes.
std::vector<testing::SampleJob> sheetJobs() {
  std::vector<testing::SampleJob> jobs;
  for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
    const std::string towards = side == kOffsetLeft ? " offset left" : " offset right";
    jobs.push_back({"the rectangle" + towards, testing::rectangleJob(side)});
    JobState star = testing::roundJob(starEntry(), side, 0.25F);
    setToolDiameter(star, 0.25F);
    testing::computeFrom(starEntry(), star);
    jobs.push_back({"a round star with a lead" + towards, star});
    jobs.push_back({"a sharp star" + towards, testing::computedJob(starEntry(), side)});
  }
  JobState plate = testing::contourJob(testing::plateWithHolesAndSlot());
  plate.machining.lead = 3;
  jobs.push_back({"a plate with holes and a slot, millimetres", plate});
  std::vector<Contour> inches = {testing::filletedPlate(0, 0, 4, 2.4, 0.2),
                                 testing::circle(1, 1.2, 0.4)};
  jobs.push_back({"a filleted plate with a hole, inches", testing::contourJob(inches, false)});
  std::vector<Contour> drawnClockwise = {
      testing::reversed(testing::filletedPlate(0, 0, 100, 60, 5)),
      testing::reversed(testing::circle(30, 30, 10))};
  jobs.push_back({"a plate and hole drawn clockwise", testing::contourJob(drawnClockwise)});
  return jobs;
}

/// What each cut of `path` encloses, and whether the tool runs outside what it
/// cuts (its loop encloses more than the contour).
struct CutLoop {
  double area;
  bool outside;
};

std::vector<CutLoop> cutLoops(const JobState& job, const JobToolPath& path) {
  std::vector<CutLoop> loops;
  for (const CutPath& cut : path.cuts) {
    if (!cut.closed) continue;
    const Contour cutContour =
        path.ofContours ? path.plan.contours[static_cast<std::size_t>(cut.contour - 1)].contour
                        : cornersOf(job);
    const double area = shoelaceArea(testing::walked(asContour(cut.path), 1e-4, 1e9));
    const double contourArea = shoelaceArea(testing::walked(cutContour, 1e-4, 1e9));
    loops.push_back({area, std::fabs(area) > std::fabs(contourArea)});
  }
  return loops;
}

// Climb keeps the material on the tool's right (the spindle turning clockwise):
// clockwise round an outline, counter-clockwise round a hole; conventional the
// other way; as drawn as before. The leads and the table's corners follow.
TEST(JobToolPathDirectionTest, ClimbAndConventionalGoRoundOutlinesAndHolesByTheirRule) {
  for (const testing::SampleJob& sample : sheetJobs()) {
    SCOPED_TRACE(sample.name);
    const JobToolPath drawn = jobToolPath(sample.job);
    for (const CutDirection direction : {CutDirection::Climb, CutDirection::Conventional}) {
      SCOPED_TRACE(direction == CutDirection::Climb ? "climb" : "conventional");
      JobState job = sample.job;
      job.machining.direction = direction;
      const JobToolPath cut = jobToolPath(job);
      ASSERT_EQ(cut.cuts.size(), drawn.cuts.size());
      const std::vector<CutLoop> loops = cutLoops(job, cut);
      ASSERT_FALSE(loops.empty());
      for (const CutLoop& loop : loops) {
        const bool clockwise = loop.area < 0;
        EXPECT_EQ(clockwise, loop.outside == (direction == CutDirection::Climb))
            << "area " << loop.area << (loop.outside ? " outside" : " inside");
      }
      for (std::size_t k = 0; k < cut.cuts.size(); ++k) {
        const ToolPath& path = cut.cuts[k].path;
        const ToolPath& before = drawn.cuts[k].path;
        // The same loop, either way round: the same length of moves and leads.
        EXPECT_EQ(path.moves.size(), before.moves.size());
        EXPECT_EQ(path.leadIn.has_value(), before.leadIn.has_value());
        if (path.leadIn && !path.moves.empty()) {
          // The lead-in stands square to the travel into the first move.
          const PathPoint to =
              path.moves.front().kind == MoveKind::Line
                  ? path.moves.front().to
                  : PathPoint{path.start.x - (path.start.y - path.moves.front().centre.y),
                              path.start.y + (path.start.x - path.moves.front().centre.x)};
          const double across = (path.leadIn->x - path.start.x) * (to.x - path.start.x) +
                                (path.leadIn->y - path.start.y) * (to.y - path.start.y);
          EXPECT_NEAR(across, 0, 1e-9);
        }
        if (cut.ofContours) continue;
        // Each table row keeps the corner its tool centre belongs to: the row of
        // the same point as drawn names the same corner.
        auto rows = [](const ToolPath& p) {
          std::vector<std::pair<int, PathPoint>> list = {{p.startCorner, p.start}};
          for (const ToolMove& move : p.moves) list.emplace_back(move.corner, move.to);
          return list;
        };
        const auto drawnRows = rows(before);
        for (const auto& [corner, at] : rows(path)) {
          bool found = false;
          for (const auto& [drawnCorner, drawnAt] : drawnRows) {
            found = found || (drawnAt == at && cornerAt(job, drawnCorner) == cornerAt(job, corner));
          }
          EXPECT_TRUE(found) << corner << " at " << at.x << ", " << at.y;
        }
      }
    }
    // As drawn is the path as it always was.
    JobState asDrawn = sample.job;
    asDrawn.machining.direction = CutDirection::AsDrawn;
    const std::vector<CutLoop> same = cutLoops(asDrawn, jobToolPath(asDrawn));
    const std::vector<CutLoop> before = cutLoops(sample.job, drawn);
    ASSERT_EQ(same.size(), before.size());
    for (std::size_t k = 0; k < same.size(); ++k) EXPECT_EQ(same[k].area, before[k].area);
  }
}

// An open path cut to a side keeps the material away from the tool on the
// tool's right when climbing; a cut on the line keeps its drawn way.
TEST(JobToolPathDirectionTest, AnOpenPathFollowsTheSameRuleAndACutOnTheLineKeepsItsWay) {
  struct Case {
    const char* name;
    std::int16_t side;
    CutDirection direction;
    bool reversed;
  };
  const Case cases[] = {
      {"left, climb", kOffsetLeft, CutDirection::Climb, false},
      {"left, conventional", kOffsetLeft, CutDirection::Conventional, true},
      {"right, climb", kOffsetRight, CutDirection::Climb, true},
      {"right, conventional", kOffsetRight, CutDirection::Conventional, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::computedJob(testing::kOpenCornerEntry, c.side);
    job.machining.lead = 0.25F;
    const ToolPath drawn = toolPath(job);
    job.machining.direction = c.direction;
    const ToolPath path = jobToolPath(job).cuts.at(0).path;
    EXPECT_EQ(path.start, c.reversed ? drawn.end() : drawn.start);
    EXPECT_EQ(path.end(), c.reversed ? drawn.start : drawn.end());
    EXPECT_EQ(path.leadIn, c.reversed ? drawn.leadOut : drawn.leadIn);
    // The tool stands left of its travel when climbing: the start's tool centre
    // lies left of the first move's line from the path's first corner.
    const PathPoint corner = cornerAt(job, path.startCorner);
    const PathPoint next = path.moves.front().to;
    const double side = (next.x - path.start.x) * (path.start.y - corner.y) -
                        (next.y - path.start.y) * (path.start.x - corner.x);
    EXPECT_EQ(side > 0, c.direction == CutDirection::Climb) << side;
  }
  // No side, or no tool: the tool centre on the path runs as drawn.
  for (const float diameter : {0.5F, 0.0F}) {
    JobState job = testing::computedJob(testing::kOpenCornerEntry, kOffsetLeft);
    setToolDiameter(job, diameter);
    if (diameter > 0) job.offsetSide = 0;
    testing::computeFrom(testing::kOpenCornerEntry, job);
    const ToolPath drawn = toolPath(job);
    job.machining.direction = CutDirection::Conventional;
    EXPECT_EQ(jobToolPath(job).cuts.at(0).path.start, drawn.start);
  }
}

// With a finishing allowance every pass runs that much further from the contour,
// and the finishing pass follows the tool's own path: the two stand the allowance
// apart all along, for round corners and contours; with sharp corners the tool
// centres of the larger tool stand on the same bisectors.
TEST(JobToolPathFinishingTest, ThePassesStandTheAllowanceOutsideTheFinishingPass) {
  for (const testing::SampleJob& sample : sheetJobs()) {
    SCOPED_TRACE(sample.name);
    const JobToolPath plain = jobToolPath(sample.job);
    for (const CutDirection direction : {CutDirection::AsDrawn, CutDirection::Climb}) {
      JobState job = sample.job;
      job.machining.direction = direction;
      const double allowance = job.isMetric() ? 0.3 : 0.01;
      job.machining.finishAllowance = static_cast<float>(allowance);
      const JobToolPath path = jobToolPath(job);
      ASSERT_EQ(path.cuts.size(), plain.cuts.size());
      JobState directed = sample.job;
      directed.machining.direction = direction;
      const JobToolPath own = jobToolPath(directed);
      const bool sharp = !path.ofContours && job.machining.corners == CornerStyle::Sharp;
      for (std::size_t k = 0; k < path.cuts.size(); ++k) {
        SCOPED_TRACE(k);
        const CutPath& cut = path.cuts[k];
        ASSERT_TRUE(cut.finish.has_value());
        // The finishing pass is the tool's own path, with its own leads.
        EXPECT_EQ(cut.finish->start, own.cuts[k].path.start);
        EXPECT_EQ(cut.finish->moves.size(), own.cuts[k].path.moves.size());
        EXPECT_EQ(cut.finish->leadIn, own.cuts[k].path.leadIn);
        const Contour finish = asContour(*cut.finish);
        const Contour rough = asContour(cut.path);
        // Measured from what is cut: the passes run the tool radius and the
        // allowance from it, not nearer.
        const Contour cutContour =
            path.ofContours ? path.plan.contours[static_cast<std::size_t>(cut.contour - 1)].contour
                            : cornersOf(job);
        const double further = job.toolRadius + allowance;
        if (sharp) {
          // Each straight pass runs the allowance beside its finishing line.
          ASSERT_EQ(cut.path.moves.size(), cut.finish->moves.size());
          PathPoint from = cut.path.start;
          for (const ToolMove& move : cut.path.moves) {
            const PlanePoint middle{(from.x + move.to.x) / 2, (from.y + move.to.y) / 2};
            EXPECT_NEAR(testing::distanceToContour(middle, finish), allowance, 1e-6);
            EXPECT_NEAR(testing::distanceToContour(middle, cutContour), further, 1e-6);
            from = move.to;
          }
          continue;
        }
        for (const PlanePoint p : testing::walked(rough, 1e-5, allowance)) {
          EXPECT_NEAR(testing::distanceToContour(p, finish), allowance, 1e-4) << p.x << ", " << p.y;
        }
      }
    }
    // Without an allowance there is no finishing pass.
    for (const CutPath& cut : plain.cuts) EXPECT_FALSE(cut.finish.has_value());
  }
}

/// The pocket plate (millimetres, a 6 mm tool) with its pocket chosen.
JobState pocketPlateJob() {
  JobState job = testing::contourJob(testing::pocketPlate());
  job.contourCuts = {std::nullopt, ContourCut::Pocket};
  return job;
}

/// Whether a cut follows `ring` exactly, move by move, with no leads.
void expectCutFollows(const ToolPath& cut, const Contour& ring) {
  const ToolPath expected = toolPathOfContour(ring, CutSide::On, 0);
  EXPECT_EQ(cut.start, expected.start);
  EXPECT_FALSE(cut.leadIn || cut.leadOut);
  ASSERT_EQ(cut.moves.size(), expected.moves.size());
  for (std::size_t m = 0; m < cut.moves.size(); ++m) {
    SCOPED_TRACE(m);
    EXPECT_EQ(cut.moves[m].kind, expected.moves[m].kind);
    EXPECT_EQ(cut.moves[m].to, expected.moves[m].to);
    if (cut.moves[m].kind == MoveKind::Arc) {
      EXPECT_EQ(cut.moves[m].centre, expected.moves[m].centre);
      EXPECT_EQ(cut.moves[m].clockwise, expected.moves[m].clockwise);
    }
  }
}

// A pocket is cut ring by ring, each ring a cut of the pocket's with no lead of
// its own; the island stands with no cut of its own while the hole through it
// keeps its cut (before the pocket, as it is held in it), and the outline, with
// its lead, comes last.
TEST(JobToolPathPocketTest, APocketIsCutRingByRingRoundAnIslandThatHasNoCutOfItsOwn) {
  JobState job = pocketPlateJob();
  job.machining.lead = 2;
  const JobToolPath path = jobToolPath(job);
  const PocketPath expected =
      pocketPath(job.contours[1], {job.contours[2]}, {3, job.machining.stepover, 0, 0});
  ASSERT_GT(expected.rings.size(), 3U);

  std::vector<std::size_t> sources;
  for (const PlannedContour& planned : path.plan.contours) sources.push_back(planned.source);
  EXPECT_EQ(sources, (std::vector<std::size_t>{3, 1, 0, 2}));
  const PlannedContour& island = path.plan.contours[3];
  EXPECT_FALSE(island.isCut());
  EXPECT_EQ(island.islandOf, std::optional<std::size_t>(1));
  EXPECT_EQ(path.plan.contours[0].cut, ContourCut::Inside);

  ASSERT_EQ(path.cuts.size(), expected.rings.size() + 2);
  EXPECT_EQ(path.cuts.front().contour, 1);
  EXPECT_TRUE(path.cuts.front().path.leadIn);
  EXPECT_EQ(path.cuts.back().contour, 3);
  EXPECT_TRUE(path.cuts.back().path.leadIn);
  for (std::size_t k = 0; k < expected.rings.size(); ++k) {
    SCOPED_TRACE("ring " + std::to_string(k));
    const CutPath& cut = path.cuts[k + 1];
    EXPECT_EQ(cut.contour, 2);
    EXPECT_TRUE(cut.closed);
    EXPECT_FALSE(cut.finish);
    expectCutFollows(cut.path, expected.rings[k].path);
    // Each ring carries its link from the ring before and its own entry.
    ASSERT_TRUE(cut.pocketRing);
    EXPECT_EQ(cut.pocketRing->fedFromBefore, k > 0 && expected.rings[k].link == PocketLink::Feed);
    EXPECT_EQ(cut.pocketRing->entry.kind, expected.rings[k].entry.kind);
  }
  EXPECT_FALSE(path.cuts.front().pocketRing);
  EXPECT_FALSE(path.cuts.back().pocketRing);
  EXPECT_TRUE(jobToolPathFindingTexts(path, true).empty());

  // Without the pocket the island is cut round on its own, as before.
  job.contourCuts.clear();
  const JobToolPath profiles = jobToolPath(job);
  ASSERT_EQ(profiles.cuts.size(), 4U);
  for (const PlannedContour& planned : profiles.plan.contours) {
    EXPECT_TRUE(planned.isCut());
    EXPECT_FALSE(planned.pocket || planned.islandOf);
  }
}

// The stepover, the direction and the finishing allowance each reach the rings,
// one job after another on the same thread (so a plan kept from the job before
// is never taken for the next): conventional cutting runs each ring the other
// way from the same start; the allowance keeps every ring but the last further
// off the walls.
TEST(JobToolPathPocketTest, TheStepoverDirectionAndAllowanceShapeTheRings) {
  struct Case {
    const char* name;
    float stepover;
    CutDirection direction;
    float allowance;
  };
  const Case cases[] = {
      {"the default stepover, as drawn", 0.4F, CutDirection::AsDrawn, 0},
      {"a fine stepover", 0.15F, CutDirection::AsDrawn, 0},
      {"a coarse stepover, climb", 0.8F, CutDirection::Climb, 0},
      {"conventional", 0.4F, CutDirection::Conventional, 0},
      {"a finishing allowance", 0.4F, CutDirection::AsDrawn, 0.5F},
  };
  std::size_t finest = 0, coarsest = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(
        {testing::filletedPlate(0, 0, 100, 60, 8), testing::circle(50, 30, 10)});
    job.contourCuts = {ContourCut::Pocket};
    job.machining.stepover = c.stepover;
    job.machining.direction = c.direction;
    job.machining.finishAllowance = c.allowance;
    const JobToolPath path = jobToolPath(job);
    const PocketPath expected =
        pocketPath(job.contours[0], {job.contours[1]}, {3, c.stepover, c.allowance, 0});
    ASSERT_EQ(path.cuts.size(), expected.rings.size());
    for (std::size_t k = 0; k < expected.rings.size(); ++k) {
      SCOPED_TRACE("ring " + std::to_string(k));
      const Contour& ring = expected.rings[k].path;
      Contour reversed = testing::reversed(ring);
      reversed.start = ring.start;
      EXPECT_EQ(path.cuts[k].contour, 1);
      expectCutFollows(path.cuts[k].path,
                       c.direction == CutDirection::Conventional ? reversed : ring);
    }
    if (c.stepover < 0.2F) finest = path.cuts.size();
    if (c.stepover > 0.5F) coarsest = path.cuts.size();
  }
  EXPECT_GT(finest, coarsest);
}

// Only a closed contour holds a pocket: an open one chosen as a pocket is not
// cut, and what it would have held keeps its own cut.
TEST(JobToolPathPocketTest, AnOpenContourChosenAsAPocketIsNotCut) {
  JobState job =
      testing::contourJob({testing::ContourDrawing(0, 0).lineTo(40, 0).lineTo(40, 30).contour(),
                           testing::circle(70, 20, 10)});
  job.contourCuts = {ContourCut::Pocket, ContourCut::Pocket};
  const JobToolPath path = jobToolPath(job);
  ASSERT_EQ(path.plan.contours.size(), 2U);
  EXPECT_EQ(path.plan.contours[0].source, 1U);
  EXPECT_TRUE(path.plan.contours[0].pocket);
  EXPECT_EQ(path.plan.contours[1].source, 0U);
  EXPECT_TRUE(path.plan.contours[1].isOpenPocket());
  EXPECT_FALSE(path.plan.contours[1].isCut());
  for (const CutPath& cut : path.cuts) EXPECT_EQ(cut.contour, 1);
}

// A contour with a drawing problem inside a pocket stops it, so that the rings
// do not clear away what it was drawn to stand for; turned off by the operator
// it is no part of the pocket, which is cleared over it.
TEST(JobToolPathPocketTest, AContourWithAProblemInsideStopsThePocketUntilItIsTurnedOff) {
  const Contour bowtie = testing::ContourDrawing(40, 20)
                             .lineTo(60, 40)
                             .lineTo(60, 20)
                             .lineTo(40, 40)
                             .lineTo(40, 20)
                             .contour();
  JobState job = testing::contourJob({testing::filletedPlate(0, 0, 100, 60, 8), bowtie});
  job.contourCuts = {ContourCut::Pocket};
  const JobToolPath stopped = jobToolPath(job);
  ASSERT_EQ(stopped.plan.contours.size(), 2U);
  const PlannedContour& pocket = stopped.plan.contours[0];
  ASSERT_TRUE(pocket.pocket);
  EXPECT_EQ(pocket.pocketStoppedBy, std::optional<std::size_t>(1));
  EXPECT_TRUE(pocket.toolPaths.empty());
  EXPECT_TRUE(stopped.cuts.empty());

  job.contourCuts = {ContourCut::Pocket, ContourCut::Off};
  const JobToolPath cleared = jobToolPath(job);
  EXPECT_FALSE(cleared.plan.contours[0].pocketStoppedBy);
  EXPECT_FALSE(cleared.cuts.empty());
  EXPECT_FALSE(cleared.plan.contours[1].islandOf) << "a contour with a problem is no island";
}

}  // namespace
}  // namespace vantrel
