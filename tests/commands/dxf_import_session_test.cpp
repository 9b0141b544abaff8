// SPDX-License-Identifier: GPL-3.0-or-later
// Import DXF File: the drawing's whole part becomes the job's contours, with its
// unit, and its report goes to the status line; a refused drawing changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <optional>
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

/// A layer of the drawing's LAYER table: frozen, off, or neither.
struct TableLayer {
  const char* name;
  bool frozen = false;
  bool off = false;
};

/// A text DXF as `drawing` writes it, with the layers `layers` in its table.
std::string layeredDrawing(const std::string& entities, const std::vector<TableLayer>& layers,
                           int insunits = 4) {
  std::string tables =
      "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n" + std::to_string(layers.size()) + "\n";
  for (const TableLayer& layer : layers) {
    tables += "0\nLAYER\n2\n" + std::string(layer.name) + "\n70\n" + (layer.frozen ? "1" : "0") +
              "\n62\n" + (layer.off ? "-7" : "7") + "\n6\nCONTINUOUS\n";
  }
  tables += "0\nENDTAB\n0\nENDSEC\n";
  std::string text = drawing(entities, insunits);
  return text.insert(text.find("0\nSECTION\n2\nENTITIES"), tables);
}

/// `entities` with each entity placed on `layer`: its kind ("0", then a line of
/// letters; every value here is a number) followed by "8" and the layer's name.
std::string onLayer(const std::string& entities, const std::string& layer) {
  std::string placed;
  std::size_t at = 0;
  bool afterCodeZero = false;
  while (at < entities.size()) {
    const std::size_t end = entities.find('\n', at) + 1;
    const std::string line = entities.substr(at, end - at);
    placed += line;
    const bool kind = afterCodeZero && std::isalpha(static_cast<unsigned char>(line[0]));
    if (kind) placed += "8\n" + layer + "\n";
    afterCodeZero = !kind && line == "0\n";
    at = end;
  }
  return placed;
}

/// A square of four lines from 20,0, each corner `gap` apart where its lines meet.
std::string squareWithGaps(double gap) {
  const auto line = [](double x1, double y1, double x2, double y2) {
    return "0\nLINE\n10\n" + std::to_string(x1) + "\n20\n" + std::to_string(y1) + "\n11\n" +
           std::to_string(x2) + "\n21\n" + std::to_string(y2) + "\n";
  };
  return line(20, 0, 30, 0) + line(30 + gap, 0, 30, 10) + line(30, 10 + gap, 20, 10) +
         line(20 - gap, 10, 20, gap);
}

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

// The part, its holes and a frozen construction square, each on its own layer,
// with the notes on a layer of text alone.
const std::string kLayeredPlate =
    layeredDrawing(onLayer(kSquare, "PART") + onLayer(kCircle, "HOLES") +
                       onLayer(squareWithGaps(0), "CONSTRUCTION") + kText,
                   {{"PART"}, {"HOLES"}, {"CONSTRUCTION", true}, {"NOTES"}});

TEST_F(DxfImportSessionTest, ADrawingOfSeveralLayersAsksWhichToReadHiddenOnesUnticked) {
  files.files["/drawings/plate.dxf"] = kLayeredPlate;
  chooser.answer("/drawings/plate.dxf");
  window.importDxfFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  // The layers that hold something to cut, in the drawing's order; the notes
  // hold none. The drawing is in millimetres, the job in inches: the gap is
  // offered in the unit the part is read in.
  ASSERT_EQ(importChooser.asked.size(), 1U);
  const auto& asked = importChooser.asked[0];
  ASSERT_EQ(asked.layers.size(), 3U);
  EXPECT_EQ(asked.layers[0].name, "PART");
  EXPECT_FALSE(asked.layers[0].hidden);
  EXPECT_EQ(asked.layers[1].name, "HOLES");
  EXPECT_FALSE(asked.layers[1].hidden);
  EXPECT_EQ(asked.layers[2].name, "CONSTRUCTION");
  EXPECT_TRUE(asked.layers[2].hidden);
  EXPECT_EQ(asked.defaultGap, 0.01);
  EXPECT_TRUE(asked.millimetres);
  // What the dialog offered at first reads as an import without the question:
  // the frozen layer is named as frozen, the notes' layer as before.
  EXPECT_EQ(job.contours.size(), 2U);
  EXPECT_EQ(session.importReport(),
            (std::vector<std::string>{"2 closed contours.", "Layer \"NOTES\": 1 text not read.",
                                      "Layer \"CONSTRUCTION\" is frozen: its 4 lines not read."}));
}

