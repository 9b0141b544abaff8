// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/overcut_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <regex>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "input/point_parser.h"
#include "job/number_text.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

// The computed tool centres stand up to a few 1e-7 from the exact ones (they are
// placed with 3.141592 for pi), so depths measured from them match the exact
// geometry to about that.
constexpr double kCentreDeparture = 1e-6;

struct Checked {
  JobState job;
  OffsetNotes notes;
  std::vector<OvercutFinding> findings;
};

/// Recalculates `text` (one "X,Y" a line, ";" between lines) and checks it.
Checked check(std::string_view text, std::int16_t side, float radius = 0.25F) {
  std::string entry;
  for (char c : text) {
    if (c == ';') {
      entry += "\r\n";
    } else {
      entry += c;
    }
  }
  Checked c;
  applyStartUpDefaults(c.job);
  c.job.offsetSide = side;
  c.job.toolRadius = radius;
  parseEntryText(entry, c.job);
  c.notes = computeOffsets(c.job);
  c.findings = checkOvercut(c.job, c.notes);
  return c;
}

std::vector<OvercutFinding> problemsOf(const std::vector<OvercutFinding>& findings) {
  std::vector<OvercutFinding> problems;
  std::copy_if(findings.begin(), findings.end(), std::back_inserter(problems),
               [](const OvercutFinding& f) { return f.kind == FindingKind::Problem; });
  return problems;
}

std::vector<std::string> textsOf(const std::vector<OvercutFinding>& findings) {
  std::vector<std::string> texts;
  for (const OvercutFinding& f : findings) texts.push_back(f.text);
  return texts;
}

struct Cut {
  int firstCorner;
  double depth;
};

struct CutCase {
  const char* name;
  const char* text;
  std::int16_t side;
  std::vector<Cut> cuts;
  float radius = 0.25F;
};

TEST(CheckOvercut, FindsTheCutsOfHandMadeJobs) {
  const double r = 0.25;
  const CutCase cases[] = {
      // Every tool centre runs r from one wall of the 0.3 slot and so 0.3 - r = 0.05
      // from the other: the tool reaches r - 0.05 past it, along each of the three
      // tool-centre segments.
      {"slot narrower than the tool",
       "0,0;2,0;2,0.3;0,0.3",
       kOffsetLeft,
       {{1, r - 0.05}, {2, r - 0.05}, {3, r - 0.05}}},
      // The first leg is 0.2 long, shorter than the radius; the tool centre at its
      // start, (0, r), is already (1 - r) / sqrt(26) from the second leg's line
      // 5x + y = 1.
      {"inside corner after a leg shorter than the radius",
       "0,0;0.2,0;0,1",
       kOffsetLeft,
       {{1, r - (1 - r) / std::sqrt(26.0)}}},
      // The path doubles back on itself: the tool centres along the first
      // segment stand r on the wrong side of the second, and the clamped tool
      // centre (2, r) is followed by (1, -r) on the wrong side of the first. The
      // tool reaches 2r past the path along both moves.
      {"exact reversal", "0,0;2,0;1,0", kOffsetLeft, {{1, 2 * r}, {2, 2 * r}}},
      // Corner 2 repeats corner 3, so it gets a straight tool centre (1, r) instead
      // of the inside corner's; that stands r / sqrt(2) from the 45-degree leg.
      {"equal corners before an inside corner",
       "0,0;1,0;1,0;2,1",
       kOffsetLeft,
       {{1, r - r / std::sqrt(2.0)}, {2, r - r / std::sqrt(2.0)}}},
      // Towards negative X the repeated corner reads as a reversal, and corner 3's
      // tool centre lands r on the wrong side of the path: the tool reaches 2r
      // past it on both moves.
      {"equal corners on a path towards negative X",
       "2,0;1,0;1,0;0,0",
       kOffsetLeft,
       {{2, 2 * r}, {3, 2 * r}}},
      // The tool centre of corner 2 stands 8.2 radii back inside the narrow wedge;
      // the first tool centre (0, r) is 1 / sqrt(17) from the second leg x + 4y = 2.
      {"near reversal just outside the clamp",
       "0,0;2,0;0,0.5",
       kOffsetLeft,
       {{1, r - 1 / std::sqrt(17.0)}}},
      // A 3-degree corner with a tool of radius 3: the clamped tool centre (100, 3)
      // stands 300 / |(100, 5.2408)| on the wrong side of the second segment, and
      // the tool a radius farther; the first move ends there, the second starts.
      {"3-degree corner, tool in the narrow wedge",
       "0,0;100,0;0,5.2408",
       kOffsetLeft,
       {{1, 3 + 300 / std::hypot(100, 5.2408)}, {2, 3 + 300 / std::hypot(100, 5.2408)}},
       3},
      {"rectangle, inside", "0,0;2,0;2,1;0,1;0,0", kOffsetLeft, {}},
      {"rectangle, outside", "0,0;2,0;2,1;0,1;0,0", kOffsetRight, {}},
      {"open corner, left", "0,0;2,0;2,1", kOffsetLeft, {}},
      {"open corner, right", "0,0;2,0;2,1", kOffsetRight, {}},
      {"straight line through a middle corner", "0,0;1,0;2,0", kOffsetLeft, {}},
      // Just short of the clamp the tool centre departs most from the exact one;
      // the legs are long enough that nothing is cut.
      {"sharp inside corner with long legs", "0,0;10,0;0,0.82", kOffsetLeft, {}},
      {"sharp outside corner", "0,0;10,0;0,0.82", kOffsetRight, {}},
      // The same with a large tool and legs barely longer than the 49.6 by which the
      // tool centre stands back: its departure, about 1e-4, is no cut.
      {"sharp inside corner, large tool, legs just long enough",
       "0,0;-52,0;0,-4.2",
       kOffsetLeft,
       {},
       2},
  };
  for (const CutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<OvercutFinding> problems =
        problemsOf(check(c.text, c.side, c.radius).findings);
    ASSERT_EQ(problems.size(), c.cuts.size());
    for (std::size_t k = 0; k < problems.size(); ++k) {
      EXPECT_EQ(problems[k].firstCorner, c.cuts[k].firstCorner);
      EXPECT_EQ(problems[k].lastCorner, c.cuts[k].firstCorner + 1);
      EXPECT_NEAR(problems[k].depth, c.cuts[k].depth, kCentreDeparture);
    }
  }
}

struct WordsCase {
  const char* name;
  const char* text;
  std::int16_t side;
  std::vector<std::string> texts;
};

