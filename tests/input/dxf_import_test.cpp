// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/dxf_import.h"

#include <dl_dxf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "input/point_parser.h"
#include "job/job_state.h"

namespace vantrel {
namespace {

using ::testing::HasSubstr;

// Opened in binary so that line endings and control bytes reach the importer as they stand on
// disk. A file that cannot be opened reads as an empty string, which the importer then refuses as
// empty.
std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A drawing written by dxflib's own writer: the header with $INSUNITS when
/// given, then the entities `draw` writes.
std::string writtenDrawing(std::optional<int> insunits,
                           const std::function<void(DL_Dxf&, DL_WriterA&)>& draw,
                           DL_Codes::version version = DL_Codes::AC1015) {
  // The process id keeps test programs running side by side off one another's file. Within one
  // process the name is the same on each call, so two calls must not overlap; each removes the
  // file before it returns.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("vantrel-dxf-import-" + std::to_string(::getpid()) + ".dxf");
  DL_Dxf dxf;
  DL_WriterA* writer = dxf.out(path.c_str(), version);
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function. The
  // explicit return below does that work, and the caller's import then fails on the empty text.
  EXPECT_NE(writer, nullptr);
  if (writer == nullptr) return {};
  dxf.writeHeader(*writer);
  // The variable belongs to the HEADER section, which writeHeader leaves open. It therefore has to
  // come after that call and before sectionEnd.
  if (insunits) {
    writer->dxfString(9, "$INSUNITS");
    writer->dxfInt(70, *insunits);
  }
  writer->sectionEnd();
  writer->sectionEntities();
  draw(dxf, *writer);
  writer->sectionEnd();
  writer->dxfEOF();
  // Closing comes before the read, so that no output is still waiting in the writer's buffer. The
  // writer that out() returns belongs to the caller, hence the delete.
  writer->close();
  delete writer;
  std::string bytes = readBytes(path);
  std::filesystem::remove(path);
  return bytes;
}

// One set of attributes for the entities drawn here, so that the drawings differ in geometry and
// not in layer or line style.
const DL_Attributes kLayer0("0", 256, -1, "BYLAYER", 1.0);

// The bulge belongs to the side that starts at this vertex: it is the tangent of a quarter of the
// arc's sweep, positive for counter-clockwise. A bulge of 1 gives 4 * atan(1), half a turn. Left
// out, as in {10, 0}, it is 0 and the side is straight.
struct Vertex {
  double x, y, bulge = 0;
};

// The drawing's version picks the form: AC1015 gives an LWPOLYLINE, AC1009 the older POLYLINE with
// separate vertices and an end mark. The vertex count is written before the vertices, so it is
// taken from the same list. The end call must follow in either version.
void writePolyline(DL_Dxf& dxf, DL_WriterA& writer, const std::vector<Vertex>& vertices,
                   bool closed) {
  dxf.writePolyline(
      writer, DL_PolylineData(static_cast<int>(vertices.size()), 0, 0, closed ? 1 : 0), kLayer0);
  for (const Vertex& v : vertices) dxf.writeVertex(writer, DL_VertexData(v.x, v.y, 0, v.bulge));
  dxf.writePolylineEnd(writer);
}

void writeLine(DL_Dxf& dxf, DL_WriterA& writer, double x1, double y1, double x2, double y2) {
  dxf.writeLine(writer, DL_LineData(x1, y1, 0, x2, y2, 0), kLayer0);
}

// Gives a braced list its type. The call's parentheses also keep the commas of the list from being
// taken as separators between a test macro's arguments.
std::vector<ImportedCorner> corners(std::initializer_list<ImportedCorner> list) { return list; }

// A closed path is given by repeating its first corner at the end, so a square has five corners
// here.
const std::vector<ImportedCorner> kClosedSquare =
    corners({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}});

// --- Paths as dxflib writes them ----------------------------------------------

struct PathCase {
  const char* name;
  // Kept as a function, so that the drawing is written when its own test runs, in the version the
  // case asks for.
  std::function<void(DL_Dxf&, DL_WriterA&)> draw;
  DL_Codes::version version;
  std::vector<ImportedCorner> expected;
  const char* notice = nullptr;  ///< none when null
};

// GoogleTest finds this overload by the argument's namespace. Without it a failing case would be
// shown as the raw bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

class WrittenPaths : public ::testing::TestWithParam<PathCase> {};

// The drawings are written with $INSUNITS 4, hence millimetres in each case. Whether a path counts
// as closed is worked out from the expected corners: more than two of them, with the first equal
// to the last. The two corners (0,0), (10,0) are thus an open path even when the polyline's closed
// flag is set.
TEST_P(WrittenPaths, GiveTheirCornersInTheDrawingsOrder) {
  const PathCase& c = GetParam();
  Result<DxfDrawing> drawing = importDxf(writtenDrawing(4, c.draw, c.version));
  ASSERT_TRUE(drawing) << drawing.error();
  EXPECT_EQ(drawing.value().corners, c.expected);
  EXPECT_EQ(drawing.value().closed,
            c.expected.size() > 2 && c.expected.front() == c.expected.back());
  EXPECT_EQ(drawing.value().notices,
            c.notice ? std::vector<std::string>{c.notice} : std::vector<std::string>{});
  EXPECT_EQ(drawing.value().millimetres, std::optional<bool>(true));
}

const std::vector<Vertex> kSquare{{0, 0}, {10, 0}, {10, 10}, {0, 10}};

INSTANTIATE_TEST_SUITE_P(
    DxfImport, WrittenPaths,
    ::testing::Values(
        PathCase{"ClosedLwPolylineRepeatsItsFirstCorner",
                 [](DL_Dxf& d, DL_WriterA& w) { writePolyline(d, w, kSquare, true); },
                 DL_Codes::AC1015, kClosedSquare},
        PathCase{"OpenLwPolyline",
                 [](DL_Dxf& d, DL_WriterA& w) { writePolyline(d, w, kSquare, false); },
                 DL_Codes::AC1015, corners({{0, 0}, {10, 0}, {10, 10}, {0, 10}})},
        PathCase{"ClosedR12Polyline",
                 [](DL_Dxf& d, DL_WriterA& w) { writePolyline(d, w, kSquare, true); },
                 DL_Codes::AC1009, kClosedSquare},
        PathCase{"ClosedPolylineThatRepeatsItsFirstVertexEndsOnItOnce",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   // The closing side would run from (0,0) to (0,0). It has no length and adds no
                   // corner, so five corners come out and not six.
                   writePolyline(d, w, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true);
                 },
                 DL_Codes::AC1015, kClosedSquare},
        PathCase{"ClosedPolylineOfTwoCornersIsOneSide",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   // Closing this path would only lead back along the side already drawn, so the
                   // flag adds nothing and the path stays open.
                   writePolyline(d, w, {{0, 0}, {10, 0}}, true);
                 },
                 DL_Codes::AC1015, corners({{0, 0}, {10, 0}})},
        PathCase{"RepeatedVerticesAreOneCorner",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   writePolyline(d, w, {{0, 0}, {10, 0}, {10, 0}, {10, 10}}, false);
                 },
                 DL_Codes::AC1015, corners({{0, 0}, {10, 0}, {10, 10}})},
        PathCase{"LinesInAnyOrderAndDirectionCloseIntoAChain",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   // The chain starts (0,0), (10,0). The third line has its end there and is taken
                   // backwards to (10,10), the fourth goes on to (0,10), and the second closes the
                   // chain at (0,0).
                   writeLine(d, w, 0, 0, 10, 0);
                   writeLine(d, w, 0, 10, 0, 0);
                   writeLine(d, w, 10, 10, 10, 0);
                   writeLine(d, w, 10, 10, 0, 10);
                 },
                 DL_Codes::AC1015, kClosedSquare},
        PathCase{"ChainStartsWithTheFirstLineInItsDirection",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   // The start is (10,0), because the first line keeps its own direction. The
                   // second line meets the chain with its far end and is the one that is turned
                   // round.
                   writeLine(d, w, 10, 0, 0, 0);
                   writeLine(d, w, 0, 10, 0, 0);
                 },
                 DL_Codes::AC1015, corners({{10, 0}, {0, 0}, {0, 10}})},
        PathCase{"EndsMeetWithinAMillionthOfTheDrawingsSize",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   // The drawing is about 100 across, so ends up to about 1e-4 apart meet, and the
                   // gap here is 1e-5. The joint becomes one corner, at the end the chain already
                   // had: (100,0) and not (100.00001,0).
                   writeLine(d, w, 0, 0, 100, 0);
                   writeLine(d, w, 100.00001, 0, 100, 100);
                 },
                 DL_Codes::AC1015, corners({{0, 0}, {100, 0}, {100, 100}})},
        PathCase{"APolylineIsThePathEvenAfterLines",
                 [](DL_Dxf& d, DL_WriterA& w) {
                   // The line comes first in the file and touches the polyline's corner, yet it is
                   // neither the path nor joined to it. It is only counted, in the singular form
                   // of the notice.
                   writeLine(d, w, 0, 0, 5, 5);
                   writePolyline(d, w, kSquare, true);
                 },
                 DL_Codes::AC1015, kClosedSquare, "1 line was not read."}),
    [](const auto& info) { return std::string(info.param.name); });

