// SPDX-License-Identifier: GPL-3.0-or-later
// The outputs of paths with round corners and leads: the program's arcs as a
// controller reads their numbers, the table's two rows per rounded corner, the
// Compact5 file's chords and its refusal, the JSON moves; and every output at
// the defaults as before.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/overcut_check.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"
#include "job/number_text.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "output/job_json.h"
#include "output/offset_table.h"
#include "output/path_json.h"
#include "output/program_check.h"
#include "support/crlf_lines.h"
#include "support/output_checks.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::roundJob;

double number(std::string_view text) {
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

/// The value of the word starting with `letter` on a program line, or NaN.
double word(const std::string& line, char letter) {
  const std::size_t at = line.find(std::string(" ") + letter);
  if (at == std::string::npos) return NAN;
  const std::size_t end = line.find(' ', at + 1);
  return number(std::string_view(line).substr(
      at + 2, end == std::string::npos ? std::string::npos : end - at - 2));
}

struct ArcReading {
  int arcs = 0;
  double worstDifference = 0;  ///< of the start and end radii, from the written numbers
};

/// Reads the program as a controller does: each move from where the last one
/// ended, the centre of an arc as its start plus I J.
ArcReading readArcs(const std::string& program) {
  ArcReading reading;
  double x = 0, y = 0;
  for (const std::string& line : testing::splitCrLfLines(program)) {
    const bool arc = line.rfind("G02 ", 0) == 0 || line.rfind("G03 ", 0) == 0;
    if (line.rfind("G0", 0) != 0 || std::isnan(word(line, 'X'))) continue;
    const double ex = word(line, 'X'), ey = word(line, 'Y');
    if (arc) {
      const double cx = x + word(line, 'I'), cy = y + word(line, 'J');
      const double difference = std::abs(std::hypot(x - cx, y - cy) - std::hypot(ex - cx, ey - cy));
      reading.worstDifference = std::max(reading.worstDifference, difference);
      EXPECT_FALSE(ex == x && ey == y) << "a full circle: " << line;
      ++reading.arcs;
    }
    x = ex;
    y = ey;
  }
  return reading;
}

TEST(RoundCornersTest, ArcRadiiFromTheWrittenNumbersAgreeAsGrblRequiresOnRandomJobs) {
  std::mt19937 random(7);
  std::uniform_real_distribution<double> unit(0, 1);
  int arcs = 0;
  // Random corners cross their own path often, and the round path leaves out
  // what would cut into it: enough jobs for over a thousand arcs.
  for (int n = 0; n < 1600; ++n) {
    const bool metric = n % 2 == 1;
    // Small and large tools, the smallest where the four decimals matter most.
    const float diameters[] = {0.01F, 0.0625F, 0.25F, 0.5F, 1.5F};
    const float diameter = diameters[n % 5] * (metric ? 25.4F : 1.0F);
    const double scale = metric ? 25.4 : 1.0;
    std::string entry;
    const int corners = 3 + n % 12;
    for (int k = 0; k < corners; ++k) {
      entry += patternText((unit(random) * 10 - 5) * scale, "#0.0000") + "," +
               patternText((unit(random) * 10 - 5) * scale, "#0.0000") + "\r\n";
    }
    JobState job = roundJob(entry, n % 3 == 0 ? kOffsetRight : kOffsetLeft, n % 4 == 0 ? 0.3F : 0);
    job.metric = metric ? kTrue : kFalse;
    job.toolDiameter = diameter;
    job.toolRadius = diameter / 2;
    testing::computeFrom(entry, job);
    const std::string program = cncProgram(job);
    const ArcReading reading = readArcs(program);
    arcs += reading.arcs;
    // grbl refuses a difference above 0.005 mm (whatever the radius, for a small
    // one); LinuxCNC takes more.
    EXPECT_LE(reading.worstDifference, metric ? 0.005 : 0.005 / 25.4) << entry;
    EXPECT_EQ(testing::programFault(job, program), "") << entry;
    EXPECT_TRUE(checkProgram(program).empty()) << entry;
  }
  EXPECT_GT(arcs, 1000);
}

TEST(RoundCornersTest, TheProgramCutsTheSameArcsInEveryPassAndEntersByItsLeads) {
  JobState job = roundJob(testing::kRectangleEntry, kOffsetRight, 0.5F);
  job.machining = {0.3F, 0.25F, 0.1F, 5, CornerStyle::Round, 0.5F};
  const std::string program = cncProgram(job);
  EXPECT_EQ(testing::programFault(job, program), "");
  const std::vector<std::string> lines = testing::splitCrLfLines(program);
  const std::vector<std::string> firstPass(lines.begin() + 5, lines.begin() + 17);
  const std::vector<std::string> expected = {
      "G00 X0.0000 Y-0.7500 Z0.25",
      "G01 X0.0000 Y-0.7500 Z-0.1 F5",
      "G01 X0.0000 Y-0.2500 Z-0.1 F15",
      "G01 X2.0000 Y-0.2500 Z-0.1",
      "G03 X2.2500 Y0.0000 Z-0.1 I0.0000 J0.2500",
      "G01 X2.2500 Y1.0000 Z-0.1",
      "G03 X2.0000 Y1.2500 Z-0.1 I-0.2500 J0.0000",
      "G01 X0.0000 Y1.2500 Z-0.1",
      "G03 X-0.2500 Y1.0000 Z-0.1 I0.0000 J-0.2500",
      "G01 X-0.2500 Y0.0000 Z-0.1",
      "G03 X0.0000 Y-0.2500 Z-0.1 I0.2500 J0.0000",
      "G01 X0.0000 Y-0.7500 Z-0.1",
  };
  EXPECT_EQ(firstPass, expected);
  // With a lead, even a closed path retracts and enters again for the next pass.
  EXPECT_EQ(lines[17], "G00 Z0.25");
  EXPECT_EQ(lines[18], "G00 X0.0000 Y-0.7500 Z0.25");
  EXPECT_EQ(lines.size(), 5u + 3 * 12 + 2 + 3);
}

TEST(RoundCornersTest, AtSharpCornersWithoutALeadEveryOutputIsAsBefore) {
  // The shaped writers give the plain jobs' outputs byte for byte when the path
  // has no arc and no lead: the plain writers stay the only ones used for them.
  for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
    JobState sharp = testing::rectangleJob(side);
    JobState round = roundJob(testing::kRectangleEntry, side);
    round.toolRadius = 0.0001F;  // too small to round
    sharp.toolRadius = 0.0001F;
    testing::computeFrom(testing::kRectangleEntry, sharp);
    testing::computeFrom(testing::kRectangleEntry, round);
    EXPECT_EQ(cncProgram(round), cncProgram(sharp));
    EXPECT_EQ(compact5File(round).value(), compact5File(sharp).value());
  }
}