TEST(CheckOvercut, WordsTheFindingsInPathOrder) {
  const WordsCase cases[] = {
      {"exact reversal: the move to the corner, the clamp, then the move across the path",
       "0,0;2,0;1,0",
       kOffsetLeft,
       {"Corners 1 to 2: the tool cuts 0.5000 in into the path",
        "Corner 2: the path reverses here; the tool centre is put square to the incoming "
        "segment",
        "Corners 2 to 3: the tool cuts 0.5000 in into the path"}},
      {"equal corners: segment findings before those of the corner they end at",
       "2,0;1,0;1,0;0,0",
       kOffsetLeft,
       {"Corner 2: the path reverses here; the tool centre is put square to the incoming "
        "segment",
        "Corners 2 to 3: the tool cuts 0.5000 in into the path", "Corners 2 and 3 are equal",
        "Corner 3: the path reverses here; the tool centre is put square to the incoming "
        "segment",
        "Corners 3 to 4: the tool cuts 0.5000 in into the path"}},
      // The corner's half angle has the sine 1 / sqrt(26): sqrt(26) = 5.099 radii.
      {"sharp outside corner",
       "0,0;12,0;0,5",
       kOffsetRight,
       {"Corner 2: the tool centre stands 5.1 tool radii from the corner (a sharp outside "
        "corner)"}},
      {"sharp inside corner",
       "0,0;12,0;0,5",
       kOffsetLeft,
       {"Corner 2: the tool centre stands 5.1 tool radii from the corner (a sharp inside "
        "corner)"}},
      {"closed path: the closing corner repeats the first one's note",
       "12,0;0,5;0,0;12,0",
       kOffsetRight,
       {"Corner 1: the tool centre stands 5.1 tool radii from the corner (a sharp outside "
        "corner)"}},
      {"single point: no segment to cut, but the clamp placed its tool centre",
       "1,1",
       kOffsetLeft,
       {"Corner 1: the path reverses here; the tool centre is put square to the incoming "
        "segment"}},
      {"rectangle", "0,0;2,0;2,1;0,1;0,0", kOffsetLeft, {}},
      {"no points", "", kOffsetLeft, {}},
  };
  for (const WordsCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(textsOf(check(c.text, c.side).findings), c.texts);
  }
}

struct ToleranceCase {
  const char* name;
  double x0;  // the one segment runs from (x0, 0) to (x0 + 2, 0)
  float radius;
  double depth;      // the tool centres stand radius - depth from it
  const char* text;  // nullptr when nothing is reported
};

TEST(CheckOvercut, ReportsCutsBeyondTheToleranceOnly) {
  const ToleranceCase cases[] = {
      {"cut shown as 0.0001", 0, 0.25F, 0.00006,
       "Corners 1 to 2: the tool cuts 0.0001 in into the path"},
      {"cut that would show as 0.0000", 0, 0.25F, 0.00004, nullptr},
      {"large tool: within 1e-4 radius of the tool centres' departure", 0, 10, 0.0009, nullptr},
      {"large tool: beyond it", 0, 10, 0.0011,
       "Corners 1 to 2: the tool cuts 0.0011 in into the path"},
      {"small tool far from the origin: within the rounding", 1e9, 0.25F, 0.0009, nullptr},
      {"small tool far from the origin: beyond it", 1e9, 0.25F, 0.0011,
       "Corners 1 to 2: the tool cuts 0.0011 in into the path"},
  };
  for (const ToleranceCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    job.pointCount = 2;
    job.toolRadius = c.radius;
    PointTable& p = job.points;
    p.cornerX.set(1, c.x0);
    p.cornerY.set(1, 0);
    p.cornerX.set(2, c.x0 + 2);
    p.cornerY.set(2, 0);
    p.cutterX.set(1, c.x0);
    p.cutterY.set(1, c.radius - c.depth);
    p.cutterX.set(2, c.x0 + 2);
    p.cutterY.set(2, c.radius - c.depth);
    const std::vector<OvercutFinding> findings = checkOvercut(job, OffsetNotes{});
    ASSERT_EQ(findings.size(), c.text != nullptr ? 1U : 0U);
    if (c.text != nullptr) {
      EXPECT_NEAR(findings[0].depth, c.depth, 1e-9);
      EXPECT_EQ(findings[0].text, c.text);
    }
  }
}

struct RadiusCase {
  const char* name;
  float radius;
};

TEST(CheckOvercut, WithoutACuttingToolReportsOnlyThePath) {
  const RadiusCase cases[] = {
      {"radius 0", 0},
      {"negative radius", -0.25F},
      {"not a number", std::numeric_limits<float>::quiet_NaN()},
      {"infinite radius", std::numeric_limits<float>::infinity()},
  };
  for (const RadiusCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Would cut with a real tool and has a sharp corner; the equal corners stay.
    const Checked checked = check("0,0;2,0;2,0.3;2,0.3;0,0.3;12,-1", kOffsetLeft, c.radius);
    const std::vector<std::string> texts = textsOf(checked.findings);
    EXPECT_FALSE(texts.empty());
    EXPECT_TRUE(problemsOf(checked.findings).empty());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Corners 3 and 4 are equal"), texts.end());
    for (const std::string& t : texts) EXPECT_EQ(t.find("tool radii"), std::string::npos) << t;
  }
}

TEST(CheckOvercut, ClampNotesComeFromTheLatestRecalculation) {
  JobState job;
  applyStartUpDefaults(job);
  parseEntryText("0,0\r\n2,0\r\n1,0", job);
  OffsetNotes notes = computeOffsets(job);
  EXPECT_TRUE(notes.clamped.test(2));
  EXPECT_EQ(notes.clamped.count(), 1U);
  parseEntryText(testing::kOpenCornerEntry, job);
  notes = computeOffsets(job);
  EXPECT_TRUE(notes.clamped.none());
  EXPECT_TRUE(checkOvercut(job, notes).empty());
}

// Independent of the check: the smallest distance from points sampled along the
// tool-centre segment to each path segment. The distance along a segment changes
// by at most the step between samples, so the sampled depth is at most half a
// step short of the true one.
double sampledDistance(const JobState& job, int i, int samples) {
  const PointTable& p = job.points;
  double nearest = std::numeric_limits<double>::infinity();
  for (int s = 0; s <= samples; ++s) {
    const double t = static_cast<double>(s) / samples;
    const double x = p.cutterX[i - 1] + t * (p.cutterX[i] - p.cutterX[i - 1]);
    const double y = p.cutterY[i - 1] + t * (p.cutterY[i] - p.cutterY[i - 1]);
    for (int j = 2; j <= job.pointCount; ++j) {
      const double ax = p.cornerX[j - 1], ay = p.cornerY[j - 1];
      const double dx = p.cornerX[j] - ax, dy = p.cornerY[j] - ay;
      const double length2 = dx * dx + dy * dy;
      const double u =
          length2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length2, 0.0, 1.0) : 0.0;
      nearest = std::min(nearest, std::hypot(x - ax - u * dx, y - ay - u * dy));
    }
  }
  return nearest;
}

