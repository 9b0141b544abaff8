// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/program_check.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "job/machining_settings.h"
#include "output/cnc_program.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::computedJob;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using testing::kRectangleEntry;

// Feeds whole programs, made by cncProgram from sample jobs or written out by hand, through
// checkProgram and compares what it reports word for word and in order. findingTexts stands
// between the two for the job cases and the hand-written ones: it checks the form each finding
// must have and hands back the bare texts. The test of far-off moves calls checkProgram itself,
// since it only counts findings by the controllers they name. The last test reads no program text:
// it asks lowClearanceNote about a job's clearance, and expects a Note or nothing where the others
// expect Problems.
std::vector<std::string> findingTexts(std::string_view program) {
  std::vector<std::string> texts;
  for (const ProgramFinding& f : checkProgram(program)) {
    EXPECT_EQ(f.kind, FindingKind::Problem);
    EXPECT_EQ(f.text.find('\n'), std::string::npos);
    // Ties the line field to the number in the text, so the two cannot drift apart. EXPECT lets
    // the loop go on, and the caller still gets the full list to compare.
    EXPECT_TRUE(f.text.starts_with("Line " + std::to_string(f.line) + " \"")) << f.text;
    texts.push_back(f.text);
  }
  return texts;
}

TEST(CheckProgram, ProgramsOfJobs) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*change)(JobState&);
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"the start-up job", [](JobState&) {}, {}},
      {"passes, a plunge feed, millimetres",
       [](JobState& j) {
         j.metric = kTrue;
         // The values are depth, clearance, depth of a pass and plunge feed: 7.62 in steps of 2.54
         // makes three passes, plunged at 30.
         j.machining = {7.62F, 5, 2.54F, 30};
       },
       {}},
      {"a speed of 2E+07",
       [](JobState& j) { j.spindleSpeed = 2e7F; },
       {"Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form"}},
      {"a feed of 1E-05 is named once without a plunge feed",
       [](JobState& j) { j.feedRate = 1e-5F; },
       {"Line 5 \"M03 F1E-05\": grbl and LinuxCNC refuse the number in exponent form"}},
      {"a feed of 1E-05 is named after each plunge with a plunge feed",
       [](JobState& j) {
         j.feedRate = 1e-5F;
         j.machining = {0.2F, 0.2F, 0.1F, 5};
       },
       {"Line 5 \"M03 F1E-05\": grbl and LinuxCNC refuse the number in exponent form",
        "Line 8 \"G01 X1.7500 Y0.2500 Z-0.1 F1E-05\": grbl and LinuxCNC refuse the number in "
        "exponent form",
        "Line 13 \"G01 X1.7500 Y0.2500 Z-0.2 F1E-05\": grbl and LinuxCNC refuse the number in "
        "exponent form"}},
      {"a plunge feed of 1.5E-05",
       [](JobState& j) {
         j.machining = {0.2F, 0.2F, 0, 1.5e-5F};
       },
       {"Line 7 \"G01 X0.2500 Y0.2500 Z-0.2 F1.5E-05\": grbl and LinuxCNC refuse the number in "
        "exponent form"}},
      {"a feed of 0 is refused at the first move it would cut",
       [](JobState& j) { j.feedRate = 0; },
       {"Line 7 \"G01 X0.2500 Y0.2500 Z-0.2\": grbl and LinuxCNC refuse a cutting move at the "
        "feed 0 (rs274: \"Cannot do g1 with zero feed rate\")"}},
      {"a feed of 0 after a plunge feed of its own",
       [](JobState& j) {
         j.feedRate = 0;
         j.machining = {0.2F, 0.2F, 0, 5};
       },
       {"Line 8 \"G01 X1.7500 Y0.2500 Z-0.2 F0\": grbl and LinuxCNC refuse a cutting move at the "
        "feed 0 (rs274: \"Cannot do g1 with zero feed rate\")"}},
      {"a negative feed",
       [](JobState& j) { j.feedRate = -5; },
       {"Line 5 \"M03 F-5\": grbl and LinuxCNC refuse the feed F-5 (rs274: \"Negative f word "
        "used\")"}},
      {"a negative spindle speed",
       [](JobState& j) { j.spindleSpeed = -1200; },
       {"Line 3 \"S-1200\": grbl and LinuxCNC refuse the spindle speed S-1200 (rs274: \"Negative "
        "spindle speed used\")"}},
      {"a speed of 0 stops no program", [](JobState& j) { j.spindleSpeed = 0; }, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = computedJob(kRectangleEntry);
    // The change comes after the offsets are computed, so the tool centres stay those of the
    // unchanged job and the expected coordinates hold in every case.
    c.change(job);
    EXPECT_THAT(findingTexts(cncProgram(job)), ElementsAreArray(c.findings));
  }
}

