// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>

#include "job/settings_table.h"
#include "support/dxf_reading.h"
#include "support/sample_jobs.h"

namespace {

namespace fs = std::filesystem;

// What one run of the program leaves behind. The status is -1 until run() fills it in, and stays
// -1 when the shell did not exit normally, so no test can take an unfinished run for exit status
// 0.
struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Reads in binary, so the CR LF line ends that many tests compare come back as written. A file
// that cannot be opened gives an empty string, not an error: a test that means "not written" has
// to ask fs::exists instead.
std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The stream is closed when the function returns, so the bytes
// are on hand for a program started right after it.
void spit(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs vantrel-cli with `arguments` (already quoted for the shell) in a scratch
// folder, with `input` on its standard input.
class VantrelCliTest : public ::testing::Test {
 protected:
  // The process number and the test's name keep test processes that run side by side out of each
  // other's folder. The folder is emptied first because an earlier process with the same number
  // may have left one behind.
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vantrel-cli-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Goes through the shell: the input is put into a file, the program is started with the scratch
  // folder as its working directory, and both output streams are caught in files read back
  // afterwards. Relative names in the arguments therefore mean files in that folder. Those files
  // stay from one run to the next within a test, so a later run can open what an earlier one
  // saved, while stdin, stdout and stderr are overwritten each time.
  CliRun run(const std::string& arguments, std::string_view input = "") {
    // Written even when the input is empty, as the command below redirects from this file and the
    // shell would not start the program without it.
    spit(dir / "stdin", input);
    std::string command =
        "cd '" + dir.string() + "' && '" VANTREL_CLI "' " + arguments + " <stdin >stdout 2>stderr";
    int raw = std::system(command.c_str());
    CliRun result;
    // std::system returns a wait status, not the exit status: exit status 3 has to be unpacked
    // with WEXITSTATUS. A shell normally reports a program ended by signal N as 128 + N, so a
    // crash shows here as a large status and not as -1.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = slurp(dir / "stdout");
    result.err = slurp(dir / "stderr");
    return result;
  }

  // Set anew for each test by SetUp and deleted with all its files by TearDown. The names stdin,
  // stdout and stderr in it belong to run(); a test must not use them for files of its own.
  fs::path dir;
};

// The rectangle as the entry box holds it.
constexpr std::string_view kRectangle = vantrel::testing::kRectangleEntry;

// The program for the rectangle 2 by 1 with the start-up tool of 0.5: the centre runs 0.25 inside
// the path, from 0.25 to 1.75 in X and from 0.25 to 0.75 in Y. It is compared byte for byte, down
// to the space in the closing "Z 0.2" and the empty last line, and several tests below use it as
// the unchanged result.
constexpr std::string_view kRectangleProgram =
    "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.2\r\nM03 F15\r\n"
    "G00 X0.2500 Y0.2500 Z0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\nG01 X1.7500 Y0.2500 Z-0.2\r\n"
    "G01 X1.7500 Y0.7500 Z-0.2\r\nG01 X0.2500 Y0.7500 Z-0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\n"
    "G00 Z 0.2\r\nG00 X0.0000 Y0.0000 Z 0.2\r\nM30\r\n\r\n";

// The points file of the two corners (0, 0) and (2.5, -1) with the start-up tool.
constexpr std::string_view kTwoCornerPoints =
    " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";

// The hyphen stands for standard input after --entry and for standard output after --gcode.
// Standard error must stay empty, so that a program sent down a pipe comes without a word beside
// it.
TEST_F(VantrelCliTest, RectangleFromStandardInputGivesTheProgramFile) {
  CliRun r = run("--entry - --gcode -", kRectangle);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kRectangleProgram);
  EXPECT_EQ(r.err, "");
}

TEST_F(VantrelCliTest, ALineFeedAloneEndsALineOfAnEntryFileAsCrLfDoes) {
  // Files written on other systems end their lines with a line feed alone; none
  // of them may lose the last character of a line (2,1 read as 2,0).
  auto withLineEnd = [](std::string_view ending) {
    // Rebuilds the rectangle with another line end: each CR is dropped and each line feed replaced
    // by the ending, so the corners stay the same whatever ending is asked for.
    std::string text;
    for (char c : kRectangle) {
      if (c == '\r') continue;
      if (c == '\n') {
        text += ending;
      } else {
        text += c;
      }
    }
    return text;
  };
  struct Case {
    const char* name;
    std::string text;
  };
  // The second case cuts the text just before its last line feed. Five lines ended by CR LF make
  // 25 characters; without the five CRs 20 are left, and 25 - 6 = 19 leaves out the final line
  // feed too. All four texts must give the same program.
  const Case cases[] = {
      {"line feeds alone", withLineEnd("\n")},
      {"line feeds alone, none after the last line",
       withLineEnd("\n").substr(0, kRectangle.size() - 6)},
      {"CR LF and line feeds mixed", "0,0\r\n2,0\n2,1\r\n0,1\n0,0"},
      {"CR LF throughout", std::string(kRectangle)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    spit(dir / "rect.txt", c.text);
    for (const char* entry : {"--entry rect.txt", "--entry -"}) {
      SCOPED_TRACE(entry);
      // The same text is both in rect.txt and on standard input, so one call serves both ways of
      // naming the entry. With --check on the same stream as the program, any notice about the
      // line ends would show up as extra output.
      CliRun r = run(std::string(entry) + " --gcode - --check", c.text);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, kRectangleProgram) << "no notice either";
      EXPECT_EQ(r.err, "");
    }
  }
}

TEST_F(VantrelCliTest, OutputsGoToFilesInTheOrderAsked) {
  spit(dir / "rect.txt", kRectangle);
  CliRun r =
      run("--entry rect.txt --compact5 c5.txt --table - --save-points back.pts --side right");
  // Stops here on a failed run, since the comparisons below would otherwise only report empty
  // files.
  ASSERT_EQ(r.status, 0) << r.err;
  std::string c5 = slurp(dir / "c5.txt");
  // The first 65 characters are three whole lines with their CR LF: 20, 20 and 25.
  EXPECT_EQ(c5.substr(0, 65),
            "0,24,0,0,0,0,0,0,0\r\n0,90,0,0,0,0,0,0,0\r\n0,92,0,250,-1,250,0,0,0\r\n");
  // Only the start of the file is compared by its text, so the number of lines guards the rest
  // against lines lost or added.
  EXPECT_EQ(std::count(c5.begin(), c5.end(), '\n'), 223);
  EXPECT_EQ(r.out.substr(0, 63),
            "X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter\r\n");
  // A points file opens with its number of corners. The rectangle has five, because the first
  // corner is entered again at the end to close the path.
  EXPECT_EQ(slurp(dir / "back.pts").substr(0, 5), " 5 \r\n");
}

// With no option that changes a setting, opening and saving must give back the file exactly,
// including its spaces and CR LF. A change to the number format of either the reader or the writer
// shows here.
TEST_F(VantrelCliTest, PointsFileRoundTripsByteForByte) {
  spit(dir / "two.pts", kTwoCornerPoints);
  CliRun r = run("--points two.pts --save-points -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kTwoCornerPoints);
}

// The entry has no line end after its last corner, and that corner must still be read. The
// diameter follows --units mm and is taken as 8 mm, giving the radius 4.
TEST_F(VantrelCliTest, SettingsApplyInOrderAfterTheInput) {
  CliRun r =
      run("--entry - --units mm --diameter 8 --feed 250 --speed 3000 --json -", "1,1\r\n5,1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"units\": \"mm\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"toolDiameter\": 8, \"toolRadius\": 4, \"spindleSpeed\": 3000, "
                       "\"feedRate\": 250"),
            std::string::npos)
      << r.out;
  // The move runs along +X at Y1, and the centre lies one radius to its left: 1 + 4 = 5 in Y. The
  // X value is pinned to its last digit and not rounded to 5, so a change in the offset arithmetic
  // is noticed.
  EXPECT_NE(r.out.find("\"cutter\": [5.000001307179586, 5]"), std::string::npos) << r.out;
}

TEST_F(VantrelCliTest, FailuresAndUsageErrorsHaveTheirOwnStatus) {
  struct Case {
    const char* name;
    const char* arguments;
    int status;
    const char* inError;
  };
  // Status 1 is for files that cannot be opened or written, status 2 for arguments that are
  // refused. The last case names two files that do not exist and still expects 2: the clash of
  // options is found before either file is opened.
  const Case cases[] = {
      {"missing points file", "--points nowhere.pts --gcode -", 1, "nowhere.pts"},
      {"damaged points file", "--points bad.pts --gcode -", 1, "line 1"},
      {"a CNC program opened as a points file", "--points prog.scb --gcode -", 1,
       "cannot open \"prog.scb\": it is a CNC program, not a points file"},
      {"a Compact5 file opened as a points file", "--points part.lnc --gcode -", 1,
       "cannot open \"part.lnc\": it is a Compact5 file, not a points file"},
      {"output into a missing folder", "--entry - --gcode no/such/dir/x.nc", 1, "x.nc"},
      {"diameter the dialog refuses", "--diameter abc --gcode -", 2, "--diameter"},
      {"a negative diameter", "--entry - --diameter -0.5 --gcode -", 2,
       "--diameter: -0.5 is negative"},
      {"unknown unit", "--units ft", 2, "ft"},
      {"unknown option", "--frobnicate", 2, "frobnicate"},
      {"points and entry together", "--points a --entry b", 2, "excludes"},
  };
  spit(dir / "bad.pts", "abc\r\n");
  // A CNC program under the ending the points files here carry: the name gives no hint, so the
  // message has to come from what the file holds.
  spit(dir / "prog.scb", kRectangleProgram);
  spit(dir / "part.lnc", "0,24,0,0,0,0,0,0,0\r\n0,92,-1,250,0,250,0,0,0\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRun r = run(c.arguments, kRectangle);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
    // A failure with a file must be told in exactly one line. Usage errors are not held to that.
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

TEST_F(VantrelCliTest, DxfImportsTheWholePartInItsUnitWithItsReport) {
  // The two lines end 0.02 apart, at 2, 0 and 2.02, 0. By default that gap stays open, which makes
  // two open contours with four ends; the circle is the one closed contour. The lines name no
  // layer and so belong to layer "0", while the circle is on HOLES.
  const std::string part =
      "0\nSECTION\n2\nHEADER\n9\n$INSUNITS\n70\n4\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
      "0\nLINE\n10\n0\n20\n0\n11\n2\n21\n0\n0\nLINE\n10\n2\n20\n1\n11\n2.02\n21\n0\n"
      "0\nCIRCLE\n8\nHOLES\n10\n1\n20\n1\n40\n0.5\n0\nENDSEC\n0\nEOF\n";
  spit(dir / "part.dxf", part);
  // The report goes where notices go, or with --check to the check's output first.
  CliRun r = run("--dxf part.dxf");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  const std::string report =
      "1 closed contour and 2 open contours; 4 ends left open.\n"
      "An open end at 0, 0.\n"
      "An open end at 2, 0.\n"
      "An open end at 2, 1.\n"
      "An open end at 2.02, 0.\n";
  EXPECT_EQ(r.err, report);
  r = run("--dxf part.dxf --check");
  // rfind with position 0 can match only at the very start, so this demands that the report comes
  // first and leaves open what the check adds after it.
  EXPECT_EQ(r.out.rfind(report, 0), 0U) << r.out;
  EXPECT_EQ(r.err, "");

  // A wider gap closes the open end; only the layers named are read.
  r = run("--dxf part.dxf --gap 0.05");
  // The gap of 0.02 is within the 0.05 allowed, so the two lines become one open contour and only
  // its two outer ends are left.
  EXPECT_EQ(r.err.rfind("1 closed contour and 1 open contour; 1 gap closed (0.02) and 2 ends", 0),
            0U)
      << r.err;
  EXPECT_NE(r.err.find("A gap of 0.02 mm closed at 2, 0.\n"), std::string::npos) << r.err;
  r = run("--dxf part.dxf --layer holes");
  // The layer was asked for as "holes" and the drawing has HOLES: the case of the letters does not
  // matter. The two lines on layer "0" are left out, but the report must say so.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(
      r.err.rfind("1 closed contour.\nLayer \"0\" was not asked for: its 2 lines not read.", 0), 0U)
      << r.err;

  // --units converts the drawing into the unit asked for.
  r = run("--dxf part.dxf --units in --json -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("The drawing is in millimetres: its coordinates were converted to inches."),
            std::string::npos)
      << r.err;
  // More than 200 segments: a drawing has no corner limit.
  std::string zigzag = "0\nSECTION\n2\nENTITIES\n";
  // Each line starts where the one before ended, so the 300 of them join into a single open
  // contour with two ends. This drawing has no header, hence no unit, and the report must tell
  // which one was assumed.
  for (int i = 0; i < 300; ++i) {
    zigzag += "0\nLINE\n10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n11\n" +
              std::to_string(i + 1) + "\n21\n" + std::to_string((i + 1) % 2) + "\n";
  }
  spit(dir / "zigzag.dxf", zigzag + "0\nENDSEC\n0\nEOF\n");
  r = run("--dxf zigzag.dxf");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err.rfind(
                "1 open contour; 2 ends left open.\nThe drawing names no unit: read as inches.", 0),
            0U)
      << r.err;

  // The first 60 characters stop inside the word ENTITIES, so the drawing breaks off in the middle
  // of a section name. It must be refused as a whole, with nothing on standard output.
  spit(dir / "cut.dxf", part.substr(0, 60));
  r = run("--dxf cut.dxf --gcode -");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("cannot open \"cut.dxf\": "), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("truncated"), std::string::npos) << r.err;

