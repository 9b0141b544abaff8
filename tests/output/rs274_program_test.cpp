// SPDX-License-Identifier: GPL-3.0-or-later
// Programs in passes as LinuxCNC's own interpreter reads them: rs274 runs each
// program and writes the moves it would send to the machine, one canonical call a
// line, which are checked against the levels, plunges and rapids of the job.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "output/cnc_program.h"
#include "output/program_check.h"
#include "support/program_moves.h"
#include "support/program_on_path.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;
using testing::computedJob;

/// The rs274 program on the search path, or nothing.
std::optional<fs::path> rs274Program() { return testing::programOnPath("rs274"); }

struct Rs274Run {
  int status = -1;
  std::string canonical;  ///< the canonical calls, one a line
  std::string messages;   ///< what it wrote besides: its errors and the refused line
  /// The parameter file it kept as the run ended, one "number value" a line:
  /// the offsets a controller carries into the next program.
  std::string parameters;
};

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// Runs `rs274 -g` on the program file bytes of `program` in a folder of its own,
/// `before` ahead of it in the same file (what an earlier program left set), and
/// with a parameter file of its own that starts empty.
Rs274Run runRs274(const fs::path& rs274, const std::string& program,
                  const std::string& before = {}) {
  static int runs = 0;
  const fs::path folder =
      fs::temp_directory_path() /
      ("vantrel_rs274_" + std::to_string(::getpid()) + "_" + std::to_string(++runs));
  fs::create_directories(folder);
  {
    std::ofstream out(folder / "program.nc", std::ios::binary);
    out << before << cncFileBytes(program);
    std::ofstream parameters(folder / "params.var", std::ios::binary);
  }
  // The interpreter keeps its tool table in $HOME/.tool.mmap, which every run
  // truncates and maps: runs side by side (the suites of the test command) would
  // share it and die of a bus error. Each run gets the scratch folder as its home.
  const std::string command = "cd '" + folder.string() + "' && HOME='" + folder.string() + "' '" +
                              rs274.string() +
                              "' -v params.var -g program.nc canonical.txt < /dev/null > "
                              "messages.txt 2>&1";
  Rs274Run run;
  const int raw = std::system(command.c_str());
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.canonical = fileText(folder / "canonical.txt");
  run.messages = fileText(folder / "messages.txt");
  run.parameters = fileText(folder / "params.var");
  fs::remove_all(folder);
  return run;
}

struct Point {
  double x = 0, y = 0, z = 0;
};

/// One straight move the interpreter would send, with the feed rate in force.
struct Move {
  bool rapid = false;
  Point from, to;
  double feed = 0;
};

/// The straight moves of rs274's canonical calls, starting from the origin (each
/// from where the move before it, straight or an arc, ended), and the last
/// length unit it was told.
struct Canonical {
  std::vector<Move> moves;
  std::string unit;
};

Canonical canonicalMoves(const std::string& text) {
  Canonical out;
  Point at;
  double feed = 0;
  std::istringstream lines(text);
  std::string line;
  auto arguments = [](const std::string& l, const std::string& call) {
    std::vector<double> values;
    std::string rest = l.substr(l.find(call) + call.size());
    rest = rest.substr(0, rest.find(')'));
    std::stringstream list(rest);
    std::string value;
    while (std::getline(list, value, ',')) values.push_back(std::stod(value));
    return values;
  };
  while (std::getline(lines, line)) {
    const bool rapid = line.find("STRAIGHT_TRAVERSE(") != std::string::npos;
    const bool cut = line.find("STRAIGHT_FEED(") != std::string::npos;
    if (rapid || cut) {
      const std::vector<double> v =
          arguments(line, rapid ? "STRAIGHT_TRAVERSE(" : "STRAIGHT_FEED(");
      const Point to{v.at(0), v.at(1), v.at(2)};
      out.moves.push_back({rapid, at, to, feed});
      at = to;
    } else if (line.find("ARC_FEED(") != std::string::npos) {
      // An arc ends at its first two arguments, at the level of its sixth.
      const std::vector<double> v = arguments(line, "ARC_FEED(");
      at = {v.at(0), v.at(1), v.at(5)};
    } else if (line.find("SET_FEED_RATE(") != std::string::npos) {
      feed = arguments(line, "SET_FEED_RATE(").at(0);
    } else if (line.find("USE_LENGTH_UNITS(") != std::string::npos) {
      out.unit = line.substr(line.find("USE_LENGTH_UNITS("));
    }
  }
  return out;
}