// Three of the five lines are left over: the detached one, the branch at (10,0), and the last one,
// whose gap of 1e-4 is more than 65 * 1e-6 = 6.5e-5. The chain stops at (10,10), so it is open.
TEST(DxfImport, LinesLeftOutOfTheChainAreCounted) {
  Result<DxfDrawing> drawing = importDxf(writtenDrawing(std::nullopt, [](DL_Dxf& d, DL_WriterA& w) {
    writeLine(d, w, 0, 0, 10, 0);
    writeLine(d, w, 10, 0, 10, 10);
    writeLine(d, w, 50, 50, 60, 60);
    writeLine(d, w, 10, 0, 20, -5);  // a branch: the first line in the file goes on
    // 1e-4 from the chain's end, beyond a millionth of the drawing's size (65).
    writeLine(d, w, 10.0001, 10, 0, 30);
  }));
  ASSERT_TRUE(drawing) << drawing.error();
  EXPECT_EQ(drawing.value().corners, corners({{0, 0}, {10, 0}, {10, 10}}));
  EXPECT_FALSE(drawing.value().closed);
  ASSERT_EQ(drawing.value().notices.size(), 1u);
  EXPECT_EQ(drawing.value().notices[0], "3 lines were not read.");
}

// --- Bulges ---------------------------------------------------------------------

