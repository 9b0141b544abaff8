// SPDX-License-Identifier: GPL-3.0-or-later
// The heights of every pass of a program cut out of sheet: the rises over the
// holding tabs, the ramps and helices down to each level, the feed height above
// the last level reached, read back from the program's words in every
// controller's profile, and the programs run through LinuxCNC's interpreter.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/overcut_check.h"
#include "geometry/pass_moves.h"
#include "job/machining_settings.h"
#include "output/cnc_program.h"
#include "support/program_moves.h"
#include "support/program_on_path.h"
#include "support/rs274_run.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::ProgramMove;

/// One grid step of the written coordinates, and a little more for the words of
/// a point computed twice.
constexpr double kGrid = 0.0001;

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

/// The jobs cut out of sheet, each cut `depth` deep in passes of a third of it.
struct SheetJob {
  const char* name;
  JobState job;
};

std::vector<SheetJob> sheetJobs() {
  std::vector<SheetJob> jobs;
  auto deep = [](JobState job, float depth) {
    job.machining.cutDepth = depth;
    job.machining.passDepth = depth / 3;
    job.machining.clearance = depth;
    job.machining.tabWidth = depth / 3;
    return job;
  };
  jobs.push_back(
      {"the rectangle outside, inches", deep(testing::rectangleJob(kOffsetRight), 0.3F)});
  jobs.push_back({"the rectangle inside, inches", deep(testing::rectangleJob(kOffsetLeft), 0.3F)});
  JobState star = testing::roundJob(starEntry(2, 0.8), kOffsetRight);
  setToolDiameter(star, 0.25F);
  testing::computeFrom(starEntry(2, 0.8), star);
  jobs.push_back({"a star outwards with round corners, inches", deep(star, 0.3F)});
  JobState starInside = testing::computedJob(starEntry(40, 20), kOffsetLeft);
  starInside.metric = kTrue;
  setToolDiameter(starInside, 3);
  testing::computeFrom(starEntry(40, 20), starInside);
  jobs.push_back({"a star cut inside with sharp corners, millimetres", deep(starInside, 6)});
  jobs.push_back({"the filleted plate with a hole, millimetres",
                  deep(testing::contourJob(
                           {testing::filletedPlate(0, 0, 100, 60, 5), testing::circle(50, 30, 12)}),
                       6)});
  jobs.push_back(
      {"the plate with holes and a slot, inches",
       deep(testing::contourJob(
                {testing::filletedPlate(0, 0, 10, 6, 0.5), testing::circle(5, 3, 1.2)}, false),
            0.3F)});
  return jobs;
}

/// A move straight up or down.
bool isVertical(const ProgramMove& m) {
  return !m.isArc() && m.toZ != m.fromZ && std::abs(m.to.x - m.from.x) < kGrid / 2 &&
         std::abs(m.to.y - m.from.y) < kGrid / 2;
}

/// The length of a move across: a line's length, an arc's radius times its sweep.
double lengthAcross(const ProgramMove& m) {
  if (!m.isArc()) return std::hypot(m.to.x - m.from.x, m.to.y - m.from.y);
  const double radius = std::hypot(m.from.x - m.centre.x, m.from.y - m.centre.y);
  double sweep = std::atan2(m.to.y - m.centre.y, m.to.x - m.centre.x) -
                 std::atan2(m.from.y - m.centre.y, m.from.x - m.centre.x);
  if (m.code == 2) sweep = -sweep;
  while (sweep <= 0) sweep += 2 * std::numbers::pi;
  return radius * sweep;
}

/// A height as the program writes it and a controller reads it back.
double writtenZ(double z) { return std::round(z / kGrid) / 1e4 + 0.0; }

std::vector<ProgramMove> programMoves(const JobState& job, ControllerProfile controller) {
  const testing::ProgramReading reading = testing::readProgramMoves(cncProgram(job, controller));
  EXPECT_EQ(reading.fault, "");
  return reading.moves;
}