// Independent of the check: the smallest signed distance from points sampled
// along the tool-centre segment to the path, by brute force over the path's
// segments. A point's side is that of its nearest segment (the wrong side where
// segments on both sides are equally near); where the nearest point of a
// segment is its end corner, an inside corner's tip is the wrong side and an
// outside corner's or an open end the tool's. The distance along a segment
// changes by at most the step between samples, so the sampled depth is at most
// half a step short of the true one.
double sampledSignedDistance(const JobState& job, int i, int samples) {
  const PointTable& p = job.points;
  const int n = job.pointCount;
  const double side = job.offsetSide;  // -1: the tool's side is left of travel
  const bool closed = p.cornerX[n] == p.cornerX[1] && p.cornerY[n] == p.cornerY[1];
  // Whether corner k (1 to n) turns towards the tool, from its two segments.
  auto inside = [&](int k) {
    int before = k - 1, after = k + 1;
    if (closed && (k == 1 || k == n)) before = n - 1, after = 2;
    if (before < 1 || after > n) return false;
    const double ax = p.cornerX[k] - p.cornerX[before], ay = p.cornerY[k] - p.cornerY[before];
    const double bx = p.cornerX[after] - p.cornerX[k], by = p.cornerY[after] - p.cornerY[k];
    return (ax * by - ay * bx) * side < 0;
  };
  double nearest = std::numeric_limits<double>::infinity();
  for (int s = 0; s <= samples; ++s) {
    const double t = static_cast<double>(s) / samples;
    const double x = p.cutterX[i - 1] + t * (p.cutterX[i] - p.cutterX[i - 1]);
    const double y = p.cutterY[i - 1] + t * (p.cutterY[i] - p.cutterY[i - 1]);
    std::vector<std::pair<double, bool>> feet;  // distance, on the wrong side
    for (int j = 2; j <= n; ++j) {
      const double ax = p.cornerX[j - 1], ay = p.cornerY[j - 1];
      const double dx = p.cornerX[j] - ax, dy = p.cornerY[j] - ay;
      const double length2 = dx * dx + dy * dy;
      if (length2 == 0) continue;
      const double u = ((x - ax) * dx + (y - ay) * dy) / length2;
      const double clamped = std::clamp(u, 0.0, 1.0);
      const bool wrong = u < 0   ? inside(j - 1)
                         : u > 1 ? inside(j)
                                 : (dx * (y - ay) - dy * (x - ax)) * side > 0;
      feet.push_back({std::hypot(x - ax - clamped * dx, y - ay - clamped * dy), wrong});
    }
    double here = std::numeric_limits<double>::infinity();
    for (const auto& f : feet) here = std::min(here, f.first);
    const bool wrong = std::any_of(feet.begin(), feet.end(), [&](const auto& f) {
      return f.second && f.first <= here + 1e-12;
    });
    nearest = std::min(nearest, wrong ? -here : here);
  }
  return nearest;
}

TEST(CheckOvercut, DepthsMatchTheSweptToolOnRandomJobs) {
  std::mt19937 random(20261222);
  std::uniform_real_distribution<double> coordinate(0, 3);
  std::uniform_real_distribution<double> radius(0.1, 0.5);
  constexpr int kSamples = 4000;
  for (int job = 0; job < 200; ++job) {
    std::string text;
    for (int k = 0; k < 6; ++k) {
      text += std::to_string(coordinate(random)) + "," + std::to_string(coordinate(random)) + ";";
    }
    text.pop_back();
    const float r = static_cast<float>(radius(random));
    const Checked c = check(text, job % 2 == 0 ? kOffsetLeft : kOffsetRight, r);
    SCOPED_TRACE(text);
    const std::vector<OvercutFinding> problems = problemsOf(c.findings);
    for (int i = 2; i <= c.job.pointCount; ++i) {
      const PointTable& p = c.job.points;
      const double halfStep =
          std::hypot(p.cutterX[i] - p.cutterX[i - 1], p.cutterY[i] - p.cutterY[i - 1]) / kSamples /
          2;
      const double sampledDepth = r - sampledDistance(c.job, i, kSamples);
      const auto found = std::find_if(problems.begin(), problems.end(),
                                      [i](const OvercutFinding& f) { return f.lastCorner == i; });
      if (found == problems.end()) {
        // Only cuts below the last shown digit may go unreported with these tools.
        EXPECT_LT(sampledDepth, 0.0001) << "corner " << i;
      } else if (found->depth <= r) {
        EXPECT_GE(found->depth, sampledDepth - 1e-12) << "corner " << i;
        EXPECT_LE(found->depth, sampledDepth + halfStep + 1e-12) << "corner " << i;
      } else {
        // A tool centre crossed to the side the tool must stay off: the tool
        // reaches past the path by the radius and that tool centre's distance.
        // These paths cross themselves, so the side changes where parts of the
        // path on different sides stand equally near, and the farthest tool
        // centre may stand just there: a whole step from the nearest sample.
        const double signedDepth = r - sampledSignedDistance(c.job, i, kSamples);
        EXPECT_GE(found->depth, signedDepth - 1e-12) << "corner " << i;
        EXPECT_LE(found->depth, signedDepth + 2 * halfStep + 1e-12) << "corner " << i;
      }
    }
  }
}