/// Equal as the interpreter's four decimals show them.
bool same(double a, double b) { return std::fabs(a - b) <= 0.00006; }
bool sameXY(const Point& a, const Point& b) { return same(a.x, b.x) && same(a.y, b.y); }

struct Case {
  const char* name;
  std::string entry;
  bool metric;
  float diameter, feed;
  MachiningSettings z;
  std::vector<double> levels;  ///< the Z of each pass, as typed
  bool closed;
};

std::vector<Case> cases() {
  const std::string openInches = "0,0\r\n2,0\r\n2,1\r\n";
  const std::string closedInches = "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n";
  const std::string openMm = "0,0\r\n50.8,0\r\n50.8,25.4\r\n";
  const std::string closedMm = "0,0\r\n50.8,0\r\n50.8,25.4\r\n0,25.4\r\n0,0\r\n";
  return {
      {"open path, inches, 0.3 in passes of 0.1, plunge feed 5",
       openInches,
       false,
       0.5F,
       15,
       {0.3F, 0.25F, 0.1F, 5},
       {-0.1, -0.2, -0.3},
       false},
      {"closed path, inches, 1 in passes of 0.3, plunges at the feed",
       closedInches,
       false,
       0.5F,
       15,
       {1, 0.2F, 0.3F, 0},
       {-0.3, -0.6, -0.9, -1},
       true},
      {"open path, millimetres, 7.62 in passes of 2.54, plunges at the feed",
       openMm,
       true,
       12.7F,
       100,
       {7.62F, 5, 2.54F, 0},
       {-2.54, -5.08, -7.62},
       false},
      {"closed path, millimetres, 6 in passes of 2, plunge feed 30",
       closedMm,
       true,
       12.7F,
       100,
       {6, 5, 2, 30},
       {-2, -4, -6},
       true},
      {"an air cut above the work", closedMm, true, 12.7F, 100, {-2, 5, 1, 0}, {2}, true},
  };
}

