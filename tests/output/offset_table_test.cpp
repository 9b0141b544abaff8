// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/offset_table.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "job/machining_settings.h"
#include "job/settings_table.h"
#include "output/cnc_program.h"
#include "output/compact5_file.h"
#include "support/output_checks.h"
#include "support/recording_printer.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::computedJob;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::kOpenCornerEntry;
using testing::kRectangleEntry;
using testing::rectangleJob;

// The expected table for the 2 x 1 rectangle cut on the left with a 0.5 tool, shared by the table
// test and the printout test. In each row the cutter columns are the corner plus the offset:
// 2.0000 with -.2500 gives 1.7500. The blanks count, because the lines are compared as whole
// strings.
const std::vector<std::string> kRectangleLeftTable = {
    "X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter",
    "   .0000,    .0000,    .2500,    .2500,    .2500,    .2500",
    "  2.0000,    .0000,   -.2500,    .2500,   1.7500,    .2500",
    "  2.0000,   1.0000,   -.2500,   -.2500,   1.7500,    .7500",
    "   .0000,   1.0000,    .2500,   -.2500,    .2500,    .7500",
    "   .0000,    .0000,    .2500,    .2500,    .2500,    .2500",
};

// The entry closes the rectangle by returning to its first corner, so four corners give five rows
// and the last repeats the first.
TEST(Makelist, RectangleGivesHeaderAndOneRowPerCornerIncludingTheClosingOne) {
  EXPECT_THAT(offsetTableLines(rectangleJob()), ElementsAreArray(kRectangleLeftTable));
}

// The gaps between the names are not uniform: two blanks after each of the first two, three after
// the others. That makes the header 61 characters, while a row of six eight-character fields
// joined by a comma and a blank has 58. A default job is enough here, since entry 0 is the header
// even without points.
TEST(Makelist, HeaderNamesSitOverTheirColumns) {
  const std::string header = offsetTableLines(JobState{})[0];
  EXPECT_EQ(header.size(), 61u);
  // The first entry spells out std::pair so that the element type of the list can be deduced; the
  // braced entries after it are then converted to that type.
  for (auto [name, at] : {std::pair{"X-Corner", 0},
                          {"Y-Corner", 10},
                          {"X-Offset", 20},
                          {"Y-Offset", 31},
                          {"X-Cutter", 42},
                          {"Y-Cutter", 53}}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(header.find(name), static_cast<std::size_t>(at));
  }
}

// An empty path still gives a table of one line, so code that takes the first entry as the header
// needs no case for a job without points.
TEST(Makelist, NoPointsGivesTheHeaderAlone) {
  EXPECT_THAT(offsetTableLines(computedJob("")), ElementsAre(kOffsetTableHeader));
}

// The same job is computed twice, first with five points and then with three. The table's length
// has to follow pointCount, giving one header and three rows, and not what the columns may still
// hold in slots 4 and 5.
TEST(Makelist, SlotsAbovePointCountFromAnEarlierJobAreNotListed) {
  JobState job = rectangleJob();
  testing::computeFrom(kOpenCornerEntry, job);
  ASSERT_EQ(job.pointCount, 3);
  EXPECT_EQ(offsetTableLines(job).size(), 4u);
}

// The columns are filled by hand from slot 1, the first one listed, with six different values so
// that two swapped columns would show. The values do not add up as corner plus offset, so the test
// also holds the table to printing what is stored without recomputing it. The nine characters of
// 1234.5000 are kept whole and move the rest of the row one place right.
TEST(Makelist, ColumnsComeInCornerOffsetCutterOrderAndAWideFieldPushesTheRowRight) {
  JobState job;
  job.pointCount = 1;
  job.points.cornerX.set(1, 1234.5);
  job.points.cornerY.set(1, 2);
  job.points.offsetX.set(1, 3);
  job.points.offsetY.set(1, 4);
  job.points.cutterX.set(1, 5);
  job.points.cutterY.set(1, 6);
  EXPECT_EQ(offsetTableLines(job)[1],
            "1234.5000,   2.0000,   3.0000,   4.0000,   5.0000,   6.0000");
}

