// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/settings_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/points_file.h"
#include "job/number_text.h"
#include "job/settings_table.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

// The points file of a one-corner job with the start-up tool, inches; its unit
// line is line 8, so settings lines start on line 9.
const std::string kFileToUnitLine =
    " 1 \r\n"
    " 0 , 0 \r\n"
    "-1 \r\n"
    " 0.5 \r\n"
    " 0.25 \r\n"
    " 1200 \r\n"
    " 15 \r\n"
    "False\r\n";
constexpr std::size_t kFirstSettingsLine = 9;

JobState oneCornerJob() {
  JobState job;
  applyStartUpDefaults(job);
  job.pointCount = 1;
  // Slots count from 1, and a column tells a written zero from an empty slot, so a corner at the
  // origin still has to be set.
  job.points.cornerX.set(1, 0.0);
  job.points.cornerY.set(1, 0.0);
  return job;
}

// Whether a setting gets a line depends on its value compared with its default, not on whether
// anyone set it. The lines follow the order of the table, whatever order the values were set in.
TEST(SettingsLinesTest, WritesOnlyTheSettingsThatDifferFromTheirDefaults) {
  struct Case {
    const char* name;
    MachiningSettings settings;
    const char* lines;
  };
  // The braces give cutDepth, clearance, passDepth and plungeFeed in that order; their defaults
  // are 0.2, 0.2, 0 and 0. In the last case 0.20000001F rounds to the same float as 0.2F, so the
  // cutting depth stays out, while the clearance of -0.0F differs from 0.2 and is written as a
  // plain 0 without its sign.
  const Case cases[] = {
      {"the defaults write nothing", {}, ""},
      {"all four, in the table's order",
       {6, 5, 2, 30},
       "cutDepth=6\r\nclearance=5\r\npassDepth=2\r\nplungeFeed=30\r\n"},
      {"one alone", {0.2F, 0.2F, 0.1F, 0}, "passDepth=0.1\r\n"},
      {"float digits, a negative depth",
       {-0.5F, 0.6F, 0, 12.34F},
       "cutDepth=-0.5\r\nclearance=0.6\r\nplungeFeed=12.34\r\n"},
      {"a value written as its default is not written",
       {0.20000001F, -0.0F, 0, 0},
       "clearance=0\r\n"},
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure message inside this pass of the loop; the line of the
    // check alone would not tell which case failed.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(settingsLinesText(c.settings), c.lines);
  }
}

TEST(SettingsLinesTest, ReadsWhatItWritesAndTheOddities) {
  struct Case {
    const char* name;
    std::string lines;
    MachiningSettings expected;
  };
  // A setting that has no line keeps its default, which is why empty text reads as {} and the last
  // case expects a clearance of 0.2. CRLF, a lone LF and a lone CR each end a line, and the fifth
  // case mixes all three. Numbers may carry a plus sign, lack the digit before the point or use an
  // exponent: +.3 is 0.3 and 1E-1 is 0.1.
  const Case cases[] = {
      {"nothing after the unit line", "", {}},
      {"blank lines only", "\r\n \t\r\n\n\r", {}},
      {"all four", "cutDepth=6\r\nclearance=5\r\npassDepth=2\r\nplungeFeed=30\r\n", {6, 5, 2, 30}},
      {"any order, blanks around names and values, blank lines between, no last line end",
       "\r\n plungeFeed = 30 \r\n\r\n\tcutDepth=6\nclearance=5\rpassDepth= 2",
       {6, 5, 2, 30}},
      {"a default written out", "cutDepth=0.2\r\n", {}},
      {"the number forms of the rest of the file",
       "cutDepth=+.3\r\npassDepth=1E-1\r\n",
       {0.3F, 0.2F, 0.1F, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<MachiningSettings> read = readSettingsLines(c.lines, kFirstSettingsLine);
    // ASSERT leaves the test on failure, so value() is not reached for a refused text; the error
    // is streamed only in that case.
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), c.expected);
  }
}

