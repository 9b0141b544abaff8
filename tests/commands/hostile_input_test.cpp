// SPDX-License-Identifier: GPL-3.0-or-later
// The operator's worst: tool settings of 0, negative, tiny and huge values and
// boxes holding what is no number; coordinates at the edge of the double range;
// 200 copies of one point; 10 MB of entry text; a text of line feeds only; and
// all of it under a locale whose decimal mark is a comma. Every command of the
// main window runs on each, and every view, file and printout it produces must
// be well formed, as the validating readers of support/output_checks.h read them.

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <locale>
#include <string>
#include <vector>

#include "commands/main_window_logic.h"
#include "commands/tool_dialog_logic.h"
#include "input/points_file.h"
#include "input/strict_number.h"
#include "job/number_text.h"
#include "output/cnc_program.h"
#include "output/offset_table.h"
#include "output/program_check.h"
#include "support/desktop_fakes.h"
#include "support/output_checks.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

const std::string kRectangle{testing::kRectangleEntry};
constexpr std::size_t kTenMegabytes = std::size_t{10} << 20;

std::string repeated(std::string_view piece, std::size_t bytes) {
  std::string text;
  text.reserve(bytes + piece.size());
  while (text.size() < bytes) text += piece;
  return text;
}

// The main window and the tool dialog on one job, every desktop service faked.
class HostileInputTest : public ::testing::Test, protected testing::FakeDesktop<> {
 protected:
  HostileInputTest() {
    dialog.load();
    dialog.activate();
  }

  /// Types the three boxes and leaves the dialog for the main window.
  CommitReport commitBoxes(const std::string& diameter, const std::string& feed,
                           const std::string& speed) {
    dialog.controls().diameter = diameter;
    dialog.controls().feed = feed;
    dialog.controls().speed = speed;
    return dialog.commit();
  }

  /// The lines printed since call `from` of the printer.
  std::vector<std::string> printedSince(std::size_t from) const {
    std::vector<std::string> lines;
    for (std::size_t i = from; i < printer.calls().size(); ++i) {
      if (printer.calls()[i].kind == PrinterCall::Kind::Line)
        lines.push_back(printer.calls()[i].text);
    }
    return lines;
  }

  /// Every drawing call since the last `forget` has finite coordinates, and the
  /// window is of finite, non-zero size.
  void expectDrawingFinite(const char* command) {
    SCOPED_TRACE(command);
    const CoordinateWindow w = plot.window();
    EXPECT_TRUE(std::isfinite(w.left) && std::isfinite(w.top) && std::isfinite(w.width) &&
                std::isfinite(w.height) && w.width != 0 && w.height != 0);
    EXPECT_GT(plot.count(DrawCall::Kind::Clear), 0U);
    for (const DrawCall& call : plot.calls()) {
      ASSERT_TRUE(std::isfinite(call.x) && std::isfinite(call.y) && std::isfinite(call.radius))
          << ::testing::PrintToString(call);
    }
    plot.forget();
  }