  struct Usage {
    const char* args;
    const char* inError;
  };
  // The last two cases give options that only mean something for a drawing. They are refused
  // instead of being passed over in silence, and like the other cases end with status 2.
  const Usage usages[] = {
      {"--dxf part.dxf --entry -", "excludes"},
      {"--points a --dxf part.dxf", "excludes"},
      {"--dxf part.dxf --gap -0.5", "--gap: -0.5 is negative"},
      {"--dxf part.dxf --gap wide", "not a number"},
      {"--entry - --gap 0.1", "--gap requires --dxf"},
      {"--entry - --layer PART", "--layer requires --dxf"},
  };
  for (const Usage& u : usages) {
    SCOPED_TRACE(u.args);
    r = run(u.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(u.inError), std::string::npos) << r.err;
  }
}

TEST_F(VantrelCliTest, CheckReportsOvercutsAndStillWritesTheOutputs) {
  // A slot 0.3 wide milled from inside with a half-inch tool: each long move of
  // the tool centre comes within 0.05 of the opposite wall.
  CliRun slot = run("--entry - --check --gcode slot.nc", "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0");
  // The tool's radius is 0.25 and the centre runs 0.25 from its own wall, which leaves 0.05 to the
  // wall opposite: 0.25 - 0.05 = 0.2 is cut into the path. Status 3 tells this finding apart from
  // a failure, so standard error stays empty and the program is written all the same.
  EXPECT_EQ(slot.status, 3) << slot.err;
  EXPECT_NE(slot.out.find("Corners 1 to 2: the tool cuts 0.2000 in into the path\n"),
            std::string::npos)
      << slot.out;
  EXPECT_EQ(slot.err, "");
  EXPECT_NE(slurp(dir / "slot.nc").find("M30"), std::string::npos);

  // The counterpart without a finding: the rectangle is 1 wide and the tool 0.5, so the check has
  // nothing to print and the status is 0.
  CliRun rectangle = run("--entry - --check", kRectangle);
  EXPECT_EQ(rectangle.status, 0) << rectangle.err;
  EXPECT_EQ(rectangle.out, "");
}