// The only long lines a program can have are moves to tool centres far from the
// origin: four decimals are written after every integer digit.
TEST(CheckProgram, MovesFarFromTheOriginAreTooLongForGrblThenForLinuxCnc) {
  struct Case {
    const char* name;
    double coordinate;
    // A line counts in one column only: once it is too long for LinuxCNC as well, a single finding
    // names both. That is why grblFindings falls from 201 to 0 at 1E+114.
    std::size_t grblFindings, bothFindings;
  };
  const Case cases[] = {
      // A move is "G01 X" w " Y" w " Z-0.2" for words w of the integer digits and
      // ".0000"; the approach "G00 X" w " Y" w " Z0.2" is one shorter.
      {"1E+28: moves of 78 characters without blanks", 1e28, 0, 0},
      {"1E+29: the approach of 79, moves of 80", 1e29, 200, 0},
      {"1E+113: moves of 251 characters", 1e113, 201, 0},
      {"1E+114: the approach of 252, moves of 253", 1e114, 0, 201},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // 200 corners along a line far out: the approach and the 200 moves.
    std::string entry;
    for (int i = 0; i < kMaxPoints; ++i) {
      // std::to_string writes the number out digit by digit, without an exponent.
      entry += std::to_string(c.coordinate) + "," + std::to_string(c.coordinate) + "\r\n";
    }
    const JobState job = computedJob(entry);
    // The expected counts rest on every point being kept: 200 moves and one approach make 201.
    ASSERT_EQ(job.pointCount, kMaxPoints);
    std::size_t grbl = 0, both = 0;
    for (const ProgramFinding& f : checkProgram(cncProgram(job))) {
      // Neither phrase contains the other, so no finding is counted twice. Findings of other kinds
      // are passed over.
      if (f.text.find(": grbl refuses a line of ") != std::string::npos) ++grbl;
      if (f.text.find(": grbl and LinuxCNC refuse a line of ") != std::string::npos) ++both;
    }
    EXPECT_EQ(grbl, c.grblFindings);
    EXPECT_EQ(both, c.bothFindings);
  }
}

