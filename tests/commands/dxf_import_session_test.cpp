// SPDX-License-Identifier: GPL-3.0-or-later
// Import DXF File: the drawing's whole part becomes the job's contours, with its
// unit, and its report goes to the status line; a refused drawing changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/main_window_logic.h"
#include "commands/tool_dialog_logic.h"
#include "support/desktop_fakes.h"

namespace vantrel {
namespace {

/// A text DXF whose ENTITIES section holds `entities` (code and value lines),
/// with $INSUNITS `insunits` in its header when it is not negative.
std::string drawing(const std::string& entities, int insunits = -1) {
  std::string text = "0\nSECTION\n2\nHEADER\n";
  if (insunits >= 0) text += "9\n$INSUNITS\n70\n" + std::to_string(insunits) + "\n";
  return text + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n";
}
const std::string kSquare =
    "0\nLWPOLYLINE\n90\n4\n70\n1\n10\n0\n20\n0\n10\n10\n20\n0\n10\n10\n20\n10\n10\n0\n20\n10\n";
const std::string kCircle = "0\nCIRCLE\n10\n5\n20\n5\n40\n1\n";

class DxfImportSessionTest : public ::testing::Test, protected testing::FakeDesktop<> {};

const std::string kText = "0\nTEXT\n8\nNOTES\n10\n0\n20\n-5\n40\n2\n1\nPLATE\n";

TEST_F(DxfImportSessionTest, ThePartBecomesTheJobsContoursInTheDrawingsUnitAndIsShown) {
  files.files["/drawings/plate.dxf"] = drawing(kSquare + kCircle + kText, 4);
  JobState switched = job;
  ToolDialogLogic(switched).unitClicked(true);
  session.setEntryText("0,0\r\n2,0\r\n");
  job.contourCuts.push_back(ContourCut::Off);
  const unsigned entryChanges = session.changes().entryText;
  chooser.answer("/drawings/plate.dxf");
  window.importDxfFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  ASSERT_EQ(chooser.questions.size(), 1U);
  EXPECT_FALSE(chooser.questions[0].save);
  // A job of contours: no corners, no entry text, no cut chosen yet.
  ASSERT_EQ(job.contours.size(), 2U);
  EXPECT_TRUE(job.contours[0].isClosed());
  EXPECT_EQ(job.contours[0].segments.size(), 4U);
  EXPECT_EQ(job.contours[1].segments.size(), 2U);
  EXPECT_EQ(job.contours[1].segments[0].kind, SegmentKind::Arc);
  EXPECT_TRUE(job.contourCuts.empty());
  EXPECT_EQ(job.pointCount, 0);
  EXPECT_EQ(session.entryText(), "");
  EXPECT_EQ(session.changes().entryText, entryChanges + 1);
  // The unit as the tool dialog's switch sets it: the unit's tool with it.
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.toolDiameter, switched.toolDiameter);
  EXPECT_EQ(job.feedRate, switched.feedRate);
  // Recalculated, and the whole part shown in the Path view.
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(job.pointCount, 0);
  EXPECT_EQ(job.contours.size(), 2U);
  // The contours found first on the status line, the rest of the report in its tooltip.
  EXPECT_EQ(session.notice().rfind("2 closed contours.   ", 0), 0U) << session.notice();
  EXPECT_EQ(session.noticeDetails().rfind("Layer \"NOTES\": 1 text not read.", 0), 0U)
      << session.noticeDetails();
  EXPECT_EQ(session.importReport(),
            (std::vector<std::string>{"2 closed contours.", "Layer \"NOTES\": 1 text not read."}));
  // The imported part is the job's unsaved change.
  EXPECT_EQ(session.windowTitle(), "Untitled* - Vantrel");

  // The notice stays with the imported part, not with text typed afterwards.
  session.zoomIn();
  EXPECT_EQ(session.notice().rfind("2 closed contours.", 0), 0U) << session.notice();
  session.setEntryText("0,0\r\n1,1\r\n");
  session.recalculate();
  EXPECT_EQ(session.notice().find("contours"), std::string::npos) << session.notice();
  EXPECT_EQ(session.noticeDetails().find("NOTES"), std::string::npos) << session.noticeDetails();
  EXPECT_TRUE(session.importReport().empty());
}

TEST_F(DxfImportSessionTest, ADrawingWithoutUnitsKeepsTheJobsUnitAndTool) {
  files.files["/drawings/plain.dxf"] = drawing(kSquare);
  ToolDialogLogic(job).unitClicked(true);
  job.toolDiameter = 3;
  EXPECT_TRUE(session.importDxfFile("/drawings/plain.dxf"));
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.toolDiameter, 3);
  EXPECT_EQ(job.contours.size(), 1U);
  EXPECT_EQ(session.importNotice(), "1 closed contour.");
  EXPECT_EQ(session.noticeDetails().rfind("The drawing names no unit: read as millimetres.", 0), 0U)
      << session.noticeDetails();
}