constexpr ControllerProfile kProfiles[] = {ControllerProfile::Classic, ControllerProfile::Grbl,
                                           ControllerProfile::LinuxCnc};

/// The tabs of every cut of `job`, counted.
std::size_t tabCount(const JobState& job) {
  const JobToolPath whole = jobToolPath(job);
  std::size_t count = 0;
  for (const CutPath& cut : whole.cuts) count += tabPlaces(job, whole, cut).size();
  return count;
}

TEST(PassHeightsTest, EveryPassDeeperThanTheTabsRisesToTheirTopForEachTabsSpan) {
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    JobState& job = sheet.job;
    job.machining.tabs = 4;
    job.machining.tabHeight = job.machining.cutDepth / 2;
    const double depth = job.machining.cutDepth;
    const double tabTop = writtenZ(-depth + job.machining.tabHeight);
    const std::vector<float> levels = cuttingLevels(job.machining);
    const std::size_t tabs = tabCount(job);
    ASSERT_GE(tabs, 4U);
    const double span = tabWidthOf(job) + job.toolDiameter;
    for (const ControllerProfile controller : kProfiles) {
      SCOPED_TRACE(std::string(controllerName(controller).caption));
      const std::vector<ProgramMove> moves = programMoves(job, controller);
      for (const float level : levels) {
        SCOPED_TRACE("level " + std::to_string(-level));
        const double z = writtenZ(-static_cast<double>(level));
        const bool deeper = z < tabTop - 1e-6;
        std::size_t rises = 0, drops = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
          const ProgramMove& m = moves[i];
          if (m.code != 1 || !isVertical(m) || std::abs(m.fromZ - z) > 1e-9) continue;
          if (std::abs(m.toZ - tabTop) > 1e-9 || m.toZ < m.fromZ) continue;
          ++rises;
          // Across the tab at its top, as long as the tab's span, then down again.
          double across = 0;
          std::size_t k = i + 1;
          for (; k < moves.size() && !isVertical(moves[k]); ++k) {
            EXPECT_NEAR(moves[k].fromZ, tabTop, 1e-9);
            EXPECT_NEAR(moves[k].toZ, tabTop, 1e-9);
            across += lengthAcross(moves[k]);
          }
          ASSERT_LT(k, moves.size());
          EXPECT_NEAR(moves[k].toZ, z, 1e-9) << "the tool goes back down after the tab";
          EXPECT_NEAR(across, span, 10 * kGrid);
          ++drops;
        }
        EXPECT_EQ(rises, deeper ? tabs : 0U);
        EXPECT_EQ(drops, rises);
      }
      // Nothing feeds below the tab top over a tab: the lowest level is cut
      // around the loop with a run per stretch between tabs.
      EXPECT_GE(testing::runsAtLevel(moves, writtenZ(-depth)).size(), tabs);
    }
  }
}

/// The lowest level each plunge point's passes have reached: a move across or
/// down into material goes below it.
class FloorKeeper {
 public:
  /// The floor where the tool works now, moving it on with `m`. Returns the
  /// floor before the move.
  double before(const ProgramMove& m) {
    if (m.code == 0 && !isVertical(m))
      key_ = {std::lround(m.to.x / kGrid), std::lround(m.to.y / kGrid)};
    auto [at, added] = floors_.try_emplace(key_, 0.0);
    const double floor = at->second;
    if (m.code != 0) at->second = std::min(floor, m.toZ);
    return floor;
  }

 private:
  std::pair<long, long> key_{0, 0};
  std::map<std::pair<long, long>, double> floors_;
};