TEST(OvercutSummary, NamesTheCountAndTheFirstProblem) {
  const OvercutFinding note{FindingKind::Note, 2, 3, 0, "Corners 2 and 3 are equal"};
  const OvercutFinding first{FindingKind::Problem, 3, 4, 0.125,
                             "Corners 3 to 4: the tool cuts 0.1250 in into the path"};
  const OvercutFinding second{FindingKind::Problem, 5, 6, 0.5,
                              "Corners 5 to 6: the tool cuts 0.5000 in into the path"};
  struct Case {
    const char* name;
    std::vector<OvercutFinding> findings;
    const char* summary;
    const char* list;
  };
  const Case cases[] = {
      {"nothing found", {}, "", ""},
      {"one note", {note}, "No overcut; 1 note", "Corners 2 and 3 are equal"},
      {"two notes",
       {note, note},
       "No overcut; 2 notes",
       "Corners 2 and 3 are equal\nCorners 2 and 3 are equal"},
      {"one problem after a note",
       {note, first},
       "1 problem: Corners 3 to 4: the tool cuts 0.1250 in into the path",
       "Corners 2 and 3 are equal\nCorners 3 to 4: the tool cuts 0.1250 in into the path"},
      {"two problems: the first one is named",
       {first, note, second},
       "2 problems: Corners 3 to 4: the tool cuts 0.1250 in into the path",
       "Corners 3 to 4: the tool cuts 0.1250 in into the path\nCorners 2 and 3 are equal\n"
       "Corners 5 to 6: the tool cuts 0.5000 in into the path"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(overcutSummary(c.findings), c.summary);
    EXPECT_EQ(overcutList(c.findings), c.list);
  }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

std::vector<OvercutFinding> roundFindings(std::string_view entry, std::int16_t side, float lead,
                                          CornerStyle corners = CornerStyle::Round) {
  JobState job;
  applyStartUpDefaults(job);
  job.offsetSide = side;
  job.machining.corners = corners;
  job.machining.lead = lead;
  testing::computeFrom(entry, job);
  return checkOvercut(job, computeOffsets(job));
}

TEST(OvercutCheckTest, ACutTooDeepToMeasureAtHugeCoordinatesSaysSoWithAFiniteDepth) {
  // Corners at 1e300: the distances between tool centres and segments go past
  // the largest double, so the depth has no number; the finding says the tool
  // cuts in rather than "0.0000 in".
  JobState job;
  applyStartUpDefaults(job);
  testing::computeFrom("0,0\r\n1e300,-1e300\r\n-1e300,0\r\n1e300,0\r\n0,1e-300\r\n0,0\r\n", job);
  bool found = false;
  for (const OvercutFinding& f : checkOvercut(job, computeOffsets(job))) {
    EXPECT_TRUE(std::isfinite(f.depth)) << f.text;
    EXPECT_EQ(f.text.find("0.0000 in into"), std::string::npos) << f.text;
    found = found || f.text ==
                         "Corners 4 to 5: the tool cuts into the path, too deep to "
                         "measure at these coordinates";
  }
  EXPECT_TRUE(found);
}

TEST(OvercutCheckTest, WithRoundCornersEachInsideCornerNotesTheMaterialTheToolLeaves) {
  // Inside the rectangle: 0.25 x (1 / sin 45 degrees - 1) in each corner.
  const std::vector<OvercutFinding> inside =
      roundFindings(testing::kRectangleEntry, kOffsetLeft, 0);
  EXPECT_EQ(textsOf(inside),
            (std::vector<std::string>{"Corner 1: the tool leaves 0.1036 in in the corner",
                                      "Corner 2: the tool leaves 0.1036 in in the corner",
                                      "Corner 3: the tool leaves 0.1036 in in the corner",
                                      "Corner 4: the tool leaves 0.1036 in in the corner"}));
  EXPECT_EQ(overcutSummary(inside), "No overcut; 4 notes");
  for (const OvercutFinding& f : inside) EXPECT_EQ(f.firstCorner, f.lastCorner);
  // Sharp corners leave the same, but the status line of a plain job stays as it was.
  EXPECT_TRUE(roundFindings(testing::kRectangleEntry, kOffsetLeft, 0, CornerStyle::Sharp).empty());
  // Outside, every corner is rounded: nothing to note.
  EXPECT_TRUE(roundFindings(testing::kRectangleEntry, kOffsetRight, 0).empty());
  // A corner of 60 degrees leaves 0.25 x (1 / sin 30 degrees - 1) = 0.25.
  EXPECT_EQ(textsOf(roundFindings("0,0\r\n2,0\r\n1,1.7320508\r\n0,0\r\n", kOffsetLeft, 0)),
            (std::vector<std::string>{"Corner 1: the tool leaves 0.2500 in in the corner",
                                      "Corner 2: the tool leaves 0.2500 in in the corner",
                                      "Corner 3: the tool leaves 0.2500 in in the corner"}));
}

TEST(OvercutCheckTest, RoundPathsStopShortOfThePathAndLeadsThatCutIntoItAreProblems) {
  // The arc about corner 2 would cross the last segment, 0.1 below the corner,
  // or come within the tool radius of its end: the round path stops where it
  // would come nearer than the radius (the first segment's offset r from the
  // last segment's end, the arc r from it), so nothing cuts into the path.
  struct Case {
    const char* name;
    std::string_view entry;
    PathPoint lastEnd;  ///< the entered path's end, which the tool path stops r from
    MoveKind lastMove;
  };
  const Case cases[] = {
      {"the arc would cross the last segment",
       "0,0\r\n2,0\r\n2,1\r\n3,1\r\n3,-0.1\r\n2.1,-0.1\r\n",
       {2.1, -0.1},
       MoveKind::Line},
      {"the arc would come near the last segment's end",
       "0,0\r\n2,0\r\n2,1\r\n3,1\r\n3,0.05\r\n2.3,0.05\r\n",
       {2.3, 0.05},
       MoveKind::Arc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<OvercutFinding> findings = roundFindings(c.entry, kOffsetRight, 0);
    // What the tool cannot reach beside the stretches that come near each other
    // is named, but nothing cuts into the path.
    for (const OvercutFinding& f : problemsOf(findings)) {
      EXPECT_EQ(f.text.rfind("The tool does not fit between ", 0), 0U) << f.text;
    }
    JobState job;
    applyStartUpDefaults(job);
    job.offsetSide = kOffsetRight;
    job.machining.corners = CornerStyle::Round;
    testing::computeFrom(c.entry, job);
    const ToolPath path = toolPath(job);
    ASSERT_FALSE(path.moves.empty());
    EXPECT_EQ(path.moves.back().kind, c.lastMove);
    EXPECT_EQ(path.moves.back().corner, 2);
    EXPECT_NEAR(std::hypot(path.end().x - c.lastEnd.x, path.end().y - c.lastEnd.y), 0.25, 1e-12);
  }

  // Leads 2 long inside the 2 x 1 rectangle would cross its far sides (from the
  // first corner the lead-in would end 1.25 above the top): they are placed in
  // the middle of a long side and shortened to just below the 0.5 between the
  // tool there and the far side, and the check says so instead of finding them
  // cut into the path; with round and sharp corners alike.
  for (const CornerStyle corners : {CornerStyle::Round, CornerStyle::Sharp}) {
    const std::vector<OvercutFinding> leads =
        roundFindings(testing::kRectangleEntry, kOffsetLeft, 2, corners);
    EXPECT_TRUE(problemsOf(leads).empty()) << overcutList(leads);
    ASSERT_FALSE(leads.empty());
    EXPECT_EQ(leads.front().text,
              "The lead is shortened from 2.0000 in to 0.4999 in to keep the tool clear of the "
              "path");
    EXPECT_EQ(leads.front().kind, FindingKind::Note);
  }
  // Outwards they fit as they are.
  EXPECT_TRUE(roundFindings(testing::kRectangleEntry, kOffsetRight, 2).empty());
}

TEST(OvercutCheckTest, EveryLengthInAFindingCarriesTheJobsUnit) {
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    CornerStyle corners;
    float lead;
    bool metric;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"cut of a sharp path, millimetres",
       testing::kNarrowSlotEntry,
       kOffsetLeft,
       CornerStyle::Sharp,
       0,
       true,
       {"Corners 1 to 2: the tool cuts 0.2000 mm into the path",
        "Corners 2 to 3: the tool cuts 0.2000 mm into the path",
        "Corners 3 to 4: the tool cuts 0.2000 mm into the path",
        "Corners 4 to 5: the tool cuts 0.2000 mm into the path"}},
      {"material left in the corners, millimetres",
       testing::kRectangleEntry,
       kOffsetLeft,
       CornerStyle::Round,
       0,
       true,
       {"Corner 1: the tool leaves 0.1036 mm in the corner",
        "Corner 2: the tool leaves 0.1036 mm in the corner",
        "Corner 3: the tool leaves 0.1036 mm in the corner",
        "Corner 4: the tool leaves 0.1036 mm in the corner"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    applyStartUpDefaults(job);
    job.metric = c.metric ? kTrue : kFalse;
    job.offsetSide = c.side;
    job.machining.corners = c.corners;
    job.machining.lead = c.lead;
    testing::computeFrom(c.entry, job);
    EXPECT_EQ(textsOf(checkOvercut(job, computeOffsets(job))), c.texts);
  }
  // Every kind of finding with a length, in both units: a number of the check is
  // always followed by the unit.
  const std::regex bareLength(R"([0-9]\.[0-9]{4}(?! (mm|in) ))");
  for (const bool metric : {false, true}) {
    JobState job;
    applyStartUpDefaults(job);
    job.metric = metric ? kTrue : kFalse;
    job.offsetSide = kOffsetLeft;
    job.machining.corners = CornerStyle::Round;
    job.machining.lead = 2;
    testing::computeFrom("0,0\r\n2,0\r\n2,1\r\n3,1\r\n3,-0.1\r\n2.1,-0.1\r\n0,1\r\n0,0\r\n", job);
    const std::vector<OvercutFinding> findings = checkOvercut(job, computeOffsets(job));
    ASSERT_FALSE(problemsOf(findings).empty());
    for (const OvercutFinding& f : findings) {
      // The places a finding names are coordinates, not lengths.
      const std::string lengths = std::regex_replace(f.text, std::regex("between [^;]*;"), ";");
      EXPECT_FALSE(std::regex_search(lengths, bareLength)) << f.text;
      if (f.kind == FindingKind::Problem) {
        const std::string unit = metric ? " mm" : " in";
        EXPECT_TRUE(f.text.find(unit + " into the path") != std::string::npos ||
                    f.text.find(unit + " of the path are not cut") != std::string::npos)
            << f.text;
      }
    }
  }
}

// A part of contours is checked through its one tool path: what the drawing
// does not let be cut and the places the tool cannot reach are problems, as is
// a lead or a move that comes nearer than the tool radius to a contour of the
// part; the rapid travel between the cuts closes the list as a note. The 6 mm
// tool of a contour job cuts 3 mm from each contour.
TEST(CheckOvercutOfContours, NamesEachContourThatCannotBeCutOrIsCutInto) {
  using testing::circle;
  using testing::filletedPlate;
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    std::vector<std::optional<ContourCut>> cuts;
    float lead;
    std::vector<std::string> problems;
    const char* rapid;  ///< the closing note, or nothing where no contour is cut
    std::vector<std::string> leadNotes = {};  ///< the notes of shortened leads before it
  };
  const Contour plate = filletedPlate(0, 0, 100, 60, 0);
  const Case cases[] = {
      // A hole's tool path is a circle of radius 1: a lead of 2 towards its
      // centre would plunge with the tool touching the far wall, so it is
      // shortened to just below that.
      {"a plate with holes and a slot, all clear of one another",
       testing::plateWithHolesAndSlot(),
       {},
       2,
       {},
       "Rapid moves travel 284.3873 mm at the clearance height",
       {"Contour 1: the lead is shortened from 2.0000 mm to 1.9996 mm to keep the tool clear of "
        "the part",
        "Contour 3: the lead is shortened from 2.0000 mm to 1.9996 mm to keep the tool clear of "
        "the part",
        "Contour 4: the lead is shortened from 2.0000 mm to 1.9996 mm to keep the tool clear of "
        "the part",
        "Contour 5: the lead is shortened from 2.0000 mm to 1.9996 mm to keep the tool clear of "
        "the part"}},
      {"a neck 4 wide cut inside: the tool fits in either end only",
       {testing::dumbbell(4)},
       {ContourCut::Inside},
       0,
       {"Contour 1: the tool does not fit between 30, -2 and 50, -2; 20 mm of the contour are "
        "not cut",
        "Contour 1: the tool does not fit between 50, 2 and 30, 2; 20 mm of the contour are not "
        "cut"},
       "Rapid moves travel 52.2361 mm at the clearance height"},
      {"a hole smaller than the tool",
       {plate, circle(50, 30, 2)},
       {},
       0,
       {"Contour 1: the tool fits nowhere along it; 12.5664 mm of the contour are not cut"},
       "Rapid moves travel 3 mm at the clearance height"},
      {"crossing contours: neither is cut",
       {plate, filletedPlate(90, 20, 30, 20, 0)},
       {},
       0,
       {"Contour 1 crosses contour 2 at 100, 20"},
       nullptr},
      // The hole's tool path is a circle of radius 1 from 51, 30; a lead of 3
      // towards its centre would end at 48, 30, 2 from the far wall: it is
      // shortened to just below 2, where the tool would touch that wall, and so
      // plunges nearer its start.
      {"a lead longer than a small hole is wide",
       {plate, circle(50, 30, 4)},
       {},
       3,
       {},
       "Rapid moves travel 118.2578 mm at the clearance height",
       {"Contour 1: the lead is shortened from 3.0000 mm to 1.9996 mm to keep the tool clear of "
        "the part"}},
      // The island's tool path (radius 9) comes 1 from the hole (radius 10), the
      // hole's (radius 7) 1 from the island (radius 6), all the way round.
      {"a ring between a hole and its island narrower than the tool",
       {plate, circle(50, 30, 10), circle(50, 30, 6)},
       {},
       0,
       {"Contour 1: the tool cuts 2.0000 mm into contour 2 at 41.4227, 35.141",
        "Contour 2: the tool cuts 2.0000 mm into contour 1 at 49.1196, 35.9351"},
       "Rapid moves travel 134.0526 mm at the clearance height"},
      {"a hole smaller than the tool turned off: nothing is found",
       {plate, circle(50, 30, 2)},
       {std::nullopt, ContourCut::Off},
       0,
       {},
       "Rapid moves travel 3 mm at the clearance height"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours);
    job.contourCuts = c.cuts;
    job.machining.lead = c.lead;
    const std::vector<OvercutFinding> findings = checkOvercut(job, OffsetNotes{});
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    for (const OvercutFinding& f : findings) {
      (f.kind == FindingKind::Problem ? problems : notes).push_back(f.text);
    }
    EXPECT_EQ(problems, c.problems);
    std::vector<std::string> wantedNotes = c.leadNotes;
    if (c.rapid) wantedNotes.push_back(c.rapid);
    EXPECT_EQ(notes, wantedNotes);
    if (!findings.empty() && c.rapid) {
      EXPECT_EQ(findings.back().text, c.rapid);
    }
    if (c.lead == 0 && c.rapid) {
      // Without leads the tool enters and leaves each cut where the plan's
      // travel is measured.
      const double planned = jobToolPath(job).plan.rapidLength;
      EXPECT_EQ(std::string(c.rapid), "Rapid moves travel " +
                                          generalText(std::round(planned * 1e4) / 1e4) +
                                          " mm at the clearance height");
    }
  }
}

// The findings of a part of contours state their lengths in the job's unit.
TEST(CheckOvercutOfContours, LengthsCarryTheJobsUnit) {
  JobState job = testing::contourJob(
      {testing::filletedPlate(0, 0, 4, 3, 0), testing::circle(2, 1.5, 0.15)}, false);
  job.machining.lead = 0.25F;
  std::vector<std::string> texts;
  for (const OvercutFinding& f : checkOvercut(job, OffsetNotes{})) texts.push_back(f.text);
  // The hole of radius 0.15 is smaller than the 0.25 in tool radius.
  EXPECT_EQ(texts, (std::vector<std::string>{
                       "Contour 1: the tool fits nowhere along it; 0.9425 in of the contour "
                       "are not cut",
                       "Rapid moves travel 0.5 in at the clearance height"}));
}

// The moves a cut goes down along are measured like the others (a ramp or
// helix that cut into the path or a contour would be named as such, before the
// lead's own finding); leads that would reach across the part are kept in the
// scrap, so ramps along them and helices beside them report nothing.
TEST(CheckOvercut, RampsAndHelicesAlongLeadsKeptInTheScrapCutNothing) {
  struct Case {
    const char* name;
    JobState job;
    EntryStyle entry;
    std::vector<std::string> findings;  ///< the problems and the entry's notes
  };
  JobState typed;
  applyStartUpDefaults(typed);
  typed.offsetSide = kOffsetLeft;
  typed.machining.corners = CornerStyle::Round;
  typed.machining.lead = 2;
  testing::computeFrom(testing::kRectangleEntry, typed);
  // The hole's tool path is a circle of radius 1 from 51, 30; a lead of 3
  // towards its centre ends at 48, 30, 2 from the far wall.
  JobState smallHole =
      testing::contourJob({testing::filletedPlate(0, 0, 100, 60, 0), testing::circle(50, 30, 4)});
  smallHole.machining.lead = 3;
  JobState plate = testing::contourJob(testing::plateWithHolesAndSlot());
  plate.machining.lead = 2;
  plate.machining.cutDepth = 6;
  plate.machining.passDepth = 2;
  // The leads these jobs ask for would reach across the part: they are placed
  // or shortened to keep the tool clear, and a ramp or helix beside them cuts
  // nothing either.
  const Case cases[] = {
      {"a typed rectangle ramped along its leads", typed, EntryStyle::Ramp, {}},
      {"a typed rectangle on a helix", typed, EntryStyle::Helix, {}},
      {"a hole ramped along a lead longer than it is wide", smallHole, EntryStyle::Ramp, {}},
      {"the same hole with a helix asked for", smallHole, EntryStyle::Helix, {}},
      {"a plate with holes and a slot, every cut on a helix", plate, EntryStyle::Helix, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = c.job;
    job.machining.entryStyle = c.entry;
    // The problems and the notes about the entry, in the check's order.
    std::vector<std::string> texts;
    for (const OvercutFinding& f : checkOvercut(job, computeOffsets(job))) {
      if (f.kind == FindingKind::Problem || f.text.find("; entered by") != std::string::npos ||
          f.text.find("; plunged") != std::string::npos) {
        texts.push_back(f.text);
      }
    }
    EXPECT_EQ(texts, c.findings);
  }
}

}  // namespace
}  // namespace vantrel

#ifdef VANTREL_HAVE_GEOS
#include <geos_c.h>

namespace vantrel {
namespace {

/// The depth of every cut on a closed path that does not cross itself, from an
/// independent geometry library: GEOS says how far a point is from the path's
/// outline and whether it lies inside, so which side of the path it is on. The
/// tool centres are sampled along every move; the depth is the tool radius less
/// the smallest signed distance (negative on the side the tool must stay off).
class GeosSides {
 public:
  GeosSides(const JobState& job) : context_(GEOS_init_r()) {
    const int n = job.pointCount;
    GEOSCoordSequence* ring = GEOSCoordSeq_create_r(context_, static_cast<unsigned>(n), 2);
    double area = 0;
    for (int i = 1; i <= n; ++i) {
      const double x = job.points.cornerX[i], y = job.points.cornerY[i];
      GEOSCoordSeq_setXY_r(context_, ring, static_cast<unsigned>(i - 1), x, y);
      if (i < n) area += x * job.points.cornerY[i + 1] - job.points.cornerX[i + 1] * y;
    }
    area_ =
        GEOSGeom_createPolygon_r(context_, GEOSGeom_createLinearRing_r(context_, ring), nullptr, 0);
    outline_ = GEOSBoundary_r(context_, area_);
    // Counterclockwise, the inside is on the left of travel.
    toolInside_ = (area > 0) == (job.offsetSide == kOffsetLeft);
  }
  ~GeosSides() {
    GEOSGeom_destroy_r(context_, outline_);
    GEOSGeom_destroy_r(context_, area_);
    GEOS_finish_r(context_);
  }
  GeosSides(const GeosSides&) = delete;
  GeosSides& operator=(const GeosSides&) = delete;

  double signedDistance(PathPoint p) const {
    GEOSCoordSequence* at = GEOSCoordSeq_create_r(context_, 1, 2);
    GEOSCoordSeq_setXY_r(context_, at, 0, p.x, p.y);
    GEOSGeometry* point = GEOSGeom_createPoint_r(context_, at);
    double distance = 0;
    GEOSDistance_r(context_, point, outline_, &distance);
    const bool inside = GEOSContains_r(context_, area_, point) == 1;
    GEOSGeom_destroy_r(context_, point);
    return inside == toolInside_ ? distance : -distance;
  }

 private:
  GEOSContextHandle_t context_;
  GEOSGeometry* area_ = nullptr;
  GEOSGeometry* outline_ = nullptr;
  bool toolInside_ = true;
};

struct SampledDepths {
  double path = -1e300, leadIn = -1e300, leadOut = -1e300;
  double step = 0;  ///< the widest step between samples
};

SampledDepths sampledDepths(const JobState& job, const ToolPath& path, const GeosSides& sides) {
  constexpr int kSamples = 1500;
  SampledDepths depths;
  auto along = [&](PathPoint from, PathPoint to) {
    double deepest = -1e300;
    for (int k = 0; k <= kSamples; ++k) {
      const double t = static_cast<double>(k) / kSamples;
      const PathPoint p{from.x + t * (to.x - from.x), from.y + t * (to.y - from.y)};
      deepest = std::max(deepest, job.toolRadius - sides.signedDistance(p));
    }
    depths.step = std::max(depths.step, std::hypot(to.x - from.x, to.y - from.y) / kSamples);
    return deepest;
  };
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Line) {
      depths.path = std::max(depths.path, along(at, move.to));
    } else {
      const double radius = std::hypot(at.x - move.centre.x, at.y - move.centre.y);
      const double start = std::atan2(at.y - move.centre.y, at.x - move.centre.x);
      const double sweep = (move.clockwise ? -1 : 1) * arcSweep(at, move);
      for (int k = 0; k <= kSamples; ++k) {
        const double angle = start + sweep * k / kSamples;
        const PathPoint p{move.centre.x + radius * std::cos(angle),
                          move.centre.y + radius * std::sin(angle)};
        depths.path = std::max(depths.path, job.toolRadius - sides.signedDistance(p));
      }
      depths.step = std::max(depths.step, radius * std::abs(sweep) / kSamples);
    }
    at = move.to;
  }
  if (path.leadIn) depths.leadIn = along(*path.leadIn, path.start);
  if (path.leadOut) depths.leadOut = along(path.end(), *path.leadOut);
  return depths;
}

TEST(OvercutCheckGeosTest, DepthsMatchGeossSidesOfClosedPaths) {
  struct Case {
    std::string name;
    std::string entry;
    std::int16_t side;
    CornerStyle corners;
    float radius, lead;
  };
  // A closed path starting at a 3-degree corner, from both sides, and the
  // rectangle with leads longer than it is wide.
  const std::string narrow = "100,0\r\n0,5.2408\r\n0,0\r\n100,0\r\n";
  std::vector<Case> cases = {
      {"3-degree corner, tool inside, sharp", narrow, kOffsetLeft, CornerStyle::Sharp, 3, 5},
      {"3-degree corner, tool inside, round", narrow, kOffsetLeft, CornerStyle::Round, 3, 5},
      {"3-degree corner, tool outside, sharp", narrow, kOffsetRight, CornerStyle::Sharp, 3, 5},
      {"3-degree corner, tool outside, round", narrow, kOffsetRight, CornerStyle::Round, 3, 5},
      {"rectangle, leads across it", std::string(testing::kRectangleEntry), kOffsetLeft,
       CornerStyle::Round, 0.25F, 2},
  };
  // Star-shaped paths (every corner seen from the centre in turn) cannot cross
  // themselves; their spikes and notches are narrower than the larger tools.
  std::mt19937 random(20260317);
  std::uniform_real_distribution<double> radius(0.5, 3);
  std::uniform_real_distribution<double> jitter(-0.2, 0.2);
  std::uniform_real_distribution<double> toolRadius(0.05, 0.6);
  std::uniform_real_distribution<double> lead(0, 1.5);
  for (int job = 0; job < 16; ++job) {
    std::string entry;
    std::string first;
    for (int k = 0; k < 9; ++k) {
      const double angle = (k + jitter(random)) * 2 * std::numbers::pi / 9;
      const double rho = radius(random);
      const std::string corner = std::to_string(rho * std::cos(angle)) + "," +
                                 std::to_string(rho * std::sin(angle)) + "\r\n";
      if (k == 0) first = corner;
      entry += corner;
    }
    entry += first;
    cases.push_back({"star " + std::to_string(job), entry,
                     job % 2 == 0 ? kOffsetLeft : kOffsetRight,
                     job % 4 < 2 ? CornerStyle::Round : CornerStyle::Sharp,
                     static_cast<float>(toolRadius(random)), static_cast<float>(lead(random))});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + ": " + c.entry);
    JobState job;
    applyStartUpDefaults(job);
    job.offsetSide = c.side;
    job.machining.corners = c.corners;
    job.toolRadius = c.radius;
    job.machining.lead = c.lead;
    testing::computeFrom(c.entry, job);
    const std::vector<OvercutFinding> findings = checkOvercut(job, computeOffsets(job));
    const GeosSides sides(job);
    const SampledDepths sampled = sampledDepths(job, toolPath(job), sides);
    double path = -1e300, leadIn = -1e300, leadOut = -1e300;
    for (const OvercutFinding& f : problemsOf(findings)) {
      // The stretches the tool cannot reach have no depth: nothing cuts there.
      if (f.text.rfind("The tool ", 0) == 0) continue;
      double& slot = f.text.rfind("The lead-in", 0) == 0    ? leadIn
                     : f.text.rfind("The lead-out", 0) == 0 ? leadOut
                                                            : path;
      slot = std::max(slot, f.depth);
    }
    // What the check leaves unreported is below its tolerance; what it reports
    // lies between the sampled depth and a step more (the centres move by one
    // step between samples; GEOS measures to about 1e-12 here).
    const double unreported = 1e-4 * c.radius + 0.0001;
    for (const auto& [which, found, expected] :
         {std::tuple{"path", path, sampled.path}, std::tuple{"lead-in", leadIn, sampled.leadIn},
          std::tuple{"lead-out", leadOut, sampled.leadOut}}) {
      SCOPED_TRACE(which);
      if (found < -1e299) {
        EXPECT_LT(expected, unreported);
      } else {
        EXPECT_GE(found, expected - 1e-9);
        EXPECT_LE(found, expected + sampled.step + 1e-9);
      }
    }
  }
}

}  // namespace
}  // namespace vantrel
#endif