TEST_F(VantrelCliTest, CheckNamesEachLineWithoutACommaAndKeepsTheExitStatus) {
  // Columns pasted from a spreadsheet: tab-separated, no comma on any line.
  CliRun pasted = run("--entry - --check --gcode prog.nc", "0\t0\r\n2\t0\r\n2\t1\r\n");
  EXPECT_EQ(pasted.status, 0) << pasted.err;
  // Without a comma the whole line counts as the Y value and X becomes 0. The tab between the
  // digits drops out, so "2", tab, "0" is read as 20 and "2", tab, "1" as 21. The result is a
  // valid but unintended path, which is why each such line is named; these notices alone leave the
  // status at 0.
  for (const char* line :
       {"Line 1 has no comma: read as 0, 0\n", "Line 2 has no comma: read as 0, 20\n",
        "Line 3 has no comma: read as 0, 21\n"}) {
    EXPECT_NE(pasted.out.find(line), std::string::npos) << pasted.out;
  }
  EXPECT_EQ(pasted.err, "");
  EXPECT_NE(slurp(dir / "prog.nc").find("M30"), std::string::npos);

  // The notices come first, one a line, then the check's findings, whose
  // problem still sets the status.
  CliRun slot = run("--entry - --check", "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0\r\n\r\n5,5");
  // The five corners before the blank line still form the narrow slot, so its finding sets status
  // 3. The corner 5,5 after the blank line must not become part of the path.
  EXPECT_EQ(slot.status, 3) << slot.err;
  EXPECT_TRUE(
      slot.out.starts_with("The blank line 6 ends the list: 1 more line is not read\n"
                           "Corners 1 to 2: the tool cuts 0.2000 in into the path\n"))
      << slot.out;

  // Without --check nothing is printed.
  CliRun quiet = run("--entry - --gcode prog.nc", "0\t0\r\n2\t0\r\n");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
}