TEST(PassHeightsTest, RampsGoDownAlongThePathNoSteeperThanTheAngle) {
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    for (const float angle : {3.0F, 12.0F}) {
      for (const bool withTabs : {false, true}) {
        SCOPED_TRACE("angle " + std::to_string(angle) + (withTabs ? " with tabs" : ""));
        JobState job = sheet.job;
        job.machining.entryStyle = EntryStyle::Ramp;
        job.machining.rampAngle = angle;
        job.machining.tabs = withTabs ? 4 : 0;
        const double slope = std::tan(angle * std::numbers::pi / 180);
        for (const ControllerProfile controller : kProfiles) {
          SCOPED_TRACE(std::string(controllerName(controller).caption));
          const std::vector<ProgramMove> moves = programMoves(job, controller);
          FloorKeeper floors;
          std::size_t ramped = 0;
          for (const ProgramMove& m : moves) {
            const double floor = floors.before(m);
            if (m.code == 0 || m.toZ >= floor - 1e-9) continue;
            // A feed into material below where any pass of this cut went.
            const double fall = std::min(m.fromZ, floor) - m.toZ;
            EXPECT_LE(fall, slope * lengthAcross(m) + 2 * kGrid)
                << "a move from Z" << m.fromZ << " to Z" << m.toZ << " at X" << m.to.x << " Y"
                << m.to.y;
            ++ramped;
          }
          EXPECT_GT(ramped, 0U);
          // Every pass still reaches its level.
          for (const float level : cuttingLevels(job.machining)) {
            EXPECT_FALSE(
                testing::runsAtLevel(moves, writtenZ(-static_cast<double>(level))).empty());
          }
        }
      }
    }
  }
}

TEST(PassHeightsTest, PlungesFeedOnlyFromTheFeedHeightAboveTheLastLevelReached) {
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    for (const EntryStyle entry : {EntryStyle::Plunge, EntryStyle::Ramp}) {
      JobState job = sheet.job;
      const double height = job.machining.cutDepth / 10;
      job.machining.feedHeight = static_cast<float>(height);
      job.machining.entryStyle = entry;
      for (const ControllerProfile controller : kProfiles) {
        SCOPED_TRACE(std::string(controllerName(controller).caption));
        const std::vector<ProgramMove> moves = programMoves(job, controller);
        FloorKeeper floors;
        std::size_t plunges = 0;
        for (std::size_t i = 0; i < moves.size(); ++i) {
          const double floor = floors.before(moves[i]);
          if (i == 0 || moves[i - 1].code != 0 || moves[i].code != 1 || !isVertical(moves[i])) {
            continue;
          }
          if (moves[i].toZ >= moves[i].fromZ) continue;
          ++plunges;
          EXPECT_NEAR(moves[i].fromZ, floor + height, kGrid) << "plunge " << plunges;
          EXPECT_LT(moves[i].fromZ, job.machining.clearance);
        }
        EXPECT_GT(plunges, 0U);
      }
    }
  }
}

/// The contours the tool must keep its radius from: the part's, or the typed
/// path as one open chain of its corners.
std::vector<Contour> wallsOf(const JobState& job) {
  if (job.hasContours()) return job.contours;
  testing::ContourDrawing path(job.points.cornerX[1], job.points.cornerY[1]);
  for (int i = 2; i <= job.pointCount; ++i)
    path.lineTo(job.points.cornerX[i], job.points.cornerY[i]);
  return {path.contour()};
}

/// Whether `p` lies inside the polygon `points` (closed from its last point to
/// its first), by the crossings of a ray towards +X.
bool insidePolygon(const std::vector<PlanePoint>& points, PlanePoint p) {
  bool inside = false;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const PlanePoint a = points[i], b = points[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y)) {
      inside = !inside;
    }
  }
  return inside;
}

/// The tool path's points, its arcs in fine chords.
std::vector<PlanePoint> toolPathPoints(const ToolPath& path) {
  std::vector<PlanePoint> points{{path.start.x, path.start.y}};
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Arc) {
      for (const PathPoint p : arcChordPoints(at, move, 1e-4)) points.push_back({p.x, p.y});
    } else {
      points.push_back({move.to.x, move.to.y});
    }
    at = move.to;
  }
  return points;
}

/// Twice the area the polygon `points` encloses, positive counter-clockwise.
double twiceArea(const std::vector<PlanePoint>& points) {
  double area = 0;
  for (std::size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    area += points[j].x * points[i].y - points[i].x * points[j].y;
  }
  return area;
}