struct BulgeCase {
  // The centre and radius are given by hand rather than worked out from the bulge, so that the
  // test does not lean on the arithmetic it checks. Only the bulge of `from` matters: the polyline
  // is open, so no side starts at `to`.
  const char* name;
  Vertex from;
  Vertex to;
  double cx, cy, radius;  ///< the arc's centre and radius
};

void PrintTo(const BulgeCase& c, std::ostream* os) { *os << c.name; }

class Bulges : public ::testing::TestWithParam<BulgeCase> {};

TEST_P(Bulges, BecomeChordsWithinTheToleranceWithCornersOnTheArc) {
  const BulgeCase& c = GetParam();
  Result<DxfDrawing> drawing = importDxf(writtenDrawing(1, [&](DL_Dxf& d, DL_WriterA& w) {
    writePolyline(d, w, {c.from, c.to}, false);
  }));
  ASSERT_TRUE(drawing) << drawing.error();
  const std::vector<ImportedCorner>& got = drawing.value().corners;
  // At least two chords. The check near the end divides by one chord fewer and relies on this.
  ASSERT_GT(got.size(), 2u);
  // The two ends must be the drawing's own vertices exactly. The corners between them are
  // computed, so they are only held to the circle within 1e-9.
  EXPECT_EQ(got.front(), (ImportedCorner{c.from.x, c.from.y}));
  EXPECT_EQ(got.back(), (ImportedCorner{c.to.x, c.to.y}));
  // A signed angle: a bulge of -1 gives minus half a turn, and 2.414213562373095, the tangent of
  // 67.5 degrees, gives 270 degrees.
  const double sweep = 4 * std::atan(c.from.bulge);
  double previousAngle = std::atan2(got[0].y - c.cy, got[0].x - c.cx);
  double swept = 0;
  for (std::size_t i = 0; i < got.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(std::hypot(got[i].x - c.cx, got[i].y - c.cy), c.radius, 1e-9);
    if (i == 0) continue;
    // Each chord's middle, the farthest point from the arc, is within 0.0005 of it.
    const double mx = (got[i - 1].x + got[i].x) / 2, my = (got[i - 1].y + got[i].y) / 2;
    EXPECT_LE(c.radius - std::hypot(mx - c.cx, my - c.cy), kArcChordTolerance);
    // The corners go round the arc one way, in its direction.
    const double angle = std::atan2(got[i].y - c.cy, got[i].x - c.cx);
    // atan2 jumps by a full turn where the arc crosses the negative X axis. The remainder brings
    // the difference back to within half a turn: from 3.1 to -3.1 is -6.2, which becomes about
    // 0.083.
    double step = std::remainder(angle - previousAngle, 2 * std::numbers::pi);
    EXPECT_GT(step * sweep, 0);
    swept += step;
    previousAngle = angle;
  }
  // The steps must add up to the whole sweep. This tells the arc from the other part of the same
  // circle, whose corners would also pass the distance check.
  EXPECT_NEAR(swept, sweep, 1e-9);
  // No more chords than the tolerance needs: one fewer would stray beyond it.
  const std::size_t chords = got.size() - 1;
  // A chord that spans an angle a strays from its arc by r * (1 - cos(a / 2)). For the half circle
  // of radius 1, 50 chords stay within 0.0005, while 49 would stray by about 0.00051, so 50 is the
  // least that will do.
  const double fewer = std::abs(sweep) / static_cast<double>(chords - 1);
  EXPECT_GT(c.radius * (1 - std::cos(fewer / 2)), kArcChordTolerance);
}