TEST_F(VantrelCliTest, CheckNamesTheLinesOfThePointsFileThatWereNotRead) {
  spit(dir / "noted.scb", std::string(kTwoCornerPoints) + "cutDepth=0.3\r\nsecond fixture\r\n");
  CliRun noted = run("--points noted.scb --check --save-points saved.scb");
  EXPECT_EQ(noted.status, 0) << noted.err;
  EXPECT_EQ(noted.out, "Line 11 of the points file is not a setting and was not read\n");
  EXPECT_EQ(noted.err, "");
  // Saving writes only what was read: the setting is there again, the remark is gone.
  EXPECT_EQ(slurp(dir / "saved.scb"), std::string(kTwoCornerPoints) + "cutDepth=0.3\r\n");

  // Without --check nothing is printed; a setting of a later version is refused.
  CliRun quiet = run("--points noted.scb --gcode prog.nc");
  EXPECT_EQ(quiet.status, 0) << quiet.err;
  EXPECT_EQ(quiet.out, "");
  // A line of the form name=value whose name is unknown is refused with status 1, unlike the free
  // remark above, which is merely noted.
  spit(dir / "later.scb", std::string(kTwoCornerPoints) + "chipAir=on\r\n");
  CliRun later = run("--points later.scb --check --gcode -");
  EXPECT_EQ(later.status, 1);
  EXPECT_EQ(later.out, "");
  EXPECT_NE(later.err.find("line 10: unknown setting \"chipAir\""), std::string::npos) << later.err;
}

// The rectangle 6 mm deep in passes of 2 with the rapid moves 5 above the work.
constexpr std::string_view kRectangleInThreePasses =
    "G21 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z5\r\nM03 F100\r\n"
    "G00 X2.5000 Y2.5000 Z5\r\n"
    "G01 X2.5000 Y2.5000 Z-2\r\nG01 X37.5000 Y2.5000 Z-2\r\nG01 X37.5000 Y17.5000 Z-2\r\n"
    "G01 X2.5000 Y17.5000 Z-2\r\nG01 X2.5000 Y2.5000 Z-2\r\n"
    "G01 X2.5000 Y2.5000 Z-4\r\nG01 X37.5000 Y2.5000 Z-4\r\nG01 X37.5000 Y17.5000 Z-4\r\n"
    "G01 X2.5000 Y17.5000 Z-4\r\nG01 X2.5000 Y2.5000 Z-4\r\n"
    "G01 X2.5000 Y2.5000 Z-6\r\nG01 X37.5000 Y2.5000 Z-6\r\nG01 X37.5000 Y17.5000 Z-6\r\n"
    "G01 X2.5000 Y17.5000 Z-6\r\nG01 X2.5000 Y2.5000 Z-6\r\n"
    "G00 Z 5\r\nG00 X0.0000 Y0.0000 Z 5\r\nM30\r\n\r\n";

TEST_F(VantrelCliTest, ADiameterOfZeroPutsTheToolCentreOnThePath) {
  // With diameter 0 the radius is 0 as well, so the corner 2, 0 appears in the program unshifted.
  // Zero is a valid setting; only a negative diameter is refused, and then no file is written.
  CliRun r = run("--entry - --diameter 0 --check --gcode -", kRectangle);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("G01 X2.0000 Y0.0000 Z-0.2\r\n"), std::string::npos) << r.out;
  r = run("--entry - --diameter -0.5 --gcode prog.nc", kRectangle);
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_FALSE(fs::exists(dir / "prog.nc"));
}