TEST(RoundCornersTest, TheTableGivesTwoRowsForEachRoundedCorner) {
  const JobState job = roundJob(testing::kOpenCornerEntry, kOffsetRight);
  const std::vector<std::string> table = offsetTableLines(job);
  const std::vector<std::string> expected = {
      kOffsetTableHeader,
      // The square ends are the offset computation's, a hair off the axis as
      // with sharp corners.
      "   .0000,    .0000,   -.0000,   -.2500,   -.0000,   -.2500",
      "  2.0000,    .0000,    .0000,   -.2500,   2.0000,   -.2500",
      "  2.0000,    .0000,    .2500,    .0000,   2.2500,    .0000",
      "  2.0000,   1.0000,    .2500,   -.0000,   2.2500,   1.0000",
  };
  EXPECT_EQ(table, expected);
  EXPECT_EQ(testing::tableFault(job, table), "");
  const std::vector<std::string> printout = pointPrintoutLines(job, table);
  EXPECT_EQ(printout[printout.size() - 2], "Corners=Round");
  JobState withLead = roundJob(testing::kOpenCornerEntry, kOffsetRight, 0.25F);
  const std::vector<std::string> leadPrintout =
      pointPrintoutLines(withLead, offsetTableLines(withLead));
  EXPECT_EQ(leadPrintout[leadPrintout.size() - 2], "Lead= 0.25 ");
  EXPECT_EQ(testing::printoutFault(withLead, offsetTableLines(withLead), leadPrintout), "");
}

TEST(RoundCornersTest, TheCompact5FileWalksArcsInChordsAndRefusesAPathTooLongForIt) {
  const JobState rectangle = roundJob(testing::kRectangleEntry, kOffsetRight);
  const Result<std::string> file = compact5File(rectangle);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(testing::compact5Fault(rectangle, file.value()), "");
  // Four quarter circles of radius 0.25 in chords within 0.0005: 13 each.
  const std::vector<std::string> lines = testing::splitCrLfLines(file.value());
  int moves = 0;
  for (std::size_t i = 3; i < 3 + kCompact5Blocks; ++i)
    moves += lines[i].rfind("0,01,", 0) == 0 ? 1 : 0;
  EXPECT_EQ(moves, 1 + 4 + 4 * 13);

  // The same rectangle in millimetres needs 63 chords a quarter: too many.
  JobState metric = roundJob("0,0\r\n50.8,0\r\n50.8,25.4\r\n0,25.4\r\n0,0\r\n", kOffsetRight);
  metric.metric = kTrue;
  metric.toolDiameter = 12.7F;
  metric.toolRadius = 6.35F;
  testing::computeFrom("0,0\r\n50.8,0\r\n50.8,25.4\r\n0,25.4\r\n0,0\r\n", metric);
  const Result<std::string> refused = compact5File(metric);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "the Compact5 file holds at most 217 moves; this path needs 257 with its round "
            "corners in chords");
  EXPECT_EQ(testing::compact5RefusalFault(metric, refused.error()), "");
}