TEST(Rs274Program, ProgramsInPassesAreReadAsLevelsPlungesAndRapidsAboveTheClearance) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";

  for (const Case& c : cases()) {
    SCOPED_TRACE(c.name);
    JobState job;
    applyStartUpDefaults(job);
    job.metric = c.metric ? kTrue : kFalse;
    job.toolDiameter = c.diameter;
    job.toolRadius = c.diameter / 2;
    job.feedRate = c.feed;
    job.machining = c.z;
    ASSERT_FALSE(checkMachiningSettings(c.z).has_value());
    testing::computeFrom(c.entry, job);
    const std::string program = cncProgram(job);
    ASSERT_TRUE(checkProgram(program).empty());

    const Rs274Run run = runRs274(*rs274, program);
    ASSERT_EQ(run.status, 0) << run.messages << "\n" << program;
    const Canonical canonical = canonicalMoves(run.canonical);
    EXPECT_EQ(canonical.unit, c.metric ? "USE_LENGTH_UNITS(CANON_UNITS_MM)"
                                       : "USE_LENGTH_UNITS(CANON_UNITS_INCHES)");
    const double clearance = c.z.clearance;
    const double plungeFeed = c.z.plungeFeed > 0 ? c.z.plungeFeed : c.feed;
    const int centres = job.pointCount;
    ASSERT_GE(centres, 2);
    auto centre = [&](int i) { return Point{job.points.cutterX[i], job.points.cutterY[i], 0}; };

    // Every rapid move is straight up or down, or goes across at the clearance.
    for (const Move& m : canonical.moves) {
      if (!m.rapid || sameXY(m.from, m.to)) continue;
      EXPECT_TRUE(same(m.from.z, clearance) && same(m.to.z, clearance))
          << "a rapid move across at Z" << m.from.z << " to Z" << m.to.z;
    }

    // The feed moves are, pass after pass, a plunge straight down at the first
    // tool centre, at the plunge feed, then the tool centres in order at that level.
    std::vector<Move> feeds;
    for (const Move& m : canonical.moves) {
      if (!m.rapid) feeds.push_back(m);
    }
    ASSERT_EQ(feeds.size(), c.levels.size() * static_cast<std::size_t>(centres));
    for (std::size_t pass = 0; pass < c.levels.size(); ++pass) {
      SCOPED_TRACE("pass " + std::to_string(pass + 1));
      const double level = c.levels[pass];
      const Move& plunge = feeds[pass * static_cast<std::size_t>(centres)];
      EXPECT_TRUE(sameXY(plunge.from, centre(1)) && sameXY(plunge.to, centre(1)));
      EXPECT_TRUE(same(plunge.to.z, level)) << plunge.to.z;
      EXPECT_GT(plunge.from.z, plunge.to.z) << "a plunge goes down";
      EXPECT_TRUE(same(plunge.feed, plungeFeed)) << plunge.feed;
      for (int i = 2; i <= centres; ++i) {
        const Move& cut =
            feeds[pass * static_cast<std::size_t>(centres) + static_cast<std::size_t>(i - 1)];
        EXPECT_TRUE(sameXY(cut.to, centre(i))) << "centre " << i;
        EXPECT_TRUE(same(cut.from.z, level) && same(cut.to.z, level)) << "centre " << i;
        EXPECT_TRUE(same(cut.feed, c.feed)) << "centre " << i;
      }
    }

    // Between passes a closed path plunges where it stands; an open one goes up,
    // across and down again. Before the first pass and after the last the tool
    // travels at the clearance.
    std::size_t rapids = 0;
    for (const Move& m : canonical.moves) rapids += m.rapid ? 1 : 0;
    const std::size_t between = c.closed ? 0 : 2 * (c.levels.size() - 1);
    EXPECT_EQ(rapids, 2 + between + 2);
    EXPECT_TRUE(canonical.moves.front().rapid && same(canonical.moves.front().to.z, clearance));
    const Move& last = canonical.moves.back();
    EXPECT_TRUE(last.rapid && same(last.to.x, 0) && same(last.to.y, 0) &&
                same(last.to.z, clearance));
  }
}

// The check's limits are the interpreter's: what it reports LinuxCNC refusing,
// rs274 refuses, and a program it passes, rs274 reads.
TEST(Rs274Program, RefusesWhatTheProgramCheckReports) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";

  auto farEntry = [](double coordinate) {
    return std::to_string(coordinate) + "," + std::to_string(coordinate) + "\r\n" +
           std::to_string(coordinate) + ",0\r\n";
  };
  struct Refusal {
    const char* name;
    std::string entry;
    float speed;
    bool refused;
  };
  const Refusal refusals[] = {
      {"a speed of 2E+07", "0,0\r\n1,0\r\n", 2e7F, true},
      {"a speed just below the exponent form", "0,0\r\n1,0\r\n", 9999999, false},
      {"moves of 251 characters", farEntry(1e113), 1200, false},
      {"moves of 253 characters", farEntry(1e114), 1200, true},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.name);
    JobState job = computedJob(r.entry);
    job.spindleSpeed = r.speed;
    const std::string program = cncProgram(job);
    bool linuxCncRefuses = false;
    for (const ProgramFinding& f : checkProgram(program)) {
      linuxCncRefuses = linuxCncRefuses || f.text.find("LinuxCNC") != std::string::npos;
    }
    EXPECT_EQ(linuxCncRefuses, r.refused);
    const Rs274Run run = runRs274(*rs274, program);
    EXPECT_EQ(run.status != 0, r.refused) << run.messages;
  }
}

