// SPDX-License-Identifier: GPL-3.0-or-later
// The heights of every pass of a program cut out of sheet: the rises over the
// holding tabs, the ramps down to each level, the feed height above the last
// level reached, read back from the program's words in every controller's
// profile, and the programs run through LinuxCNC's interpreter.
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

TEST(PassHeightsTest, LinuxCncReadsEveryProgramOfASheetJob) {
  const std::optional<std::filesystem::path> rs274 = testing::programOnPath("rs274");
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
  for (SheetJob& sheet : sheetJobs()) {
    SCOPED_TRACE(sheet.name);
    JobState job = sheet.job;
    job.machining.tabs = 4;
    job.machining.tabWidth = 0;
    job.machining.entryStyle = EntryStyle::Ramp;
    job.machining.rampAngle = 5;
    job.machining.feedHeight = job.machining.cutDepth / 10;
    job.machining.plungeFeed = 3;
    for (const ControllerProfile controller : kProfiles) {
      SCOPED_TRACE(std::string(controllerName(controller).caption));
      const testing::Rs274Run run =
          testing::runRs274(*rs274, cncFileBytes(cncProgram(job, controller)));
      EXPECT_EQ(run.status, 0) << run.messages;
      EXPECT_NE(run.canonical.find("STRAIGHT_FEED"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace vantrel
