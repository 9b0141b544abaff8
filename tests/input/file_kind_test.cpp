// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/file_kind.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "input/points_file.h"
#include "job/job_state.h"

namespace vantrel {
namespace {

// The tests hold misreadFileKind to the kind it names for a file's bytes, judged by the first line
// alone: a program, a Compact5 file or nothing. The input is partly golden output files read from
// disk, partly points files built through pointsFileText and partly short texts written in the
// table. Points files have to come back as nothing, because they are what the caller wanted to
// open. Each table case runs twice, with CR LF line ends and with the CRs taken out.
constexpr std::optional<std::string_view> kProgram = "a CNC program";
constexpr std::optional<std::string_view> kCompact5 = "a Compact5 file";
constexpr std::optional<std::string_view> kNothing = std::nullopt;

// Erasing one character at the match drops the CR and keeps the LF. A CR with no LF after it
// stays, so "a\r\nb\r" becomes "a\nb\r".
std::string withLineFeeds(std::string text) {
  for (std::size_t at; (at = text.find("\r\n")) != std::string::npos;) text.erase(at, 1);
  return text;
}

/// A golden output file of the output tests, which hold it to what Vantrel writes.
std::string writtenFile(const std::string& name) {
  // Binary mode keeps the CR LF pairs as they are stored; text mode on Windows would turn them
  // into LF.
  std::ifstream in(std::filesystem::path(VANTREL_TESTDATA_DIR) / name, std::ios::binary);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
  // function that returns a string.
  EXPECT_TRUE(in) << "cannot open " << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

/// A points file as Vantrel saves it, with `count` points along the X axis.
std::string savedPointsFile(int count, std::int16_t metric) {
  JobState job;
  applyStartUpDefaults(job);
  job.metric = metric;
  for (int slot = 1; slot <= count; ++slot) {
    // Slots count from 1, so slot 2 gets the corner (3, -0.25).
    job.points.cornerX.set(slot, slot * 1.5);
    job.points.cornerY.set(slot, -0.25);
  }
  job.pointCount = static_cast<std::int16_t>(count);
  return pointsFileText(job);
}

TEST(MisreadFileKindTest, NamesTheKindOfEachFileByItsFirstLineWhateverTheLineEnds) {
  struct Case {
    const char* name;
    std::string bytes;  // with CR LF line ends; tried with LF ones as well
    std::optional<std::string_view> kind;
  };
  // Several cases are close neighbours that must fall on different sides: "%" alone opens a
  // program but "%PDF-1.4" does not, and nine header fields make a Compact5 file but ten do not.
  const Case cases[] = {
      {"Vantrel's program, inches", writtenFile("rectangle_left.nc"), kProgram},
      {"Vantrel's program, millimetres", "G21 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nM30\r\n\r\n",
       kProgram},
      {"Vantrel's Compact5 file", writtenFile("rectangle_right.c5"), kCompact5},
      {"the Compact5 header alone, no line end", "0,24,0,0,0,0,0,0,0", kCompact5},
      {"the Compact5 header with blanks around it", " 0,24,0,0,0,0,0,0,0 \r\n", kCompact5},
      {"a program with a line number", "N10 G21 G90\r\nN20 G00 X0 Y0\r\n", kProgram},
      {"a program in small letters", "g20\r\ng00 x1 y1\r\n", kProgram},
      {"a program opened by a percent line", "%\r\nO1000\r\nG21\r\n", kProgram},
      {"a program number", "O0042 (rectangle)\r\n", kProgram},
      {"a move first, blanks between the letter and the number", "  X -1.5 Y2\r\n", kProgram},
      {"a feed with a decimal point first", "F.5\r\n", kProgram},
      {"an empty file", "", kNothing},
      {"an empty first line before a program", "\r\nG21\r\n", kNothing},
      {"a points file, inches", savedPointsFile(2, kFalse), kNothing},
      {"a points file, millimetres, many points", savedPointsFile(150, kTrue), kNothing},
      {"a points file without points", savedPointsFile(0, kFalse), kNothing},
      {"a count line of zero", "0\r\n-1\r\n", kNothing},
      {"a negative count line", "-1\r\n", kNothing},
      {"a count line with a plus sign", "+3\r\n", kNothing},
      {"a count line with an exponent", "2e0\r\n 0 , 0 \r\n", kNothing},
      {"a count and side as the Compact5 header starts", "0,24\r\n", kNothing},
      {"the Compact5 header with one field more", "0,24,0,0,0,0,0,0,0,0\r\n", kNothing},
      {"the Compact5 header on the second line", " 2 \r\n0,24,0,0,0,0,0,0,0\r\n", kNothing},
      {"the unit field first", "False\r\n", kNothing},
      {"a word that starts with a program letter", "Gear list\r\nTotal 3\r\n", kNothing},
      {"a PDF printout", "%PDF-1.4\r\n", kNothing},
  };
  for (const Case& c : cases) {
    for (const bool lineFeeds : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (lineFeeds ? ", LF line ends" : ", CR LF line ends"));
      EXPECT_EQ(misreadFileKind(lineFeeds ? withLineFeeds(c.bytes) : c.bytes), c.kind);
    }
  }
}

TEST(MisreadFileKindTest, ALoneCarriageReturnEndsTheFirstLine) {
  // Were the CR not a line end, the header would run on into the second line and have more than
  // its nine fields. In the next check the G21 stands on the second line, so it must not count.
  EXPECT_EQ(misreadFileKind("0,24,0,0,0,0,0,0,0\r0,90,0,0,0,0,0,0,0\r"), kCompact5);
  EXPECT_EQ(misreadFileKind(" 2 \rG21\r"), kNothing);
}

}  // namespace
}  // namespace vantrel