/// The entries of the cuts of `job`, as the program and the check work them out.
std::vector<CutEntry> entriesOf(const JobState& job) {
  const JobToolPath whole = jobToolPath(job);
  std::vector<std::vector<TabPlace>> tabs;
  for (const CutPath& cut : whole.cuts) tabs.push_back(tabPlaces(job, whole, cut));
  return cutEntries(job, whole, tabs);
}

// Every closed cut of the sheet jobs goes down on a helix in the waste beside
// its start: inside a hole's tool path, outside an outline's, turning the tool
// path's way, and the tool on it stays the tool radius clear of every contour
// (the distance of a circle from a contour outside it is the centre's distance
// less the circle's radius), as on its way there from the entry point.
TEST(PassHeightsTest, HelicesStayInTheWasteTheToolRadiusClearOfEveryContour) {
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    for (const auto& [lead, tabs] :
         {std::pair{0.0F, 0.0F}, std::pair{sheet.job.toolRadius / 2, 0.0F},
          std::pair{0.0F, 4.0F}}) {
      SCOPED_TRACE(std::string(lead > 0 ? "with a lead" : "without a lead") +
                   (tabs > 0 ? ", 4 tabs" : ""));
      JobState job = sheet.job;
      job.machining.entryStyle = EntryStyle::Helix;
      job.machining.lead = lead;
      job.machining.tabs = tabs;
      const double r = job.toolRadius;
      const JobToolPath whole = jobToolPath(job);
      const std::vector<CutEntry> entries = entriesOf(job);
      ASSERT_EQ(entries.size(), whole.cuts.size());
      const std::vector<Contour> walls = wallsOf(job);
      for (std::size_t k = 0; k < entries.size(); ++k) {
        SCOPED_TRACE("cut " + std::to_string(k + 1));
        const CutEntry& entry = entries[k];
        const CutPath& cut = whole.cuts[k];
        const std::vector<TabPlace> places = tabPlaces(job, whole, cut);
        if (!places.empty() && entry.used == EntryStyle::Ramp) {
          // Too little room between the tabs (the rectangle's tool path is
          // 1.5 x 0.5 for a tool 0.5 across): ramped instead.
          continue;
        }
        const PathPoint from = cut.path.leadIn.value_or(cut.path.start);
        double entryClearance = r;
        for (const Contour& wall : walls) {
          entryClearance =
              std::min(entryClearance, testing::distanceToContour({from.x, from.y}, wall));
        }
        if (entryClearance < r * (1 - 1e-4)) {
          // A lead square to the first side of the star's sharp tip comes
          // nearer than the tool radius to the other side: no helix there.
          EXPECT_EQ(entry.used, EntryStyle::Ramp);
          continue;
        }
        ASSERT_EQ(entry.used, EntryStyle::Helix);
        // The tool on the helix leaves alone the material under the tabs: what
        // the tool would cut along the tool path over them.
        PathPoint at = cut.path.start;
        for (const PathPiece& piece : piecesOverTabs(cut.path, places)) {
          if (piece.overTab) {
            const std::vector<PathPoint> points = piece.move.kind == MoveKind::Arc
                                                      ? arcChordPoints(at, piece.move, 1e-4)
                                                      : std::vector<PathPoint>{piece.move.to};
            for (const PathPoint p : points) {
              EXPECT_GE(std::hypot(p.x - entry.helixCentre.x, p.y - entry.helixCentre.y) -
                            entry.helixRadius,
                        2 * r * (1 - 1e-9));
            }
          }
          at = piece.move.to;
        }
        const PlanePoint centre{entry.helixCentre.x, entry.helixCentre.y};
        const double radius = entry.helixRadius;
        EXPECT_GE(radius, r / 4 - 1e-12);
        EXPECT_LE(radius, r + 1e-12);
        const PathPoint start = entry.helixStart;
        EXPECT_NEAR(std::hypot(start.x - centre.x, start.y - centre.y), radius, 1e-9 * r);
        // The tool goes across from the entry point to the helix's start and
        // back: that line is as clear.
        for (std::size_t w = 0; w < walls.size(); ++w) {
          SCOPED_TRACE("contour " + std::to_string(w + 1));
          EXPECT_GE(testing::distanceToContour(centre, walls[w]) - radius, r * (1 - 1e-6));
          for (int step = 0; step <= 64; ++step) {
            const double t = step / 64.0;
            const PlanePoint p{from.x + (start.x - from.x) * t, from.y + (start.y - from.y) * t};
            EXPECT_GE(testing::distanceToContour(p, walls[w]), r * (1 - 1e-4));
          }
        }
        // The waste: a hole's helix inside its tool path, an outline's outside.
        const std::vector<PlanePoint> loop = toolPathPoints(cut.path);
        const Contour& own =
            job.hasContours() ? whole.plan.contours[cut.contour - 1].contour : walls.front();
        const bool cutInside =
            insidePolygon(testing::chorded(own, 1e-4), {cut.path.start.x, cut.path.start.y});
        EXPECT_EQ(insidePolygon(loop, centre), cutInside);
        // Its turn is the tool path's.
        EXPECT_EQ(entry.helixClockwise, twiceArea(loop) < 0);
      }
    }
  }
}

