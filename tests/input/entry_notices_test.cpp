// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/entry_notices.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "input/point_parser.h"

namespace vantrel {
namespace {

using Corners = std::vector<std::pair<double, double>>;
using Notices = std::vector<std::string>;

// Feeds literal entry texts to parseEntryText and compares both the notices in its report and the
// points it leaves in the job. Checking the two together shows that a warning appears and that the
// reading itself stays as it was. Further tests cover text past the 200-point limit, inputs of ten
// megabytes and the one-line summary made from a list of notices. The tables are walked with a new
// JobState for each row, so points from an earlier row cannot satisfy a later check.
struct NoticeCase {
  const char* name;
  std::string text;
  Corners corners;  ///< what is read, notices or not
  // Compared as a whole vector, so wording, number and order all count; an empty list means the
  // text must raise no notice.
  Notices notices;
};

// Reserves the full size first, so that building two million lines does not reallocate along the
// way. With `times` at 0 the result is empty.
std::string repeated(std::string_view piece, std::size_t times) {
  std::string text;
  text.reserve(piece.size() * times);
  for (std::size_t k = 0; k < times; ++k) text += piece;
  return text;
}

TEST(EntryNotices, NameEveryLineReadInAWayTheTypistMayNotMean) {
  const std::string longLine = "x" + std::string(50, '7') + ",1";
  const NoticeCase cases[] = {
      {"plain pairs, blanks around the numbers, a sign apart from its digits",
       "0,0\r\n 1 , 2 \r\n- 5,+4\r\n2D3,1e2\r\n5.,.5\r\n1e300,-1e300\r\n",
       {{0, 0}, {1, 2}, {-5, 4}, {2000, 100}, {5, 0.5}, {1e300, -1e300}},
       {}},
      {"tab-separated columns",
       "0\t0\r\n2\t0\r\n2\t1",
       {{0, 0}, {0, 20}, {0, 21}},
       {"Line 1 has no comma: read as 0, 0", "Line 1: the tab in \"0\\x090\" is skipped: read as 0",
        "Line 2 has no comma: read as 0, 20",
        "Line 2: the tab in \"2\\x090\" is skipped: read as 20",
        "Line 3 has no comma: read as 0, 21",
        "Line 3: the tab in \"2\\x091\" is skipped: read as 21"}},
      {"a line without a comma",
       "0,0\r\n10,0\r\n200",
       {{0, 0}, {10, 0}, {0, 200}},
       {"Line 3 has no comma: read as 0, 200"}},
      {"blanks and tabs inside a number",
       "1 5,3\r\n1 0 0,2\t\t3\r\n1\t0 0,1e 5\r\n",
       {{15, 3}, {100, 23}, {100, 1e5}},
       {"Line 1: the blank in \"1 5\" is skipped: read as 15",
        "Line 2: the blanks in \"1 0 0\" are skipped: read as 100",
        "Line 2: the tabs in \"2\\x09\\x093\" are skipped: read as 23",
        "Line 3: the blanks and tabs in \"1\\x090 0\" are skipped: read as 100",
        "Line 3: the blank in \"1e 5\" is skipped: read as 100000"}},
      {"parts that are not wholly a number",
       "0,0\r\n1,1\r\n2,2\r\n20;10\r\n3,4,5\r\n3,\r\n,5\r\n  \r\nab,2.5e1x\r\n1.2.3,-",
       {{0, 0}, {1, 1}, {2, 2}, {0, 20}, {3, 4}, {3, 0}, {0, 5}, {0, 0}, {0, 25}, {1.2, 0}},
       {"Line 4: \"20;10\" is read as 0, 20", "Line 5: \"3,4,5\" is read as 3, 4",
        "Line 6: \"3,\" is read as 3, 0", "Line 7: \",5\" is read as 0, 5",
        "Line 8: \"  \" is read as 0, 0", "Line 9: \"ab,2.5e1x\" is read as 0, 25",
        "Line 10: \"1.2.3,-\" is read as 1.2, 0"}},
      {"numbers beyond the kept range",
       "0,0\r\n1,1\r\n2,2\r\n3,3\r\n1e301,-1e400",
       {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {1e300, -1e300}},
       {"Line 5: the X value is beyond 1E+300 and is read as 1E+300",
        "Line 5: the Y value is beyond -1E+300 and is read as -1E+300"}},
      {"several notices on one line, the line's first",
       "1 5;x,9 9 9e999",
       {{15, 1e300}},
       {"Line 1: \"1 5;x,9 9 9e999\" is read as 15, 1E+300",
        "Line 1: the blank in \"1 5\" is skipped: read as 15",
        "Line 1: the blanks in \"9 9 9e999\" are skipped: read as 1E+300",
        "Line 1: the Y value is beyond 1E+300 and is read as 1E+300"}},
      {"text after the blank line that ends the list",
       "0,0\r\n2,0\r\n\r\n2,1\r\n\r\n0,1\r\n",
       {{0, 0}, {2, 0}},
       {"The blank line 3 ends the list: 2 more lines are not read"}},
      {"one more line after a line of one blank",
       "0,0\r\n \r\n2,1",
       {{0, 0}},
       {"The blank line 2 ends the list: 1 more line is not read"}},
      {"blank lines at the end are not counted", "0,0\r\n\r\n\r\n \t \r\n\r\n", {{0, 0}}, {}},
      {"a line of one character ends the list",
       "1,2\r\n5\r\n3,4\r\n",
       {{1, 2}},
       {"Line 2 (\"5\") is too short for a point and ends the list: 1 more line is not read"}},
      {"a last line of one character",
       "1,2\r\n5",
       {{1, 2}},
       {"Line 2 (\"5\") is too short for a point and is not read"}},
      {"lines ended by a line feed alone lose their last character",
       "12,34\n56,78\n9,10",
       {{12, 3}, {56, 7}, {9, 10}},
       {"Line 1 has no carriage return: its last character \"4\" is dropped: read as 12, 3",
        "Line 2 has no carriage return: its last character \"8\" is dropped: read as 56, 7"}},
      {"a blank before a lone line feed loses nothing", "1,2 \n3,4", {{1, 2}, {3, 4}}, {}},
      {"a line that a lost character makes too short",
       "12\n3,4",
       {},
       {"Line 1 has no carriage return: its last character \"2\" is dropped",
        "Line 1 (\"12\") is too short for a point and ends the list: 1 more line is not read"}},
      {"a quoted line is cut after 40 characters",
       longLine,
       {{0, 1}},
       {"Line 1: \"x" + std::string(39, '7') + "...\" is read as 0, 1"}},
      {"control characters and broken UTF-8 are shown as escapes",
       "1\x1b[2,3\r\n\xff\t\xc3\xa9,1",
       {{1, 3}, {0, 1}},
       {"Line 1: \"1\\x1B[2,3\" is read as 1, 3",
        "Line 2: \"\\xFF\\x09\xc3\xa9,1\" is read as 0, 1"}},
  };
  for (const NoticeCase& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    const ParseReport report = parseEntryText(c.text, job);
    EXPECT_EQ(report.notices, c.notices);
    // The notices change nothing that is read.
    ASSERT_EQ(report.pointCount, static_cast<std::int16_t>(c.corners.size()));
    for (std::size_t k = 0; k < c.corners.size(); ++k) {
      const int slot = static_cast<int>(k) + 1;
      SCOPED_TRACE(slot);
      EXPECT_EQ(job.points.cornerX[slot], c.corners[k].first);
      EXPECT_EQ(job.points.cornerY[slot], c.corners[k].second);
    }
  }
}

TEST(EntryNotices, OnlyTheLinesReadAsPointsAreLookedAt) {
  struct Case {
    const char* name;
    std::string text;
    // Lines after the 200th point and before the line that ends the list. Lines behind that ending
    // line are counted in its notice instead.
    std::size_t linesLeftOut;
    Notices notices;
  };
  const std::string full = repeated("1,1\r\n", 200);
  const Case cases[] = {
      {"odd lines beyond the 200 points", full + "x;y\r\n1 5\r\n", 2, {}},
      {"a blank line after the left-out lines",
       full + "3,3\r\n\r\n4,4\r\n5,5",
       1,
       {"The blank line 202 ends the list: 2 more lines are not read"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    JobState job;
    const ParseReport report = parseEntryText(c.text, job);
    EXPECT_EQ(report.linesLeftOut, c.linesLeftOut);
    EXPECT_EQ(report.notices, c.notices);
  }
}

TEST(EntryNotices, LongTextsGiveExactCountsAndShortNotices) {
  constexpr std::size_t kTenMegabytes = 10'000'000;
  // 200 lines of line feeds alone: each loses its last digit.
  JobState job;
  ParseReport report = parseEntryText(repeated("1,23\n", 200), job);
  ASSERT_EQ(report.notices.size(), 200U);
  EXPECT_EQ(report.notices[199],
            "Line 200 has no carriage return: its last character \"3\" is dropped: read as 1, 2");

  // Ten megabytes after the blank line that ends the list are counted line by line.
  const std::size_t lines = kTenMegabytes / 5;
  report = parseEntryText("1,2\r\n\r\n" + repeated("3,4\r\n", lines), job);
  EXPECT_EQ(report.notices, Notices{"The blank line 2 ends the list: " + std::to_string(lines) +
                                    " more lines are not read"});

  // A number of ten megabytes of blanks is quoted in a short notice.
  report = parseEntryText("1" + std::string(kTenMegabytes, ' ') + "2,3", job);
  // The blanks between 1 and 2 are skipped however many there are, which joins the digits to 12.
  EXPECT_EQ(job.points.cornerX[1], 12);
  EXPECT_EQ(report.notices, Notices{"Line 1: the blanks in \"1" + std::string(39, ' ') +
                                    "...\" are skipped: read as 12"});
}

// The summary is empty without notices, uses the singular for one, and for several gives the total
// but quotes just the first.
TEST(EntryNotices, SummaryGivesTheCountAndTheFirst) {
  EXPECT_EQ(entryNoticeSummary({}), "");
  EXPECT_EQ(entryNoticeSummary({"Line 3 has no comma: read as 0, 200"}),
            "1 notice about the entry text: Line 3 has no comma: read as 0, 200");
  EXPECT_EQ(entryNoticeSummary({"Line 3 has no comma: read as 0, 200", "Line 4: \"x\" is read"}),
            "2 notices about the entry text: Line 3 has no comma: read as 0, 200");
}

}  // namespace
}  // namespace vantrel