INSTANTIATE_TEST_SUITE_P(
    DxfImport, Bulges,
    ::testing::Values(
        // Bulge 1: a half circle counter-clockwise from (0,0) to (2,0), below.
        BulgeCase{"HalfCircleCounterClockwise", {0, 0, 1}, {2, 0}, 1, 0, 1},
        BulgeCase{"HalfCircleClockwise", {0, 0, -1}, {2, 0}, 1, 0, 1},
        // tan(22.5 degrees): a quarter circle of radius 0.25 about (1.75, 0.75).
        BulgeCase{"QuarterFillet", {2, 0.75, 0.41421356237309503}, {1.75, 1}, 1.75, 0.75, 0.25},
        // Three quarters of a circle of radius 5 about the origin.
        BulgeCase{"LargeArc", {5, 0, 2.414213562373095}, {0, -5}, 0, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfImport, ArcsOfAClosedPolylineIncludeTheClosingOne) {
  // A 2 x 2 square whose closing side, from (0,2) back to (0,0), is a half circle.
  Result<DxfDrawing> drawing = importDxf(writtenDrawing(4, [](DL_Dxf& d, DL_WriterA& w) {
    // The last vertex carries the bulge, because the closing side starts there. That arc has its
    // centre at (0,1) and radius 1.
    writePolyline(d, w, {{0, 0}, {2, 0}, {2, 2}, {0, 2, 1}}, true);
  }));
  ASSERT_TRUE(drawing) << drawing.error();
  const std::vector<ImportedCorner>& got = drawing.value().corners;
  EXPECT_TRUE(drawing.value().closed);
  EXPECT_EQ(got.front(), got.back());
  ASSERT_GT(got.size(), 6u);
  // Indices 0 to 3 are the square's own vertices and the last corner repeats the first. Only the
  // corners between them lie on the arc, strictly to the left of the Y axis.
  for (std::size_t i = 4; i + 1 < got.size(); ++i) {
    EXPECT_NEAR(std::hypot(got[i].x - 0, got[i].y - 1), 1, 1e-9);
    EXPECT_LT(got[i].x, 0);  // counter-clockwise from (0,2) goes out to the left
  }
}

// --- How many corners -----------------------------------------------------------

TEST(DxfImport, TwoHundredCornersAreTakenAndOneMoreIsRefusedWithTheCount) {
  // Y alternates between 0 and 1 and X grows by 1, so no two neighbours coincide and no three lie
  // on one line. Each vertex therefore has to count as a corner.
  auto zigzag = [](int count) {
    return writtenDrawing(4, [count](DL_Dxf& d, DL_WriterA& w) {
      std::vector<Vertex> vertices;
      for (int i = 0; i < count; ++i) vertices.push_back({double(i), double(i % 2)});
      writePolyline(d, w, vertices, false);
    });
  };
  Result<DxfDrawing> fits = importDxf(zigzag(200));
  ASSERT_TRUE(fits) << fits.error();
  EXPECT_EQ(fits.value().corners.size(), 200u);
  Result<DxfDrawing> over = importDxf(zigzag(201));
  ASSERT_FALSE(over);
  EXPECT_THAT(over.error(), HasSubstr("201 corners"));
  EXPECT_THAT(over.error(), HasSubstr("at most 200"));
}

// The limit applies to the corners after arcs are turned into chords, not to the vertices in the
// file. Each of these polylines has only two vertices; n chords make n + 1 corners, hence 498 for
// 497.
TEST(DxfImport, ArcChordsCountTowardsTheCorners) {
  // A half circle of radius 100 needs 497 chords within 0.0005.
  Result<DxfDrawing> drawing = importDxf(writtenDrawing(4, [](DL_Dxf& d, DL_WriterA& w) {
    writePolyline(d, w, {{0, 0, 1}, {200, 0}}, false);
  }));
  ASSERT_FALSE(drawing);
  EXPECT_THAT(drawing.error(), HasSubstr("498 corners"));
  // A bulge beyond all reason is refused the same way, without working out its chords.
  Result<DxfDrawing> wild = importDxf(writtenDrawing(4, [](DL_Dxf& d, DL_WriterA& w) {
    writePolyline(d, w, {{0, 0, 1e150}, {1, 0}}, false);
  }));
  ASSERT_FALSE(wild);
  EXPECT_THAT(wild.error(), HasSubstr("at most 200"));
  // A half circle 1E+62 wide needs more chords than are worth writing out;
  // the message names the bound, in plain digits.
  Result<DxfDrawing> huge = importDxf(writtenDrawing(4, [](DL_Dxf& d, DL_WriterA& w) {
    // The half circle has radius 5e61 and would need about 3.5e32 chords, more than a 64-bit
    // integer holds. The width is still far below the largest coordinate, so it is the number of
    // corners that refuses it.
    writePolyline(d, w, {{0, 0, 1}, {1e62, 0}}, false);
  }));
  ASSERT_FALSE(huge);
  EXPECT_THAT(huge.error(), HasSubstr("has more than 1000000000000 corners"));
  // A NUL inside the message would cut it short wherever it is shown as a C string, and the
  // substring check above could still pass.
  EXPECT_EQ(huge.error().find('\0'), std::string::npos);
}

// --- Units ----------------------------------------------------------------------

struct UnitCase {
  // The two optionals differ in meaning: no `insunits` leaves the variable out of the header,
  // while no `millimetres` means that the drawing does not settle the job's unit.
  std::optional<int> insunits;
  std::optional<bool> millimetres;
  double x;  ///< the corner at drawing X = 1.1 in the job's unit
  const char* notice;
};

// This suite has no name generator, so its tests are only numbered. The text written here tells
// which unit a failure is about.
void PrintTo(const UnitCase& c, std::ostream* os) {
  *os << "$INSUNITS " << (c.insunits ? std::to_string(*c.insunits) : "none");
}

class Units : public ::testing::TestWithParam<UnitCase> {};

TEST_P(Units, SetOrConvertTheJobsUnit) {
  const UnitCase& c = GetParam();
  Result<DxfDrawing> drawing = importDxf(
      writtenDrawing(c.insunits, [](DL_Dxf& d, DL_WriterA& w) { writeLine(d, w, 0, 0, 1.1, 0); }));
  ASSERT_TRUE(drawing) << drawing.error();
  EXPECT_EQ(drawing.value().millimetres, c.millimetres);
  EXPECT_EQ(drawing.value().corners, corners({{0, 0}, {c.x, 0}}));
  // An empty string stands for no notice at all, so `notice` must not be null: it is read here
  // without a check.
  if (*c.notice == '\0') {
    EXPECT_TRUE(drawing.value().notices.empty());
  } else {
    ASSERT_EQ(drawing.value().notices.size(), 1u);
    EXPECT_THAT(drawing.value().notices[0], HasSubstr(c.notice));
  }
}

// A value of 0 acts like a missing variable. Centimetres, metres and feet are scaled by 10, 1000
// and 12, so 1.1 becomes 11, 1100 and 13.2, and a notice says so. A unit that is not converted,
// such as 3, leaves the coordinates and the job's unit alone but is named in the notice.
INSTANTIATE_TEST_SUITE_P(
    DxfImport, Units,
    ::testing::Values(UnitCase{std::nullopt, std::nullopt, 1.1, ""},
                      UnitCase{0, std::nullopt, 1.1, ""}, UnitCase{1, false, 1.1, ""},
                      UnitCase{4, true, 1.1, ""},
                      UnitCase{5, true, 11,
                               "centimetres: its coordinates were converted to "
                               "millimetres"},
                      UnitCase{6, true, 1100, "in metres"},
                      UnitCase{2, false, 13.2, "feet: its coordinates were converted to inches"},
                      UnitCase{3, std::nullopt, 1.1, "($INSUNITS 3)"}));

// --- What is not read -----------------------------------------------------------

TEST(DxfImport, EverythingBesideThePathIsCountedAndTheGuardLetsItThrough) {
  // The first polyline is the path and the rest is counted by kind, in one notice. The other
  // entities are well formed, with stated counts that match their data, so this also shows that
  // the check for damaged entities does not refuse sound ones.
  Result<DxfDrawing> drawing = importDxf(writtenDrawing(4, [](DL_Dxf& d, DL_WriterA& w) {
    writePolyline(d, w, kSquare, true);
    writePolyline(d, w, {{20, 0}, {30, 0}}, false);
    writePolyline(d, w, {{40, 0}, {50, 0}}, false);
    d.writeCircle(w, DL_CircleData(5, 5, 0, 1), kLayer0);
    d.writeCircle(w, DL_CircleData(5, 5, 0, 2), kLayer0);
    d.writeArc(w, DL_ArcData(0, 0, 0, 3, 0, 90), kLayer0);
    writeLine(d, w, 0, 0, 1, 1);
    // The spline announces 8 knots and 4 control points, and exactly that many must follow. They
    // also fit its degree: 4 + 3 + 1 = 8.
    d.writeSpline(w, DL_SplineData(3, 8, 4, 0, 8), kLayer0);
    for (int i = 0; i < 4; ++i) d.writeControlPoint(w, DL_ControlPointData(i, i * i, 0, 1));
    for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) d.writeKnot(w, DL_KnotData(k));
    const DL_LeaderData leader(1, 0, 3, 1, 0, 1, 1, 2);
    d.writeLeader(w, leader, kLayer0);
    d.writeLeaderVertex(w, DL_LeaderVertexData(0, 0, 0));
    d.writeLeaderVertex(w, DL_LeaderVertexData(5, 5, 0));
    d.writeLeaderEnd(w, leader);
    // dxflib's calls must come in this order: the hatch's opening part, then each loop's opening,
    // edges and end, then the hatch's closing part. The loop announces the 2 edges that follow.
    const DL_HatchData hatch(1, true, 1, 0, "SOLID");
    d.writeHatch1(w, hatch, kLayer0);
    const DL_HatchLoopData loop(2);
    d.writeHatchLoop1(w, loop);
    d.writeHatchEdge(w, DL_HatchEdgeData(0, 0, 1, 0));
    d.writeHatchEdge(w, DL_HatchEdgeData(1, 0, 0, 0));
    d.writeHatchLoop2(w, loop);
    d.writeHatch2(w, hatch, kLayer0);
  }));
  ASSERT_TRUE(drawing) << drawing.error();
  EXPECT_EQ(drawing.value().corners, kClosedSquare);
  ASSERT_EQ(drawing.value().notices.size(), 1u);
  EXPECT_EQ(drawing.value().notices[0],
            "2 more paths, 1 line, 1 arc, 2 circles, 1 spline, 1 leader and 1 hatch were not "
            "read.");
}

// --- Small drawings checked in as text --------------------------------------------

struct FileCase {
  const char* file;
  // An empty list sends the test down the refusal branch, so a drawing that should be read needs
  // at least one corner here even if its corners are checked elsewhere, as for filleted_plate.dxf.
  std::vector<ImportedCorner> corners;  ///< empty: refused
  std::optional<bool> millimetres;
  const char* message;  ///< a part of the notice or of the refusal; "" for none
};

void PrintTo(const FileCase& c, std::ostream* os) { *os << c.file; }

class CheckedInDrawings : public ::testing::TestWithParam<FileCase> {};

TEST_P(CheckedInDrawings, ReadAsTheirNamesSay) {
  const FileCase& c = GetParam();
  // VANTREL_DXF_DIR has to be defined by the build. A drawing missing from that directory reads as
  // empty bytes and shows up as a refusal for an empty file.
  Result<DxfDrawing> drawing =
      importDxf(readBytes(std::filesystem::path(VANTREL_DXF_DIR) / c.file));
  if (c.corners.empty()) {
    ASSERT_FALSE(drawing);
    EXPECT_THAT(drawing.error(), HasSubstr(c.message));
    return;
  }
  ASSERT_TRUE(drawing) << drawing.error();
  EXPECT_EQ(drawing.value().millimetres, c.millimetres);
  // Compared as a std::string, since == between two char pointers would compare addresses. This
  // drawing is checked by its ends, its first corners and its count instead of by a full list of
  // chord corners.
  if (c.file == std::string("filleted_plate.dxf")) {
    // The straight sides' corners, then chords round the two fillets.
    const std::vector<ImportedCorner>& got = drawing.value().corners;
    EXPECT_EQ(got.front(), (ImportedCorner{0, 0}));
    EXPECT_EQ(got.back(), (ImportedCorner{0, 0}));
    EXPECT_EQ(got[1], (ImportedCorner{2, 0}));
    EXPECT_EQ(got[2], (ImportedCorner{2, 0.75}));
    EXPECT_EQ(got.size(), 31u);
  } else {
    EXPECT_EQ(drawing.value().corners, c.corners);
  }
  // Joined into one text, so that the expected part may stand in whichever notice holds it.
  std::string notices;
  for (const std::string& n : drawing.value().notices) notices += n;
  if (*c.message == '\0') {
    EXPECT_EQ(notices, "");
  } else {
    EXPECT_THAT(notices, HasSubstr(c.message));
  }
}

INSTANTIATE_TEST_SUITE_P(
    DxfImport, CheckedInDrawings,
    ::testing::Values(FileCase{"reversed_lines.dxf",
                               corners({{0, 0}, {40, 0}, {40, 20}, {0, 20}, {0, 0}}), true, ""},
                      FileCase{"filleted_plate.dxf", corners({{0, 0}}), false, ""},
                      FileCase{"centimetres.dxf",
                               corners({{0, 0}, {30, 0}, {30, 20}, {0, 20}, {0, 0}}), true,
                               "converted to millimetres"},
                      FileCase{"no_units.dxf", corners({{0, 0}, {5, 0}, {5, 5}}), std::nullopt, ""},
                      FileCase{"two_paths.dxf", corners({{0, 0}, {10, 0}, {10, 10}}), true,
                               "1 more path, 1 line, 1 arc and 2 circles were not read."},
                      FileCase{"truncated.dxf", {}, std::nullopt, "truncated"}),
    [](const auto& info) {
      // A test name may not contain a dot, so the extension is cut off: "no_units.dxf" becomes
      // "no_units".
      std::string name = info.param.file;
      return name.substr(0, name.find('.'));
    });

// --- Files the importer refuses -----------------------------------------------------

/// A text DXF of the given groups, each a code and a value.
std::string groups(std::initializer_list<std::pair<const char*, std::string>> list) {
  std::string text;
  for (const auto& [code, value] : list) text += std::string(code) + "\n" + value + "\n";
  return text;
}
std::string inEntities(const std::string& entities) {
  return groups({{"0", "SECTION"}, {"2", "ENTITIES"}}) + entities +
         groups({{"0", "ENDSEC"}, {"0", "EOF"}});
}
// A sound path. Added to a damaged file, it makes sure that the refusal comes from the damage and
// not from the lack of a path.
const std::string kLine =
    groups({{"0", "LINE"}, {"10", "0"}, {"20", "0"}, {"11", "1"}, {"21", "1"}});

struct RefusedCase {
  const char* name;
  std::string bytes;
  const char* message;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }

class RefusedFiles : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(RefusedFiles, AreNamedForWhatIsWrong) {
  Result<DxfDrawing> drawing = importDxf(GetParam().bytes);
  ASSERT_FALSE(drawing);
  EXPECT_THAT(drawing.error(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    DxfImport, RefusedFiles,
    ::testing::Values(
        RefusedCase{"Empty", "", "empty"},
        RefusedCase{"Binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + "xyz", "binary"},
        RefusedCase{"NotADrawing", "hello\nworld\n", "not a DXF drawing"},
        RefusedCase{"NoEof", groups({{"0", "SECTION"}, {"2", "ENTITIES"}}) + kLine, "truncated"},
        RefusedCase{"NoPath",
                    inEntities(groups({{"0", "CIRCLE"}, {"10", "0"}, {"20", "0"}, {"40", "1"}})),
                    "no path (no LWPOLYLINE, 2D POLYLINE or LINE); it holds 1 circle"},
        RefusedCase{
            "OnlyLinesWithoutLength",
            inEntities(groups({{"0", "LINE"}, {"10", "1"}, {"20", "1"}, {"11", "1"}, {"21", "1"}})),
            "no length"},
        RefusedCase{
            "LineBeyondTheLargestCoordinate",
            inEntities(groups(
                {{"0", "LINE"}, {"10", "-1e308"}, {"20", "0"}, {"11", "1e308"}, {"21", "0"}})),
            "beyond the largest coordinate"},
        RefusedCase{"PolylineBeyondTheLargestCoordinateOnceConverted",
                    groups({{"0", "SECTION"},
                            {"2", "HEADER"},
                            {"9", "$INSUNITS"},
                            {"70", "6"},
                            {"0", "ENDSEC"}}) +
                        inEntities(groups({{"0", "LWPOLYLINE"},
                                           {"90", "2"},
                                           {"10", "0"},
                                           {"20", "0"},
                                           {"10", "1e298"},
                                           {"20", "0"}})),
                    "beyond the largest coordinate"},
        // dxflib reads a line into 1024 characters and never gets past a longer one.
        RefusedCase{"LineTooLongForTheLibrary",
                    inEntities(groups({{"999", std::string(1500, 'x')}}) + kLine),
                    "line 6 is longer than 1000 characters"},
        // dxflib multiplies the count, overflowing, and writes past what it allocated.
        RefusedCase{"VertexCountBeyondTheData",
                    inEntities(groups(
                        {{"0", "LWPOLYLINE"}, {"90", "1073741825"}, {"10", "0"}, {"20", "0"}})),
                    "LWPOLYLINE at line 6 is damaged"},
        RefusedCase{"NegativeKnotCount",
                    inEntities(groups({{"0", "SPLINE"}, {"72", "-2147483648"}, {"40", "0"}})),
                    "SPLINE at line 6 is damaged"},
        RefusedCase{"LeaderCountBeyondTheData",
                    inEntities(groups({{"0", "LEADER"}, {"76", "100000"}})), "LEADER"},
        // An LWPOLYLINE without a count takes the previous one's vertices again.
        RefusedCase{"LwPolylineWithoutItsCountRepeatsTheOneBefore",
                    inEntities(groups({{"0", "LWPOLYLINE"},
                                       {"90", "3"},
                                       {"10", "0"},
                                       {"20", "0"},
                                       {"10", "1"},
                                       {"20", "0"},
                                       {"10", "1"},
                                       {"20", "1"},
                                       {"0", "LWPOLYLINE"},
                                       {"70", "0"}})),
                    "LWPOLYLINE at line 22 is damaged"},
        // Hatches without boundaries take the edges of the hatch before, again and again.
        RefusedCase{"HatchesWithoutBoundariesRepeatTheEdgesBefore",
                    inEntities(groups({{"0", "HATCH"},
                                       {"91", "1"},
                                       {"92", "1"},
                                       {"93", "1"},
                                       {"72", "1"},
                                       {"10", "0"},
                                       {"20", "0"},
                                       {"11", "1"},
                                       {"21", "0"}}) +
                               [] {
                                 // A lambda called on the spot, because the loop has to stand
                                 // inside the expression that builds the case's text.
                                 std::string many;
                                 for (int i = 0; i < 20; ++i) many += "0\nHATCH\n";
                                 return many;
                               }() +
                               kLine),
                    "hatches repeat"},
        // A comment that names the library without a version makes dxflib throw.
        RefusedCase{"LibraryCommentWithoutAVersion",
                    groups({{"999", "dxflib"}}) + inEntities(kLine), "DXF reader stopped"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DxfImport, GroupCodesAreReadAsTheLibraryReadsThem) {
  // " 90" and "4294967386" are both code 90 to dxflib (strtol, then an int).
  for (const char* code : {" 90", "4294967386"}) {
    SCOPED_TRACE(code);
    // 4294967386 is 2^32 + 90: it fits a 64-bit long and becomes 90 when cut to an int. The entity
    // announces 99999 vertices and holds two, so it is refused as damaged only if the odd spelling
    // is recognised as the vertex count.
    Result<DxfDrawing> drawing = importDxf(inEntities("0\nLWPOLYLINE\n" + std::string(code) +
                                                      "\n99999\n10\n0\n20\n0\n10\n1\n20\n0\n"));
    ASSERT_FALSE(drawing);
    EXPECT_THAT(drawing.error(), HasSubstr("damaged"));
  }
}

// --- The entry text -------------------------------------------------------------

TEST(DxfImport, EntryTextReadsBackAsTheSameDoubles) {
  // The values are awkward on purpose: 0.1 + 0.2 needs 17 digits, others have exponents or no
  // finite decimal form, and 2.5e299 stays below the largest coordinate so that the parser does
  // not cap it.
  const std::vector<ImportedCorner> awkward =
      corners({{0.1 + 0.2, -1.0 / 3}, {1e-7, 123456789.125}, {-0.0, 2.5e300 / 10}, {-1e-300, 7}});
  const std::string text = entryTextOf(awkward);
  EXPECT_EQ(text.substr(0, text.find('\n') + 1), "0.30000000000000004,-0.3333333333333333\r\n");
  // Negative zero is written as a plain 0. The comparison below still holds, as -0.0 equals 0.0.
  EXPECT_NE(text.find("\r\n0,2.5e+299\r\n"), std::string::npos) << text;
  JobState job;
  ParseReport report = parseEntryText(text, job);
  // Fatal, so that the loop does not go on to compare corners that were not read.
  ASSERT_EQ(report.pointCount, 4);
  for (std::size_t i = 0; i < awkward.size(); ++i) {
    SCOPED_TRACE(i);
    // The job's corners are counted from 1, the imported ones from 0.
    EXPECT_EQ(job.points.cornerX[static_cast<int>(i) + 1], awkward[i].x);
    EXPECT_EQ(job.points.cornerY[static_cast<int>(i) + 1], awkward[i].y);
  }
}

}  // namespace
}  // namespace vantrel