// Text without an equals sign is passed over and its line number reported, unless it starts with a
// setting's name as a whole word. So "leader 2" is passed over here, while "lead: 2" is refused in
// the next test.
TEST(SettingsLinesTest, ALineWithoutAnEqualsSignIsNotReadAndNamed) {
  struct Case {
    const char* name;
    std::string lines;
    MachiningSettings expected;
    // Line numbers in the order of the file; comparing vectors checks the order as well as the
    // numbers.
    std::vector<std::size_t> notRead;
  };
  const Case cases[] = {
      {"no equals sign", "deep cut, 6 mm\r\n", {}, {9}},
      {"a setting's name inside a word", "leader 2\r\n", {}, {9}},
      {"after blank lines", "\r\n\r\nzzz\r\n", {}, {11}},
      {"a note between settings, which are still read",
       "cutDepth=6\r\nmade for the second fixture\r\nclearance=5\r\n",
       {6, 5, 0, 0},
       {10}},
      {"several, with Unix and CR line ends",
       "a\nclearance=0.5\rb\r\n\r\nc",
       {0.2F, 0.5F, 0, 0},
       {9, 11, 13}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new list for each case, so numbers from one case cannot show up in the next.
    std::vector<std::size_t> notRead;
    Result<MachiningSettings> read = readSettingsLines(c.lines, kFirstSettingsLine, &notRead);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value(), c.expected);
    EXPECT_EQ(notRead, c.notRead);
  }
  // A line that is not read does not hide a refusal after it.
  Result<MachiningSettings> refused = readSettingsLines("zzz\r\nchipAir=on\r\n", 9);
  ASSERT_FALSE(refused.ok());
  // rfind with position 0 finds a match at the very start or not at all, so this checks the
  // beginning of the message. The list of known names that follows it is compared in full in the
  // next test.
  EXPECT_EQ(refused.error().rfind("line 10: unknown setting \"chipAir\"", 0), 0U)
      << refused.error();
}