  /// Runs every command that shows, saves, prints, draws or opens, and checks
  /// each result with its validating reader. No command may show a message.
  void runEveryCommand() {
    session.showPointFile();
    EXPECT_EQ(testing::jobFault(job), "");
    EXPECT_EQ(testing::tableFault(job, session.tableLines()), "");
    session.showCncProgram();
    EXPECT_EQ(testing::programFault(job, session.programText()), "");

    chooser.answer("/out/job.scb");
    window.savePointsFile();
    EXPECT_EQ(files.files["/out/job.scb"], pointsFileText(job));
    EXPECT_EQ(testing::pointsFileFault(job), "");
    chooser.answer("/out/job.nc");
    window.saveCncFile();
    EXPECT_EQ(testing::programFileFault(session.programText(), files.files["/out/job.nc"]), "");
    chooser.answer("/out/job.lnc");
    window.saveCompact5File();
    EXPECT_EQ(testing::compact5Fault(job, files.files["/out/job.lnc"]), "");

    std::size_t from = printer.calls().size();
    window.printPointFile();
    const std::vector<std::string> table = offsetTableLines(job);
    EXPECT_EQ(testing::printoutFault(job, table, printedSince(from)), "");
    from = printer.calls().size();
    window.printCncProgram();
    const std::vector<std::string> printed = printedSince(from);
    std::string program;
    for (const std::string& line : printed) program += line + "\r\n";
    EXPECT_EQ(testing::programFault(job, program), "");

    plot.forget();
    session.showPath();
    expectDrawingFinite("Path");
    for (int zoom = 0; zoom < 4; ++zoom) session.zoomIn();
    expectDrawingFinite("Zooomm in to 8X");
    session.plotMouseDown(PlotButton::Left, plot.window().left + plot.window().width / 3,
                          plot.window().top + plot.window().height / 3);
    session.plotMouseDown(PlotButton::Right, 0, 0);
    session.zoomOut();
    session.plotFocusGained();
    session.zoomReset();
    expectDrawingFinite("clicks, Zooomm out, focus and 1X");

    // The saved job opens again as the same job, shown in the Path view.
    const std::string saved = files.files["/out/job.scb"];
    chooser.answer("/out/job.scb");
    window.openPointsFile();
    EXPECT_EQ(session.view(), View::Path);
    EXPECT_EQ(testing::jobFault(job), "");
    EXPECT_EQ(testing::pointsFileFault(job), "");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
  }

  ToolDialogLogic dialog{job};
};