TEST_F(VantrelCliTest, UnitsConvertTheInputsZSettingsAndTheOptionsStayAsGiven) {
  // A points file 3 mm deep, 5 mm clear, 1 mm a pass, plunging at 50, lead 2.
  spit(dir / "metric.scb",
       " 2 \r\n 0 , 0 \r\n 40 , 0 \r\n-1 \r\n 5 \r\n 2.5 \r\n 1200 \r\n 100 \r\nTrue\r\n"
       "cutDepth=3\r\nclearance=5\r\npassDepth=1\r\nplungeFeed=50\r\nlead=2\r\n");
  CliRun r = run("--points metric.scb --units in --save-points -");
  // The settings after the unit line are divided by 25.4 and written with four decimals: 3 / 25.4
  // = 0.1181, 5 / 25.4 = 0.1969, 50 / 25.4 = 1.9685. The tool lines are not converted: the 5 mm
  // tool would come out as 0.1969, but the file holds 0.5, 0.25 and feed 15, the start-up tool in
  // inches.
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(
      r.out.ends_with(" 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\ncutDepth=0.1181\r\n"
                      "clearance=0.1969\r\npassDepth=0.0394\r\nplungeFeed=1.9685\r\n"
                      "lead=0.0787\r\n"))
      << r.out;
  // An option names its setting in the new unit: it is taken as it stands.
  r = run("--points metric.scb --units in --depth 0.25 --save-points -");
  ASSERT_EQ(r.status, 0) << r.err;
  // The depth given is neither divided by 25.4 nor replaced by the file's 3 mm, while the
  // clearance beside it is still the converted value from the file.
  EXPECT_NE(r.out.find("cutDepth=0.25\r\nclearance=0.1969\r\n"), std::string::npos) << r.out;
}

TEST_F(VantrelCliTest, ZSettingsGoIntoTheProgramAndOverrideThePointsFiles) {
  const std::string outline = "0,0\r\n40,0\r\n40,20\r\n0,20\r\n0,0";
  CliRun passes =
      run("--entry - --units mm --depth 6 --pass-depth 2 --clearance 5 --gcode - --save-points "
          "part.scb",
          outline);
  ASSERT_EQ(passes.status, 0) << passes.err;
  // The start-up tool in millimetres has a radius of 2.5, so the centre runs from 2.5 to 37.5 and
  // from 2.5 to 17.5. Depth 6 in passes of 2 gives the levels -2, -4 and -6, each going round the
  // whole path.
  EXPECT_EQ(passes.out, kRectangleInThreePasses);
  const std::string saved = slurp(dir / "part.scb");
  // The settings are saved in the file's own order, not in that of the options: the clearance was
  // given last but stands before the depth per pass.
  EXPECT_TRUE(saved.ends_with("True\r\ncutDepth=6\r\nclearance=5\r\npassDepth=2\r\n")) << saved;

  // The file's own settings lines hold unless an option names the setting.
  CliRun overridden = run("--points part.scb --depth 3 --plunge-feed 40 --json -");
  ASSERT_EQ(overridden.status, 0) << overridden.err;
  EXPECT_NE(overridden.out.find("\"feedRate\": 100, \"cutDepth\": 3, \"clearance\": 5, "
                                "\"passDepth\": 2, \"plungeFeed\": 40, \"corners\": \"sharp\", "
                                "\"lead\": 0, \"points\""),
            std::string::npos)
      << overridden.out;
}

TEST_F(VantrelCliTest, RefusedZSettingsAreAUsageErrorAndWriteNothing) {
  // Valid by itself: clearance 5 lies above a cut at Z-6. One case below turns the depth to -6,
  // which puts the cutting level at Z6, above that clearance. The settings must therefore be
  // checked together, after the options have been applied to the file.
  spit(dir / "deep.scb",
       " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\n"
       "False\r\ncutDepth=6\r\nclearance=5\r\npassDepth=2\r\n");
  struct Case {
    const char* name;
    const char* arguments;
    const char* error;
  };
  // Some limits follow from two settings at once: depth 1 in steps of 0.0005 would make 2000
  // passes, over the 1000 allowed, and the message then names both options.
  const Case cases[] = {
      {"clearance below the cut", "--entry - --clearance -1",
       "the clearance height -1 is not above the cutting level Z-0.2 (--clearance, --depth)\n"},
      {"negative depth per pass", "--entry - --pass-depth -0.5",
       "the depth per pass -0.5 is negative (--pass-depth)\n"},
      {"negative plunge feed", "--entry - --plunge-feed -3",
       "the plunge feed -3 is negative (--plunge-feed)\n"},
      {"too many passes", "--entry - --depth 1 --pass-depth 0.0005",
       "the depth per pass 0.0005 makes more than 1000 passes down to the cutting depth 1 "
       "(--pass-depth, --depth)\n"},
      {"a depth in exponent form", "--entry - --depth 2E+07",
       "the cutting depth 2E+07 is too large for a controller to read: below 10000000 (--depth)\n"},
      {"an option against the points file's clearance", "--points deep.scb --depth -6",
       "the clearance height 5 is not above the cutting level Z6 (--clearance, --depth)\n"},
      // Read as the tool dialog reads its boxes, named once by the option.
      {"a depth that is no number", "--entry - --depth 1,5", "--depth: \"1,5\" is not a number\n"},
      {"a clearance that is no number", "--entry - --clearance abc",
       "--clearance: \"abc\" is not a number\n"},
      {"a depth per pass beyond float range", "--entry - --pass-depth 1e39",
       "--pass-depth: 1e39 is too large\n"},
      {"a plunge feed that is no number", "--entry - --plunge-feed nan",
       "--plunge-feed: \"nan\" is not a number\n"},
      {"a negative lead", "--entry - --lead -1", "the lead -1 is negative (--lead)\n"},
      {"a lead in exponent form", "--entry - --corners round --lead 0.00001",
       "the lead 1E-05 is too small for a controller to read: 0, or at least 0.0001 (--lead)\n"},
      {"a lead that is no number", "--entry - --lead x", "--lead: \"x\" is not a number\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Asks for three outputs, one of them on standard output. All must be missing after a refusal,
    // so the settings have to be checked before the first output is begun.
    CliRun r = run(std::string(c.arguments) + " --gcode prog.nc --json - --save-points back.scb",
                   kRectangle);
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(r.err.find(c.error), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(": --"), std::string::npos) << "the option named twice: " << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "prog.nc"));
    EXPECT_FALSE(fs::exists(dir / "back.scb"));
  }
}