// Two kinds of refusal share one message form: a line that cannot be read as a setting, and a
// value that reads well but fails the checks of the settings, alone or against another setting.
TEST(SettingsLinesTest, RefusesWithTheLineNumber) {
  struct Case {
    const char* name;
    std::string lines;
    std::string expected;
  };
  // A repeated setting is reported on its second line, with the first named too. Values quoted as
  // found keep the file's spelling (1e39), while a value that was converted is printed anew
  // (0.00001 becomes 1E-05). The pass limit is 1000: a depth of 0.2 in steps of 0.0001 would take
  // 2000. With a pass depth of 0.1 the first level is Z-0.1, and a clearance of -0.1 is refused
  // because equal is not above. A cutting depth of -0.5 puts the cut at Z0.5, over the default
  // clearance of 0.2.
  const Case cases[] = {
      // Meant as a setting: passing over it would cut the job without it.
      {"a setting without its equals sign", "cutDepth 6\r\n",
       "line 9: expected cutDepth=value, found \"cutDepth 6\""},
      {"a setting with a colon", "clearance=5\r\nlead: 2\r\n",
       "line 10: expected lead=value, found \"lead: 2\""},
      {"a setting's name alone", "corners\r\n",
       "line 9: expected corners=value, found \"corners\""},
      {"unknown name", "cutDepth=6\r\nchipAir=on\r\n",
       "line 10: unknown setting \"chipAir\" (known: cutDepth, clearance, passDepth, plungeFeed, "
       "corners, lead, toolNumber, spinUpSeconds, coolant, tabs, tabWidth, tabHeight, entryStyle, "
       "rampAngle, direction, finishAllowance, leadStyle, feedHeight, stepover)"},
      {"names are written as the file writes them", "CutDepth=6\r\n",
       "line 9: unknown setting \"CutDepth\" (known: cutDepth, clearance, passDepth, plungeFeed, "
       "corners, lead, toolNumber, spinUpSeconds, coolant, tabs, tabWidth, tabHeight, entryStyle, "
       "rampAngle, direction, finishAllowance, leadStyle, feedHeight, stepover)"},
      {"empty name", "=6\r\n",
       "line 9: unknown setting \"\" (known: cutDepth, clearance, passDepth, plungeFeed, corners, "
       "lead, toolNumber, spinUpSeconds, coolant, tabs, tabWidth, tabHeight, entryStyle, "
       "rampAngle, direction, finishAllowance, leadStyle, feedHeight, stepover)"},
      {"set twice", "cutDepth=6\r\n\r\ncutDepth=7\r\n",
       "line 11: the cutting depth is set twice (first on line 9)"},
      {"not a number", "passDepth=abc\r\n",
       "line 9: expected a number for the depth per pass, found \"abc\""},
      {"an empty value", "clearance=\r\n",
       "line 9: expected a number for the clearance height, found an empty value"},
      {"a unit after the number", "plungeFeed=30 mm/min\r\n",
       "line 9: expected a number for the plunge feed, found \"30 mm/min\""},
      {"nan", "cutDepth=nan\r\n", "line 9: expected a number for the cutting depth, found \"nan\""},
      {"beyond the float range", "clearance=1e39\r\n",
       "line 9: the clearance height 1e39 is beyond the range of a tool setting (about 3.4E+38)"},
      // The checks of the settings themselves, on the line of the setting named.
      {"negative depth per pass", "cutDepth=6\r\npassDepth=-2\r\n",
       "line 10: the depth per pass -2 is negative"},
      {"negative plunge feed", "plungeFeed=-30\r\n", "line 9: the plunge feed -30 is negative"},
      {"exponent form", "\r\ncutDepth=0.00001\r\n",
       "line 10: the cutting depth 1E-05 is too small for a controller to read: 0, or at least "
       "0.0001"},
      {"too many passes", "passDepth=0.0001\r\n",
       "line 9: the depth per pass 0.0001 makes more than 1000 passes down to the cutting depth "
       "0.2"},
      {"clearance not above the cut", "passDepth=0.1\r\ncutDepth=0.3\r\nclearance=-0.1\r\n",
       "line 11: the clearance height -0.1 is not above the first cutting level Z-0.1"},
      // Clearance at its default: the line of the depth that it is weighed against.
      {"an air cut above the default clearance", "cutDepth=-0.5\r\n",
       "line 9: the clearance height 0.2 is not above the cutting level Z0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<MachiningSettings> read = readSettingsLines(c.lines, kFirstSettingsLine);
    ASSERT_FALSE(read.ok());
    // The whole message is compared, including the list of known names. That list is spelt out in
    // three cases here and once more in the points file test below, so a change to its names or
    // order has to be made in all four.
    EXPECT_EQ(read.error(), c.expected);
  }
}

TEST(PointsFileSettingsTest, AtTheDefaultsTheFileIsAsBeforeAndOpensAtTheDefaults) {
  const JobState job = oneCornerJob();
  EXPECT_EQ(pointsFileText(job), kFileToUnitLine);

  JobState opened;
  // Values other than the defaults, so the last check fails if applying a file without settings
  // lines leaves the old job's settings in place.
  opened.machining.cutDepth = 9;  // from an earlier job
  opened.machining.plungeFeed = 9;
  Result<PointsFileContent> read = readPointsFile(kFileToUnitLine);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value().machining, MachiningSettings{});
  applyPointsFile(read.value(), opened);
  EXPECT_EQ(opened.machining, MachiningSettings{});
}