/// The arcs of rs274's canonical calls: ARC_FEED(end x, end y, centre x,
/// centre y, rotation, end z, ...), rotation -1 clockwise.
struct CanonicalArc {
  double endX, endY, centreX, centreY, rotation, z;
};

std::vector<CanonicalArc> canonicalArcs(const std::string& text) {
  std::vector<CanonicalArc> arcs;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t at = line.find("ARC_FEED(");
    if (at == std::string::npos) continue;
    std::string rest = line.substr(at + 9);
    rest = rest.substr(0, rest.find(')'));
    std::vector<double> v;
    std::stringstream list(rest);
    std::string value;
    while (std::getline(list, value, ',')) v.push_back(std::stod(value));
    arcs.push_back({v.at(0), v.at(1), v.at(2), v.at(3), v.at(4), v.at(5)});
  }
  return arcs;
}

// Programs with round corners and leads: the interpreter takes every arc (its
// radii agree) and sends, pass after pass, the arcs of the tool path about their
// corners, turning their way, at the pass's level.
TEST(Rs274Program, ArcsOfRoundCornersAreReadAsTheToolPathsArcs) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";

  struct RoundCase {
    const char* name;
    std::string entry;
    bool metric;
    float diameter;
    std::int16_t side;
    MachiningSettings z;
    std::vector<double> levels;
  };
  const RoundCase cases[] = {
      {"the rectangle outwards, inches, one pass",
       "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n",
       false,
       0.5F,
       kOffsetRight,
       {0.2F, 0.2F, 0, 0, CornerStyle::Round, 0},
       {-0.2}},
      {"a zigzag on the left, millimetres, passes and leads",
       "0,0\r\n10,10\r\n20,0\r\n30,10\r\n40,0\r\n",
       true,
       6,
       kOffsetLeft,
       {6, 5, 2, 30, CornerStyle::Round, 4},
       {-2, -4, -6}},
      {"a near reversal and a small tool, inches",
       "0,0\r\n1.3,0.7\r\n0.2,0.1\r\n",
       false,
       0.0625F,
       kOffsetLeft,
       {0.1F, 0.2F, 0.05F, 0, CornerStyle::Round, 0.1F},
       {-0.05, -0.1}},
  };
  for (const RoundCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    applyStartUpDefaults(job);
    job.metric = c.metric ? kTrue : kFalse;
    job.toolDiameter = c.diameter;
    job.toolRadius = c.diameter / 2;
    job.offsetSide = c.side;
    job.machining = c.z;
    ASSERT_FALSE(checkMachiningSettings(c.z).has_value());
    testing::computeFrom(c.entry, job);
    const std::string program = cncProgram(job);
    ASSERT_TRUE(checkProgram(program).empty());

    const Rs274Run run = runRs274(*rs274, program);
    ASSERT_EQ(run.status, 0) << run.messages << "\n" << program;
    const std::vector<CanonicalArc> arcs = canonicalArcs(run.canonical);
    const ToolPath path = toolPath(job);
    std::vector<ToolMove> pathArcs;
    for (const ToolMove& m : path.moves) {
      if (m.kind == MoveKind::Arc) pathArcs.push_back(m);
    }
    ASSERT_FALSE(pathArcs.empty());
    ASSERT_EQ(arcs.size(), pathArcs.size() * c.levels.size());
    for (std::size_t k = 0; k < arcs.size(); ++k) {
      const ToolMove& expected = pathArcs[k % pathArcs.size()];
      const CanonicalArc& arc = arcs[k];
      EXPECT_NEAR(arc.endX, expected.to.x, 0.00015) << "arc " << k;
      EXPECT_NEAR(arc.endY, expected.to.y, 0.00015) << "arc " << k;
      EXPECT_NEAR(arc.centreX, expected.centre.x, 0.00015) << "arc " << k;
      EXPECT_NEAR(arc.centreY, expected.centre.y, 0.00015) << "arc " << k;
      EXPECT_EQ(arc.rotation, expected.clockwise ? -1 : 1) << "arc " << k;
      EXPECT_TRUE(same(arc.z, c.levels[k / pathArcs.size()])) << "arc " << k;
    }
    // The straight feeds go to the path's other points, through the leads.
    const Canonical canonical = canonicalMoves(run.canonical);
    if (path.leadIn) {
      bool enters = false;
      for (const Move& m : canonical.moves) {
        enters = enters || (!m.rapid && sameXY(m.from, Point{path.leadIn->x, path.leadIn->y, 0}) &&
                            sameXY(m.to, Point{path.start.x, path.start.y, 0}));
      }
      EXPECT_TRUE(enters) << "no feed along the lead-in";
    }
  }
}