namespace vantrel {
namespace {

// A finishing allowance as wide as the tool's radius inside a hole leaves the
// finishing pass a full wall to take: the check names each hole, and the
// outlines and the outside of a path are left alone.
TEST(OvercutCheckFinishingTest, AnAllowanceNotBelowTheRadiusInsideAHoleIsAProblem) {
  struct Case {
    const char* name;
    JobState job;
    float allowance;
    std::vector<std::string> texts;
  };
  const JobState plate =
      testing::contourJob({testing::filletedPlate(0, 0, 100, 60, 5), testing::circle(30, 30, 10)});
  const JobState outline = testing::contourJob({testing::filletedPlate(0, 0, 100, 60, 5)});
  const std::vector<Case> cases = {
      {"just below the radius", plate, 2.9F, {}},
      {"the radius, inside the hole",
       plate,
       3,
       {"Contour 1: the finishing allowance 3 mm is not below the tool radius 3 mm inside the "
        "hole"}},
      {"an outline alone takes any allowance", outline, 5, {}},
      {"inside a typed rectangle",
       testing::rectangleJob(kOffsetLeft),
       0.25F,
       {"The finishing allowance 0.25 in is not below the tool radius 0.25 in inside the path"}},
      {"outside a typed rectangle", testing::rectangleJob(kOffsetRight), 0.25F, {}},
      {"no allowance", plate, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = c.job;
    job.machining.finishAllowance = c.allowance;
    const OffsetNotes notes = computeOffsets(job);
    std::vector<std::string> problems;
    for (const OvercutFinding& finding : checkOvercut(job, notes)) {
      if (finding.text.find("finishing allowance") != std::string::npos) {
        EXPECT_EQ(finding.kind, FindingKind::Problem);
        problems.push_back(finding.text);
      }
    }
    EXPECT_EQ(problems, c.texts);
  }
}

// The check names per pocket the material the tool cannot reach (a sharp
// corner leaves r squared times 1 - pi/4: 1.9314 sq mm for a 3 mm radius,
// 0.0134 sq in for 0.25 in) with its place, and which entry fits the pocket,
// as notes; a pocket the tool fits nowhere in, or an open contour chosen as a
// pocket, is a problem.
TEST(CheckOvercutOfContours, NamesWhatEachPocketLeavesAndHowItIsEntered) {
  struct Finding {
    FindingKind kind;
    std::string text;
    bool operator==(const Finding&) const = default;
  };
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    bool metric;
    std::vector<Finding> findings;
  };
  const FindingKind note = FindingKind::Note;
  const FindingKind problem = FindingKind::Problem;
  const Case cases[] = {
      {"a sharp rectangle, millimetres",
       {testing::filletedPlate(0, 0, 100, 60, 0)},
       true,
       {{note, "Contour 1: the tool cannot reach 1.9314 sq mm of the pocket near 98.5, 0"},
        {note, "Contour 1: the tool cannot reach 1.9314 sq mm of the pocket near 100, 58.5"},
        {note, "Contour 1: the tool cannot reach 1.9314 sq mm of the pocket near 1.5, 60"},
        {note, "Contour 1: the tool cannot reach 1.9314 sq mm of the pocket near 0, 1.5"},
        {note,
         "Contour 1: the pocket is entered by a helix of radius 3.0000 mm about 29.4, "
         "26.4"}}},
      {"a sharp rectangle round an island, inches: the corners in square inches",
       {testing::filletedPlate(0, 0, 4, 2.5, 0), testing::circle(2, 1.25, 0.5)},
       false,
       {{note, "Contour 1: the tool cannot reach 0.0134 sq in of the pocket near 3.875, 0"},
        {note, "Contour 1: the tool cannot reach 0.0134 sq in of the pocket near 4, 2.375"},
        {note, "Contour 1: the tool cannot reach 0.0134 sq in of the pocket near 0.125, 2.5"},
        {note, "Contour 1: the tool cannot reach 0.0134 sq in of the pocket near 0, 0.125"},
        {note,
         "Contour 1: the pocket is entered by a helix of radius 0.2500 in about 0.8508, "
         "0.5011"}}},
      {"a slot too narrow for a helix",
       {testing::stadiumSlot(0, 0, 60, 6.2)},
       true,
       {{note,
         "Contour 1: no helix fits to enter the pocket; it is entered by a ramp along its "
         "first ring"}}},
      {"a round pocket too small for a helix: a ramp round its one small ring",
       {testing::circle(10, 10, 3.5)},
       true,
       {{note,
         "Contour 1: no helix fits to enter the pocket; it is entered by a ramp along its "
         "first ring"}}},
      {"a pocket narrower than the tool",
       {testing::circle(10, 10, 2)},
       true,
       {{problem, "Contour 1: the tool fits nowhere in the pocket; it is not cut"}}},
      {"an open contour",
       {testing::ContourDrawing(0, 0).lineTo(40, 0).lineTo(40, 30).contour()},
       true,
       {{problem, "Contour 1: an open contour holds no pocket; it is not cut"}}},
      {"a contour with a drawing problem inside the pocket: not cleared away",
       {testing::filletedPlate(0, 0, 100, 60, 8), testing::ContourDrawing(40, 20)
                                                      .lineTo(60, 40)
                                                      .lineTo(60, 20)
                                                      .lineTo(40, 40)
                                                      .lineTo(40, 20)
                                                      .contour()},
       true,
       {{problem, "Contour 2 crosses itself at 50, 30"},
        {problem,
         "Contour 1: contour 2 inside the pocket has a drawing problem, and the rings would "
         "clear it away; the pocket is not cut (turn contour 2 off to clear the pocket over "
         "it)"}}},
      {"a pocket whose wall is a hair from crossing itself, whose offset cannot be worked "
       "out",
       {testing::ContourDrawing(0.0390625, 0)
            .arcTo(0, 0, 0.01953125, 0, false)
            .arcTo(100, 5, 50, 2.5, false)
            .lineTo(100, 52)
            .lineTo(0, 44)
            .lineTo(0.0390625, 0)
            .contour()},
       true,
       {{problem,
         "Contour 1: the tool path along the pocket's wall cannot be worked out; the pocket is "
         "not cut"}}},
      {"two lobes, the wall of one a hair from crossing itself: its offset dropped, the other's "
       "kept",
       {testing::ContourDrawing(0.0390625, 0)
            .arcTo(0, 0, 0.01953125, 0, false)
            .arcTo(40, 2, 20, 1, false)
            .lineTo(40, 18)
            .lineTo(60, 18)
            .lineTo(60, 0)
            .lineTo(100, 0)
            .lineTo(100, 40)
            .lineTo(60, 40)
            .lineTo(60, 22)
            .lineTo(40, 22)
            .lineTo(40, 40)
            .lineTo(0, 40)
            .lineTo(0.0390625, 0)
            .contour()},
       true,
       {{problem,
         "Contour 1: the tool path along the pocket's wall cannot be worked out; the pocket is "
         "not cut"}}},
      {"an island a hair from crossing itself, whose offset cannot be worked out",
       {testing::filletedPlate(0, 0, 100, 60, 8), testing::ContourDrawing(50, 20)
                                                      .lineTo(80, 20)
                                                      .arcTo(80, 30, 80, 25, false)
                                                      .lineTo(50, 30.00390625)
                                                      .arcTo(50, 20, 50, 25.001953125, true)
                                                      .contour()},
       true,
       {{problem,
         "Contour 1: the tool path round its island, contour 2, cannot be worked out; the "
         "pocket is not cut"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours, c.metric);
    job.contourCuts = {ContourCut::Pocket};
    std::vector<Finding> found;
    for (const OvercutFinding& f : checkOvercut(job, OffsetNotes{})) {
      if (!f.text.starts_with("Rapid")) found.push_back({f.kind, f.text});
    }
    std::vector<std::string> texts;
    for (const Finding& f : found) texts.push_back(f.text);
    std::vector<std::string> expected;
    for (const Finding& f : c.findings) expected.push_back(f.text);
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(found, c.findings);
  }
}

// The straight feed from one ring of a pocket to the next is cut at the level
// and measured as the rings are: the pocket plate's links, where the plan feeds,
// keep off the island (radius 10 about 70, 50, contour 4 in cutting order) and
// the pocket's walls; a ring fed to straight across the island is a problem
// named for its link.
TEST(CheckOvercutOfContours, MeasuresTheFeedLinksBetweenAPocketsRings) {
  JobState job = testing::contourJob(testing::pocketPlate());
  job.contourCuts = {std::nullopt, ContourCut::Pocket};
  const JobToolPath planned = jobToolPath(job);
  const auto linkFindings = [&](const JobToolPath& path) {
    std::vector<std::string> texts;
    for (const OvercutFinding& f : checkOvercut(job, OffsetNotes{}, path)) {
      if (f.text.find("the link") != std::string::npos) {
        EXPECT_EQ(f.kind, FindingKind::Problem) << f.text;
        texts.push_back(f.text);
      }
    }
    return texts;
  };
  EXPECT_TRUE(linkFindings(planned).empty());

  // The rapid moves leave out the feed links, which are cut at the level: the
  // same rings all reached by retracts travel the links' length further.
  const auto rapidTravel = [&](const JobToolPath& path) {
    for (const OvercutFinding& f : checkOvercut(job, OffsetNotes{}, path)) {
      if (f.text.starts_with("Rapid moves travel ")) return std::stod(f.text.substr(19));
    }
    return -1.0;
  };
  JobToolPath retracted = planned;
  double linkLength = 0;
  for (std::size_t k = 1; k < retracted.cuts.size(); ++k) {
    CutPath& cut = retracted.cuts[k];
    if (!cut.pocketRing || !cut.pocketRing->fedFromBefore) continue;
    const PathPoint from = retracted.cuts[k - 1].path.end();
    linkLength += std::hypot(cut.path.start.x - from.x, cut.path.start.y - from.y);
    cut.pocketRing->fedFromBefore = false;
  }
  ASSERT_GT(linkLength, 0);
  EXPECT_NEAR(rapidTravel(retracted) - rapidTravel(planned), linkLength, 2e-4);

  const auto nearestToIsland = [](PathPoint a, PathPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double length2 = dx * dx + dy * dy;
    const double t =
        length2 > 0 ? std::clamp(((70 - a.x) * dx + (50 - a.y) * dy) / length2, 0.0, 1.0) : 0.0;
    return std::hypot(a.x + t * dx - 70, a.y + t * dy - 50);
  };
  // A ring fed to from the ring before it, but started on the far side of
  // the island (the same closed ring from another of its corners): the straight
  // way there runs over the island.
  std::optional<JobToolPath> across;
  for (std::size_t k = 1; k < planned.cuts.size() && !across; ++k) {
    const CutPath& cut = planned.cuts[k];
    if (!cut.pocketRing || !cut.pocketRing->fedFromBefore) continue;
    const PathPoint from = planned.cuts[k - 1].path.end();
    const std::vector<ToolMove>& moves = cut.path.moves;
    for (std::size_t m = 0; m + 1 < moves.size() && !across; ++m) {
      if (!(nearestToIsland(from, moves[m].to) < 8)) continue;
      JobToolPath turned = planned;
      ToolPath& ring = turned.cuts[k].path;
      ring.start = moves[m].to;
      ring.moves.assign(moves.begin() + static_cast<std::ptrdiff_t>(m) + 1, moves.end());
      ring.moves.insert(ring.moves.end(), moves.begin(),
                        moves.begin() + static_cast<std::ptrdiff_t>(m) + 1);
      across = std::move(turned);
    }
  }
  ASSERT_TRUE(across);
  JobToolPath& fed = *across;
  const std::vector<std::string> texts = linkFindings(fed);
  // The way to the turned ring and the way on from it both run over the
  // island, and so over the hole through it (contour 1).
  ASSERT_FALSE(texts.empty());
  for (const std::string& text : texts) {
    EXPECT_TRUE(text.starts_with("Contour 2: the link from the ring before cuts ")) << text;
  }
  EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const std::string& text) {
    return text.find(" into contour 4 at ") != std::string::npos;
  }));
  // The same rings reached by retracts have no link to measure.
  for (CutPath& cut : fed.cuts) {
    if (cut.pocketRing) cut.pocketRing->fedFromBefore = false;
  }
  EXPECT_TRUE(linkFindings(fed).empty());
}

}  // namespace
}  // namespace vantrel