TEST_F(VantrelCliTest, RoundCornersAndTheLeadShapeTheProgramAndOverrideThePointsFile) {
  // The rectangle offset outwards: each corner an anticlockwise quarter circle
  // about it; the lead-in plunges square to the first segment, below it.
  CliRun r = run("--entry - --side right --corners round --lead 0.5 --gcode -", kRectangle);
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"G00 X0.0000 Y-0.7500 Z0.2\r\n", "G01 X0.0000 Y-0.7500 Z-0.2\r\n",
                           "G01 X0.0000 Y-0.2500 Z-0.2\r\n", "G01 X2.0000 Y-0.2500 Z-0.2\r\n",
                           "G03 X2.2500 Y0.0000 Z-0.2 I0.0000 J0.2500\r\n",
                           "G03 X2.0000 Y1.2500 Z-0.2 I-0.2500 J0.0000\r\n",
                           "G03 X-0.2500 Y1.0000 Z-0.2 I0.0000 J-0.2500\r\n",
                           "G03 X0.0000 Y-0.2500 Z-0.2 I0.2500 J0.0000\r\n"}) {
    EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
  }
  // Inside the rectangle there is no outside corner: the program stays as today.
  r = run("--entry - --corners round --gcode -", kRectangle);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kRectangleProgram);

  // A points file's corners=round is replaced by --corners sharp.
  spit(dir / "round.scb",
       " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\n"
       "False\r\ncorners=round\r\nlead=0.25\r\n");
  // Sharp corners and a lead of 0 are the settings a file leaves out, so the replaced lines must
  // vanish and not be written with their new values.
  r = run("--points round.scb --corners sharp --lead 0 --save-points -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.find("corners="), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find("lead="), std::string::npos) << r.out;
}