// Programs of whole parts: the interpreter takes every cut of the part, each
// arc as the program writes it (a contour's arc past a half circle too), the
// plunges of every cut in every pass, and travels across only at the clearance.
TEST(Rs274Program, PartsOfContoursAreReadWithEveryCutAndArc) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";

  struct PartCase {
    const char* name;
    std::vector<Contour> part;
    bool metric;
    MachiningSettings z;
    std::vector<double> levels;
    std::size_t cuts;
  };
  const PartCase cases[] = {
      {"the plate with holes and a slot, millimetres, passes, a plunge feed and a lead",
       testing::plateWithHolesAndSlot(),
       true,
       {6, 5, 2, 30, CornerStyle::Sharp, 2},
       {-2, -4, -6},
       6},
      {"the plate with holes and a slot, inches, a small tool, one pass",
       testing::plateWithHolesAndSlot(),
       false,
       {0.2F, 0.2F, 0, 0},
       {-0.2},
       6},
      {"three quarters of a disc, millimetres, passes plunged in place",
       {testing::ContourDrawing(10, 0).arcTo(0, -10, 0, 0, false).lineTo(0, 0).close().contour()},
       true,
       {6, 5, 3, 0},
       {-3, -6},
       1},
  };
  for (const PartCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.part, c.metric);
    job.machining = c.z;
    ASSERT_FALSE(checkMachiningSettings(c.z).has_value());
    const std::string program = cncProgram(job);
    ASSERT_TRUE(checkProgram(program).empty());

    const Rs274Run run = runRs274(*rs274, program);
    ASSERT_EQ(run.status, 0) << run.messages << "\n" << program;
    const Canonical canonical = canonicalMoves(run.canonical);
    const double clearance = c.z.clearance;
    std::size_t plunges = 0;
    for (const Move& m : canonical.moves) {
      if (m.rapid && !sameXY(m.from, m.to)) {
        EXPECT_TRUE(same(m.from.z, clearance) && same(m.to.z, clearance))
            << "a rapid move across at Z" << m.from.z << " to Z" << m.to.z;
      }
      if (!m.rapid && sameXY(m.from, m.to) && m.to.z < m.from.z) ++plunges;
    }
    EXPECT_EQ(plunges, c.cuts * c.levels.size());

    // The arcs the interpreter sends are the program's arcs, one for one.
    const testing::ProgramReading reading = testing::readProgramMoves(program);
    ASSERT_EQ(reading.fault, "");
    std::vector<testing::ProgramMove> written;
    for (const testing::ProgramMove& m : reading.moves) {
      if (m.isArc()) written.push_back(m);
    }
    const std::vector<CanonicalArc> arcs = canonicalArcs(run.canonical);
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(arcs.size(), written.size());
    for (std::size_t k = 0; k < arcs.size(); ++k) {
      const testing::ProgramMove& expected = written[k];
      const CanonicalArc& arc = arcs[k];
      EXPECT_TRUE(same(arc.endX, expected.to.x) && same(arc.endY, expected.to.y)) << "arc " << k;
      EXPECT_TRUE(same(arc.centreX, expected.centre.x) && same(arc.centreY, expected.centre.y))
          << "arc " << k;
      EXPECT_EQ(arc.rotation, expected.code == 2 ? -1 : 1) << "arc " << k;
      EXPECT_TRUE(same(arc.z, expected.toZ)) << "arc " << k;
      EXPECT_NE(std::find_if(c.levels.begin(), c.levels.end(),
                             [&](double level) { return same(arc.z, level); }),
                c.levels.end())
          << "arc " << k << " at Z" << arc.z;
    }
  }
}