// The program cuts each helix in whole turns of quarter arcs about its centre,
// each falling no more than the angle allows for its length, turning the tool
// path's way, and every pass still reaches its level.
TEST(PassHeightsTest, HelicesGoDownInArcsNoSteeperThanTheAngle) {
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    for (const float angle : {3.0F, 12.0F}) {
      SCOPED_TRACE("angle " + std::to_string(angle));
      JobState job = sheet.job;
      job.machining.entryStyle = EntryStyle::Helix;
      job.machining.rampAngle = angle;
      const double slope = std::tan(angle * std::numbers::pi / 180);
      const std::vector<CutEntry> entries = entriesOf(job);
      for (const ControllerProfile controller : kProfiles) {
        SCOPED_TRACE(std::string(controllerName(controller).caption));
        const std::vector<ProgramMove> moves = programMoves(job, controller);
        FloorKeeper floors;
        std::size_t helical = 0;
        for (const ProgramMove& m : moves) {
          const double floor = floors.before(m);
          if (m.code == 0 || m.toZ >= floor - 1e-9) continue;
          // Only the helix goes down into material below where any pass of this
          // cut went; the tool path's arcs are cut at their level.
          ASSERT_TRUE(m.isArc()) << "a feed down at X" << m.to.x << " Y" << m.to.y;
          const double fall = std::min(m.fromZ, floor) - m.toZ;
          EXPECT_LE(fall, slope * lengthAcross(m) + 2 * kGrid);
          const auto helix = std::find_if(entries.begin(), entries.end(), [&](const CutEntry& e) {
            return std::hypot(e.helixCentre.x - m.centre.x, e.helixCentre.y - m.centre.y) <
                   3 * kGrid;
          });
          ASSERT_NE(helix, entries.end())
              << "an arc down about X" << m.centre.x << " Y" << m.centre.y;
          EXPECT_EQ(m.code, helix->helixClockwise ? 2 : 3);
          EXPECT_LE(lengthAcross(m), helix->helixRadius * std::numbers::pi / 2 + 3 * kGrid);
          ++helical;
        }
        EXPECT_GE(helical, 4 * entries.size() * cuttingLevels(job.machining).size());
        for (const float level : cuttingLevels(job.machining)) {
          EXPECT_FALSE(testing::runsAtLevel(moves, writtenZ(-static_cast<double>(level))).empty());
        }
      }
    }
  }
}