// More corners than a typed path holds: a drawing has no such limit.
TEST_F(DxfImportSessionTest, ADrawingOfManySegmentsIsReadWhole) {
  std::string zigzag;
  for (int i = 0; i < 500; ++i) {
    zigzag += "0\nLINE\n10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n11\n" +
              std::to_string(i + 1) + "\n21\n" + std::to_string((i + 1) % 2) + "\n";
  }
  files.files["/drawings/many.dxf"] = drawing(zigzag, 4);
  ASSERT_TRUE(session.importDxfFile("/drawings/many.dxf"));
  ASSERT_EQ(job.contours.size(), 1U);
  EXPECT_EQ(job.contours[0].segments.size(), 500U);
  EXPECT_EQ(session.importNotice(), "1 open contour; 2 ends left open.");
}

// A drawing of many gaps lists every one in its report, and twenty in the tooltip.
TEST_F(DxfImportSessionTest, TheTooltipListsTwentyGapsAndCountsTheRest) {
  std::string squares;
  const auto line = [](double x1, double y1, double x2, double y2) {
    return "0\nLINE\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
  };
  for (int i = 0; i < 30; ++i) {
    const double x = 20.0 * i;
    squares += line(x, 0, x + 10, 0) + line(x + 10.001, 0, x + 10, 10) + line(x + 10, 10, x, 10) +
               line(x, 10, x, 0.001);
  }
  files.files["/drawings/gaps.dxf"] = drawing(squares, 4);
  ASSERT_TRUE(session.importDxfFile("/drawings/gaps.dxf"));
  EXPECT_EQ(session.importNotice(), "30 closed contours; 60 gaps closed (the widest 0.001).");
  const auto gapLines = [](const std::string& text) {
    std::size_t count = 0;
    for (std::size_t at = text.find("A gap of "); at != std::string::npos;
         at = text.find("A gap of ", at + 1)) {
      ++count;
    }
    return count;
  };
  EXPECT_EQ(gapLines(session.noticeDetails()), 20U);
  EXPECT_NE(session.noticeDetails().find("And 40 more gaps closed."), std::string::npos);
  std::string report;
  for (const std::string& reportLine : session.importReport()) report += reportLine + "\n";
  EXPECT_EQ(gapLines(report), 60U);
}

TEST_F(DxfImportSessionTest, ARefusedDrawingIsReportedAndChangesNothing) {
  const std::string whole = drawing(kSquare, 4);
  struct Case {
    const char* path;
    std::string bytes;  ///< the file is missing when empty
    const char* reason;
  };
  const Case cases[] = {
      {"/drawings/cut.dxf", whole.substr(0, whole.size() / 2), "truncated"},
      {"/drawings/notes.dxf", drawing(kText, 4), "nothing to cut"},
      {"/drawings/missing.dxf", "", "missing.dxf"},
  };
  session.setEntryText("0,0\r\n2,0\r\n");
  session.showPointFile();
  const JobState before = job;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    if (!c.bytes.empty()) files.files[c.path] = c.bytes;
    messages.shown.clear();
    chooser.answer(c.path);
    window.importDxfFile();
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_NE(messages.shown[0].find(c.path), std::string::npos) << messages.shown[0];
    EXPECT_NE(messages.shown[0].find(c.reason), std::string::npos) << messages.shown[0];
    EXPECT_EQ(session.entryText(), "0,0\r\n2,0\r\n");
    EXPECT_EQ(session.view(), View::PointFile);
    EXPECT_EQ(job.metric, before.metric);
    EXPECT_EQ(job.toolDiameter, before.toolDiameter);
    EXPECT_TRUE(job.contours.empty());
    EXPECT_EQ(session.importNotice(), "");
  }
}

TEST_F(DxfImportSessionTest, ACancelledDialogReadsNothing) {
  chooser.cancel();
  window.importDxfFile();
  EXPECT_TRUE(files.readPaths.empty());
  EXPECT_TRUE(messages.shown.empty());
  EXPECT_EQ(session.view(), View::EditPoints);
}

}  // namespace
}  // namespace vantrel