// A pocket round a standing island, through a plate: the interpreter reads the
// program, every ring is cut at every level (entered from the clearance height
// unless the tool feeds to it from the ring before), and no tool centre at depth comes nearer the
// island than the tool radius: the island's only cut is the hole through it.
TEST(Rs274Program, APocketIsReadRingByRingAndLeavesItsIslandStanding) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
  JobState job = testing::contourJob(testing::pocketPlate());
  job.contourCuts = {std::nullopt, ContourCut::Pocket};
  job.machining = {3, 5, 1.5F, 0};
  const std::vector<double> levels{-1.5, -3};
  const JobToolPath path = jobToolPath(job);
  const std::size_t cuts = path.cuts.size();
  ASSERT_GT(cuts, 5U);
  // A ring the tool feeds to from the ring before is not entered from above.
  std::size_t fed = 0;
  for (const CutPath& cut : path.cuts) {
    if (cut.pocketRing && cut.pocketRing->fedFromBefore) ++fed;
  }
  const std::string program = cncProgram(job);
  ASSERT_TRUE(checkProgram(program).empty());

  const Rs274Run run = runRs274(*rs274, program);
  ASSERT_EQ(run.status, 0) << run.messages << "\n" << program;
  std::vector<Point> centres;
  std::size_t plunges = 0;
  for (const Move& m : canonicalMoves(run.canonical).moves) {
    if (!m.rapid && sameXY(m.from, m.to) && m.to.z < m.from.z) ++plunges;
    if (!m.rapid && m.to.z < 0) centres.push_back(m.to);
  }
  for (const CanonicalArc& arc : canonicalArcs(run.canonical)) {
    if (arc.z < 0) centres.push_back({arc.endX, arc.endY, arc.z});
  }
  EXPECT_EQ(plunges, (cuts - fed) * levels.size());
  ASSERT_FALSE(centres.empty());
  // The island is a circle of radius 10 about 70, 50, the hole through it one
  // of radius 4: the tool of radius 3 cuts the hole 1 from the middle, the
  // pocket 13 or more from it.
  for (const Point& p : centres) {
    const double fromMiddle = std::hypot(p.x - 70, p.y - 50);
    EXPECT_TRUE(fromMiddle < 1.0001 || fromMiddle > 12.9999)
        << p.x << ", " << p.y << " at Z" << p.z << " is " << fromMiddle << " from the middle";
  }
}

/// The value of parameter `number` in a parameter file's text, 0 when absent.
double parameterValue(const std::string& parameters, int number) {
  std::istringstream lines(parameters);
  int n = 0;
  double value = 0;
  while (lines >> n >> value) {
    if (n == number) return value;
  }
  return 0;
}

/// The canonical calls that cut (straight feeds and arcs), without their
/// numbers, each written once where the same call repeats, and -0 written 0.
std::vector<std::string> canonicalCuts(const std::string& canonical) {
  std::vector<std::string> cuts;
  std::istringstream lines(canonical);
  std::string line;
  while (std::getline(lines, line)) {
    for (const char* call : {"STRAIGHT_FEED(", "ARC_FEED("}) {
      const std::size_t at = line.find(call);
      if (at == std::string::npos) continue;
      std::string cut = line.substr(at);
      for (std::size_t minus = cut.find("-0.0000"); minus != std::string::npos;
           minus = cut.find("-0.0000", minus)) {
        cut.erase(minus, 1);
      }
      if (cuts.empty() || cuts.back() != cut) cuts.push_back(std::move(cut));
    }
  }
  return cuts;
}