// Where a cut leaves no room for the entry asked for, it goes down the next way
// that fits (a helix by a ramp, a ramp by a plunge), and the check says which,
// cut by cut. A hole of radius 1.7 leaves the 3 mm tool a circle of 0.2 to run
// on, too small for a helix; a tab as long as that circle leaves no room for a
// ramp either.
TEST(PassHeightsTest, EntriesWithoutRoomFallBackAndTheCheckSaysSo) {
  using testing::circle;
  using testing::filletedPlate;
  struct Case {
    const char* name;
    JobState job;
    EntryStyle asked;
    float tabs;
    std::vector<EntryStyle> used;  ///< each cut's, in cutting order
    std::vector<std::string> notes;
    std::vector<std::string> problems = {};
  };
  JobState plate = testing::contourJob({filletedPlate(0, 0, 100, 60, 5), circle(50, 30, 1.7)});
  plate.machining.cutDepth = 6;
  plate.machining.passDepth = 2;
  setToolDiameter(plate, 3);
  JobState open = testing::computedJob(testing::lineOfPointsEntry(4), kOffsetLeft);
  JobState plunging = testing::rectangleJob(kOffsetRight);
  const Case cases[] = {
      {"a hole too small for a helix",
       plate,
       EntryStyle::Helix,
       0,
       {EntryStyle::Ramp, EntryStyle::Helix},
       {"Contour 1: no room for a helix; entered by a ramp"}},
      // A tab longer than the hole's whole tool path does not fit: the hole is
      // cut without it (a problem of the check), so its ramp has the loop.
      {"a hole too small for a helix and for its tab",
       plate,
       EntryStyle::Helix,
       1,
       {EntryStyle::Ramp, EntryStyle::Helix},
       {"Contour 1: no room for a helix; entered by a ramp"},
       {"Contour 1: 1 tabs of 6.0000 mm do not fit along its tool path of 1.2566 mm; it is cut "
        "without tabs"}},
      {"a ramp asked for where the tab does not fit",
       plate,
       EntryStyle::Ramp,
       1,
       {EntryStyle::Ramp, EntryStyle::Ramp},
       {},
       {"Contour 1: 1 tabs of 6.0000 mm do not fit along its tool path of 1.2566 mm; it is cut "
        "without tabs"}},
      {"an open typed path",
       open,
       EntryStyle::Helix,
       0,
       {EntryStyle::Ramp},
       {"Corner 1: an open cut takes no helix; entered by a ramp"}},
      {"a closed typed path with room", plunging, EntryStyle::Helix, 0, {EntryStyle::Helix}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = c.job;
    job.machining.entryStyle = c.asked;
    job.machining.tabs = c.tabs;
    std::vector<EntryStyle> used;
    for (const CutEntry& entry : entriesOf(job)) used.push_back(entry.used);
    EXPECT_EQ(used, c.used);
    std::vector<std::string> notes, problems;
    for (const OvercutFinding& f : checkOvercut(job, OffsetNotes{})) {
      if (f.kind == FindingKind::Problem) problems.push_back(f.text);
      if (f.kind == FindingKind::Note && f.text.find("Rapid") == std::string::npos) {
        notes.push_back(f.text);
      }
    }
    EXPECT_EQ(notes, c.notes);
    EXPECT_EQ(problems, c.problems);
    // A plunge goes straight down to each level where the cut starts; nothing
    // else feeds straight down into new material.
    for (const ControllerProfile controller : kProfiles) {
      SCOPED_TRACE(std::string(controllerName(controller).caption));
      const std::vector<ProgramMove> moves = programMoves(job, controller);
      FloorKeeper floors;
      std::size_t plunges = 0;
      for (const ProgramMove& m : moves) {
        const double floor = floors.before(m);
        if (m.code != 0 && m.toZ < floor - 1e-9 && isVertical(m)) ++plunges;
      }
      const bool plunged =
          std::find(c.used.begin(), c.used.end(), EntryStyle::Plunge) != c.used.end();
      EXPECT_EQ(plunges > 0, plunged);
    }
  }
}

// With an arc lead the ramp runs out and back along the quarter arc: every
// move of it an arc about the lead's centre, the way out turning the lead's
// way and the way back the other, ending where the pass goes down.
TEST(PassHeightsTest, ARampRunsAlongAnArcLead) {
  JobState job = testing::contourJob({testing::filletedPlate(0, 0, 100, 60, 5)});
  job.machining.lead = 2;
  job.machining.cutDepth = 6;
  job.machining.passDepth = 2;
  job.machining.entryStyle = EntryStyle::Ramp;
  JobToolPath whole = jobToolPath(job);
  ASSERT_EQ(whole.cuts.size(), 1U);
  // The straight lead turned into a quarter arc of radius 2 that meets the
  // path square to the lead, as an arc lead does.
  ToolPath& path = whole.cuts.front().path;
  ASSERT_TRUE(path.leadIn);
  const PathPoint s = path.start;
  const PathPoint n{(path.leadIn->x - s.x) / 2, (path.leadIn->y - s.y) / 2};
  const PathPoint t{path.moves.front().to.x - s.x, path.moves.front().to.y - s.y};
  const double tl = std::hypot(t.x, t.y);
  const PathPoint centre{s.x + 2 * n.x, s.y + 2 * n.y};
  path.leadIn = PathPoint{centre.x - 2 * t.x / tl, centre.y - 2 * t.y / tl};
  const bool clockwise = t.x * n.y - t.y * n.x < 0;
  path.leadInArc = ToolMove{MoveKind::Arc, s, centre, clockwise, 0};
  const std::vector<CutEntry> entries = cutEntries(job, whole, {{}});
  ASSERT_EQ(entries.front().used, EntryStyle::Ramp);
  for (const double fall : {2.0, 0.5}) {
    SCOPED_TRACE("fall " + std::to_string(fall));
    const std::vector<RampMove> ramp = entryMoves(entries.front(), fall, 3);
    ASSERT_FALSE(ramp.empty());
    PathPoint at = *path.leadIn;
    double length = 0;
    for (const RampMove& step : ramp) {
      ASSERT_EQ(step.move.kind, MoveKind::Arc);
      EXPECT_NEAR(step.move.centre.x, centre.x, 1e-12);
      EXPECT_NEAR(step.move.centre.y, centre.y, 1e-12);
      EXPECT_NEAR(std::hypot(step.move.to.x - centre.x, step.move.to.y - centre.y), 2, 1e-9);
      length += moveLength(at, step.move);
      at = step.move.to;
    }
    EXPECT_EQ(ramp.front().move.clockwise, clockwise);
    EXPECT_EQ(ramp.back().move.clockwise, !clockwise);
    EXPECT_EQ(at, *path.leadIn);
    EXPECT_NEAR(length, fall / std::tan(3 * std::numbers::pi / 180), 1e-9);
  }
}

TEST(PassHeightsTest, LinuxCncReadsEveryProgramOfASheetJob) {
  const std::optional<std::filesystem::path> rs274 = testing::programOnPath("rs274");
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    JobState job = sheet.job;
    job.machining.tabs = 4;
    job.machining.tabWidth = 0;
    job.machining.rampAngle = 5;
    job.machining.feedHeight = job.machining.cutDepth / 10;
    job.machining.plungeFeed = 3;
    for (const EntryStyle entry : {EntryStyle::Ramp, EntryStyle::Helix}) {
      job.machining.entryStyle = entry;
      SCOPED_TRACE(entry == EntryStyle::Ramp ? "ramp" : "helix");
      const std::vector<CutEntry> entries = entriesOf(job);
      const bool helices = std::any_of(entries.begin(), entries.end(), [](const CutEntry& e) {
        return e.used == EntryStyle::Helix;
      });
      EXPECT_EQ(helices, entry == EntryStyle::Helix &&
                             sheet.name != std::string_view("the rectangle inside, inches"));
      for (const ControllerProfile controller : kProfiles) {
        SCOPED_TRACE(std::string(controllerName(controller).caption));
        const testing::Rs274Run run =
            testing::runRs274(*rs274, cncFileBytes(cncProgram(job, controller)));
        EXPECT_EQ(run.status, 0) << run.messages;
        EXPECT_NE(run.canonical.find("STRAIGHT_FEED"), std::string::npos);
        if (helices) {
          EXPECT_NE(run.canonical.find("ARC_FEED"), std::string::npos);
        }
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