// Goes the full way round: settings to file text, text to content, content to a new job, and that
// job to text again.
TEST(PointsFileSettingsTest, EverySettingRoundTripsAfterTheUnitLine) {
  struct Case {
    const char* name;
    MachiningSettings settings;
    const char* lines;
  };
  // Each set of values must also pass the reader's checks. That is why the air cut brings its own
  // clearance: its cut lies at Z0.5, so the default of 0.2 would be refused, and 0.75 is above it.
  const Case cases[] = {
      {"millimetres, all four",
       {6, 5, 2, 30},
       "cutDepth=6\r\nclearance=5\r\npassDepth=2\r\nplungeFeed=30\r\n"},
      {"cutting depth", {0.3F, 0.2F, 0, 0}, "cutDepth=0.3\r\n"},
      {"clearance height", {0.2F, 0.125F, 0, 0}, "clearance=0.125\r\n"},
      {"depth per pass", {0.2F, 0.2F, 0.05F, 0}, "passDepth=0.05\r\n"},
      {"plunge feed", {0.2F, 0.2F, 0, 7.5F}, "plungeFeed=7.5\r\n"},
      {"an air cut", {-0.5F, 0.75F, 0, 0}, "cutDepth=-0.5\r\nclearance=0.75\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = oneCornerJob();
    job.machining = c.settings;
    const std::string text = pointsFileText(job);
    EXPECT_EQ(text, kFileToUnitLine + c.lines);

    Result<PointsFileContent> read = readPointsFile(text);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().machining, c.settings);
    JobState opened;
    applyPointsFile(read.value(), opened);
    EXPECT_EQ(opened.machining, c.settings);
    // Comparing the text covers the corner and the tool fields as well as the settings, since the
    // opened job started out empty and has them from the file.
    EXPECT_EQ(pointsFileText(opened), text) << "saved again, the same bytes";
  }
}

TEST(PointsFileSettingsTest, ARefusedSettingLineRefusesTheFile) {
  struct Case {
    const char* name;
    std::string rest;  // after the unit line
    std::string expected;
  };
  const Case cases[] = {
      {"unknown name", "cutDepth=6\r\nchipAir=2\r\n",
       "line 10: unknown setting \"chipAir\" (known: cutDepth, clearance, passDepth, plungeFeed, "
       "corners, lead, toolNumber, spinUpSeconds, coolant, tabs, tabWidth, tabHeight, entryStyle, "
       "rampAngle, direction, finishAllowance, leadStyle, feedHeight, stepover)"},
      {"bad value", "\r\nclearance=high\r\n",
       "line 10: expected a number for the clearance height, found \"high\""},
      {"refused setting", "passDepth=-1\r\n", "line 9: the depth per pass -1 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PointsFileContent> read = readPointsFile(kFileToUnitLine + c.rest);
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.error(), c.expected);
  }
}

