// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/drawing_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "input/contour_chaining.h"

namespace vantrel {
namespace {

using ::testing::HasSubstr;

constexpr double kNear = 1e-9;

std::string drawingBytes(const char* file) {
  std::ifstream in(std::filesystem::path(VANTREL_DXF_DIR) / file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Segment line(double x, double y) { return {SegmentKind::Line, {x, y}, {}, false}; }
Segment ccw(double x, double y, double cx, double cy) {
  return {SegmentKind::Arc, {x, y}, {cx, cy}, false};
}
Segment cw(double x, double y, double cx, double cy) {
  return {SegmentKind::Arc, {x, y}, {cx, cy}, true};
}

bool near(PlanePoint a, PlanePoint b) {
  return std::abs(a.x - b.x) <= kNear && std::abs(a.y - b.y) <= kNear;
}

std::string text(PlanePoint p) {
  return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

/// The contours `segments` chain into, joining only ends that are exactly equal:
/// the reader must give ends that meet as the same point.
std::vector<Contour> chained(const DrawingSegments& drawing) {
  return chainSegments(drawing.segments, 0).contours;
}

void expectContoursNear(const std::vector<Contour>& actual, const std::vector<Contour>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t c = 0; c < expected.size(); ++c) {
    SCOPED_TRACE("contour " + std::to_string(c));
    EXPECT_TRUE(near(actual[c].start, expected[c].start)) << text(actual[c].start);
    ASSERT_EQ(actual[c].segments.size(), expected[c].segments.size());
    for (std::size_t s = 0; s < expected[c].segments.size(); ++s) {
      SCOPED_TRACE("segment " + std::to_string(s));
      const Segment& a = actual[c].segments[s];
      const Segment& e = expected[c].segments[s];
      EXPECT_EQ(a.kind, e.kind);
      EXPECT_TRUE(near(a.to, e.to)) << text(a.to);
      if (e.kind == SegmentKind::Arc) {
        EXPECT_TRUE(near(a.centre, e.centre)) << text(a.centre);
        EXPECT_EQ(a.clockwise, e.clockwise);
      }
    }
  }
}

/// The 10 mm hole of the plates, as two half circles from its right.
const Contour kPlateHole{{60, 30}, {ccw(40, 30, 50, 30), ccw(60, 30, 50, 30)}};

/// The slot of the block of mirrored_block_array.dxf, copy placed at (x, y):
/// mirrored and turned a quarter, its half circle turns clockwise.
Contour slotCopyAt(double x, double y) {
  return {{x, y}, {line(x, y - 4), cw(x - 2, y - 4, x - 1, y - 4), line(x - 2, y), line(x, y)}};
}

std::vector<Contour> slotArray() {
  // Rows (10 apart) run along -X and columns (20 apart) along +Y once turned a
  // quarter; the spacing is not mirrored by the block's X scale of -1.
  std::vector<Contour> copies;
  for (int row = 0; row < 3; ++row) {
    for (int column = 0; column < 2; ++column) {
      copies.push_back(slotCopyAt(50 - 10 * row, 50 + 20 * column));
    }
  }
  return copies;
}

struct DrawingCase {
  const char* name;
  const char* file;
  std::vector<Contour> contours;
  const char* notice;
};

class DrawingFiles : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingFiles, GiveTheDrawnContoursAndCountWhatIsNotCut) {
  const DrawingCase& c = GetParam();
  Result<DrawingSegments> drawing = readDrawingSegments(drawingBytes(c.file));
  ASSERT_TRUE(drawing) << drawing.error();
  expectContoursNear(chained(drawing.value()), c.contours);
  EXPECT_EQ(drawing.value().notCut.notice(), c.notice);
}

INSTANTIATE_TEST_SUITE_P(
    DrawingReader, DrawingFiles,
    ::testing::Values(
        // LINE and ARC entities in shuffled order and direction, and a CIRCLE:
        // the outline runs the way its first line is drawn (clockwise here).
        DrawingCase{"PlateOfLinesAndArcs",
                    "plate_lines_arcs.dxf",
                    {Contour{{100, 55},
                             {line(100, 5), cw(95, 0, 95, 5), line(5, 0), cw(0, 5, 5, 5),
                              line(0, 55), cw(5, 60, 5, 55), line(95, 60), cw(100, 55, 95, 55)}},
                     kPlateHole},
                    ""},
        // Each bulge makes the arc that leaves its vertex; the last vertex's
        // makes the closing fillet.
        DrawingCase{"PlateOfOnePolylineWithBulges",
                    "plate_polyline.dxf",
                    {Contour{{5, 0},
                             {line(95, 0), ccw(100, 5, 95, 5), line(100, 55), ccw(95, 60, 95, 55),
                              line(5, 60), ccw(0, 55, 5, 55), line(0, 5), ccw(5, 0, 5, 5)}},
                     kPlateHole},
                    ""},
        // Closed polylines of two vertices keep their closing segment: a circle
        // (bulges 1, 1) and a slot drawn as an old-style 2D polyline.
        DrawingCase{
            "HolesOfTwoVertexPolylines",
            "two_vertex_holes.dxf",
            {Contour{{0, 0}, {ccw(10, 0, 5, 0), ccw(0, 0, 5, 0)}},
             Contour{{20, 0}, {line(40, 0), ccw(40, 10, 40, 5), line(20, 10), ccw(20, 0, 20, 5)}}},
            ""},
        DrawingCase{"MirroredTurnedBlockInAnArray", "mirrored_block_array.dxf", slotArray(), ""},
        // OUTER (base point 5,5) at 100,0 holds INNER twice its size and turned
        // a quarter at 10,5; LOOP places itself, which is counted, not followed.
        DrawingCase{"BlocksInsideBlocks",
                    "nested_blocks.dxf",
                    {Contour{{105, 2}, {ccw(105, -2, 105, 0), ccw(105, 2, 105, 0)}},
                     Contour{{105, 4}, {line(105, 6)}}, Contour{{100, 0}, {line(105, 0)}},
                     Contour{{0, 50}, {line(1, 50)}}},
                    "1 block reference inside its own block was not read."},
        DrawingCase{"TextDimensionsAndPaperSpaceCounted",
                    "notes_and_paper_space.dxf",
                    {Contour{{0, 0}, {line(10, 0)}}},
                    "2 paper-space entities, 1 point, 2 texts, 1 dimension, 1 hatch and 1 solid "
                    "were not read."},
        // Extrusion 0,0,-1: X runs the other way and arcs turn clockwise.
        DrawingCase{"DrawnFromBelow",
                    "drawn_from_below.dxf",
                    {Contour{{-15, 0}, {cw(-10, 5, -10, 0)}},
                     Contour{{-32, 0}, {cw(-28, 0, -30, 0), cw(-32, 0, -30, 0)}},
                     Contour{{0, 10}, {cw(-5, 15, 0, 15)}}},
                    ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DrawingReader, KeepsEllipsesSplinesAndStretchedArcsForTheirApproximation) {
  Result<DrawingSegments> read = readDrawingSegments(drawingBytes("curves.dxf"));
  ASSERT_TRUE(read) << read.error();
  const DrawingSegments& drawing = read.value();
  EXPECT_TRUE(drawing.segments.empty());
  EXPECT_EQ(drawing.notCut.notice(), "2 ellipses and 1 spline were not read.");
  ASSERT_EQ(drawing.ellipses.size(), 2u);

  // The half ellipse drawn, and the quarter circle of radius 1 that a block
  // reference at 50,0 stretches twice along X.
  const DrawnEllipse& drawn = drawing.ellipses[0];
  EXPECT_EQ(drawn.centre, (PlanePoint{10, 20}));
  EXPECT_EQ(drawn.majorAxis, (PlanePoint{4, 0}));
  EXPECT_EQ(drawn.minorAxis, (PlanePoint{0, 2}));
  EXPECT_NEAR(drawn.startParameter, 0, kNear);
  EXPECT_NEAR(drawn.endParameter, std::numbers::pi, kNear);
  const DrawnEllipse& stretched = drawing.ellipses[1];
  EXPECT_TRUE(near(stretched.pointAt(stretched.startParameter), {52, 0}));
  EXPECT_TRUE(near(stretched.pointAt(stretched.endParameter), {50, 1}));
  EXPECT_TRUE(near(stretched.pointAt((stretched.startParameter + stretched.endParameter) / 2),
                   {50 + std::sqrt(2.0), std::sqrt(0.5)}));

  ASSERT_EQ(drawing.splines.size(), 1u);
  const DrawnSpline& spline = drawing.splines[0];
  EXPECT_EQ(spline.degree, 3);
  EXPECT_EQ(spline.controlPoints, (std::vector<PlanePoint>{{0, 0}, {1, 2}, {3, 2}, {4, 0}}));
  EXPECT_EQ(spline.weights, (std::vector<double>{1, 1, 1, 1}));
  EXPECT_EQ(spline.knots, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
}

TEST(DrawingReader, MirrorsEllipsesDrawnFromBelowAndPlacedByMirroredBlocks) {
  // An ellipse drawn from below at 10,0, and a block of an ellipse placed with
  // an X scale of -1 at 0,20: both run clockwise as seen from above.
  const std::string ellipseGroups =
      "0\nELLIPSE\n10\n10\n20\n0\n11\n4\n21\n0\n40\n0.5\n41\n0\n42\n1.5\n";
  const std::string bytes =
      "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nOVAL\n10\n0\n20\n0\n"
      "0\nELLIPSE\n10\n0\n20\n0\n11\n4\n21\n0\n40\n0.5\n41\n0\n42\n1.5\n"
      "0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
      ellipseGroups + "230\n-1\n0\nINSERT\n2\nOVAL\n10\n0\n20\n20\n41\n-1\n0\nENDSEC\n0\nEOF\n";
  Result<DrawingSegments> read = readDrawingSegments(bytes);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read.value().ellipses.size(), 2u);
  struct Expected {
    PlanePoint at0, atQuarter;
  };
  const Expected expected[] = {{{14, 0}, {10, -2}}, {{-4, 20}, {0, 22}}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const DrawnEllipse& e = read.value().ellipses[i];
    EXPECT_TRUE(near(e.pointAt(0), expected[i].at0)) << text(e.pointAt(0));
    EXPECT_TRUE(near(e.pointAt(std::numbers::pi / 2), expected[i].atQuarter))
        << text(e.pointAt(std::numbers::pi / 2));
    EXPECT_NEAR(e.endParameter, 1.5, kNear);
  }
}

// A start parameter far beyond one turn names a place within one turn; added to
// it, the sweep would be lost and the ellipse end where it starts.
TEST(DrawingReader, AnEllipseStartingManyTurnsOnKeepsASweep) {
  const std::string bytes =
      "0\nSECTION\n2\nENTITIES\n"
      "0\nELLIPSE\n10\n0\n20\n0\n11\n4\n21\n0\n40\n0.5\n41\n1E+17\n42\n3\n"
      "0\nENDSEC\n0\nEOF\n";
  Result<DrawingSegments> read = readDrawingSegments(bytes);
  ASSERT_TRUE(read) << read.error();
  ASSERT_EQ(read.value().ellipses.size(), 1u);
  const DrawnEllipse& e = read.value().ellipses[0];
  EXPECT_GT(e.endParameter, e.startParameter);
  EXPECT_LE(e.endParameter - e.startParameter, 2 * std::numbers::pi);
  EXPECT_LE(std::abs(e.startParameter), std::numbers::pi);
}

/// A text DXF of the given groups, each a code and a value, in the entities.
std::string inEntities(std::initializer_list<std::pair<const char*, std::string>> list) {
  std::string text = "0\nSECTION\n2\nENTITIES\n";
  for (const auto& [code, value] : list) text += std::string(code) + "\n" + value + "\n";
  return text + "0\nENDSEC\n0\nEOF\n";
}

/// A block of `lines` lines placed as an array of `columns` by `rows`, `levels`
/// deep: each level's block places the one below.
std::string nestedArrays(int levels, int columns, int rows, int lines = 10) {
  std::string text = "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB0\n10\n0\n20\n0\n";
  for (int i = 0; i < lines; ++i)
    text += "0\nLINE\n10\n0\n20\n" + std::to_string(i) + "\n11\n1\n21\n0\n";
  text += "0\nENDBLK\n";
  const std::string array =
      "\n70\n" + std::to_string(columns) + "\n71\n" + std::to_string(rows) + "\n44\n1\n45\n1\n";
  for (int level = 1; level <= levels; ++level) {
    text += "0\nBLOCK\n2\nB" + std::to_string(level) + "\n10\n0\n20\n0\n0\nINSERT\n2\nB" +
            std::to_string(level - 1) + "\n10\n0\n20\n0" + array + "0\nENDBLK\n";
  }
  text += "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n0\nINSERT\n2\nB" + std::to_string(levels) +
          "\n10\n0\n20\n0\n0\nENDSEC\n0\nEOF\n";
  return text;
}

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* message;
};

TEST(DrawingReader, RefusesWhatItCannotReadNamingTheReason) {
  const RefusedCase cases[] = {
      {"Empty", "", "empty"},
      {"Binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22), "binary"},
      {"Truncated", "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n", "truncated"},
      {"LineBeyondTheLargestCoordinate",
       inEntities({{"0", "LINE"}, {"10", "1e301"}, {"20", "0"}, {"11", "1"}, {"21", "1"}}),
       "a line of the drawing lies beyond the largest coordinate"},
      {"ArcBeyondTheDoubles",
       inEntities({{"0", "ARC"}, {"10", "0"}, {"20", "1e400"}, {"40", "1"}, {"51", "90"}}),
       "an arc of the drawing lies beyond the largest coordinate"},
      // 1000 x 1000 copies of an empty block, however little they hold.
      {"BlocksPlacedTooOften", nestedArrays(1, 1000, 1000, 0),
       "places its blocks more than 1000000"},
      // 1000 copies of 1000 copies of ten lines: 10^7 segments.
      {"TooManySegments", nestedArrays(2, 1000, 1), "more than 1000000 segments"},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    Result<DrawingSegments> drawing = readDrawingSegments(c.bytes);
    ASSERT_FALSE(drawing);
    EXPECT_THAT(drawing.error(), HasSubstr(c.message));
  }
}

TEST(DrawingReader, CountsEntitiesItCannotPlace) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* notice;
  };
  const Case cases[] = {
      {"MissingBlock", inEntities({{"0", "INSERT"}, {"2", "NOWHERE"}, {"10", "0"}, {"20", "0"}}),
       "1 block reference to a block the drawing lacks was not read."},
      {"ArcOutOfThePlane",
       inEntities({{"0", "ARC"},
                   {"10", "0"},
                   {"20", "0"},
                   {"40", "1"},
                   {"50", "0"},
                   {"51", "90"},
                   {"210", "1"},
                   {"220", "0"},
                   {"230", "0"}}),
       "1 entity out of the drawing's plane was not read."},
      {"CircleWithoutRadius", inEntities({{"0", "CIRCLE"}, {"10", "0"}, {"20", "0"}, {"40", "0"}}),
       "1 arc or circle without a radius was not read."},
      {"BlocksTenDeepAreFollowedSeventyAreNot", nestedArrays(70, 1, 1),
       "1 block reference nested too deep was not read."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<DrawingSegments> drawing = readDrawingSegments(c.bytes);
    ASSERT_TRUE(drawing) << drawing.error();
    EXPECT_EQ(drawing.value().notCut.notice(), c.notice);
  }
  Result<DrawingSegments> tenDeep = readDrawingSegments(nestedArrays(10, 1, 1));
  ASSERT_TRUE(tenDeep) << tenDeep.error();
  EXPECT_EQ(tenDeep.value().segments.size(), 10u);
}

}  // namespace
}  // namespace vantrel