// Every controller's program reads in the interpreter with no error. The grbl
// and LinuxCNC programs read so after a program that left the tool away from
// the origin with the XZ plane, absolute arc centres and incremental moves set:
// their preamble puts every mode right, so they cut what the classic program
// cuts on a fresh controller; they start the cut 2 s after the spindle, and
// leave no G92 offset behind for the next program.
TEST(Rs274Program, EveryControllersProgramReadsAndLeavesNoOffsetBehind) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
  const std::string earlierProgram = "G21 G00 X3 Y4 Z5\r\nG18 G90.1 G91\r\n";
  for (const testing::SampleJob& sample : testing::controllerSampleJobs()) {
    SCOPED_TRACE(sample.name);
    const Rs274Run classic = runRs274(*rs274, cncProgram(sample.job));
    ASSERT_EQ(classic.status, 0) << classic.messages;
    const std::vector<std::string> classicCuts = canonicalCuts(classic.canonical);
    ASSERT_FALSE(classicCuts.empty());
    for (const ControllerProfile controller :
         {ControllerProfile::Grbl, ControllerProfile::LinuxCnc}) {
      SCOPED_TRACE(std::string(controllerName(controller).word));
      const std::string program = cncProgram(sample.job, controller, "plate.scb");
      const Rs274Run run = runRs274(*rs274, program, earlierProgram);
      ASSERT_EQ(run.status, 0) << run.messages << "\n" << program;
      EXPECT_EQ(canonicalCuts(run.canonical), classicCuts);
      for (const int offset : {5211, 5212, 5213}) {
        EXPECT_EQ(parameterValue(run.parameters, offset), 0) << "G92 offset parameter " << offset;
      }
      // The spindle starts, the interpreter waits 2 s, and only then does the
      // tool feed.
      const std::size_t spindle = run.canonical.find("START_SPINDLE_CLOCKWISE(");
      const std::size_t dwell = run.canonical.find("DWELL(2.0000)");
      const std::size_t firstCut = run.canonical.find("STRAIGHT_FEED(");
      ASSERT_NE(spindle, std::string::npos);
      ASSERT_NE(dwell, std::string::npos);
      EXPECT_LT(spindle, dwell);
      EXPECT_LT(dwell, firstCut);
    }
  }
  // A tool change (with its length offset for LinuxCNC) and coolant read as well.
  JobState withTool = testing::rectangleJob();
  withTool.machining.toolNumber = 1;
  withTool.machining.coolant = Coolant::Flood;
  for (const ControllerProfile controller :
       {ControllerProfile::Grbl, ControllerProfile::LinuxCnc}) {
    SCOPED_TRACE(std::string(controllerName(controller).word) + " with tool 1 and flood coolant");
    const Rs274Run run = runRs274(*rs274, cncProgram(withTool, controller), earlierProgram);
    ASSERT_EQ(run.status, 0) << run.messages;
    EXPECT_NE(run.canonical.find("CHANGE_TOOL(1)"), std::string::npos);
    EXPECT_NE(run.canonical.find("FLOOD_ON()"), std::string::npos) << run.canonical;
    EXPECT_NE(run.canonical.find("FLOOD_OFF()"), std::string::npos);
  }
}

// The classic program sets G92 where it starts: after a program that left the
// tool away from the origin, the offset stays in the controller when it ends,
// which the grbl and LinuxCNC programs never leave.
TEST(Rs274Program, TheClassicProgramLeavesItsG92OffsetBehind) {
  const std::optional<fs::path> rs274 = rs274Program();
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
  const Rs274Run run = runRs274(*rs274, cncProgram(testing::rectangleJob()), "G20 G00 Z5\r\n");
  ASSERT_EQ(run.status, 0) << run.messages;
  EXPECT_NEAR(parameterValue(run.parameters, 5213), 5, 1e-6);
}

}  // namespace
}  // namespace vantrel
