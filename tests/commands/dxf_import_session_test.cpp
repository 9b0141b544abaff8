// SPDX-License-Identifier: GPL-3.0-or-later
// Import DXF File: the drawing's path goes into the entry text, with its unit,
// and on as every typed path goes; a refused drawing changes nothing.
#include <gtest/gtest.h>

#include <string>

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
const char* const kSquareText = "0,0\r\n10,0\r\n10,10\r\n0,10\r\n0,0\r\n";

class DxfImportSessionTest : public ::testing::Test, protected testing::FakeDesktop<> {};

TEST_F(DxfImportSessionTest, ThePathBecomesTheEntryTextInTheDrawingsUnitAndIsShown) {
  files.files["/drawings/plate.dxf"] = drawing(kSquare + kCircle, 4);
  JobState switched = job;
  ToolDialogLogic(switched).unitClicked(true);
  const unsigned entryChanges = session.changes().entryText;
  chooser.answer("/drawings/plate.dxf");
  window.importDxfFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  ASSERT_EQ(chooser.questions.size(), 1U);
  EXPECT_FALSE(chooser.questions[0].save);
  EXPECT_EQ(session.entryText(), kSquareText);
  EXPECT_EQ(session.changes().entryText, entryChanges + 1);
  // The unit as the tool dialog's switch sets it: the unit's tool with it.
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.toolDiameter, switched.toolDiameter);
  EXPECT_EQ(job.feedRate, switched.feedRate);
  // The usual road: recalculated, and shown in the Path view at 1X.
  EXPECT_EQ(session.view(), View::Path);
  EXPECT_EQ(job.pointCount, 5);
  EXPECT_EQ(session.viewState().zoomFactor, 1);
  EXPECT_EQ(session.notice().rfind("1 circle was not read.   ", 0), 0U) << session.notice();
  // The imported path is the job's unsaved change.
  EXPECT_EQ(session.windowTitle(), "Untitled* - Vantrel");

  // The notice stays with the imported text, not with text typed afterwards.
  session.setEntryText(session.entryText());
  session.zoomIn();
  EXPECT_EQ(session.notice().rfind("1 circle was not read.", 0), 0U) << session.notice();
  session.setEntryText("0,0\r\n1,1\r\n");
  session.recalculate();
  EXPECT_EQ(session.notice().find("not read"), std::string::npos) << session.notice();
}

TEST_F(DxfImportSessionTest, ADrawingWithoutUnitsKeepsTheJobsUnitAndTool) {
  files.files["/drawings/plain.dxf"] = drawing(kSquare);
  ToolDialogLogic(job).unitClicked(true);
  job.toolDiameter = 3;
  EXPECT_TRUE(session.importDxfFile("/drawings/plain.dxf"));
  EXPECT_TRUE(job.isMetric());
  EXPECT_EQ(job.toolDiameter, 3);
  EXPECT_EQ(session.entryText(), kSquareText);
  EXPECT_EQ(session.importNotice(), "");
}

TEST_F(DxfImportSessionTest, ARefusedDrawingIsReportedAndChangesNothing) {
  std::string zigzag;
  for (int i = 0; i < 201; ++i) {
    zigzag += "0\nLINE\n10\n" + std::to_string(i) + "\n20\n" + std::to_string(i % 2) + "\n11\n" +
              std::to_string(i + 1) + "\n21\n" + std::to_string((i + 1) % 2) + "\n";
  }
  const std::string whole = drawing(kSquare, 4);
  struct Case {
    const char* path;
    std::string bytes;  ///< the file is missing when empty
    const char* reason;
  };
  const Case cases[] = {
      {"/drawings/cut.dxf", whole.substr(0, whole.size() / 2), "truncated"},
      {"/drawings/many.dxf", drawing(zigzag, 4), "202 corners"},
      {"/drawings/circle.dxf", drawing(kCircle, 4), "no path"},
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