TEST(CheckProgram, LinesAtTheLimits) {
  // Exactly at grbl's limit: the X and 78 digits. One more digit makes the 80 that is refused.
  const std::string x79 = "X" + std::string(78, '1');
  struct Case {
    const char* name;
    std::string program;
    // A long line is quoted by its first 40 characters and "...", hence the fillers of 39, 38 and
    // 34 after prefixes of 1, 2 and 6.
    std::vector<std::string> findings;
  };
  const Case cases[] = {
      {"empty", "", {}},
      {"79 without blanks", "G20\r\n" + x79 + "\r\n", {}},
      {"80 without blanks",
       "G20\r\n" + x79 + "1\r\nM30\r\n",
       {"Line 2 \"" + std::string("X") + std::string(39, '1') +
        "...\": grbl refuses a line of 80 characters without blanks (it takes 79)"}},
      {"blanks do not count for grbl", "G01 X" + std::string(75, '1') + " \t \r\n", {}},
      {"251 characters with blanks", "X1" + std::string(249, ' ') + "\r\n", {}},
      {"252 characters with blanks",
       "X1" + std::string(250, ' ') + "\r\n",
       {"Line 1 \"X1" + std::string(38, ' ') +
        "...\": LinuxCNC refuses a line of 252 characters (it takes 251)"}},
      {"252 without blanks",
       "X" + std::string(251, '2'),
       {"Line 1 \"X" + std::string(39, '2') +
        "...\": grbl and LinuxCNC refuse a line of 252 characters (grbl takes 79 without blanks, "
        "LinuxCNC 251)"}},
      {"exponent forms: capital, small, after a point; LF line ends, no last line end",
       "S2E+07\nG01 X1e5\nF1.E3\nG01 Y5 E2\nG00 Z0.2",
       {"Line 1 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form",
        "Line 2 \"G01 X1e5\": grbl and LinuxCNC refuse the number in exponent form",
        "Line 3 \"F1.E3\": grbl and LinuxCNC refuse the number in exponent form"}},
      {"both faults on one line",
       "F1E-05" + std::string(80, '0') + "\r\n",
       {"Line 1 \"F1E-05" + std::string(34, '0') +
            "...\": grbl and LinuxCNC refuse the number in exponent form",
        "Line 1 \"F1E-05" + std::string(34, '0') +
            "...\": grbl refuses a line of 86 characters without blanks (it takes 79)"}},
      {"words in comments are not read", "F10\r\n(S-5 F-1)\r\nG01 X1 ;F0 S-2\r\n", {}},
      {"a feed of 0 is named at the first cutting move after each F0, blanks or not",
       "F0\r\nG00 X1\r\nG01 X2\r\ng2 x3 i1\r\nF 0\r\nG03 X1 I1\r\nF1\r\nG01 X0\r\n",
       {"Line 3 \"G01 X2\": grbl and LinuxCNC refuse a cutting move at the feed 0 (rs274: \"Cannot "
        "do g1 with zero feed rate\")",
        "Line 6 \"G03 X1 I1\": grbl and LinuxCNC refuse a cutting move at the feed 0 (rs274: "
        "\"Cannot do g1 with zero feed rate\")"}},
      {"a negative feed and speed on one line",
       "S-1 F-2.5\r\n",
       {"Line 1 \"S-1 F-2.5\": grbl and LinuxCNC refuse the spindle speed S-1 (rs274: \"Negative "
        "spindle speed used\")",
        "Line 1 \"S-1 F-2.5\": grbl and LinuxCNC refuse the feed F-2.5 (rs274: \"Negative f word "
        "used\")"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_THAT(findingTexts(c.program), ElementsAreArray(c.findings));
  }
  EXPECT_THAT(checkProgram("G20\r\nM30\r\n"), IsEmpty());
}

// Rapid moves under 1 mm (0.04 in) over the work are noted, whatever the
// controller; from there up, nothing is said.
TEST(LowClearanceNote, NotesRapidMovesJustOverTheWork) {
  struct Case {
    const char* name;
    bool metric;
    float clearance;
    const char* note;  ///< empty for none
  };
  // The limit itself draws no note. 0.04F is slightly below 0.04 in double precision, so that case
  // also guards against comparing the two unrounded. 0.999 must appear in full, not rounded up to
  // 1.
  const Case cases[] = {
      {"0.2 mm", true, 0.2F,
       "Rapid moves pass 0.2 mm over the work surface: a clearance of 1 mm or more keeps them "
       "clear of clamps and stock"},
      {"just under 1 mm", true, 0.999F,
       "Rapid moves pass 0.999 mm over the work surface: a clearance of 1 mm or more keeps them "
       "clear of clamps and stock"},
      {"1 mm", true, 1, ""},
      {"5 mm", true, 5, ""},
      {"0.02 in", false, 0.02F,
       "Rapid moves pass 0.02 in over the work surface: a clearance of 0.04 in or more keeps them "
       "clear of clamps and stock"},
      {"0.04 in", false, 0.04F, ""},
      {"the start-up 0.2 in", false, 0.2F, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = computedJob(kRectangleEntry);
    job.metric = c.metric ? kTrue : kFalse;
    job.machining.clearance = c.clearance;
    const std::optional<ProgramFinding> note = lowClearanceNote(job);
    if (std::string(c.note).empty()) {
      // The message is evaluated only when the expectation fails, which is when a note exists to
      // be read.
      EXPECT_FALSE(note.has_value()) << note->text;
      continue;
    }
    // ASSERT leaves the test here, because the lines below read through the optional.
    ASSERT_TRUE(note.has_value());
    EXPECT_EQ(note->kind, FindingKind::Note);
    EXPECT_EQ(note->text, c.note);
  }
}

}  // namespace
}  // namespace vantrel