TEST_F(HostileInputTest, SettingsBoxesTakeEveryNumberAndRefuseTheRestWithoutLoss) {
  struct Case {
    const char* name;
    const char* diameter;
    const char* feed;
    const char* speed;
    const char* refusal;  ///< what each box's rejection says after its name, or null
    /// The diameter's own rejection where it differs: a negative one is refused,
    /// a negative feed or speed is not.
    const char* diameterRefusal = nullptr;
  };
  const Case cases[] = {
      {"zero", "0", "0", "0", nullptr},
      {"negative", "-0.5", "-15", "-1200", nullptr, ": -0.5 is negative"},
      {"a tiny negative diameter", "-1E-30", "15", "1200", nullptr, ": -1E-30 is negative"},
      {"tiny", "1E-30", "1E-30", "1E-30", nullptr},
      {"near the top of the float range", "3E+38", "3E+38", "3E+38", nullptr},
      {"fractions", "0.0625", "12.5", "1500.5", nullptr},
      {"a tiny negative feed", "0.5", "-0.001", "1200", nullptr},
      {"the word nan", "nan", "nan", "nan", ": \"nan\" is not a number"},
      {"the word inf", "inf", "inf", "inf", ": \"inf\" is not a number"},
      {"beyond the float range", "1e39", "1e39", "1e39", ": 1e39 is too large"},
      {"empty", "", "", "", " is empty"},
      {"hexadecimal", "0x10", "0x10", "0x10", ": \"0x10\" is not a number"},
      {"a decimal comma", "1,5", "1,5", "1,5", ": \"1,5\" is not a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from the start-up tool and the rectangle.
    job = JobState();
    applyStartUpDefaults(job);
    session.load();
    session.setEntryText(kRectangle);
    dialog.load();
    dialog.activate();
    const CommitReport report = commitBoxes(c.diameter, c.feed, c.speed);
    if (const char* refusal = c.diameterRefusal ? c.diameterRefusal : c.refusal) {
      EXPECT_EQ(report.diameterError, std::string("Diameter") + refusal + "; kept 0.5");
      EXPECT_EQ(job.toolDiameter, 0.5F);
    } else {
      EXPECT_EQ(report.diameterError, "");
      EXPECT_EQ(job.toolDiameter, strictNumber(c.diameter).value());
    }
    if (c.refusal) {
      EXPECT_EQ(report.feedError, std::string("Horizontal Feed") + c.refusal + "; kept 15");
      EXPECT_EQ(report.speedError, std::string("Speed RPM") + c.refusal + "; kept 1200");
      EXPECT_EQ(job.feedRate, 15.0F);
      EXPECT_EQ(job.spindleSpeed, 1200.0F);
    } else {
      EXPECT_EQ(report.ok(), c.diameterRefusal == nullptr) << report.summary();
      EXPECT_EQ(job.feedRate, strictNumber(c.feed).value());
      EXPECT_EQ(job.spindleSpeed, strictNumber(c.speed).value());
    }
    EXPECT_EQ(job.toolRadius, job.toolDiameter / 2.0F);
    // The boxes, filled again, show numbers that read back.
    dialog.activate();
    for (const std::string* box :
         {&dialog.controls().diameter, &dialog.controls().feed, &dialog.controls().speed}) {
      EXPECT_TRUE(isDecimalNumber(*box)) << *box;
    }
    runEveryCommand();
  }
}

TEST_F(HostileInputTest, FractionalSpeedAndFeedAreWrittenInTheirShortestForm) {
  commitBoxes("0.5", "12.5", "1500.5");
  session.setEntryText(kRectangle);
  session.showCncProgram();
  EXPECT_NE(session.programText().find("\r\nS1500.5\r\n"), std::string::npos);
  EXPECT_NE(session.programText().find("\r\nM03 F12.5\r\n"), std::string::npos);
}

TEST_F(HostileInputTest, EntryTextsAtTheLimitsGiveWellFormedOutputs) {
  struct Case {
    const char* name;
    std::string text;
    int points;
    std::size_t leftOut;
  };
  const std::string twoHundredCopies = repeated("1,1\r\n", 200 * 5);
  const std::string tenMegabytesOfLines = repeated("12.5,-3\r\n", kTenMegabytes);
  const Case cases[] = {
      {"coordinates of 1E+300, -1E+300 and 1E-300",
       "1E+300,-1E+300\r\n-1E+300,1E+300\r\n1E-300,1E-300\r\n1E+300,-1E+300", 4, 0},
      {"coordinates beyond the double range", "1e400,-1e999\r\n-1D+5000,1e-400\r\n3,4", 3, 0},
      {"200 copies of one point", twoHundredCopies, 200, 0},
      {"only line feeds", std::string(100000, '\n'), 0, 0},
      {"10 MB of point lines", tenMegabytesOfLines, 200, tenMegabytesOfLines.size() / 9 - 200},
      {"10 MB of digits on one line", std::string(kTenMegabytes, '7') + ",2", 1, 0},
      {"10 MB of blanks inside a number", "1" + std::string(kTenMegabytes, ' ') + "2,3", 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    session.setEntryText(c.text);
    session.recalculate();
    EXPECT_EQ(job.pointCount, c.points);
    EXPECT_EQ(session.lastParse().linesLeftOut, c.leftOut);
    runEveryCommand();
  }
}

TEST_F(HostileInputTest, CoordinatesAreKeptWithinTheLargestCoordinate) {
  session.setEntryText("1e400,-1e999\r\n" + std::string(kTenMegabytes, '7') + ",1E-400");
  session.recalculate();
  EXPECT_EQ(job.points.cornerX[1], kLargestCoordinate);
  EXPECT_EQ(job.points.cornerY[1], -kLargestCoordinate);
  EXPECT_EQ(job.points.cornerX[2], kLargestCoordinate);
  EXPECT_EQ(job.points.cornerY[2], 0.0);
  // The tool does not cut into the path; what the check finds is the program's
  // lines, whose coordinates of 39 digits no controller takes, and nothing else.
  ASSERT_FALSE(session.findings().empty());
  const std::vector<ProgramFinding> lines = checkProgram(cncProgram(job));
  ASSERT_EQ(session.findings().size(), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const JobFinding& finding = session.findings()[i];
    EXPECT_EQ(finding.kind, FindingKind::Problem) << finding.text;
    EXPECT_EQ(finding.text, lines[i].text);
    EXPECT_TRUE(finding.text.starts_with("Line ")) << finding.text;
    EXPECT_NE(finding.text.find("refuse a line of"), std::string::npos) << finding.text;
  }
  // The numbers beyond the range are named first, then the check's findings.
  EXPECT_TRUE(session.notice().starts_with(
      "3 notices about the entry text: Line 1: the X value is beyond 1E+300 and is read as "
      "1E+300   3 problems: Line 6 \"G00 X1000"))
      << session.notice();
}

TEST_F(HostileInputTest, ExtremeToolsOnExtremePathsGiveWellFormedOutputs) {
  const char* tools[] = {"3E+38", "1E-30", "0", "-0.5"};
  const std::string paths[] = {
      "1E+300,-1E+300\r\n-1E+300,1E+300\r\n1E+300,1E+300\r\n1E+300,-1E+300",
      repeated("1,1\r\n", 200 * 5),
      "0,0\r\n2,0\r\n0,0.5\r\n2,0.5\r\n0,0",
  };
  for (const char* tool : tools) {
    for (const std::string& path : paths) {
      SCOPED_TRACE(std::string(tool) + " on " + path.substr(0, 20));
      const CommitReport report = commitBoxes(tool, tool, tool);
      if (*tool == '-') {
        // The dialog refuses a negative diameter; a points file written by hand
        // may still bring one, and the outputs must stand it.
        ASSERT_EQ(report.summary(), std::string("Diameter: ") + tool + " is negative; kept " +
                                        generalText(job.toolDiameter));
        job.toolDiameter = strictNumber(tool).value();
        job.toolRadius = job.toolDiameter / 2.0F;
      } else {
        ASSERT_TRUE(report.ok()) << report.summary();
      }
      session.setEntryText(path);
      runEveryCommand();
    }
  }
}

// Restores the process's locale, C and C++, at the end of a test.
class LocaleGuard {
 public:
  LocaleGuard() : c_(std::setlocale(LC_ALL, nullptr)), cpp_(std::locale()) {}
  ~LocaleGuard() {
    std::setlocale(LC_ALL, c_.c_str());
    std::locale::global(cpp_);
  }

 private:
  std::string c_;
  std::locale cpp_;
};

TEST_F(HostileInputTest, UnderACommaLocaleThePointStaysTheOnlyDecimalMark) {
  LocaleGuard guard;
  // The desktop toolkit takes the locale from the environment at start-up; here
  // it is set as the toolkit would, for C and C++ alike.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";
  }
  std::locale::global(std::locale("de_DE.UTF-8"));
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");

  // The boxes take only the point and show only the point.
  EXPECT_FALSE(commitBoxes("0,25", "12,5", "1500,5").ok());
  ASSERT_TRUE(commitBoxes("0.25", "12.5", "1500.5").ok());
  EXPECT_EQ(job.toolDiameter, 0.25F);
  dialog.activate();
  EXPECT_EQ(dialog.controls().diameter, "0.25");
  EXPECT_EQ(dialog.controls().feed, "12.5");
  EXPECT_EQ(dialog.controls().speed, "1500.5");

  session.setEntryText("0.5,0.25\r\n2.75,0.25\r\n2.75,1.5\r\n0.5,0.25");
  session.recalculate();
  EXPECT_EQ(job.points.cornerX[2], 2.75);
  session.showPointFile();
  EXPECT_EQ(session.tableLines()[1].substr(0, 18), "   .5000,    .2500");
  session.showCncProgram();
  EXPECT_NE(session.programText().find("\r\nS1500.5\r\nG00 Z0.2\r\nM03 F12.5\r\n"),
            std::string::npos);
  runEveryCommand();
  EXPECT_EQ(files.files["/out/job.scb"].substr(0, 19), " 4 \r\n 0.5 , 0.25 \r\n");
  EXPECT_NE(files.files["/out/job.lnc"].find("0,01,"), std::string::npos);
}

}  // namespace
}  // namespace vantrel
