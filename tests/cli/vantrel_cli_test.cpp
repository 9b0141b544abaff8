#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;

struct CliRun {
  int status = -1;
  std::string out;
  std::string err;
};

std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void spit(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs vantrel-cli with `arguments` (already quoted for the shell) in a scratch
// folder, with `input` on its standard input.
class VantrelCliTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("vantrel-cli-test-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  CliRun run(const std::string& arguments, std::string_view input = "") {
    spit(dir / "stdin", input);
    std::string command = "cd '" + dir.string() + "' && '" VANTREL_CLI "' " + arguments +
                          " <stdin >stdout 2>stderr";
    int raw = std::system(command.c_str());
    CliRun result;
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.out = slurp(dir / "stdout");
    result.err = slurp(dir / "stderr");
    return result;
  }

  fs::path dir;
};

constexpr std::string_view kRectangle = "0,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0";

constexpr std::string_view kRectangleProgram =
    "G20 G40 G80 G90\r\nG92 X0 Y0 Z0\r\nS1200\r\nG00 Z0.2\r\nM03 F15\r\n"
    "G00 X0.2500 Y0.2500 Z0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\nG01 X1.7500 Y0.2500 Z-0.2\r\n"
    "G01 X1.7500 Y0.7500 Z-0.2\r\nG01 X0.2500 Y0.7500 Z-0.2\r\nG01 X0.2500 Y0.2500 Z-0.2\r\n"
    "G00 Z 0.2\r\nG00 X0.0000 Y0.0000 Z 0.2\r\nM30\r\n\r\n";

// The points file of the two corners (0, 0) and (2.5, -1) with the start-up tool.
constexpr std::string_view kTwoCornerPoints =
    " 2 \r\n 0 , 0 \r\n 2.5 ,-1 \r\n-1 \r\n 0.5 \r\n 0.25 \r\n 1200 \r\n 15 \r\nFalse\r\n";

TEST_F(VantrelCliTest, RectangleFromStandardInputGivesTheProgramFile) {
  CliRun r = run("--entry - --gcode -", kRectangle);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kRectangleProgram);
  EXPECT_EQ(r.err, "");
}

TEST_F(VantrelCliTest, OutputsGoToFilesInTheOrderAsked) {
  spit(dir / "rect.txt", kRectangle);
  CliRun r = run("--entry rect.txt --compact5 c5.txt --table - --save-points back.pts --side right");
  ASSERT_EQ(r.status, 0) << r.err;
  std::string c5 = slurp(dir / "c5.txt");
  EXPECT_EQ(c5.substr(0, 65),
            "0,24,0,0,0,0,0,0,0\r\n0,90,0,0,0,0,0,0,0\r\n0,92,0,250,-1,250,0,0,0\r\n");
  EXPECT_EQ(std::count(c5.begin(), c5.end(), '\n'), 223);
  EXPECT_EQ(r.out.substr(0, 63), "X-Corner  Y-Corner  X-Offset   Y-Offset   X-Cutter   Y-Cutter\r\n");
  EXPECT_EQ(slurp(dir / "back.pts").substr(0, 5), " 5 \r\n");
}

TEST_F(VantrelCliTest, PointsFileRoundTripsByteForByte) {
  spit(dir / "two.pts", kTwoCornerPoints);
  CliRun r = run("--points two.pts --save-points -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, kTwoCornerPoints);
}

TEST_F(VantrelCliTest, SettingsApplyInOrderAfterTheInput) {
  CliRun r = run("--entry - --units mm --diameter 8 --feed 250 --speed 3000 --json -", "1,1\r\n5,1");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("\"units\": \"mm\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"toolDiameter\": 8, \"toolRadius\": 4, \"spindleSpeed\": 3000, "
                       "\"feedRate\": 250"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("\"cutter\": [5.000001307179586, 5]"), std::string::npos) << r.out;
}

TEST_F(VantrelCliTest, FailuresAndUsageErrorsHaveTheirOwnStatus) {
  struct Case {
    const char* name;
    const char* arguments;
    int status;
    const char* inError;
  };
  const Case cases[] = {
      {"missing points file", "--points nowhere.pts --gcode -", 1, "nowhere.pts"},
      {"damaged points file", "--points bad.pts --gcode -", 1, "line 1"},
      {"a CNC program opened as a points file", "--points prog.scb --gcode -", 1,
       "prog.scb is a CNC program, not a points file"},
      {"a Compact5 file opened as a points file", "--points part.lnc --gcode -", 1,
       "part.lnc is a Compact5 file, not a points file"},
      {"output into a missing folder", "--entry - --gcode no/such/dir/x.nc", 1, "x.nc"},
      {"diameter the dialog refuses", "--diameter abc --gcode -", 2, "--diameter"},
      {"unknown unit", "--units ft", 2, "ft"},
      {"unknown option", "--frobnicate", 2, "frobnicate"},
      {"points and entry together", "--points a --entry b", 2, "excludes"},
  };
  spit(dir / "bad.pts", "abc\r\n");
  spit(dir / "prog.scb", kRectangleProgram);
  spit(dir / "part.lnc", "0,24,0,0,0,0,0,0,0\r\n0,92,-1,250,0,250,0,0,0\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CliRun r = run(c.arguments, kRectangle);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.inError), std::string::npos) << r.err;
    if (c.status == 1) {
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
}

TEST_F(VantrelCliTest, CheckReportsOvercutsAndStillWritesTheOutputs) {
  // A slot 0.3 wide milled from inside with a half-inch tool: each long move of
  // the tool centre comes within 0.05 of the opposite wall.
  CliRun slot = run("--entry - --check --gcode slot.nc", "0,0\r\n2,0\r\n2,0.3\r\n0,0.3\r\n0,0");
  EXPECT_EQ(slot.status, 3) << slot.err;
  EXPECT_NE(slot.out.find("Corners 1 to 2: the tool cuts 0.2000 into the path\n"), std::string::npos)
      << slot.out;
  EXPECT_EQ(slot.err, "");
  EXPECT_NE(slurp(dir / "slot.nc").find("M30"), std::string::npos);

  CliRun rectangle = run("--entry - --check", kRectangle);
  EXPECT_EQ(rectangle.status, 0) << rectangle.err;
  EXPECT_EQ(rectangle.out, "");
}

TEST_F(VantrelCliTest, PlotIsAPngOfThePlotArea) {
  CliRun r = run("--entry - --plot rect.png --plot -", kRectangle);
  ASSERT_EQ(r.status, 0) << r.err;
  std::string png = slurp(dir / "rect.png");
  ASSERT_GT(png.size(), 24U);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  // The header's width and height: 785 x 513 pixels, big-endian.
  EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x03\x11\0\0\x02\x01", 8));
  EXPECT_EQ(r.out, png);
}

TEST_F(VantrelCliTest, HelpListsTheOptionsAndSucceeds) {
  CliRun r = run("--help");
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--points", "--entry", "--units", "--diameter", "--feed", "--speed",
                             "--side", "--gcode", "--compact5", "--table", "--printout",
                             "--save-points", "--json", "--check"}) {
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  }
}

}  // namespace