// Pins the form of one number: four decimals, no zero before the point, and blanks in front up to
// eight characters. A longer number takes the room it needs and is not cut.
TEST(Makelist, FieldForms) {
  struct Case {
    const char* name;
    double value;
    const char* field;
  };
  // Two of these show the order of the steps. The sign survives rounding, so -0.00001 becomes
  // -.0000 and not .0000. The width is settled after rounding, so 999.99996 becomes 1000.0000 and
  // takes nine characters, although its whole part started with three digits.
  const Case cases[] = {
      {"zero has no digit before the point", 0.0, "   .0000"},
      {"tiny negative keeps its sign", -0.00001, "  -.0000"},
      {"below one has no leading zero", 0.25, "   .2500"},
      {"negative below one", -0.25, "  -.2500"},
      {"rounds half away from zero", 1.23455, "  1.2346"},
      {"exactly eight characters", -12.3456, "-12.3456"},
      {"rounds up to a wide field", 999.99996, "1000.0000"},
      {"negative hundred is nine characters", -100.0, "-100.0000"},
      {"never cut", 1234.5, "1234.5000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    job.pointCount = 1;
    // One value goes into all six columns, so the row must be the same field six times; a column
    // formatted in a way of its own would fail.
    for (PointColumn* column : {&job.points.cornerX, &job.points.cornerY, &job.points.offsetX,
                                &job.points.offsetY, &job.points.cutterX, &job.points.cutterY}) {
      column->set(1, c.value);
    }
    const std::string f = c.field;
    EXPECT_EQ(offsetTableLines(job)[1], f + ", " + f + ", " + f + ", " + f + ", " + f + ", " + f);
  }
}

// The printout is two empty lines, the table as passed in, then the settings. A number in a
// settings line has a blank after it, which the expected strings must keep; the side line has no
// number and ends without one.
TEST(PointPrintoutLines, RectangleWithStartUpSettings) {
  std::vector<std::string> expected = {"", ""};
  expected.insert(expected.end(), kRectangleLeftTable.begin(), kRectangleLeftTable.end());
  expected.insert(expected.end(),
                  {"Diameter of Tool= 0.5 ", "Speed= 1200 ", "Feed= 15 ", "Offset Left"});
  const JobState job = rectangleJob();
  EXPECT_THAT(pointPrintoutLines(job, offsetTableLines(job)), ElementsAreArray(expected));
}

// Having no rows does not shorten the rest: the empty lines, the header and the four settings
// lines are all still printed.
TEST(PointPrintoutLines, NoPointsGivesTheHeaderBetweenTheEmptyLinesAndTheSettings) {
  const JobState job = computedJob("");
  EXPECT_THAT(pointPrintoutLines(job, offsetTableLines(job)),
              ElementsAre("", "", kOffsetTableHeader, "Diameter of Tool= 0.5 ", "Speed= 1200 ",
                          "Feed= 15 ", "Offset Left"));
}

// Covers how a setting's number is written: the place before it holds either a blank or the minus
// sign, so 0.5 follows the equals sign as " 0.5 " and -1 as "-1 ".
TEST(PointPrintoutLines, SettingsLines) {
  struct Case {
    const char* name;
    // These stay float because the digits printed are those of the float. Widened to double, 0.1F
    // is about 0.100000001, and the printout must still say 0.1.
    float diameter, speed, feed;
    std::int16_t side;
    std::vector<std::string> lines;
  };
  // The last case gives a side of 0, which is not the left constant, and expects the right-hand
  // text: the choice tests for left and takes everything else as right.
  const Case cases[] = {
      {"small diameter in its shortest form",
       0.0625F,
       1200,
       15,
       kOffsetLeft,
       {"Diameter of Tool= 0.0625 ", "Speed= 1200 ", "Feed= 15 ", "Offset Left"}},
      {"float digits, not the widened binary value",
       0.1F,
       1500.5F,
       12.34F,
       kOffsetRight,
       {"Diameter of Tool= 0.1 ", "Speed= 1500.5 ", "Feed= 12.34 ", "Offset Right"}},
      {"negative values have no blank in front",
       -1,
       -2.5F,
       0,
       kOffsetLeft,
       {"Diameter of Tool=-1 ", "Speed=-2.5 ", "Feed= 0 ", "Offset Left"}},
      {"any side other than left is right",
       0.5F,
       1200,
       15,
       0,
       {"Diameter of Tool= 0.5 ", "Speed= 1200 ", "Feed= 15 ", "Offset Right"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    job.toolDiameter = c.diameter;
    job.spindleSpeed = c.speed;
    job.feedRate = c.feed;
    job.offsetSide = c.side;
    const std::vector<std::string> lines = pointPrintoutLines(job, offsetTableLines(job));
    // The job has no points, so the seven lines are two empty ones, the header and four settings.
    // The count is asserted because the next statement skips three lines by iterator, which would
    // be undefined on a shorter list.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_THAT(std::vector<std::string>(lines.begin() + 3, lines.end()),
                ElementsAreArray(c.lines));
  }
}

// The four Z settings appear as a block or not at all, between the feed and the side. One value
// off its default brings in the other three, even those that still have theirs.
TEST(PointPrintoutLines, ZSettingsAreListedTogetherAfterTheFeedWhenOneIsNotAtItsDefault) {
  struct Case {
    const char* name;
    MachiningSettings settings;
    std::vector<std::string> zLines;
  };
  // The second case works because 0.20000001F and 0.2F round to the same float, so an exact
  // comparison finds no change. In the third only the depth per pass differs from its default, and
  // all four lines are expected.
  const Case cases[] = {
      {"at the defaults none", {}, {}},
      {"a value written as its default counts as the default", {0.20000001F, 0.2F, 0, 0}, {}},
      {"one setting changed lists all four",
       {0.2F, 0.2F, 0.05F, 0},
       {"Cut Depth= 0.2 ", "Clearance= 0.2 ", "Depth per Pass= 0.05 ", "Plunge Feed= 0 "}},
      {"millimetres, an air cut",
       {-0.5F, 5, 2, 30},
       {"Cut Depth=-0.5 ", "Clearance= 5 ", "Depth per Pass= 2 ", "Plunge Feed= 30 "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = computedJob(kRectangleEntry);
    // The settings are replaced after the points were computed; the printout has to take them from
    // the job as it stands when the lines are made.
    job.machining = c.settings;
    std::vector<std::string> expected = {"Diameter of Tool= 0.5 ", "Speed= 1200 ", "Feed= 15 "};
    expected.insert(expected.end(), c.zLines.begin(), c.zLines.end());
    expected.emplace_back("Offset Left");
    const std::vector<std::string> table = offsetTableLines(job);
    const std::vector<std::string> lines = pointPrintoutLines(job, table);
    // Checked before the slice below, which starts behind the two empty lines and the table and
    // relies on that many lines being there.
    ASSERT_EQ(lines.size(), 2 + table.size() + expected.size());
    EXPECT_THAT(std::vector<std::string>(
                    lines.begin() + 2 + static_cast<std::ptrdiff_t>(table.size()), lines.end()),
                ElementsAreArray(expected));
  }
}

// The recorder keeps the calls in sequence, so comparing the whole list checks their order as well
// as their content.
TEST(PrintPointPrintout, SetsSizeThenFontThenPrintsEveryLineThenEndsTheDocument) {
  const JobState job = rectangleJob();
  const std::vector<std::string> table = offsetTableLines(job);
  RecordingPrinter printer;

  const Status status = printPointPrintout(job, table, printer);

  EXPECT_TRUE(status.ok());
  // Size and font come before the first line so that they apply to all of the text. The columns
  // are lined up with blanks, which works only in a fixed-pitch font such as Courier New.
  std::vector<PrinterCall> expected = {PrinterCall::size(14), PrinterCall::font("Courier New")};
  for (const std::string& line : pointPrintoutLines(job, table)) {
    expected.push_back(PrinterCall::line(line));
  }
  expected.push_back(PrinterCall::end());
  EXPECT_THAT(printer.calls(), ElementsAreArray(expected));
  // Twelve is two empty lines, six table lines and four settings lines. The fixed number also
  // catches lines lost from pointPrintoutLines itself, which the expected list above would lose
  // too.
  EXPECT_EQ(printer.printedLines().size(), 12u);
}

// The printer's own message must reach the caller unchanged, and nothing more may be sent to the
// printer after the failed end of the document.
TEST(PrintPointPrintout, FailureToEndTheDocumentIsReturned) {
  const JobState job = rectangleJob();
  RecordingPrinter printer;
  printer.failEndDocument("no printer is installed");

  const Status status = printPointPrintout(job, offsetTableLines(job), printer);

  EXPECT_FALSE(status.ok());
  EXPECT_EQ(status.error(), "no printer is installed");
  EXPECT_EQ(printer.calls().back(), PrinterCall::end());
}

// A setting of the table off its default is listed; one of the Z settings brings
// the others along, and nothing else is listed.
TEST(PointPrintoutLines, EverySettingOfTheTableIsListedWhenNotAtItsDefault) {
  // Each row of the settings table takes its turn as the one changed, so a setting added to the
  // table is covered here without a new case.
  for (const SettingRow& changed : settingRows()) {
    SCOPED_TRACE(std::string(changed.name));
    JobState job = testing::rectangleJob();
    job.machining = testing::withOnlyChanged(changed);
    const std::vector<std::string> lines = pointPrintoutLines(job, offsetTableLines(job));
    for (const SettingRow& row : settingRows()) {
      // Rows are told apart by address. This needs both calls of settingRows() to refer to the
      // same storage; with a fresh copy from each call, the changed row would not be recognised.
      const bool listed = &row == &changed || (row.group == SettingGroup::ZSettings &&
                                               changed.group == SettingGroup::ZSettings);
      // The equals sign is part of the search text so that a caption which is only the beginning
      // of a longer one does not match that line.
      const std::string caption = std::string(row.caption) + "=";
      const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.starts_with(caption);
      });
      EXPECT_EQ(found, listed) << caption;
    }
  }
}

// A hole in a square plate, cut with a lead: the hole first, then the outline,
// each under its heading, each move a row of what it is and where the tool
// centre goes, an arc with its centre and turn.
TEST(Makelist, APartListsEachContourInCuttingOrderUnderItsHeading) {
  // The outline is drawn first and the hole second, while the expected table has the hole as
  // contour 1: the numbers follow the cutting order, not the drawing order.
  JobState job =
      testing::contourJob({testing::filletedPlate(0, 0, 40, 40, 0), testing::circle(20, 20, 8)});
  job.machining.lead = 2;
  // The tool radius is 3, so the hole of radius 8 is cut on a circle of radius 5 starting at 25,
  // 20, and the lead of 2 begins inside it at 23, 20. The outline's path lies 3 outside the plate
  // and its lead begins 2 further out, at -5. Headings count the segments of the contour, not the
  // moves: the outline's four sides give eight moves, as the tool rolls round each corner in an
  // arc.
  const std::vector<std::string> expected = {
      "    Move  X-Cutter  Y-Cutter  X-Centre  Y-Centre      Turn",
      "Contour 1: closed, inside, 2 segments",
      " Lead-in,  23.0000,  20.0000",
      "   Start,  25.0000,  20.0000",
      "     Arc,  15.0000,  20.0000,  20.0000,  20.0000,      CCW",
      "     Arc,  25.0000,  20.0000,  20.0000,  20.0000,      CCW",
      "Lead-out,  23.0000,  20.0000",
      "Contour 2: closed, outside, 4 segments",
      " Lead-in,    .0000,  -5.0000",
      "   Start,    .0000,  -3.0000",
      "    Line,  40.0000,  -3.0000",
      "     Arc,  43.0000,    .0000,  40.0000,    .0000,      CCW",
      "    Line,  43.0000,  40.0000",
      "     Arc,  40.0000,  43.0000,  40.0000,  40.0000,      CCW",
      "    Line,    .0000,  43.0000",
      "     Arc,  -3.0000,  40.0000,    .0000,  40.0000,      CCW",
      "    Line,  -3.0000,    .0000",
      "     Arc,    .0000,  -3.0000,    .0000,    .0000,      CCW",
      "Lead-out,    .0000,  -5.0000",
  };
  EXPECT_THAT(offsetTableLines(job), ElementsAreArray(expected));
  EXPECT_EQ(std::string(kContourTableHeader), expected[0]);
  // The hand-written table has to pass the check unaltered first; otherwise the faults below could
  // be reported for some other reason than the change made.
  EXPECT_EQ(testing::tableFault(job, expected), "");
  // The check that the fuzz targets and the window tests share sees each of
  // these faults.
  struct Fault {
    const char* name;
    // Index into the expected table with the header as entry 0, so 1 is the first heading, 4 the
    // hole's first arc and 6 its lead-out. Adding or removing expected lines means adjusting these
    // numbers.
    std::size_t entry;
    std::string line;  // empty: the entry left out
  };
  const Fault faults[] = {
      {"a tool centre a digit off", 4,
       "     Arc,  15.0001,  20.0000,  20.0000,  20.0000,      CCW"},
      {"an arc turning the other way", 4,
       "     Arc,  15.0000,  20.0000,  20.0000,  20.0000,       CW"},
      {"another cut in the heading", 1, "Contour 1: closed, outside, 2 segments"},
      {"the lead-out left out", 6, ""},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.name);
    // Each case starts from a new copy, so it holds one fault only and the check cannot pass by
    // noticing an earlier one.
    std::vector<std::string> faulty = expected;
    if (f.line.empty()) {
      faulty.erase(faulty.begin() + static_cast<std::ptrdiff_t>(f.entry));
    } else {
      faulty[f.entry] = f.line;
    }
    EXPECT_NE(testing::tableFault(job, faulty), "");
  }

  // The plate with four holes and a slot: the holes and the slot (four segments)
  // before the filleted outline, each contour's cuts under its own heading.
  std::vector<std::string> headings;
  for (const std::string& line :
       offsetTableLines(testing::contourJob(testing::plateWithHolesAndSlot()))) {
    if (line.starts_with("Contour ")) headings.push_back(line);
  }
  EXPECT_THAT(
      headings,
      ElementsAre("Contour 1: closed, inside, 2 segments", "Contour 2: closed, inside, 4 segments",
                  "Contour 3: closed, inside, 2 segments", "Contour 4: closed, inside, 2 segments",
                  "Contour 5: closed, inside, 2 segments",
                  "Contour 6: closed, outside, 8 segments"));
}

/// The lines of contour `number`'s block: its heading and what follows it up to
/// the next contour's heading.
std::vector<std::string> contourBlock(const std::vector<std::string>& table, int number) {
  // A heading is known by its closed or open word, not by its first word alone. Notes such as
  // "Contour 1: the tool fits nowhere along it" and "Contour 1 crosses contour 2" also start with
  // "Contour " and must not begin a block.
  auto isHeading = [](const std::string& line) {
    return line.starts_with("Contour ") && (line.find(": closed, ") != std::string::npos ||
                                            line.find(": open, ") != std::string::npos);
  };
  // The colon after the number keeps a search for contour 1 from also taking contour 10.
  const std::string opening = "Contour " + std::to_string(number) + ": ";
  std::vector<std::string> block;
  bool in = false;
  for (const std::string& line : table) {
    // Only a heading switches the copying on or off. The note "Contour 1 crosses contour 2" below
    // the heading of contour 2 therefore stays in block 2. A number that has no heading gives an
    // empty block.
    if (isHeading(line)) in = line.starts_with(opening);
    if (in) block.push_back(line);
  }
  return block;
}

// A contour that is not cut keeps its heading, marked as not cut, and loses its move rows; where
// there is a reason beyond being turned off, it follows as a line of its own.
TEST(Makelist, AContourNotCutIsListedWithWhy) {
  const Contour plate = testing::filletedPlate(0, 0, 40, 40, 0);
  struct Case {
    const char* name;
    std::vector<Contour> contours;
    // One entry for each contour in drawing order, where nullopt leaves the choice of cut to the
    // program. An empty list leaves it so for all of them.
    std::vector<std::optional<ContourCut>> cuts;
    // The number in the table, which is not the place in `contours`: the small hole is drawn
    // second but listed as contour 1, while the hole turned off comes after the plate as contour
    // 2.
    int number;
    std::vector<std::string> block;
  };
  // The hole of radius 2 is narrower than the tool of radius 3, and the length reported is its
  // full circumference, 2 x pi x 2 = 12.5664. The open line meets the plate's edge at x = 0 and x
  // = 40, but the note names one crossing, and both contours carry the same sentence.
  const Case cases[] = {
      {"turned off: its heading alone, after the contours cut",
       {plate, testing::circle(20, 20, 8)},
       {std::nullopt, ContourCut::Off},
       2,
       {"Contour 2: closed, off, 2 segments: not cut"}},
      {"a hole smaller than the tool: the tool fits nowhere along it",
       {plate, testing::circle(20, 20, 2)},
       {},
       1,
       {"Contour 1: closed, inside, 2 segments: not cut",
        "Contour 1: the tool fits nowhere along it; 12.5664 mm of the contour are not cut"}},
      {"an open line crossing the plate: the outline names the crossing",
       {plate, testing::ContourDrawing(-10, 20).lineTo(50, 20).contour()},
       {},
       1,
       {"Contour 1: closed, outside, 4 segments: not cut",
        "Contour 1 crosses contour 2 at 40, 20"}},
      {"an open line crossing the plate: the line names it too",
       {plate, testing::ContourDrawing(-10, 20).lineTo(50, 20).contour()},
       {},
       2,
       {"Contour 2: open, on, 1 segment: not cut", "Contour 1 crosses contour 2 at 40, 20"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job = testing::contourJob(c.contours);
    job.contourCuts = c.cuts;
    const std::vector<std::string> table = offsetTableLines(job);
    // Only the block in question is compared, but a failure prints the whole table, since a wrong
    // number or a missing heading is seen only there.
    EXPECT_THAT(contourBlock(table, c.number), ElementsAreArray(c.block))
        << ::testing::PrintToString(table);
    EXPECT_EQ(testing::tableFault(job, table), "");
  }
}

TEST(Makelist, EachCutsTabsFollowItsRowsWhereTheToolCentreIsAtTheirMiddles) {
  // The 40 mm square cut outside and a hole of radius 8 inside, 6 mm tool, two
  // tabs 2 + 6 long each. On the hole's circle of radius 5 they stay at their
  // even places, a quarter turn either side of its start; on the outline they
  // would stand on corners, and move a tool radius along the next side.
  JobState job =
      testing::contourJob({testing::filletedPlate(0, 0, 40, 40, 0), testing::circle(20, 20, 8)});
  job.machining.tabs = 2;
  job.machining.tabWidth = 2;
  // Rows for tabs give the middle of each. On the outline the even places fall at 43, 0 and -3,
  // 40, the ends of two corner arcs. Moved on, a tab starts a tool radius of 3 into the side and
  // its middle is half its length of 8 further: 3 + 4 = 7, so 43, 7 and, going down the other
  // side, 40 - 7 = 33.
  const std::vector<std::string> expected = {
      "    Move  X-Cutter  Y-Cutter  X-Centre  Y-Centre      Turn",
      "Contour 1: closed, inside, 2 segments",
      "   Start,  25.0000,  20.0000",
      "     Arc,  15.0000,  20.0000,  20.0000,  20.0000,      CCW",
      "     Arc,  25.0000,  20.0000,  20.0000,  20.0000,      CCW",
      "     Tab,  20.0000,  25.0000",
      "     Tab,  20.0000,  15.0000",
      "Contour 2: closed, outside, 4 segments",
      "   Start,    .0000,  -3.0000",
      "    Line,  40.0000,  -3.0000",
      "     Arc,  43.0000,    .0000,  40.0000,    .0000,      CCW",
      "    Line,  43.0000,  40.0000",
      "     Arc,  40.0000,  43.0000,  40.0000,  40.0000,      CCW",
      "    Line,    .0000,  43.0000",
      "     Arc,  -3.0000,  40.0000,    .0000,  40.0000,      CCW",
      "    Line,  -3.0000,    .0000",
      "     Arc,    .0000,  -3.0000,    .0000,    .0000,      CCW",
      "     Tab,  43.0000,   7.0000",
      "     Tab,  -3.0000,  33.0000",
  };
  const std::vector<std::string> table = offsetTableLines(job);
  EXPECT_THAT(table, ElementsAreArray(expected));
  EXPECT_EQ(testing::tableFault(job, table), "");
  // The table without its tab rows serves twice: the check must reject it while the job has tabs,
  // and it must be the exact table once tabs are 0. So tabs add rows and leave the moves as they
  // were.
  std::vector<std::string> noTabRows = expected;
  std::erase_if(noTabRows, [](const std::string& row) { return row.starts_with("     Tab"); });
  EXPECT_NE(testing::tableFault(job, noTabRows), "");
  job.machining.tabs = 0;
  EXPECT_THAT(offsetTableLines(job), ElementsAreArray(noTabRows));

  // A typed path's tabs follow the rows of its corners: the 2 x 1 in rectangle
  // cut outside, tabs 0.5 + 0.5 long along its sharp tool path of 2.5 x 1.5,
  // each moved from the middle of a long side to a tool radius off its end.
  JobState typed = rectangleJob(kOffsetRight);
  typed.machining.tabs = 2;
  const std::vector<std::string> typedTable = offsetTableLines(typed);
  // One header, five corner rows and two tabs. The size is asserted before the slice from entry 6,
  // where the tabs begin. The first middle is at 2.25 - 0.25 - 0.5 = 1.5 on the bottom side, the
  // second at -0.25 + 0.25 + 0.5 = 0.5 on the top side, which runs the other way.
  ASSERT_EQ(typedTable.size(), 8U);
  EXPECT_THAT(std::vector<std::string>(typedTable.begin() + 6, typedTable.end()),
              ElementsAre("     Tab,   1.5000,   -.2500", "     Tab,    .5000,   1.2500"));
  EXPECT_EQ(testing::tableFault(typed, typedTable), "");
  // Dropping just the last tab must be noticed too, so a check that is content with finding some
  // tab row would fail here.
  EXPECT_NE(testing::tableFault(typed,
                                std::vector<std::string>(typedTable.begin(), typedTable.end() - 1)),
            "");
}

TEST(Makelist, AFinishingPassIsListedUnderItsOwnHeadingAfterItsCut) {
  // A disc of radius 10 cut outside with a 6 mm tool and an allowance of 0.5:
  // the passes run round a circle of radius 13.5, the finishing pass round one
  // of 13.
  JobState job = testing::contourJob({testing::circle(50, 50, 10)});
  job.machining.finishAllowance = 0.5F;
  const std::vector<std::string> table = offsetTableLines(job);
  EXPECT_EQ(testing::tableFault(job, table), "");
  // Searching for the heading rather than using a fixed index leaves the number of rows in the cut
  // before it open. The iterator must be tested against end() before it is read, and again one
  // step on.
  const auto heading = std::find(table.begin(), table.end(), "Finishing pass:");
  ASSERT_NE(heading, table.end());
  EXPECT_EQ(std::count(table.begin(), table.end(), "Finishing pass:"), 1);
  EXPECT_EQ(table[1], "Contour 1: closed, outside, 2 segments");
  // The start shows the radius directly: 50 + 10 + 3 + 0.5 = 63.5 for the cut, and 63 once the
  // allowance is gone.
  EXPECT_EQ(table[2], "   Start,  63.5000,  50.0000");
  ASSERT_NE(heading + 1, table.end());
  EXPECT_EQ(*(heading + 1), "   Start,  63.0000,  50.0000");
  // The program's comment block counts it.
  const std::string program = cncProgram(job, ControllerProfile::Grbl, "hole");
  EXPECT_NE(program.find("(Depth: 0.2 mm in 1 pass and a finishing pass, clearance 0.2 mm)"),
            std::string::npos)
      << program;
}

TEST(Makelist, ATypedPathWithAFinishingAllowanceListsThePointTablesToolCentres) {
  // The passes follow tool centres the allowance further out; the table and the
  // Compact5 file, one run of moves each, give the finishing pass: the tool
  // centres of the point table, as without the allowance.
  for (const CornerStyle corners : {CornerStyle::Sharp, CornerStyle::Round}) {
    SCOPED_TRACE(static_cast<int>(corners));
    // The two jobs differ in nothing but the allowance, so any difference in the outputs compared
    // below would come from it.
    JobState plain = testing::rectangleJob(kOffsetRight);
    plain.machining.corners = corners;
    JobState finished = plain;
    finished.machining.finishAllowance = 0.05F;
    EXPECT_EQ(offsetTableLines(finished), offsetTableLines(plain));
    EXPECT_EQ(testing::tableFault(finished, offsetTableLines(finished)), "");
    // Both files are unwrapped without a check first, so this comparison needs compact5File to
    // succeed for either corner style.
    EXPECT_EQ(compact5File(finished).value(), compact5File(plain).value());
  }
}

TEST(PointPrintoutLines, APartPrintsItsTableAndSettingsWithoutASide) {
  // Each contour's heading names its cut, so the job's side would say nothing.
  const JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  const std::vector<std::string> table = offsetTableLines(job);
  // Makes sure that the job took the contour form of the table; with the point table's header the
  // missing side line would not be what is expected.
  ASSERT_EQ(table.front(), kContourTableHeader);
  std::vector<std::string> expected = {"", ""};
  expected.insert(expected.end(), table.begin(), table.end());
  expected.insert(expected.end(), {"Diameter of Tool= 6 ", "Speed= 1200 ", "Feed= 15 "});
  EXPECT_THAT(pointPrintoutLines(job, table), ElementsAreArray(expected));
  EXPECT_EQ(testing::tableFault(job, table), "");
  // The hand-built lines go through the shared printout check as well, so that check and this test
  // must agree that a part has no side line.
  EXPECT_EQ(testing::printoutFault(job, table, expected), "");
}

}  // namespace
}  // namespace vantrel