TEST(PointsFileSettingsTest, ALineThatIsNoSettingIsNotReadAndTheNoticeNamesIt) {
  // Lines are counted as in the rest of the file, and the settings lines start on
  // the line after the unit field's, the rest of which is not read.
  struct Case {
    const char* name;
    std::string bytes;
    MachiningSettings machining;
    std::vector<std::size_t> notRead;
    // Empty when no line was passed over.
    const char* notice;
  };
  const Case cases[] = {
      {"none", kFileToUnitLine + "cutDepth=6\r\n", {6, 0.2F, 0, 0}, {}, ""},
      {"one, after a setting",
       kFileToUnitLine + "cutDepth=6\r\ngarbage,,x\r\n",
       {6, 0.2F, 0, 0},
       {10},
       "Line 10 of the points file is not a setting and was not read"},
      {"Unix line ends",
       "0\n-1\n0.5\n0.25\n1200\n15\nFalse\nzzz\n",
       {},
       {8},
       "Line 8 of the points file is not a setting and was not read"},
      {"fields spread over lines",
       "0\r\n-1,0.5,0.25\r\n1200,15,False,x\r\nzzz",
       {},
       {4},
       "Line 4 of the points file is not a setting and was not read"},
      {"two",
       kFileToUnitLine + "a\r\n\r\nb\r\n",
       {},
       {9, 11},
       "Lines 9 and 11 of the points file are not settings and were not read"},
      {"four",
       kFileToUnitLine + "a\r\nb\r\nc\r\nd\r\n",
       {},
       {9, 10, 11, 12},
       "Lines 9, 10, 11 and 12 of the points file are not settings and were not read"},
      {"five",
       kFileToUnitLine + "a\r\nb\r\nc\r\nd\r\ne\r\n",
       {},
       {9, 10, 11, 12, 13},
       "Lines 9, 10, 11 and 2 more of the points file are not settings and were not read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<PointsFileContent> read = readPointsFile(c.bytes);
    ASSERT_TRUE(read.ok()) << read.error();
    EXPECT_EQ(read.value().machining, c.machining);
    EXPECT_EQ(read.value().linesNotRead, c.notRead);
    EXPECT_EQ(linesNotReadNotice(read.value()), c.notice);
  }
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

TEST(SettingsLinesTest, TheCornersAndTheLeadAreWrittenWhenSetAndReadBack) {
  MachiningSettings round;
  round.corners = CornerStyle::Round;
  round.lead = 0.25F;
  EXPECT_EQ(settingsLinesText(round), "corners=round\r\nlead=0.25\r\n");
  // Corners and lead come fifth and sixth in the braces, after the four numbers, and their lines
  // follow in the same order.
  MachiningSettings all{6, 5, 2, 30, CornerStyle::Round, 3};
  const std::string text = settingsLinesText(all);
  EXPECT_EQ(
      text,
      "cutDepth=6\r\nclearance=5\r\npassDepth=2\r\nplungeFeed=30\r\ncorners=round\r\nlead=3\r\n");
  Result<MachiningSettings> read = readSettingsLines(text, kFirstSettingsLine);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), all);
  // Sharp corners and a lead of 0 are the defaults, so writing them out reads the same as leaving
  // them away.
  Result<MachiningSettings> sharp =
      readSettingsLines("corners = sharp\r\nlead=0\r\n", kFirstSettingsLine);
  ASSERT_TRUE(sharp.ok()) << sharp.error();
  EXPECT_EQ(sharp.value(), MachiningSettings{});

  struct Refusal {
    const char* lines;
    const char* expected;
  };
  // The corner words are matched by case, so "Round" is refused. A second line for the same
  // setting is refused even when it repeats the same value.
  const Refusal refusals[] = {
      {"corners=Round\r\n", "line 9: expected sharp or round for the corners, found \"Round\""},
      {"corners=\r\n", "line 9: expected sharp or round for the corners, found an empty value"},
      {"lead=-1\r\n", "line 9: the lead -1 is negative"},
      {"cutDepth=6\r\nlead=0.00001\r\n",
       "line 10: the lead 1E-05 is too small for a controller to read: 0, or at least 0.0001"},
      {"corners=round\r\ncorners=round\r\n", "line 10: the corners is set twice (first on line 9)"},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.lines);
    Result<MachiningSettings> refused = readSettingsLines(r.lines, kFirstSettingsLine);
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error(), r.expected);
  }

  // A job with round corners and a lead saves them after the unit line and opens to them.
  JobState job = oneCornerJob();
  job.machining.corners = CornerStyle::Round;
  job.machining.lead = 0.5F;
  EXPECT_EQ(pointsFileText(job), kFileToUnitLine + "corners=round\r\nlead=0.5\r\n");
  Result<PointsFileContent> opened = readPointsFile(pointsFileText(job));
  ASSERT_TRUE(opened.ok()) << opened.error();
  EXPECT_EQ(opened.value().machining.corners, CornerStyle::Round);
  EXPECT_EQ(opened.value().machining.lead, 0.5F);
}

// A setting of the table, set alone, is one line of its own and reads back.
TEST(SettingsLinesTest, EverySettingOfTheTableIsOneLineWhenSetAloneAndReadsBack) {
  // Runs over the table itself, so a row added to it is tested without a change here.
  for (const SettingRow& row : settingRows()) {
    SCOPED_TRACE(std::string(row.name));
    // The changed value has to differ from the default as written, or there would be no line to
    // compare, and has to pass the reader's checks with all other settings at their defaults.
    const MachiningSettings settings = testing::withOnlyChanged(row);
    const std::string text = settingsLinesText(settings);
    // The expected value comes from settingText, so this checks the form of the line, name=value
    // and CRLF, and that no other setting is written. The digits themselves are checked against
    // literal text in the tests above.
    EXPECT_EQ(text, std::string(row.name) + "=" + settingText(row, settings) + "\r\n");
    Result<MachiningSettings> read = readSettingsLines(text, kFirstSettingsLine);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value(), settings);
  }
}

}  // namespace
}  // namespace vantrel