TEST(RoundCornersTest, TheCompact5FileHoldsMovesUpToItsBlocksLessTheEndLine) {
  // Its 218 block lines hold the moves (the first to the start, which repeats
  // the origin line) and always the end line after them, so 217 moves fit and
  // 218 are refused. The rectangle offset outwards takes 57 (the start, four
  // sides, four quarter circles in 13 chords each), and each straight-on corner
  // along its first side one more: 217 moves with 160 such corners, 218 with
  // one more.
  auto path = [](int straightCorners) {
    std::string entry = "0,0\r\n";
    for (int k = 1; k <= straightCorners; ++k) entry += std::to_string(0.012 * k) + ",0\r\n";
    entry += "2,0\r\n2,1\r\n0,1\r\n0,0\r\n";
    return roundJob(entry, kOffsetRight);
  };
  const JobState fits = path(160);
  const Result<std::string> file = compact5File(fits);
  ASSERT_TRUE(file.ok()) << file.error();
  EXPECT_EQ(testing::compact5Fault(fits, file.value()), "");
  const std::vector<std::string> lines = testing::splitCrLfLines(file.value());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(kCompact5Lines));
  for (int block = 1; block <= 217; ++block) {
    EXPECT_TRUE(lines[static_cast<std::size_t>(2 + block)].starts_with("0,01,")) << block;
  }
  EXPECT_EQ(lines[2 + 218], "1,30,0,0,0,0,0,0,0") << "the end line in the last block";
  EXPECT_EQ(lines[2 + 219], "8000,11000,4000,1000,2000,10000,1");

  const JobState tooLong = path(161);
  const Result<std::string> refused = compact5File(tooLong);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(),
            "the Compact5 file holds at most 217 moves; this path needs 218 with its round "
            "corners in chords");
  EXPECT_EQ(testing::compact5RefusalFault(tooLong, refused.error()), "");
}

TEST(RoundCornersTest, TheJsonListsThePathsMovesInBothCornerStyles) {
  const JobState job = roundJob(testing::kOpenCornerEntry, kOffsetRight, 0.5F);
  const std::string moves = movesJson(toolPath(job));
  EXPECT_TRUE(moves.starts_with("\"start\": [")) << moves;
  EXPECT_NE(moves.find("\"moves\": [{\"kind\": \"line\", \"to\": ["), std::string::npos) << moves;
  EXPECT_NE(moves.find("{\"kind\": \"line\", \"to\": [2, -0.25]}, {\"kind\": \"arc\", \"to\": "
                       "[2.25, 0], \"centre\": [2, 0], \"clockwise\": false}, {\"kind\": \"line\""),
            std::string::npos)
      << moves;
  const std::string json = jobJson(job);
  EXPECT_NE(json.find("]}], \"start\": ["), std::string::npos) << json;
  EXPECT_TRUE(json.ends_with("]}\n"));
  // Sharp moves are lines from the first tool centre to the others, as the
  // offset computation left them.
  JobState sharp = testing::computedJob(testing::kOpenCornerEntry);
  EXPECT_TRUE(jobJson(sharp).ends_with(
      "\"cutter\": [1.75000000000004, 1.0000001633974482]}], \"start\": [8.169872413453896e-08, "
      "0.25], \"moves\": [{\"kind\": \"line\", \"to\": [1.7500002450960521, 0.25]}, "
      "{\"kind\": \"line\", \"to\": [1.75000000000004, 1.0000001633974482]}]}\n"))
      << jobJson(sharp);
}

TEST(RoundCornersTest, APathTheToolFitsNowhereAlongIsNotCutAndTheCheckSaysSo) {
  // The 0.3 wide slot and the 0.5 tool: no place along it keeps the tool clear
  // of the far wall. Sharp corners cut it (and the check finds the gouges);
  // round corners cut nothing, rather than plunge into the part at the start.
  JobState job = roundJob(testing::kNarrowSlotEntry, kOffsetLeft);
  const std::string program = cncProgram(job);
  EXPECT_EQ(program.find("G01"), std::string::npos) << program;
  EXPECT_EQ(offsetTableLines(job).size(), 1U);
  const Result<std::string> compact5 = compact5File(job);
  ASSERT_FALSE(compact5);
  EXPECT_EQ(compact5.error(), "the tool fits nowhere along the path; there is nothing to cut");
  const std::vector<OvercutFinding> findings = checkOvercut(job, computeOffsets(job));
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings.front().kind, FindingKind::Problem);
  EXPECT_EQ(findings.front().text,
            "The tool fits nowhere along the path; 4.6 in of the path are not cut");
}

