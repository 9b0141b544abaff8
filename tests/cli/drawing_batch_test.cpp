// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing as CAD programs export a part, written here through dxflib's own
// writer, run through the batch job as `vantrel-cli --dxf` runs it: the import's
// report in the JSON, and the filleted plate with its hole cut in one program
// that LinuxCNC's interpreter reads.
#include <dl_dxf.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/batch_job.h"
#include "input/drawing_import.h"
#include "support/memory_file_system.h"
#include "support/program_moves.h"
#include "support/program_on_path.h"
#include "support/rs274_run.h"

namespace vantrel {
namespace {

namespace fs = std::filesystem;

/// The bytes dxflib writes for a drawing in millimetres whose model space
/// `entities` draws.
template <class Draw>
std::string writtenDrawing(const Draw& entities) {
  static int serial = 0;
  const fs::path path =
      fs::temp_directory_path() / ("vantrel-drawing-batch-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(++serial) + ".dxf");
  DL_Dxf dxf;
  DL_WriterA* writer = dxf.out(path.c_str(), DL_Codes::AC1015);
  if (writer == nullptr) {
    ADD_FAILURE() << "dxflib cannot write " << path;
    return {};
  }
  dxf.writeHeader(*writer);
  writer->dxfString(9, "$INSUNITS");
  writer->dxfInt(70, 4);
  writer->sectionEnd();
  writer->sectionEntities();
  entities(dxf, *writer);
  writer->sectionEnd();
  writer->dxfEOF();
  writer->close();
  delete writer;
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  fs::remove(path);
  return bytes;
}

DL_Attributes on(const char* layer) { return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0); }

constexpr PlanePoint kHoleCentre{50, 30};
constexpr double kHoleRadius = 10;
constexpr PlanePoint kFilletCentres[] = {{95, 5}, {95, 55}, {5, 55}, {5, 5}};

/// The 100 x 60 mm plate with 5 mm fillets as CAD programs export an outline:
/// four LINE and four ARC entities, in an order and directions of no plan, and a
/// CIRCLE for its hole, with a note on a layer of its own.
std::string filletedPlate() {
  return writtenDrawing([](DL_Dxf& dxf, DL_WriterA& w) {
    dxf.writeLine(w, DL_LineData(95, 60, 0, 5, 60, 0), on("PART"));
    dxf.writeArc(w, DL_ArcData(95, 5, 0, 5, 270, 360), on("PART"));
    dxf.writeLine(w, DL_LineData(0, 5, 0, 0, 55, 0), on("PART"));
    dxf.writeArc(w, DL_ArcData(5, 55, 0, 5, 90, 180), on("PART"));
    dxf.writeLine(w, DL_LineData(100, 55, 0, 100, 5, 0), on("PART"));
    dxf.writeArc(w, DL_ArcData(5, 5, 0, 5, 180, 270), on("PART"));
    dxf.writeLine(w, DL_LineData(5, 0, 0, 95, 0, 0), on("PART"));
    dxf.writeArc(w, DL_ArcData(95, 55, 0, 5, 0, 90), on("PART"));
    dxf.writeCircle(w, DL_CircleData(kHoleCentre.x, kHoleCentre.y, 0, kHoleRadius), on("PART"));
    dxf.writeText(w, DL_TextData(0, -10, 0, 0, 0, 0, 3, 1, 0, 0, 0, "PLATE", "STANDARD", 0),
                  on("NOTES"));
  });
}

struct BatchRun {
  int status = -1;
  std::string out, err;
};

BatchRun runWith(const BatchOptions& options, testing::MemoryFileSystem& files) {
  std::istringstream in;
  std::ostringstream out, err;
  BatchRun run;
  run.status = runBatch(options, in, out, err, files);
  run.out = out.str();
  run.err = err.str();
  return run;
}

/// The lines of `text`, each ended by a line feed.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

double distance(PlanePoint a, PlanePoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

TEST(DrawingBatch, TheFilletedPlateIsOneOutlineOfFourLinesAndFourArcsAndOneHole) {
  const Result<ImportedDrawing> imported = importDrawing(filletedPlate(), {});
  ASSERT_TRUE(imported) << imported.error();
  const std::vector<Contour>& contours = imported.value().contours;
  ASSERT_EQ(contours.size(), 2U);
  const Contour& outline = contours[0];
  EXPECT_TRUE(outline.isClosed());
  ASSERT_EQ(outline.segments.size(), 8U);
  const auto arcs = std::count_if(outline.segments.begin(), outline.segments.end(),
                                  [](const Segment& s) { return s.kind == SegmentKind::Arc; });
  EXPECT_EQ(arcs, 4);
  for (const Segment& s : outline.segments) {
    if (s.kind != SegmentKind::Arc) continue;
    EXPECT_TRUE(std::any_of(std::begin(kFilletCentres), std::end(kFilletCentres),
                            [&](PlanePoint c) { return distance(c, s.centre) < 1e-9; }))
        << "an arc about " << s.centre.x << ", " << s.centre.y;
  }
  const Contour& hole = contours[1];
  EXPECT_TRUE(hole.isClosed());
  EXPECT_LE(hole.segments.size(), 2U);
  for (const Segment& s : hole.segments) {
    EXPECT_EQ(s.kind, SegmentKind::Arc);
    EXPECT_LT(distance(s.centre, kHoleCentre), 1e-9);
    EXPECT_NEAR(distance(s.to, kHoleCentre), kHoleRadius, 1e-9);
  }
}

TEST(DrawingBatch, TheFilletedPlateIsCutInOneProgramHoleFirstItsArcsAsArcsAtEveryPass) {
  testing::MemoryFileSystem files;
  files.files["plate.dxf"] = filletedPlate();
  BatchOptions options;
  options.dxfFile = "plate.dxf";
  options.diameter = 6;
  options.machining.cutDepth = 6;
  options.machining.passDepth = 2;
  options.machiningGiven = {MachiningSetting::CutDepth, MachiningSetting::PassDepth};
  options.outputs = {{BatchOutput::Gcode, "plate.nc"}};
  const BatchRun run = runWith(options, files);
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string& program = files.files["plate.nc"];
  const testing::ProgramReading read = testing::readProgramMoves(program);
  ASSERT_EQ(read.fault, "") << program;

  // Every feed move at a cutting level is the hole's (within its radius of its
  // centre) or the outline's; the hole is cut first, at all its passes.
  bool outlineBegun = false;
  for (const testing::ProgramMove& move : read.moves) {
    if (move.code == 0 || move.toZ >= 0) continue;
    const bool inHole = distance(move.to, kHoleCentre) <= kHoleRadius;
    if (!inHole) outlineBegun = true;
    EXPECT_FALSE(inHole && outlineBegun) << "a hole's move after the outline's";
  }
  ASSERT_TRUE(outlineBegun) << program;

  // At each pass, the hole in one or two arcs about its centre, then the outline
  // with its four fillets as four arcs about theirs, the tool's radius out.
  for (const double z : {-2.0, -4.0, -6.0}) {
    SCOPED_TRACE("the pass at Z" + std::to_string(z));
    const std::vector<std::vector<testing::ProgramMove>> runs = testing::runsAtLevel(read.moves, z);
    ASSERT_EQ(runs.size(), 2U) << program;
    const std::vector<testing::ProgramMove>& hole = runs[0];
    EXPECT_GE(hole.size(), 1U);
    EXPECT_LE(hole.size(), 2U);
    for (const testing::ProgramMove& move : hole) {
      EXPECT_TRUE(move.isArc());
      EXPECT_LT(distance(move.centre, kHoleCentre), 1e-4);
      EXPECT_NEAR(distance(move.to, kHoleCentre), kHoleRadius - 3, 1e-4);
    }
    std::vector<PlanePoint> filletCentres;
    for (const testing::ProgramMove& move : runs[1]) {
      if (!move.isArc()) continue;
      filletCentres.push_back(move.centre);
      EXPECT_NEAR(distance(move.to, move.centre), 5 + 3, 1e-4);
    }
    ASSERT_EQ(filletCentres.size(), 4U);
    for (const PlanePoint fillet : kFilletCentres) {
      EXPECT_TRUE(std::any_of(filletCentres.begin(), filletCentres.end(),
                              [&](PlanePoint c) { return distance(c, fillet) < 1e-4; }))
          << "no arc about " << fillet.x << ", " << fillet.y;
    }
  }

  // LinuxCNC's interpreter reads the program, every arc with it.
  const std::optional<fs::path> rs274 = testing::programOnPath("rs274");
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
  const testing::Rs274Run interpreted = testing::runRs274(*rs274, program);
  EXPECT_EQ(interpreted.status, 0) << interpreted.messages;
  std::size_t arcs = 0;
  for (const std::string& line : linesOf(interpreted.canonical)) {
    if (line.find("ARC_FEED(") != std::string::npos) ++arcs;
  }
  std::size_t programArcs = 0;
  for (const testing::ProgramMove& move : read.moves) programArcs += move.isArc() ? 1 : 0;
  EXPECT_EQ(arcs, programArcs);
  EXPECT_GE(arcs, 3U * 5U);
}

TEST(DrawingBatch, TheJsonOfAnImportedPartCarriesItsReportAndNoOtherJsonDoes) {
  testing::MemoryFileSystem files;
  files.files["plate.dxf"] = filletedPlate();
  files.files["corners.txt"] = "0,0\n10,0\n10,5\n";
  BatchOptions drawing;
  drawing.dxfFile = "plate.dxf";
  drawing.outputs = {{BatchOutput::Json, "plate.json"}, {BatchOutput::SavePoints, "plate.scb"}};
  BatchRun run = runWith(drawing, files);
  ASSERT_EQ(run.status, 0) << run.err;
  // The report as the run gives it where notices go, one line each.
  const std::vector<std::string> report = linesOf(run.err);
  ASSERT_EQ(report,
            (std::vector<std::string>{"2 closed contours.", "Layer \"NOTES\": 1 text not read."}));
  const std::string& json = files.files["plate.json"];
  const std::string members =
      ", \"import\": [\"2 closed contours.\", \"Layer \\\"NOTES\\\": 1 text not read.\"]}\n";
  ASSERT_GT(json.size(), members.size());
  EXPECT_EQ(json.substr(json.size() - members.size()), members) << json;

  // Typed corners and a points file: no import, no such member.
  struct Case {
    const char* name;
    BatchOptions options;
  };
  BatchOptions typed;
  typed.entryFile = "corners.txt";
  BatchOptions opened;
  opened.pointsFile = "plate.scb";
  for (const Case& c : {Case{"typed corners", typed}, Case{"a points file", opened}}) {
    SCOPED_TRACE(c.name);
    BatchOptions options = c.options;
    options.outputs = {{BatchOutput::Json, "job.json"}};
    run = runWith(options, files);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(files.files["job.json"].find("\"import\""), std::string::npos)
        << files.files["job.json"];
  }
}

// The drawing the README shows: what it says of it holds.
TEST(DrawingBatch, TheReadmesExampleDrawingImportsAsItSays) {
  std::ifstream in(fs::path(VANTREL_EXAMPLES_DIR) / "plate-with-holes.dxf", std::ios::binary);
  ASSERT_TRUE(in.good());
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const Result<ImportedDrawing> imported = importDrawing(bytes, {});
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_TRUE(imported.value().millimetres);
  EXPECT_EQ(imported.value().report.lines(),
            (std::vector<std::string>{"7 closed contours.", "Layer \"NOTES\": 1 text not read."}));
}

TEST(DrawingBatch, TheReadmesSheetPlateIsCheckedCleanAndEveryProfileOfItReadsInRs274) {
  // The plate of the README's sheet section: a hole, 4 tabs 5 mm wide and 2 mm
  // high, ramp entry at 5 degrees, climb, a 0.3 mm finishing allowance.
  std::ifstream in(fs::path(VANTREL_EXAMPLES_DIR) / "sheet-plate.pts", std::ios::binary);
  ASSERT_TRUE(in.good());
  testing::MemoryFileSystem files;
  files.files["plate.pts"] = std::string{std::istreambuf_iterator<char>(in), {}};
  const std::optional<fs::path> rs274 = testing::programOnPath("rs274");
  for (const ControllerProfile controller :
       {ControllerProfile::Classic, ControllerProfile::Grbl, ControllerProfile::LinuxCnc}) {
    SCOPED_TRACE(static_cast<int>(controller));
    BatchOptions options;
    options.pointsFile = "plate.pts";
    options.controller = controller;
    options.check = true;
    options.outputs = {{BatchOutput::Gcode, "plate.nc"}};
    const BatchRun run = runWith(options, files);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    const std::string& program = files.files["plate.nc"];
    const testing::ProgramReading read = testing::readProgramMoves(program);
    ASSERT_EQ(read.fault, "") << program;
    // The tabs: at the last level the tool rises to Z-4 four times round the
    // outline and four times round the hole.
    int rises = 0;
    for (std::size_t k = 1; k < read.moves.size(); ++k) {
      if (read.moves[k].toZ == -4 && read.moves[k - 1].toZ == -6) ++rises;
    }
    EXPECT_GE(rises, 8) << program;
    if (!rs274) continue;
    const testing::Rs274Run interpreted = testing::runRs274(*rs274, program);
    EXPECT_EQ(interpreted.status, 0) << interpreted.messages;
  }
  if (!rs274)
    GTEST_SKIP() << "LinuxCNC's rs274 interpreter (package linuxcnc-uspace) is not installed";
}

}  // namespace
}  // namespace vantrel