TEST_F(DxfImportSessionTest, TheLayersTickedAreReadAndNoOthers) {
  files.files["/drawings/plate.dxf"] = kLayeredPlate;
  struct Case {
    const char* name;
    std::vector<std::string> ticked;
    std::size_t contours;
    std::vector<std::size_t> segments;  ///< of each contour, in the drawing's order
    const char* reportLine;             ///< one line the report must hold
  };
  const Case cases[] = {
      {"a layer left unticked is not read",
       {"PART"},
       1,
       {4},
       "Layer \"HOLES\" was not asked for: its 2 arcs not read."},
      {"a frozen layer ticked is read",
       {"PART", "HOLES", "CONSTRUCTION"},
       3,
       {4, 2, 4},
       "3 closed contours."},
      {"the frozen layer alone",
       {"CONSTRUCTION"},
       1,
       {4},
       "Layer \"PART\" was not asked for: its 4 lines not read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chooser.answer("/drawings/plate.dxf");
    importChooser.answer({c.ticked, 0.01});
    window.importDxfFile();
    ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
    ASSERT_EQ(job.contours.size(), c.contours);
    for (std::size_t k = 0; k < c.contours; ++k) {
      EXPECT_EQ(job.contours[k].segments.size(), c.segments[k]) << "contour " << k;
    }
    const std::vector<std::string> report = session.importReport();
    EXPECT_NE(std::find(report.begin(), report.end(), c.reportLine), report.end())
        << ::testing::PrintToString(report);
  }
}

TEST_F(DxfImportSessionTest, TheGapIsOfferedInTheUnitThePartIsReadIn) {
  struct Case {
    const char* name;
    int insunits;  ///< none when negative
    bool jobMillimetres;
    double gap;
    bool millimetres;
  };
  const Case cases[] = {
      {"a drawing in inches, the job in millimetres", 1, true, 0.0004, false},
      {"a drawing in millimetres, the job in inches", 4, false, 0.01, true},
      {"a drawing in metres, converted to millimetres", 6, false, 0.01, true},
      {"a drawing in feet, converted to inches", 2, true, 0.0004, false},
      {"no unit, the job in inches", -1, false, 0.0004, false},
      {"no unit, the job in millimetres", -1, true, 0.01, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    importChooser.asked.clear();
    if (job.isMetric() != c.jobMillimetres) ToolDialogLogic(job).unitClicked(c.jobMillimetres);
    files.files["/drawings/part.dxf"] = drawing(kSquare, c.insunits);
    chooser.answer("/drawings/part.dxf");
    window.importDxfFile();
    ASSERT_EQ(importChooser.asked.size(), 1U);
    // One layer: the gap alone is asked.
    EXPECT_TRUE(importChooser.asked[0].layers.empty());
    EXPECT_EQ(importChooser.asked[0].defaultGap, c.gap);
    EXPECT_EQ(importChooser.asked[0].millimetres, c.millimetres);
    EXPECT_EQ(job.isMetric(), c.millimetres);
  }
}

TEST_F(DxfImportSessionTest, TheGapChosenJoinsTheEnds) {
  files.files["/drawings/gaps.dxf"] = drawing(squareWithGaps(0.05), 4);
  // At the default gap the square stays open at its four corners.
  chooser.answer("/drawings/gaps.dxf");
  window.importDxfFile();
  ASSERT_EQ(job.contours.size(), 4U);
  EXPECT_FALSE(job.contours[0].isClosed());

  chooser.answer("/drawings/gaps.dxf");
  importChooser.answer({{}, 0.1});
  window.importDxfFile();
  ASSERT_TRUE(messages.shown.empty()) << messages.shown[0];
  ASSERT_EQ(job.contours.size(), 1U);
  EXPECT_TRUE(job.contours[0].isClosed());
  EXPECT_EQ(session.importNotice(), "1 closed contour; 4 gaps closed (the widest 0.05).");
}

TEST_F(DxfImportSessionTest, ACancelledQuestionOrNoLayerTickedImportsNothing) {
  files.files["/drawings/plate.dxf"] = kLayeredPlate;
  session.setEntryText("0,0\r\n2,0\r\n");
  session.showPointFile();
  const JobState before = job;
  const std::string title = session.windowTitle();
  struct Case {
    const char* name;
    std::optional<ImportChoice> answer;
  };
  const Case cases[] = {
      {"cancelled", std::nullopt},
      {"no layer ticked", ImportChoice{{}, 0.01}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    chooser.answer("/drawings/plate.dxf");
    if (c.answer) {
      importChooser.answer(*c.answer);
    } else {
      importChooser.cancel();
    }
    window.importDxfFile();
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(session.entryText(), "0,0\r\n2,0\r\n");
    EXPECT_EQ(session.view(), View::PointFile);
    EXPECT_EQ(job.metric, before.metric);
    EXPECT_EQ(job.toolDiameter, before.toolDiameter);
    EXPECT_TRUE(job.contours.empty());
    EXPECT_EQ(session.importNotice(), "");
    EXPECT_EQ(session.windowTitle(), title);
  }
}

TEST_F(DxfImportSessionTest, ADrawingThatCannotBeImportedIsRefusedWithoutTheQuestion) {
  const std::string whole = drawing(kSquare, 4);
  files.files["/drawings/cut.dxf"] = whole.substr(0, whole.size() / 2);
  files.files["/drawings/notes.dxf"] = drawing(kText, 4);
  for (const char* path : {"/drawings/cut.dxf", "/drawings/notes.dxf", "/drawings/missing.dxf"}) {
    SCOPED_TRACE(path);
    messages.shown.clear();
    chooser.answer(path);
    window.importDxfFile();
    EXPECT_TRUE(importChooser.asked.empty());
    ASSERT_EQ(messages.shown.size(), 1U);
    EXPECT_NE(messages.shown[0].find(path), std::string::npos) << messages.shown[0];
  }
}

TEST(ImportGapFromText, ReadsTheGapAsTheCommandLineDoes) {
  struct Case {
    const char* text;
    std::optional<double> gap;  ///< none: refused
    const char* refusal;
  };
  const Case cases[] = {
      {"0.05", 0.05, ""},
      {" 0.1 ", 0.1, ""},
      {"0", 0.0, ""},
      {"1E-3", 0.001, ""},
      {"", std::nullopt, "is empty"},
      {"abc", std::nullopt, "\"abc\" is not a number"},
      {"0,05", std::nullopt, "\"0,05\" is not a number"},
      {" -0.5", std::nullopt, "-0.5 is negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Result<double> gap = importGapFromText(c.text);
    if (c.gap) {
      ASSERT_TRUE(gap) << gap.error();
      // The double the digits give, not the float nearest them.
      EXPECT_EQ(gap.value(), *c.gap);
    } else {
      ASSERT_FALSE(gap);
      EXPECT_EQ(gap.error(), c.refusal);
    }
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