TEST(RoundCornersTest, EveryOutputOfRoundJobsIsWellFormed) {
  const std::string_view entries[] = {testing::kRectangleEntry,
                                      testing::kOpenCornerEntry,
                                      testing::kNarrowSlotEntry,
                                      "0,0\r\n2,0\r\n1,0\r\n",
                                      "0,0\r\n1,1\r\n2,0\r\n3,1\r\n4,0\r\n",
                                      "0,0\r\n2,0\r\n2,0\r\n2,1\r\n0,0\r\n",
                                      "1,1\r\n",
                                      ""};
  for (const std::string_view entry : entries) {
    for (const std::int16_t side : {kOffsetLeft, kOffsetRight}) {
      for (const float lead : {0.0F, 0.3F}) {
        SCOPED_TRACE(std::string(entry) + (side == kOffsetLeft ? " left" : " right") + " lead " +
                     generalText(lead));
        const JobState job = roundJob(entry, side, lead);
        EXPECT_EQ(testing::outputsFault(job), "");
      }
    }
  }
}

TEST(RoundCornersTest, EveryOutputOfRoundJobsAtTheEdgesOfTheirNumbersIsWellFormed) {
  struct Case {
    std::string_view entry;
    std::int16_t side;
    float toolRadius = 0.25F;
  };
  const Case cases[] = {
      // Outside corners so far out that the tool radius is below the spacing of
      // doubles there: the Compact5 file walked an arc that was one point.
      {"9,5.1\r\n4.13082,-2.93566\r\n73277441289732725253386866047499,"
       "5768705516020340425797373045565300434341642455\r\n0,0\r\n",
       kOffsetRight},
      {"9,5.1\r\n4.13082,-2.93566\r\n73277441289732725253386866047499,"
       "5768705516020340425797373045565300434341642455\r\n0,0\r\n",
       kOffsetLeft},
      {"0,0\r\n3e30,1\r\n3e30,5\r\n", kOffsetRight},
      {"0,0\r\n3e30,1\r\n3e30,5\r\n", kOffsetLeft},
      // A far corner kept sharp whose tool centre less the corner is 0 in
      // double precision: the table shows the offset the computation stored.
      {"0,0\r\n9.7327744128973276e+32,1e300\r\n0,4.2579737304556529e+29\r\n0,5.14\r\n", kOffsetLeft,
       600},
      // Corners near 1e11, where the tool centre less the corner of a kept
      // centre differs from the stored offset by the double spacing there.
      {"-127269496605.93396,-104421713081.8772\r\n459887145477.34058,761684690821.71582\r\n"
       "-312775456077.32526,-245467760464.80157\r\n193084337354.67871,6195866250.9147949\r\n"
       "-377321808194.20801,245902343354.41589\r\n-127269496605.93396,-104421713081.8772\r\n",
       kOffsetLeft},
      // A tool radius of 6e18 on a short path: the arc's centre from its written
      // start and I J is only as near as the last of their fifteen digits.
      {"0,0\r\n6.57894,7.248\r\n0,0\r\n", kOffsetLeft, 6.172839697753047e18F},
      {"0,0\r\n6.57894,7.248\r\n0,0\r\n", kOffsetRight, 6.172839697753047e18F},
      // And the radii from those numbers differ by their last digit.
      {"0,0\r\n6.57894,7.248\r\n0,3.2707423524382658e+43\r\n-9.5,-5\r\n0,0.926\r\n"
       "0,12.5721\r\n-11,-10.3\r\n-2.434,0\r\n10.83,-9\r\n-9.2334,4\r\n-4,-3\r\n",
       kOffsetLeft, 6.172839697753047e18F},
      // Corners near 1e10: a chord's points carry the spacing of doubles there.
      {"6969986683.871521,-24230866008.556366\r\n18134485350.811455,1635565022.6371841\r\n"
       "20009496720.891327,3724136959.4876595\r\n13086362989.267319,26465984314.283081\r\n"
       "1077008480.7924118,-1387783421.169281\r\n",
       kOffsetRight},
      // An arc whose centre lies less than half a grid step behind its written
      // start on one axis: I rounds to zero from below.
      {"0,0\r\n8.01237,0\r\n8.01237,5\r\n", kOffsetRight},
      {"0,0\r\n0,8.01237\r\n-5,8.01237\r\n", kOffsetRight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + (c.side == kOffsetLeft ? " left" : " right") + " radius " +
                 generalText(c.toolRadius));
    JobState job = roundJob(c.entry, c.side);
    job.toolDiameter = 2 * c.toolRadius;
    job.toolRadius = c.toolRadius;
    testing::computeFrom(c.entry, job);
    EXPECT_EQ(testing::outputsFault(job), "");
  }
}

}  // namespace
}  // namespace vantrel
