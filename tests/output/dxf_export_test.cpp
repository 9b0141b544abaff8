// SPDX-License-Identifier: GPL-3.0-or-later
// The DXF drawing read back through dxflib as a drawing program reads it: the two
// layers with one polyline each, exact coordinates, closed paths without a
// repeated vertex, bulges for round corners, the unit; and through ezdxf's audit,
// which must find nothing to repair.
#include "output/dxf_export.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "geometry/cutter_offset.h"
#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/machining_settings.h"
#include "support/dxf_reading.h"
#include "support/program_on_path.h"
#include "support/sample_contours.h"
#include "support/sample_jobs.h"

namespace vantrel {
namespace {

using testing::roundJob;

using testing::DxfDrawingRead;
using testing::DxfPolylineRead;

const double kQuarterBulge = std::tan(std::numbers::pi / 8);

DxfDrawingRead exported(const JobState& job) {
  const Result<std::string> file = dxfDrawing(job);
  EXPECT_TRUE(file.ok()) << (file.ok() ? "" : file.error());
  if (!file.ok()) return {};
  const Result<DxfDrawingRead> read = testing::readDxfDrawing(file.value());
  EXPECT_TRUE(read.ok());
  return read.ok() ? read.value() : DxfDrawingRead{};
}

/// The centre of the arc from `from` to `to` with bulge `bulge` (not 0): on the
/// left of the chord for a positive bulge (counter-clockwise), as DXF has it.
PathPoint bulgeCentre(const testing::DxfVertexRead& from, const testing::DxfVertexRead& to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double chord = std::hypot(dx, dy);
  const double h = (1 - from.bulge * from.bulge) / (2 * from.bulge) / 2;  // times the chord
  return {(from.x + to.x) / 2 - dy / chord * h * chord,
          (from.y + to.y) / 2 + dx / chord * h * chord};
}

/// No two consecutive vertices alike, the closing one included on a closed line.
void expectNoRepeatedVertex(const DxfPolylineRead& line) {
  const std::size_t n = line.vertices.size();
  for (std::size_t k = 0; k + 1 < n + (line.closed() ? 1 : 0); ++k) {
    const auto& a = line.vertices[k];
    const auto& b = line.vertices[(k + 1) % n];
    EXPECT_FALSE(a.x == b.x && a.y == b.y) << "vertices " << k << " and " << k + 1 << " alike";
  }
}

TEST(DxfExport, TheTwoPathsLieOnTheirLayersAsOnePolylineEach) {
  const JobState job = testing::computedJob(testing::kOpenCornerEntry, kOffsetLeft);
  const DxfDrawingRead drawing = exported(job);
  EXPECT_EQ(drawing.polylines.size(), 2U);
  EXPECT_EQ(drawing.otherEntities, 0);
  EXPECT_NE(std::find(drawing.layers.begin(), drawing.layers.end(), "PATH"), drawing.layers.end());
  EXPECT_NE(std::find(drawing.layers.begin(), drawing.layers.end(), "TOOL_CENTRE"),
            drawing.layers.end());
  const DxfPolylineRead* path = testing::polylineOn(drawing, "PATH");
  const DxfPolylineRead* centre = testing::polylineOn(drawing, "TOOL_CENTRE");
  ASSERT_NE(path, nullptr);
  ASSERT_NE(centre, nullptr);
  // An open path: every corner and every tool centre in order, straight.
  EXPECT_FALSE(path->closed());
  EXPECT_FALSE(centre->closed());
  ASSERT_EQ(path->vertices.size(), 3U);
  ASSERT_EQ(centre->vertices.size(), 3U);
  EXPECT_EQ(path->declaredCount, 3);
  for (int i = 1; i <= 3; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    EXPECT_EQ(path->vertices[k].x, job.points.cornerX[i]);
    EXPECT_EQ(path->vertices[k].y, job.points.cornerY[i]);
    EXPECT_EQ(centre->vertices[k].x, job.points.cutterX[i]);
    EXPECT_EQ(centre->vertices[k].y, job.points.cutterY[i]);
    EXPECT_EQ(path->vertices[k].bulge, 0);
    EXPECT_EQ(centre->vertices[k].bulge, 0);
  }
}

TEST(DxfExport, EveryCoordinateReadsBackAsTheSameDouble) {
  const std::vector<std::pair<double, double>> corners = {
      {0.1 + 0.2, 1e-7},
      {123456.789012345, 1.234567890123e-7},
      {-2.5e-12, -7.000000000000001},
      {1e300, 1e16 + 2},
      {-1.0 / 3.0, 2.0 / 3.0},
  };
  JobState job;
  applyStartUpDefaults(job);
  for (std::size_t k = 0; k < corners.size(); ++k) {
    job.points.cornerX.set(static_cast<int>(k) + 1, corners[k].first);
    job.points.cornerY.set(static_cast<int>(k) + 1, corners[k].second);
  }
  job.pointCount = static_cast<std::int16_t>(corners.size());
  computeOffsets(job);
  const DxfDrawingRead drawing = exported(job);
  const DxfPolylineRead* path = testing::polylineOn(drawing, "PATH");
  const DxfPolylineRead* centre = testing::polylineOn(drawing, "TOOL_CENTRE");
  ASSERT_NE(path, nullptr);
  ASSERT_NE(centre, nullptr);
  ASSERT_EQ(path->vertices.size(), corners.size());
  ASSERT_EQ(centre->vertices.size(), corners.size());
  for (std::size_t k = 0; k < corners.size(); ++k) {
    SCOPED_TRACE(k);
    const int slot = static_cast<int>(k) + 1;
    EXPECT_EQ(path->vertices[k].x, corners[k].first);
    EXPECT_EQ(path->vertices[k].y, corners[k].second);
    EXPECT_EQ(centre->vertices[k].x, job.points.cutterX[slot]);
    EXPECT_EQ(centre->vertices[k].y, job.points.cutterY[slot]);
  }
}

TEST(DxfExport, AClosedPathIsAClosedPolylineWithoutItsFirstCornerAgain) {
  // The rectangle's last corner repeats its first; a doubled corner is one vertex.
  const DxfDrawingRead drawing =
      exported(testing::computedJob("0,0\r\n2,0\r\n2,0\r\n2,1\r\n0,1\r\n0,0\r\n"));
  const DxfPolylineRead* path = testing::polylineOn(drawing, "PATH");
  const DxfPolylineRead* centre = testing::polylineOn(drawing, "TOOL_CENTRE");
  ASSERT_NE(path, nullptr);
  ASSERT_NE(centre, nullptr);
  EXPECT_TRUE(path->closed());
  EXPECT_TRUE(centre->closed());
  ASSERT_EQ(path->vertices.size(), 4U);
  EXPECT_EQ(path->vertices[3].x, 0);
  EXPECT_EQ(path->vertices[3].y, 1);
  expectNoRepeatedVertex(*path);
  expectNoRepeatedVertex(*centre);
  const DxfDrawingRead rectangleRead = exported(testing::rectangleJob());
  const DxfPolylineRead* rectangle = testing::polylineOn(rectangleRead, "TOOL_CENTRE");
  ASSERT_NE(rectangle, nullptr);
  EXPECT_TRUE(rectangle->closed());
  EXPECT_EQ(rectangle->vertices.size(), 4U);
}

// Round outside corners: a quarter circle about each corner, its bulge tan(pi/8)
// on the vertex it starts from, positive when the arc turns counter-clockwise.
TEST(DxfExport, RoundCornersOfARectangleAreQuarterCircleBulgesAboutTheCorners) {
  struct Case {
    const char* name;
    std::string_view entry;
    std::int16_t side;
    double bulge;
  };
  const Case cases[] = {
      {"counter-clockwise, tool outside on the right", testing::kRectangleEntry, kOffsetRight,
       kQuarterBulge},
      {"clockwise, tool outside on the left", "0,0\r\n0,1\r\n2,1\r\n2,0\r\n0,0\r\n", kOffsetLeft,
       -kQuarterBulge},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobState job = roundJob(c.entry, c.side);
    const DxfDrawingRead drawing = exported(job);
    const DxfPolylineRead* centre = testing::polylineOn(drawing, "TOOL_CENTRE");
    ASSERT_NE(centre, nullptr);
    EXPECT_TRUE(centre->closed());
    ASSERT_EQ(centre->vertices.size(), 8U);
    expectNoRepeatedVertex(*centre);
    // The vertices are the tool path's move ends, exactly.
    const ToolPath moves = toolPath(job);
    ASSERT_EQ(moves.moves.size(), 8U);
    EXPECT_EQ(centre->vertices[0].x, moves.start.x);
    EXPECT_EQ(centre->vertices[0].y, moves.start.y);
    int arcs = 0;
    for (std::size_t k = 0; k < 8; ++k) {
      SCOPED_TRACE(k);
      const ToolMove& move = moves.moves[k];  // the move leaving vertex k
      if (k + 1 < 8) {
        EXPECT_EQ(centre->vertices[k + 1].x, move.to.x);
        EXPECT_EQ(centre->vertices[k + 1].y, move.to.y);
      }
      const auto& from = centre->vertices[k];
      if (move.kind == MoveKind::Line) {
        EXPECT_EQ(from.bulge, 0);
        continue;
      }
      ++arcs;
      EXPECT_DOUBLE_EQ(from.bulge, c.bulge);
      const PathPoint about = bulgeCentre(from, centre->vertices[(k + 1) % 8]);
      EXPECT_NEAR(about.x, move.centre.x, 1e-12);
      EXPECT_NEAR(about.y, move.centre.y, 1e-12);
    }
    EXPECT_EQ(arcs, 4);
  }
}

TEST(DxfExport, AReversalIsAHalfCircleBulgeAndLeadsOpenTheToolPath) {
  // Out along a line and back: a closed path of two corners, each a reversal
  // that the tool goes around on a half circle (bulge 1 or -1); the lead-in
  // and lead-out end the polyline.
  const JobState job = roundJob("0,0\r\n3,0\r\n0,0\r\n", kOffsetRight, 0.5F);
  const DxfDrawingRead drawing = exported(job);
  const DxfPolylineRead* path = testing::polylineOn(drawing, "PATH");
  const DxfPolylineRead* centre = testing::polylineOn(drawing, "TOOL_CENTRE");
  ASSERT_NE(path, nullptr);
  ASSERT_NE(centre, nullptr);
  const ToolPath moves = toolPath(job);
  ASSERT_TRUE(moves.leadIn && moves.leadOut);
  EXPECT_FALSE(centre->closed());
  ASSERT_GE(centre->vertices.size(), 4U);
  EXPECT_EQ(centre->vertices.front().x, moves.leadIn->x);
  EXPECT_EQ(centre->vertices.front().y, moves.leadIn->y);
  EXPECT_EQ(centre->vertices.back().x, moves.leadOut->x);
  EXPECT_EQ(centre->vertices.back().y, moves.leadOut->y);
  EXPECT_EQ(centre->vertices[1].x, moves.start.x);
  EXPECT_EQ(centre->vertices[1].y, moves.start.y);
  int halfCircles = 0;
  for (const auto& vertex : centre->vertices) {
    if (vertex.bulge != 0) {
      EXPECT_NEAR(std::fabs(vertex.bulge), 1, 1e-15);
      ++halfCircles;
    }
  }
  EXPECT_EQ(halfCircles, 2);
  expectNoRepeatedVertex(*centre);
}

TEST(DxfExport, TheHeaderCarriesTheJobsUnit) {
  JobState inches = testing::rectangleJob();
  EXPECT_EQ(exported(inches).insunits, 1);
  // Every handle the tables refer to is one the file gives out: the same job
  // gives the same bytes.
  const std::string file = dxfDrawing(inches).value();
  EXPECT_EQ(file.find("\n340\n-"), std::string::npos);
  EXPECT_EQ(dxfDrawing(inches).value(), file);
  JobState millimetres = inches;
  millimetres.metric = kTrue;
  EXPECT_EQ(exported(millimetres).insunits, 4);
}

/// A pie of three quarters of a circle of radius 10 about X0 Y0: an arc from
/// (10, 0) round past a half circle to (0, -10), then back through the centre.
Contour threeQuarterPie() {
  return testing::ContourDrawing(10, 0).arcTo(0, -10, 0, 0, false).lineTo(0, 0).close().contour();
}

/// The centres of the arcs among `moves`, in order.
std::vector<PathPoint> arcCentres(const std::vector<ToolMove>& moves) {
  std::vector<PathPoint> centres;
  for (const ToolMove& move : moves) {
    if (move.kind == MoveKind::Arc) centres.push_back(move.centre);
  }
  return centres;
}

/// The centres of a polyline's arcs, worked out from each bulge and its chord.
std::vector<PathPoint> bulgeCentres(const DxfPolylineRead& line) {
  std::vector<PathPoint> centres;
  const std::size_t n = line.vertices.size();
  for (std::size_t k = 0; k < n; ++k) {
    if (line.vertices[k].bulge == 0) continue;
    if (k + 1 == n && !line.closed()) continue;
    centres.push_back(bulgeCentre(line.vertices[k], line.vertices[(k + 1) % n]));
  }
  return centres;
}

/// The moves of a contour's segments.
std::vector<ToolMove> movesOf(const Contour& contour) {
  return toolPathOfContour(contour, CutSide::On, 0).moves;
}

void expectSameCentres(const std::vector<PathPoint>& read, const std::vector<PathPoint>& drawn) {
  ASSERT_EQ(read.size(), drawn.size());
  for (std::size_t k = 0; k < read.size(); ++k) {
    EXPECT_NEAR(read[k].x, drawn[k].x, 1e-9) << "arc " << k + 1;
    EXPECT_NEAR(read[k].y, drawn[k].y, 1e-9) << "arc " << k + 1;
  }
}

// A part: every contour a polyline on PATH and every cut one on TOOL_CENTRE,
// in cutting order, each arc a bulge whose chord and size put it back on its
// centre, an arc past a half circle with a bulge above 1.
TEST(DxfExport, APartPutsEveryContourOnPathAndEveryCutOnToolCentre) {
  JobState pie = testing::contourJob({threeQuarterPie()});
  JobState withLead = testing::contourJob(testing::plateWithHolesAndSlot());
  withLead.machining.lead = 2;
  struct Case {
    const char* name;
    JobState job;
    bool pastAHalfCircle;
  };
  const Case cases[] = {
      {"the plate with four holes and a slot",
       testing::contourJob(testing::plateWithHolesAndSlot()), false},
      {"the plate, cut with leads", withLead, false},
      {"a pie of three quarters of a circle", pie, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const JobToolPath path = jobToolPath(c.job);
    ASSERT_FALSE(path.cuts.empty());
    const DxfDrawingRead drawing = exported(c.job);
    EXPECT_EQ(drawing.otherEntities, 0);
    std::vector<const DxfPolylineRead*> paths, centres;
    for (const DxfPolylineRead& line : drawing.polylines) {
      (line.layer == "PATH" ? paths : centres).push_back(&line);
      EXPECT_TRUE(line.layer == "PATH" || line.layer == "TOOL_CENTRE") << line.layer;
    }
    ASSERT_EQ(paths.size(), path.plan.contours.size());
    ASSERT_EQ(centres.size(), path.cuts.size());
    double largestBulge = 0;
    for (std::size_t k = 0; k < paths.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "contour " << k + 1);
      const Contour& contour = path.plan.contours[k].contour;
      const DxfPolylineRead& line = *paths[k];
      EXPECT_TRUE(line.closed());
      ASSERT_EQ(line.vertices.size(), contour.segments.size());
      EXPECT_EQ(line.vertices[0].x, contour.start.x);
      EXPECT_EQ(line.vertices[0].y, contour.start.y);
      expectNoRepeatedVertex(line);
      expectSameCentres(bulgeCentres(line), arcCentres(movesOf(contour)));
      for (const auto& vertex : line.vertices) {
        largestBulge = std::max(largestBulge, std::fabs(vertex.bulge));
      }
    }
    for (std::size_t k = 0; k < centres.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "cut " << k + 1);
      const ToolPath& cut = path.cuts[k].path;
      const DxfPolylineRead& line = *centres[k];
      const bool leads = cut.leadIn.has_value();
      EXPECT_EQ(line.closed(), !leads);
      ASSERT_EQ(line.vertices.size(), cut.moves.size() + (leads ? 3 : 0));
      const PathPoint first = leads ? *cut.leadIn : cut.start;
      EXPECT_EQ(line.vertices[0].x, first.x);
      EXPECT_EQ(line.vertices[0].y, first.y);
      expectNoRepeatedVertex(line);
      expectSameCentres(bulgeCentres(line), arcCentres(cut.moves));
      for (const auto& vertex : line.vertices) {
        largestBulge = std::max(largestBulge, std::fabs(vertex.bulge));
      }
    }
    EXPECT_EQ(largestBulge > 1 + 1e-9, c.pastAHalfCircle) << largestBulge;
  }
}

/// The length of an open polyline, its bulges as arcs.
double polylineLength(const DxfPolylineRead& line) {
  double length = 0;
  for (std::size_t k = 0; k + 1 < line.vertices.size(); ++k) {
    const auto& a = line.vertices[k];
    const auto& b = line.vertices[k + 1];
    const double chord = std::hypot(b.x - a.x, b.y - a.y);
    const double sweep = 4 * std::atan(std::fabs(a.bulge));
    length += sweep > 0 ? chord * sweep / (2 * std::sin(sweep / 2)) : chord;
  }
  return length;
}

TEST(DxfExport, TabsLieOnALayerOfTheirOwnAlongTheToolPathTheySpan) {
  // Each tab is the stretch of the tool-centre path where the tool rises: the
  // tab width plus the tool's diameter long, a tool radius from the part.
  const std::vector<Contour> platePart{testing::filletedPlate(0, 0, 100, 60, 5),
                                       testing::filletedPlate(30, 20, 40, 20, 4)};
  JobState plate = testing::contourJob(platePart);
  plate.machining.tabs = 4;
  plate.machining.tabWidth = 5;
  JobState rectangle = testing::rectangleJob(kOffsetRight);
  rectangle.machining.tabs = 3;
  struct Case {
    const char* name;
    JobState job;
    std::vector<Contour> part;
    std::size_t tabs;
  };
  const Case cases[] = {
      {"a filleted plate with a hole, mm", plate, platePart, 8},
      {"the typed rectangle cut outside, in",
       rectangle,
       {testing::filletedPlate(0, 0, 2, 1, 0)},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DxfDrawingRead drawing = exported(c.job);
    EXPECT_EQ(drawing.layers, (std::vector<std::string>{"0", "PATH", "TOOL_CENTRE", "TABS"}));
    const JobToolPath whole = jobToolPath(c.job);
    std::vector<ToolPath> stretches;
    for (const CutPath& cut : whole.cuts) {
      for (const TabPlace& tab : tabPlaces(c.job, whole, cut)) {
        stretches.push_back(tabStretch(cut.path, tab));
      }
    }
    ASSERT_EQ(stretches.size(), c.tabs);
    std::vector<const DxfPolylineRead*> tabs;
    for (const DxfPolylineRead& line : drawing.polylines) {
      if (line.layer == "TABS") tabs.push_back(&line);
    }
    // After the paths and the tool centres.
    ASSERT_EQ(tabs.size(), c.tabs);
    EXPECT_EQ(tabs.front(), &drawing.polylines[drawing.polylines.size() - c.tabs]);
    const double span = tabWidthOf(c.job) + c.job.toolDiameter;
    for (std::size_t k = 0; k < tabs.size(); ++k) {
      SCOPED_TRACE(::testing::Message() << "tab " << k + 1);
      const DxfPolylineRead& line = *tabs[k];
      EXPECT_FALSE(line.closed());
      ASSERT_GE(line.vertices.size(), 2U);
      EXPECT_EQ(line.vertices.front().x, stretches[k].start.x);
      EXPECT_EQ(line.vertices.front().y, stretches[k].start.y);
      EXPECT_EQ(line.vertices.back().x, stretches[k].end().x);
      EXPECT_EQ(line.vertices.back().y, stretches[k].end().y);
      EXPECT_NEAR(polylineLength(line), span, 1e-9 * span);
      for (const auto& vertex : line.vertices) {
        double nearest = HUGE_VAL;
        for (const Contour& contour : c.part) {
          nearest = std::min(nearest, testing::distanceToContour({vertex.x, vertex.y}, contour));
        }
        EXPECT_NEAR(nearest, c.job.toolRadius, 1e-6);
      }
    }
    // Without tabs the drawing has no such layer.
    JobState none = c.job;
    none.machining.tabs = 0;
    EXPECT_EQ(exported(none).layers, (std::vector<std::string>{"0", "PATH", "TOOL_CENTRE"}));
  }
}

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

/// A Python interpreter that can import ezdxf, or nothing: the first on the search
/// path that can, else the system's, where the package python3-ezdxf installs it.
std::optional<fs::path> pythonWithEzdxf() {
  return testing::programOnPath("python3", [](const fs::path& candidate) {
    const std::string probe =
        "'" + candidate.string() + "' -c 'import ezdxf' </dev/null >/dev/null 2>&1";
    const int raw = std::system(probe.c_str());
    return WIFEXITED(raw) && WEXITSTATUS(raw) == 0;
  });
}

// Reads a drawing with ezdxf and runs its audit, the check CAD programs make
// before they use a file: prints the model space's entities with their layers,
// then every error the audit found and every fix it had to make, one a line.
constexpr const char* kAuditScript =
    "import sys\n"
    "import ezdxf\n"
    "doc = ezdxf.readfile(sys.argv[1])\n"
    "auditor = doc.audit()\n"
    "for entity in doc.modelspace():\n"
    "    print(entity.dxftype(), entity.dxf.layer)\n"
    "for error in auditor.errors:\n"
    "    print('error', error.code, error.message)\n"
    "for fix in auditor.fixes:\n"
    "    print('fix', fix.code, fix.message)\n";

TEST(DxfExport, PassesEzdxfsAuditWithoutAFix) {
  const std::optional<fs::path> python = pythonWithEzdxf();
  if (!python) GTEST_SKIP() << "Python's ezdxf (package python3-ezdxf) is not installed";
  JobState millimetres = roundJob(testing::kRectangleEntry, kOffsetRight, 0.25F);
  millimetres.metric = kTrue;
  JobState tabbed = testing::rectangleJob(kOffsetRight);
  tabbed.machining.tabs = 2;
  struct Case {
    const char* name;
    JobState job;
    const char* entities = "LWPOLYLINE PATH\nLWPOLYLINE TOOL_CENTRE\n";
  };
  const Case cases[] = {
      {"an open corner, sharp, inches", testing::computedJob(testing::kOpenCornerEntry)},
      {"the rectangle, round, with a lead, millimetres", millimetres},
      {"a reversal with leads", roundJob("0,0\r\n3,0\r\n0,0\r\n", kOffsetRight, 0.5F)},
      {"the rectangle with two tabs", tabbed,
       "LWPOLYLINE PATH\nLWPOLYLINE TOOL_CENTRE\nLWPOLYLINE TABS\nLWPOLYLINE TABS\n"},
  };
  const fs::path folder =
      fs::temp_directory_path() / ("vantrel_dxf_audit_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "audit.py", std::ios::binary) << kAuditScript;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::string> file = dxfDrawing(c.job);
    ASSERT_TRUE(file.ok()) << file.error();
    std::ofstream(folder / "drawing.dxf", std::ios::binary) << file.value();
    const std::string command = "cd '" + folder.string() + "' && '" + python->string() +
                                "' audit.py drawing.dxf </dev/null >report.txt 2>messages.txt";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << fileText(folder / "messages.txt");
    EXPECT_EQ(fileText(folder / "report.txt"), c.entities) << fileText(folder / "messages.txt");
  }
  fs::remove_all(folder);
}

// Reads a drawing with ezdxf, audits it and prints each entity (its type, layer,
// whether closed, its vertex count), each of its arcs as ezdxf makes it from the
// bulge (centre and radius), then the audit's errors and fixes.
constexpr const char* kArcsScript =
    "import sys\n"
    "import ezdxf\n"
    "from ezdxf.math import bulge_to_arc\n"
    "doc = ezdxf.readfile(sys.argv[1])\n"
    "auditor = doc.audit()\n"
    "for entity in doc.modelspace():\n"
    "    points = entity.get_points('xyb')\n"
    "    print(entity.dxftype(), entity.dxf.layer, int(entity.closed), len(points))\n"
    "    ends = len(points) if entity.closed else len(points) - 1\n"
    "    for k in range(ends):\n"
    "        x, y, bulge = points[k]\n"
    "        if bulge != 0:\n"
    "            nx, ny, _ = points[(k + 1) % len(points)]\n"
    "            centre, _, _, radius = bulge_to_arc((x, y), (nx, ny), bulge)\n"
    "            print('arc', repr(centre.x), repr(centre.y), repr(radius))\n"
    "for error in auditor.errors:\n"
    "    print('error', error.code, error.message)\n"
    "for fix in auditor.fixes:\n"
    "    print('fix', fix.code, fix.message)\n";

TEST(DxfExport, APartReadsBackThroughEzdxfWithItsArcsAndPassesItsAudit) {
  const std::optional<fs::path> python = pythonWithEzdxf();
  if (!python) GTEST_SKIP() << "Python's ezdxf (package python3-ezdxf) is not installed";
  JobState job = testing::contourJob(testing::plateWithHolesAndSlot());
  job.contours.push_back(threeQuarterPie());
  job.contours.back().start.x += 200;  // beside the plate
  for (Segment& segment : job.contours.back().segments) {
    segment.to.x += 200;
    segment.centre.x += 200;
  }
  const JobToolPath path = jobToolPath(job);
  ASSERT_EQ(path.cuts.size(), 7U);

  // What the drawing holds: each contour, then each cut, with its arcs.
  struct Arc {
    PathPoint centre;
    double radius;
  };
  struct Entity {
    std::string line;
    std::vector<Arc> arcs;
  };
  std::vector<Entity> expected;
  auto add = [&](const char* layer, PathPoint from, const std::vector<ToolMove>& moves,
                 bool closed) {
    Entity entity{std::string("LWPOLYLINE ") + layer + (closed ? " 1 " : " 0 ") +
                      std::to_string(moves.size() + (closed ? 0 : 1)),
                  {}};
    for (const ToolMove& move : moves) {
      if (move.kind == MoveKind::Arc) {
        entity.arcs.push_back(
            {move.centre, std::hypot(from.x - move.centre.x, from.y - move.centre.y)});
      }
      from = move.to;
    }
    expected.push_back(std::move(entity));
  };
  for (const PlannedContour& planned : path.plan.contours) {
    add("PATH", {planned.contour.start.x, planned.contour.start.y}, movesOf(planned.contour), true);
  }
  for (const CutPath& cut : path.cuts) add("TOOL_CENTRE", cut.path.start, cut.path.moves, true);

  const fs::path folder =
      fs::temp_directory_path() / ("vantrel_dxf_arcs_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  std::ofstream(folder / "arcs.py", std::ios::binary) << kArcsScript;
  const Result<std::string> file = dxfDrawing(job);
  ASSERT_TRUE(file.ok()) << file.error();
  std::ofstream(folder / "drawing.dxf", std::ios::binary) << file.value();
  const std::string command = "cd '" + folder.string() + "' && '" + python->string() +
                              "' arcs.py drawing.dxf </dev/null >report.txt 2>messages.txt";
  const int raw = std::system(command.c_str());
  const std::string report = fileText(folder / "report.txt");
  const std::string messages = fileText(folder / "messages.txt");
  fs::remove_all(folder);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << messages;

  std::istringstream lines(report);
  std::string line;
  std::size_t entity = 0, arc = 0;
  while (std::getline(lines, line)) {
    if (line.starts_with("arc ")) {
      ASSERT_GT(entity, 0U) << line;
      const Entity& at = expected[entity - 1];
      ASSERT_LT(arc, at.arcs.size()) << at.line << ": " << line;
      std::istringstream numbers(line.substr(4));
      double x = 0, y = 0, radius = 0;
      numbers >> x >> y >> radius;
      EXPECT_NEAR(x, at.arcs[arc].centre.x, 1e-9) << at.line << ": " << line;
      EXPECT_NEAR(y, at.arcs[arc].centre.y, 1e-9) << at.line << ": " << line;
      EXPECT_NEAR(radius, at.arcs[arc].radius, 1e-9) << at.line << ": " << line;
      ++arc;
      continue;
    }
    // An entity line; the audit's errors and fixes are none of them.
    if (entity > 0) {
      EXPECT_EQ(arc, expected[entity - 1].arcs.size()) << expected[entity - 1].line;
    }
    ASSERT_LT(entity, expected.size()) << line;
    EXPECT_EQ(line, expected[entity].line);
    ++entity;
    arc = 0;
  }
  EXPECT_EQ(entity, expected.size()) << report;
  if (entity > 0) {
    EXPECT_EQ(arc, expected[entity - 1].arcs.size());
  }
}

TEST(DxfExport, AJobWithoutTwoDifferentCornersIsRefused) {
  for (std::string_view entry : {std::string_view(""), std::string_view("1,1\r\n"),
                                 std::string_view("1,1\r\n1,1\r\n1,1\r\n")}) {
    SCOPED_TRACE(std::string(entry));
    const Result<std::string> file = dxfDrawing(testing::computedJob(entry));
    ASSERT_FALSE(file.ok());
    EXPECT_EQ(file.error(),
              "There is no path to export: the job needs at least two different corners.");
  }
  // A part whose only contour is a full circle given as one arc has nothing a
  // polyline could draw.
  const Result<std::string> circle = dxfDrawing(
      testing::contourJob({testing::ContourDrawing(10, 0).arcTo(10, 0, 0, 0, false).contour()}));
  ASSERT_FALSE(circle.ok());
  EXPECT_EQ(circle.error(),
            "There is no path to export: no contour of the part has two different points.");
}

}  // namespace
}  // namespace vantrel