TEST_F(VantrelCliTest, CheckReportsProgramLinesAControllerRefuses) {
  struct Case {
    const char* name;
    const char* settings;
    int status;
    const char* out;
  };
  const Case cases[] = {
      {"the start-up tool", "", 0, ""},
      {"a speed written in exponent form", "--speed 2E+07", 3,
       "Line 3 \"S2E+07\": grbl and LinuxCNC refuse the number in exponent form\n"},
      {"a feed written in exponent form", "--feed 1E-05", 3,
       "Line 5 \"M03 F1E-05\": grbl and LinuxCNC refuse the number in exponent form\n"},
      {"a plunge feed written in exponent form", "--plunge-feed 3E+07", 3,
       "Line 7 \"G01 X0.2500 Y0.2500 Z-0.2 F3E+07\": grbl and LinuxCNC refuse the number in "
       "exponent form\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one folder. Without this the program left by the case before could pass for
    // the one this run should have written.
    fs::remove(dir / "prog.nc");
    CliRun r = run(std::string("--entry - --check --gcode prog.nc ") + c.settings, kRectangle);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(slurp(dir / "prog.nc").ends_with("M30\r\n\r\n")) << "the program is still written";
  }
}

TEST_F(VantrelCliTest, PlotIsAPngOfThePlotArea) {
  CliRun r = run("--entry - --plot rect.png --plot -", kRectangle);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string png = slurp(dir / "rect.png");
  // The width and height compared below take up bytes 16 to 23, after the 8 bytes of the signature
  // and the length and name of the first chunk, so at least 24 bytes must be there. In that
  // comparison the length 8 is given because the expected text contains zero bytes, at which a
  // plain literal would end.
  ASSERT_GT(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The header's width and height: 785 x 513 pixels, big-endian.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x11\0\0\x02\x01", 8));
  EXPECT_EQ(r.out, png);
}

TEST_F(VantrelCliTest, ExportDxfIsTheDrawingOfTheJobWithItsSettings) {
  CliRun r =
      run("--entry - --units mm --diameter 6 --side right --corners round "
          "--export-dxf rect.dxf --export-dxf -",
          "0,0\r\n20,0\r\n20,10\r\n0,10\r\n0,0\r\n");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string dxf = slurp(dir / "rect.dxf");
  EXPECT_EQ(r.out, dxf);
  const auto read = vantrel::testing::readDxfDrawing(dxf);
  ASSERT_TRUE(read.ok());
  // In DXF the unit code 4 means millimetres, so a program that opens the drawing gets the size
  // right.
  EXPECT_EQ(read.value().insunits, 4);
  const auto* path = vantrel::testing::polylineOn(read.value(), "PATH");
  const auto* centre = vantrel::testing::polylineOn(read.value(), "TOOL_CENTRE");
  ASSERT_NE(path, nullptr);
  ASSERT_NE(centre, nullptr);
  EXPECT_TRUE(path->closed());
  // Five corners were entered but four vertices are expected: the repeated first corner becomes
  // the closed mark of the polyline instead of a second vertex on the same spot.
  EXPECT_EQ(path->vertices.size(), 4U);
  // The 3 mm radius about each corner: four quarter circles.
  ASSERT_EQ(centre->vertices.size(), 8U);
  // The centre starts beside the corner 0, 0, one radius of 3 outside the first side. Four sides
  // and four corner arcs have eight end points in all.
  EXPECT_EQ(centre->vertices[0].x, 0);
  EXPECT_EQ(centre->vertices[0].y, -3);
  // DXF gives an arc as the tangent of a quarter of its angle. For a quarter circle that is tan(90
  // / 4 degrees) = tan(pi / 8), about 0.4142, positive because the arc runs anticlockwise.
  EXPECT_DOUBLE_EQ(centre->vertices[1].bulge, std::tan(std::numbers::pi / 8));

  // One corner makes no path. This is status 1, not a usage error, as the options are right and
  // only the job is not enough, and no empty drawing may be left behind.
  CliRun refused = run("--entry - --export-dxf none.dxf", "1,1\r\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "There is no path to export: the job needs at least two different corners.\n");
  EXPECT_FALSE(fs::exists(dir / "none.dxf"));
}

TEST_F(VantrelCliTest, SvgIsATrueScalePictureOfTheJob) {
  CliRun r = run("--entry - --units mm --diameter 6 --side right --svg rect.svg --svg -",
                 "0,0\r\n20,0\r\n20,10\r\n0,10\r\n0,0\r\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "") << "the picture is drawn without a word on standard error";
  const std::string svg = slurp(dir / "rect.svg");
  EXPECT_EQ(r.out, svg);
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg.substr(0, 80);
  // The 20 by 10 job has 12 on every side: 20 + 24 = 44 and 10 + 24 = 34. Width and height in mm
  // equal those of the view box, so one unit is drawn as 1 mm. Y points down in SVG, so the top
  // edge is -(10 + 12) = -22.
  EXPECT_NE(svg.find("<svg width=\"44mm\" height=\"34mm\" viewBox=\"-12 -22 44 34\""),
            std::string::npos)
      << svg.substr(0, 300);
  EXPECT_TRUE(svg.ends_with("</svg>\n")) << svg.substr(svg.size() - 40);
}

// Every setting of the table has its option, which replaces the setting alone.
TEST_F(VantrelCliTest, EverySettingOfTheTableHasAnOptionThatSetsIt) {
  // Goes by the program's own table, so a setting added there is tested without a change here, and
  // fails if its option does not work.
  for (const vantrel::SettingRow& row : vantrel::settingRows()) {
    SCOPED_TRACE(std::string(row.option));
    const vantrel::MachiningSettings settings = vantrel::testing::withOnlyChanged(row);
    const std::string text = vantrel::settingText(row, settings);
    CliRun r =
        run("--entry - " + std::string(row.option) + " " + text + " --save-points -", kRectangle);
    ASSERT_EQ(r.status, 0) << r.err;
    // The changed setting must directly follow the unit line and end the file. Any other setting
    // changed by the same option would add a line and break this.
    EXPECT_TRUE(r.out.ends_with("False\r\n" + std::string(row.name) + "=" + text + "\r\n"))
        << r.out;
  }
}

// A contour's cut is chosen as N=WORD: anything else is a usage error that
// names the option, and so is a cut for a job of typed corners; neither writes
// an output.
TEST_F(VantrelCliTest, CutTakesANumberAndAWordForAPartOfContoursOnly) {
  struct Case {
    const char* name;
    const char* arguments;
    const char* refusal;
  };
  // The first three are refused for the text of the choice itself, the last for the job: its
  // choice is well formed, but typed corners have no numbered contours. The texts are compared
  // from the start only.
  const Case cases[] = {
      {"a word that is no cut", "--cut 2=sideways",
       "--cut: \"2=sideways\": the cut must be one of outside, inside, on, left, right, pocket and "
       "off"},
      {"no number", "--cut inside",
       "--cut: \"inside\" must be a contour number, \"=\" and one of outside, inside, on, "
       "left, right, pocket and off, e.g. 2=inside"},
      {"contour 0", "--cut 0=off",
       "--cut: \"0=off\": the contour number must be a whole number from 1"},
      {"a typed path", "--cut 1=inside",
       "--cut: the job is a path of typed corners, which has no contours to cut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRun r = run("--entry - --gcode part.nc " + std::string(c.arguments), kRectangle);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(r.err.starts_with(c.refusal)) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_FALSE(fs::exists(dir / "part.nc"));
  }
  // Repeated, each choice is read.
  CliRun twice = run("--entry - --cut 1=off --cut 2=on --gcode part.nc", kRectangle);
  // The message is about the job, not about an option given twice, so both choices got past the
  // reading of the options.
  EXPECT_EQ(twice.status, 2);
  EXPECT_TRUE(twice.err.starts_with("--cut: the job is a path of typed corners")) << twice.err;
}

TEST_F(VantrelCliTest, HelpListsTheOptionsAndSucceeds) {
  CliRun r = run("--help");
  EXPECT_EQ(r.status, 0);
  // Looks only for the names, on standard output, and leaves the wording free. An option missing
  // from this list is not checked, so a new one has to be added by hand.
  for (const char* option :
       {"--points", "--entry", "--units",      "--diameter",   "--feed",        "--speed",
        "--side",   "--depth", "--clearance",  "--pass-depth", "--plunge-feed", "--corners",
        "--lead",   "--gcode", "--compact5",   "--table",      "--printout",    "--save-points",
        "--json",   "--check", "--export-dxf", "--cut"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

// --controller writes the program and the JSON for that controller; the
// settings of a tool change and coolant reach it; an unknown controller is a
// usage error that writes nothing.
TEST_F(VantrelCliTest, ControllerWritesTheProgramAndTheJsonForIt) {
  CliRun grbl =
      run("--entry - --controller grbl --tool-number 2 --coolant mist --gcode g.nc "
          "--json -",
          kRectangle);
  ASSERT_EQ(grbl.status, 0) << grbl.err;
  const std::string program = slurp(dir / "g.nc");
  EXPECT_TRUE(program.starts_with("(Job: Untitled)\r\n(Controller: grbl 1.1, units in)\r\n"))
      << program;
  // The order matters at the machine: the tool is changed before the first move, the spindle
  // starts before the wait of 2 seconds, and coolant and feed follow. The wait was not asked for;
  // it is the spin-up time the JSON shows as 2.
  EXPECT_NE(program.find("\r\nG17 G20 G40 G49 G80 G90 G91.1 G94\r\nG54\r\nT2 M06\r\nG00 Z0.2\r\n"
                         "S1200 M03\r\nG04 P2\r\nM07\r\nF15\r\n"),
            std::string::npos)
      << program;
  // At the end the tool is raised before the spindle and the coolant are switched off.
  EXPECT_TRUE(program.ends_with("G00 Z0.2\r\nM05\r\nM09\r\nM30\r\n\r\n")) << program;
  EXPECT_NE(grbl.out.find("\"toolNumber\": 2, \"spinUpSeconds\": 2, \"coolant\": \"mist\", "
                          "\"controller\": \"grbl\""),
            std::string::npos)
      << grbl.out;

  // Without the option the program is the classic one, whatever the settings.
  CliRun classic = run("--entry - --tool-number 2 --coolant mist --gcode -", kRectangle);
  // The classic program has no place for a tool number or coolant, so it must equal the plain
  // rectangle's byte for byte.
  EXPECT_EQ(classic.out, kRectangleProgram);

  CliRun refused = run("--entry - --controller fanuc --gcode out.nc", kRectangle);
  EXPECT_EQ(refused.status, 2);
  EXPECT_NE(refused.err.find("--controller"), std::string::npos) << refused.err;
  EXPECT_FALSE(fs::exists(dir / "out.nc"));
}

// The check names the feeds and speeds the controllers refuse as problems
// (exit status 3) and rapid moves just over the work as a note, which leaves
// the status alone, in every controller's program.
TEST_F(VantrelCliTest, CheckNamesRefusedFeedsAndALowClearance) {
  // The same three runs for each controller, as the findings must not depend on which form the
  // program is written in.
  for (const char* controller : {"classic", "grbl", "linuxcnc"}) {
    SCOPED_TRACE(controller);
    const std::string options = std::string("--entry - --check --controller ") + controller;
    CliRun low =
        run(options + " --units mm --clearance 0.2", "0,0\r\n40,0\r\n40,20\r\n0,20\r\n0,0\r\n");
    // The clearance of 0.2 mm is above the work, so it is allowed and only noted.
    EXPECT_EQ(low.status, 0) << low.err;
    EXPECT_NE(low.out.find("Rapid moves pass 0.2 mm over the work surface"), std::string::npos)
        << low.out;
    CliRun zeroFeed = run(options + " --feed 0", kRectangle);
    // A feed of 0 is accepted as an option, unlike a negative diameter, so it does not end with
    // status 2. It is the check that reports it, with status 3.
    EXPECT_EQ(zeroFeed.status, 3);
    EXPECT_NE(zeroFeed.out.find("\"Cannot do g1 with zero feed rate\""), std::string::npos)
        << zeroFeed.out;
    CliRun negativeSpeed = run(options + " --speed -500", kRectangle);
    EXPECT_EQ(negativeSpeed.status, 3);
    EXPECT_NE(negativeSpeed.out.find("refuse the spindle speed S-500"), std::string::npos)
        << negativeSpeed.out;
  }
}

}  // namespace
