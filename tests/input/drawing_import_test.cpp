// SPDX-License-Identifier: GPL-3.0-or-later
// Drawings as CAD programs write them, through dxflib's own writer, read into the
// contours of a part: what the chaining joins, what the fitting gives for curves,
// which layers are read and how the unit is taken, each with its report.
#include "input/drawing_import.h"

#include <dl_dxf.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace vantrel {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// Largest difference allowed per coordinate when a read point is compared with an expected one; it
// leaves room for the rounding of rotations, arc ends and closed joints.
constexpr double kExact = 1e-9;
constexpr double kPi = std::numbers::pi;

// ---------------------------------------------------------------------------
// Drawings written by dxflib.

struct LayerToWrite {
  const char* name;
  // Frozen and off are separate marks in the file: frozen is a bit of the layer's flags (group
  // 70), off is a negative colour number (group 62). The importer reports them in different words,
  // so the cases set them one at a time.
  bool frozen = false;
  bool off = false;
};

using Draw = std::function<void(DL_Dxf&, DL_WriterA&)>;

// Fields left unset leave their part out of the file: no `insunits` means no $INSUNITS variable,
// which is a different file from one with the value 0, and no layers means no TABLES section, so
// entities then lie on layers that are nowhere declared.
struct DrawingToWrite {
  std::optional<int> insunits = 4;
  std::vector<LayerToWrite> layers{};
  Draw blocks{};    ///< writes the BLOCKS section's blocks, when set
  Draw entities{};  ///< writes the model space
};

// Gives the bytes of a DXF file holding `file`. dxflib writes to a path and the importer takes
// bytes, so the drawing goes through a temporary file that is read back and removed.
std::string written(const DrawingToWrite& file) {
  static int serial = 0;
  // The process id keeps test processes running side by side apart, and the serial keeps apart the
  // drawings of one process.
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("vantrel-drawing-import-" + std::to_string(::getpid()) + "-" +
                                      std::to_string(++serial) + ".dxf");
  DL_Dxf dxf;
  DL_WriterA* writer = dxf.out(path.c_str(), DL_Codes::AC1015);
  // EXPECT and not ASSERT, since ASSERT returns without a value and this function returns a
  // string. The check below then leaves with empty bytes before the null writer is used.
  EXPECT_NE(writer, nullptr);
  if (writer == nullptr) return {};
  dxf.writeHeader(*writer);
  // The header section is still open here; it ends with the sectionEnd below. $INSUNITS has to be
  // written between the two to be a header variable.
  if (file.insunits) {
    writer->dxfString(9, "$INSUNITS");
    writer->dxfInt(70, *file.insunits);
  }
  writer->sectionEnd();
  if (!file.layers.empty()) {
    writer->sectionTables();
    // The table announces its number of layers ahead of them, so the count has to match the
    // records the loop writes.
    writer->tableLayers(static_cast<int>(file.layers.size()));
    for (const LayerToWrite& layer : file.layers) {
      // Written group by group: the library's writer drops the negative colour
      // that marks a layer that is off.
      writer->dxfString(0, "LAYER");
      writer->dxfString(100, "AcDbSymbolTableRecord");
      writer->dxfString(100, "AcDbLayerTableRecord");
      writer->dxfString(2, layer.name);
      // Bit 1 of the layer's flags marks it frozen.
      writer->dxfInt(70, layer.frozen ? 1 : 0);
      writer->dxfInt(62, layer.off ? -7 : 7);
      writer->dxfString(6, "CONTINUOUS");
    }
    writer->tableEnd();
    writer->sectionEnd();
  }
  // An empty std::function tests false, so a drawing without blocks gets no BLOCKS section. The
  // section comes before ENTITIES, whose references name the blocks.
  if (file.blocks) {
    writer->sectionBlocks();
    file.blocks(dxf, *writer);
    writer->sectionEnd();
  }
  writer->sectionEntities();
  if (file.entities) file.entities(dxf, *writer);
  writer->sectionEnd();
  writer->dxfEOF();
  // Closing flushes the file; it has to happen before the stream below opens the same path, or the
  // end of the drawing could be missing. The writer belongs to the caller of `out`, hence the
  // delete.
  writer->close();
  delete writer;
  // Binary mode hands the importer the line ends exactly as they lie in the file.
  std::ifstream in(path, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(path);
  return bytes;
}

// The attributes of an entity on `layer`; colour, width and line type are the same for all test
// entities, so that the layer is what tells them apart.
DL_Attributes on(const char* layer) { return DL_Attributes(layer, 256, -1, "BYLAYER", 1.0); }

/// A line, an arc (degrees, counter-clockwise) or a circle as the drawing holds it.
struct Entity {
  enum Kind { Line, Arc, Circle } kind;
  // The meaning depends on `kind`. Line: start a,b and end c,d. Arc: centre a,b, radius c, start
  // angle d and end angle e. Circle: centre a,b and radius c, with d unused. All are written at
  // height 0.
  double a, b, c, d;
  double e = 0;  ///< an arc's end angle

  void write(DL_Dxf& dxf, DL_WriterA& w, const char* layer = "0") const {
    switch (kind) {
      case Line:
        dxf.writeLine(w, DL_LineData(a, b, 0, c, d, 0), on(layer));
        break;
      case Arc:
        dxf.writeArc(w, DL_ArcData(a, b, 0, c, d, e), on(layer));
        break;
      case Circle:
        dxf.writeCircle(w, DL_CircleData(a, b, 0, c), on(layer));
        break;
    }
  }
};

Entity lineEntity(double x1, double y1, double x2, double y2) {
  return {Entity::Line, x1, y1, x2, y2};
}
Entity arcEntity(double cx, double cy, double r, double from, double to) {
  return {Entity::Arc, cx, cy, r, from, to};
}
Entity circleEntity(double cx, double cy, double r) { return {Entity::Circle, cx, cy, r, 0}; }

/// The 100 x 60 plate with 5 mm fillets as CAD programs export an outline.
std::vector<Entity> filletedOutline() {
  // Runs counter-clockwise from the lower edge, each entity starting where the one before it ends:
  // the arc about 95,5 with radius 5 goes from 270 degrees, at 95,0, to 360 degrees, at 100,5,
  // where the right edge begins.
  return {lineEntity(5, 0, 95, 0),     arcEntity(95, 5, 5, 270, 360), lineEntity(100, 5, 100, 55),
          arcEntity(95, 55, 5, 0, 90), lineEntity(95, 60, 5, 60),     arcEntity(5, 55, 5, 90, 180),
          lineEntity(0, 55, 0, 5),     arcEntity(5, 5, 5, 180, 270)};
}

/// `entities` shuffled, each line drawn either way round.
std::vector<Entity> shuffled(std::vector<Entity> entities, unsigned seed) {
  // The same seed gives the same drawing on every run of one build. std::shuffle may order
  // differently under another standard library, so no expectation may rest on a particular order.
  std::mt19937 random(seed);
  std::shuffle(entities.begin(), entities.end(), random);
  for (Entity& e : entities) {
    // Arcs keep their angles, because an arc entity runs counter-clockwise from its start angle to
    // its end angle. Swapping 270 and 360 would draw the other three quarters of the circle
    // instead of the same fillet backwards.
    if (e.kind == Entity::Line && random() % 2 == 0) {
      std::swap(e.a, e.c);
      std::swap(e.b, e.d);
    }
  }
  return entities;
}

Draw drawn(std::vector<Entity> entities, const char* layer = "0") {
  // The entities move into the closure, which may run long after this call, but `layer` is kept as
  // a bare pointer. It must outlive the closure, as the string literals passed here do.
  return [entities = std::move(entities), layer](DL_Dxf& dxf, DL_WriterA& w) {
    for (const Entity& e : entities) e.write(dxf, w, layer);
  };
}

struct Vertex {
  // The bulge belongs to the segment that leaves this vertex and is the tangent of a quarter of
  // its arc's angle: 0 is a line, 1 a half turn, and a positive value turns counter-clockwise. On
  // the last vertex of a closed polyline it shapes the segment back to the first.
  double x, y, bulge = 0;
};

void writePolyline(DL_Dxf& dxf, DL_WriterA& w, const std::vector<Vertex>& vertices, bool closed,
                   const char* layer = "0") {
  // The number of vertices is announced first, and the vertices follow before the end call; dxflib
  // expects this order.
  dxf.writePolyline(w, DL_PolylineData(static_cast<int>(vertices.size()), 0, 0, closed ? 1 : 0),
                    on(layer));
  for (const Vertex& v : vertices) dxf.writeVertex(w, DL_VertexData(v.x, v.y, 0, v.bulge));
  dxf.writePolylineEnd(w);
}

/// A square of four lines, its corners `gap` apart where the lines meet.
std::vector<Entity> squareWithGaps(double gap) {
  // Each corner is split along one axis, so the distance between its two ends is exactly `gap`:
  // 10,0 and 10+gap,0, then 10,10 and 10,10+gap, then 0,10 and -gap,10, then 0,gap and 0,0. With a
  // gap of 0 the lines meet exactly.
  return {lineEntity(0, 0, 10, 0), lineEntity(10 + gap, 0, 10, 10), lineEntity(10, 10 + gap, 0, 10),
          lineEntity(0 - gap, 10, 0, gap)};
}

// ---------------------------------------------------------------------------
// What the contours are expected to be.

/// A segment from one end to the other, to be found in either direction.
struct ExpectedSegment {
  // `centre` and `clockwise` are compared for arcs and ignored for lines. `clockwise` is the turn
  // when going from `from` to `to`.
  PlanePoint from, to;
  bool arc = false;
  PlanePoint centre{};
  bool clockwise = false;
};

ExpectedSegment lineFrom(PlanePoint from, PlanePoint to) { return {from, to}; }
ExpectedSegment arcFrom(PlanePoint from, PlanePoint to, PlanePoint centre, bool clockwise) {
  return {from, to, true, centre, clockwise};
}

struct ExpectedContour {
  bool closed;
  std::vector<ExpectedSegment> segments;  ///< in any order and direction
};

bool near(PlanePoint a, PlanePoint b, double tolerance = kExact) {
  // Compares each axis on its own, so two points may lie up to 1.41 times the tolerance apart and
  // still count as near.
  return std::abs(a.x - b.x) <= tolerance && std::abs(a.y - b.y) <= tolerance;
}

// A Segment holds its end but not its start, so the caller passes the end of the segment before
// it, or the contour's start for the first one.
bool matches(PlanePoint from, const Segment& s, const ExpectedSegment& e) {
  if ((s.kind == SegmentKind::Arc) != e.arc) return false;
  const bool forward = near(from, e.from) && near(s.to, e.to);
  const bool backward = near(from, e.to) && near(s.to, e.from);
  if (!forward && !backward) return false;
  if (!e.arc) return true;
  // An arc followed backwards turns the other way: the fillet expected counter-clockwise from 95,0
  // to 100,5 must be clockwise when read from 100,5 to 95,0. This also tells the two halves of a
  // circle apart, which share both ends and the centre.
  return near(s.centre, e.centre) && s.clockwise == (forward ? e.clockwise : !e.clockwise);
}

/// Whether `contour` is exactly `expected`: its closedness, and each of its
/// segments one of the expected ones, each expected segment met once.
bool sameContour(const Contour& contour, const ExpectedContour& expected) {
  if (contour.isClosed() != expected.closed) return false;
  // With equal counts and each expected segment used at most once, finding a partner for every
  // read segment means that none of the expected ones is left over.
  if (contour.segments.size() != expected.segments.size()) return false;
  std::vector<bool> met(expected.segments.size(), false);
  // The walk carries the end of each segment on as the start of the next, so expected segments may
  // be listed in any order while the contour itself is still followed as a connected path.
  PlanePoint from = contour.start;
  for (const Segment& s : contour.segments) {
    bool found = false;
    for (std::size_t k = 0; k < expected.segments.size() && !found; ++k) {
      if (!met[k] && matches(from, s, expected.segments[k])) met[k] = found = true;
    }
    if (!found) return false;
    from = s.to;
  }
  return true;
}

void expectContours(const std::vector<Contour>& actual,
                    const std::vector<ExpectedContour>& expected) {
  // The sizes must agree before pairing, or a surplus contour would go unnoticed. A failure here
  // leaves this helper but not the test that called it, which goes on with its later checks.
  ASSERT_EQ(actual.size(), expected.size());
  // A contour that has been paired is not offered again, so two equal expected contours need two
  // read ones.
  std::vector<bool> used(actual.size(), false);
  for (std::size_t e = 0; e < expected.size(); ++e) {
    bool found = false;
    for (std::size_t a = 0; a < actual.size() && !found; ++a) {
      if (!used[a] && sameContour(actual[a], expected[e])) used[a] = found = true;
    }
    EXPECT_TRUE(found) << "expected contour " << e << " not among the contours read";
  }
}

/// "LALA": the kinds of a contour's segments, in its order.
std::string kinds(const Contour& contour) {
  std::string text;
  for (const Segment& s : contour.segments) text += s.kind == SegmentKind::Arc ? 'A' : 'L';
  return text;
}

std::vector<ExpectedSegment> filletedOutlineSegments() {
  // The same outline as `filletedOutline`, with each fillet given by its ends and centre instead
  // of its centre and angles. Both start at the lower edge and run counter-clockwise; a change to
  // one needs the same change in the other.
  return {lineFrom({5, 0}, {95, 0}),     arcFrom({95, 0}, {100, 5}, {95, 5}, false),
          lineFrom({100, 5}, {100, 55}), arcFrom({100, 55}, {95, 60}, {95, 55}, false),
          lineFrom({95, 60}, {5, 60}),   arcFrom({5, 60}, {0, 55}, {5, 55}, false),
          lineFrom({0, 55}, {0, 5}),     arcFrom({0, 5}, {5, 0}, {5, 5}, false)};
}

ExpectedContour circleContour(PlanePoint centre, double r) {
  // A circle is expected as two half-turn arcs, split at its rightmost and leftmost points. For
  // centre 50,30 and radius 5 these are 55,30 and 45,30, the same two points the closed polyline
  // with bulges of 1 uses.
  const PlanePoint right{centre.x + r, centre.y}, left{centre.x - r, centre.y};
  return {true, {arcFrom(right, left, centre, false), arcFrom(left, right, centre, false)}};
}

std::vector<ExpectedSegment> squareSegments() {
  return {lineFrom({0, 0}, {10, 0}), lineFrom({10, 0}, {10, 10}), lineFrom({10, 10}, {0, 10}),
          lineFrom({0, 10}, {0, 0})};
}

// ---------------------------------------------------------------------------
// The table of drawings.

struct DrawingCase {
  // Also the name of the generated test, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  DrawingToWrite drawing;
  DrawingImportOptions options;
  std::vector<ExpectedContour> contours;
  std::vector<std::string> reportHas;  ///< lines the report holds among others
};

// GoogleTest finds this overload through the type's namespace and prints the case's name in
// messages instead of the raw bytes of the struct.
void PrintTo(const DrawingCase& c, std::ostream* os) { *os << c.name; }

DrawingImportOptions withGap(double gap) {
  DrawingImportOptions options;
  // Replaces the default gap, which otherwise follows the part's unit; the other options keep
  // their defaults.
  options.gap = gap;
  return options;
}

DrawingImportOptions withLayers(std::vector<std::string> layers) {
  DrawingImportOptions options;
  options.layers = std::move(layers);
  return options;
}

/// Block SLOT: a slot 10 long and 4 wide about its base point at its left end.
/// Block PAIR places SLOT mirrored across Y and turned a quarter at 20,0, and
/// the model space places PAIR turned 30 degrees at 50,50.
void writeNestedBlocks(DL_Dxf& dxf, DL_WriterA& w) {
  // Blocks draw nothing by themselves; the slot appears through the references. SLOT comes first
  // because PAIR refers to it.
  dxf.writeBlock(w, DL_BlockData("SLOT", 0, 0, 0, 0));
  lineEntity(0, -2, 10, -2).write(dxf, w);
  // From 270 degrees through 0 to 90: the right-hand cap, from 10,-2 by way of 12,0 to 10,2.
  arcEntity(10, 0, 2, 270, 90).write(dxf, w);
  lineEntity(10, 2, 0, 2).write(dxf, w);
  arcEntity(0, 0, 2, 90, 270).write(dxf, w);
  dxf.writeEndBlock(w, "SLOT");
  dxf.writeBlock(w, DL_BlockData("PAIR", 0, 0, 0, 0));
  // The reference at 20,0 has an X scale of -1, which mirrors, and a turn of 90 degrees, in a
  // single row and column.
  dxf.writeInsert(w, DL_InsertData("SLOT", 20, 0, 0, -1, 1, 1, 90, 1, 1, 0, 0), on("0"));
  dxf.writeEndBlock(w, "PAIR");
}

/// Where PAIR's placement of SLOT and the model space's of PAIR take a point of SLOT.
PlanePoint placedInNestedBlocks(PlanePoint p) {
  // Mirrored across Y, turned a quarter, moved to 20,0.
  PlanePoint q{-p.x, p.y};
  q = {-q.y + 20, q.x};
  // Turned 30 degrees, moved to 50,50.
  const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
  return {c * q.x - s * q.y + 50, s * q.x + c * q.y + 50};
}

ExpectedContour nestedSlot() {
  auto at = placedInNestedBlocks;
  // One mirror among the placements: the arcs turn clockwise.
  return {
      true,
      {lineFrom(at({0, -2}), at({10, -2})), arcFrom(at({10, -2}), at({10, 2}), at({10, 0}), true),
       lineFrom(at({10, 2}), at({0, 2})), arcFrom(at({0, 2}), at({0, -2}), at({0, 0}), true)}};
}

Draw notesOn(const char* layer) {
  return [layer](DL_Dxf& dxf, DL_WriterA& w) {
    // One text and one dimension, neither of which can be cut. The counts in the expected
    // messages, "1 text and 1 dimension", rest on this pair.
    dxf.writeText(w, DL_TextData(0, -10, 0, 0, -10, 0, 2.5, 1, 0, 0, 0, "PLATE 1", "STANDARD", 0),
                  on(layer));
    dxf.writeDimLinear(w, DL_DimensionData(0, -5, 0, 50, -5, 0, 0, 5, 1, 1, "", "STANDARD", 0),
                       DL_DimLinearData(0, 0, 0, 100, 0, 0, 0, 0), on(layer));
  };
}

std::vector<DrawingCase> drawingCases() {
  std::vector<DrawingCase> cases;
  // The circle is added before the shuffle, so the hole may come between the entities of the
  // outline.
  cases.push_back({"FilletedPlateOfLinesArcsAndACircleInRandomOrder",
                   {.entities = drawn([] {
                      std::vector<Entity> e = filletedOutline();
                      e.push_back(circleEntity(50, 30, 5));
                      return shuffled(e, 7);
                    }())},
                   {},
                   {{true, filletedOutlineSegments()}, circleContour({50, 30}, 5)},
                   {"2 closed contours."}});
  // Ends as little as 1e-9 apart still count as gaps in the summary, where ends that meet exactly
  // do not.
  cases.push_back({"GapsOfABillionthAreClosed",
                   {.entities = drawn(squareWithGaps(1e-9))},
                   {},
                   {{true, squareSegments()}},
                   {"1 closed contour; 4 gaps closed (the widest 1E-09)."}});
  {
    // The gap of 0.001 lies below the default of 0.01 mm, so all four corners close. The place
    // reported, 10, 0, is the joint that was kept and not the end at 10.001, 0 that moved.
    DrawingCase c{"GapsOfAThousandthAreClosedAndReportedWithTheirPlaces",
                  {.entities = drawn(squareWithGaps(1e-3))},
                  {},
                  {},
                  {"A gap of 0.001 mm closed at 10, 0."}};
    // Each gap closes onto the end drawn first: the lines' second ends move.
    c.contours = {{true,
                   {lineFrom({0, 0}, {10, 0}), lineFrom({10, 0}, {10, 10}),
                    lineFrom({10, 10}, {0, 10}), lineFrom({0, 10}, {0, 0})}}};
    cases.push_back(std::move(c));
  }
  // 0.1 is ten times the default gap, so nothing joins: each line stays a contour of its own with
  // its drawn ends, which makes 4 contours and 8 open ends.
  cases.push_back({"GapsOfATenthStayOpen",
                   {.entities = drawn(squareWithGaps(0.1))},
                   {},
                   {{false, {lineFrom({0, 0}, {10, 0})}},
                    {false, {lineFrom({10.1, 0}, {10, 10})}},
                    {false, {lineFrom({10, 10.1}, {0, 10})}},
                    {false, {lineFrom({-0.1, 10}, {0, 0.1})}}},
                   {"4 open contours; 8 ends left open.", "An open end at 10.1, 0."}});
  // The same drawing as the case before, now with a gap wider than its openings. The joints must
  // land on the square's exact corners, not halfway between the two ends.
  cases.push_back({"GapsOfATenthCloseWithinAWiderGap",
                   {.entities = drawn(squareWithGaps(0.1))},
                   withGap(0.2),
                   {{true, squareSegments()}},
                   {"1 closed contour; 4 gaps closed (the widest 0.1)."}});
  cases.push_back({"PolylinesWithBulgesKeepTheirArcs",
                   {.entities =
                        [](DL_Dxf& dxf, DL_WriterA& w) {
                          // The bulge of a 90 degree fillet is the tangent of 22.5 degrees, about
                          // 0.414. Given at 95,0 it bends the segment to 100,5; the one on the
                          // last vertex, 0,5, bends the closing segment back to 5,0.
                          const double b = std::tan(kPi / 8);  // a quarter turn
                          writePolyline(dxf, w,
                                        {{5, 0},
                                         {95, 0, b},
                                         {100, 5},
                                         {100, 55, b},
                                         {95, 60},
                                         {5, 60, b},
                                         {0, 55},
                                         {0, 5, b}},
                                        true);
                          // A hole drawn as a closed polyline of two vertices.
                          writePolyline(dxf, w, {{55, 30, 1}, {45, 30, 1}}, true);
                        }},
                   {},
                   {{true, filletedOutlineSegments()}, circleContour({50, 30}, 5)},
                   {"2 closed contours."}});
  cases.push_back({"AMirroredTurnedBlockInsideABlock",
                   {.blocks = writeNestedBlocks,
                    .entities =
                        [](DL_Dxf& dxf, DL_WriterA& w) {
                          dxf.writeInsert(w,
                                          DL_InsertData("PAIR", 50, 50, 0, 1, 1, 1, 30, 1, 1, 0, 0),
                                          on("0"));
                        }},
                   {},
                   {nestedSlot()},
                   {"1 closed contour."}});
  // Inner contours are kept apart from the outline although they lie within it: four lines, two
  // circles and a slot give four closed contours, in no fixed order.
  cases.push_back({"APlateWithHolesAndASlot",
                   {.entities = drawn({lineEntity(0, 0, 100, 0), lineEntity(100, 0, 100, 60),
                                       lineEntity(100, 60, 0, 60), lineEntity(0, 60, 0, 0),
                                       circleEntity(20, 30, 4), circleEntity(80, 30, 4),
                                       lineEntity(40, 10, 60, 10), arcEntity(60, 15, 5, 270, 90),
                                       lineEntity(60, 20, 40, 20), arcEntity(40, 15, 5, 90, 270)})},
                   {},
                   {{true,
                     {lineFrom({0, 0}, {100, 0}), lineFrom({100, 0}, {100, 60}),
                      lineFrom({100, 60}, {0, 60}), lineFrom({0, 60}, {0, 0})}},
                    circleContour({20, 30}, 4),
                    circleContour({80, 30}, 4),
                    {true,
                     {lineFrom({40, 10}, {60, 10}), arcFrom({60, 10}, {60, 20}, {60, 15}, false),
                      lineFrom({60, 20}, {40, 20}), arcFrom({40, 20}, {40, 10}, {40, 15}, false)}}},
                   {"4 closed contours."}});
  // Neither layer is frozen or off, so the notes are passed over for what they are and not for
  // where they lie, and the report counts them by layer.
  cases.push_back({"TextAndDimensionsOnAnotherLayerAreCounted",
                   {.layers = {{"PART"}, {"NOTES"}},
                    .entities =
                        [](DL_Dxf& dxf, DL_WriterA& w) {
                          drawn(squareWithGaps(0), "PART")(dxf, w);
                          notesOn("NOTES")(dxf, w);
                        }},
                   {},
                   {{true, squareSegments()}},
                   {"Layer \"NOTES\": 1 text and 1 dimension not read."}});
  {
    // A 10 unit square on PART inside a 20 unit one on CONSTRUCTION. The cases below share this
    // drawing and change only the layer table and the options, so what is read depends on those
    // alone.
    const Draw partAndConstruction = [](DL_Dxf& dxf, DL_WriterA& w) {
      drawn(squareWithGaps(0), "PART")(dxf, w);
      // One closed polyline of four vertices, yet the report speaks of its 4 lines: the count is
      // of segments, not of entities.
      writePolyline(dxf, w, {{-5, -5}, {15, -5}, {15, 15}, {-5, 15}}, true, "CONSTRUCTION");
    };
    const ExpectedContour construction{
        true,
        {lineFrom({-5, -5}, {15, -5}), lineFrom({15, -5}, {15, 15}), lineFrom({15, 15}, {-5, 15}),
         lineFrom({-5, 15}, {-5, -5})}};
    cases.push_back(
        {"AFrozenLayerIsNotRead",
         {.layers = {{"PART"}, {"CONSTRUCTION", true}}, .entities = partAndConstruction},
         {},
         {{true, squareSegments()}},
         {"Layer \"CONSTRUCTION\" is frozen: its 4 lines not read."}});
    cases.push_back(
        {"ALayerThatIsOffIsNotRead",
         {.layers = {{"PART"}, {"CONSTRUCTION", false, true}}, .entities = partAndConstruction},
         {},
         {{true, squareSegments()}},
         {"Layer \"CONSTRUCTION\" is off: its 4 lines not read."}});
    // Naming a layer reads it even though it is frozen, and the name is matched without regard to
    // case. PART is neither frozen nor off, but is left out because it was not named.
    cases.push_back(
        {"AFrozenLayerNamedIsReadAndTheOthersAreNot",
         {.layers = {{"PART"}, {"CONSTRUCTION", true}}, .entities = partAndConstruction},
         withLayers({"construction"}),
         {construction},
         {"Layer \"PART\" was not asked for: its 4 lines not read."}});
    // A name that matches no entity does not fail the import as long as another layer named gives
    // something to cut; it is reported instead.
    cases.push_back({"LayersNamedThatHoldNothingAreReported",
                     {.layers = {{"PART"}}, .entities = partAndConstruction},
                     withLayers({"PART", "TYPO"}),
                     {{true, squareSegments()}},
                     {"No entity lies on layer \"TYPO\"."}});
  }
  return cases;
}

class DrawingImports : public ::testing::TestWithParam<DrawingCase> {};

TEST_P(DrawingImports, GiveTheDrawnContoursAndReportWhatChanged) {
  const DrawingCase& c = GetParam();
  Result<ImportedDrawing> imported = importDrawing(written(c.drawing), c.options);
  // On failure there is no drawing to look at, so the test must stop before `value()` is called.
  ASSERT_TRUE(imported) << imported.error();
  expectContours(imported.value().contours, c.contours);
  const std::vector<std::string> lines = imported.value().report.lines();
  // Each line must match in full, but the report may hold further lines and their order is not
  // checked.
  for (const std::string& line : c.reportHas) EXPECT_THAT(lines, Contains(line));
}

INSTANTIATE_TEST_SUITE_P(DrawingImport, DrawingImports, ::testing::ValuesIn(drawingCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The outline of the filleted plate in every order and direction: one closed
// outline of 4 lines and 4 arcs, whichever entity the file gives first.
TEST(DrawingImport, TheFilletedPlateIsOneOutlineOfFourLinesAndFourArcsAndAHole) {
  for (unsigned seed = 1; seed <= 20; ++seed) {
    SCOPED_TRACE(seed);
    std::vector<Entity> entities = filletedOutline();
    entities.push_back(circleEntity(50, 30, 5));
    Result<ImportedDrawing> imported =
        importDrawing(written({.entities = drawn(shuffled(entities, seed))}), {});
    ASSERT_TRUE(imported) << imported.error();
    const std::vector<Contour>& contours = imported.value().contours;
    ASSERT_EQ(contours.size(), 2u);
    // The contours come in no promised order, so the outline is picked by its 8 segments; the
    // circle has 2.
    const auto outline = std::find_if(contours.begin(), contours.end(),
                                      [](const Contour& c) { return c.segments.size() == 8; });
    ASSERT_NE(outline, contours.end());
    EXPECT_TRUE(outline->isClosed());
    // The chain may begin with a line or with an arc, depending on the shuffle, so both
    // alternations are right.
    std::string k = kinds(*outline);
    // Lines and arcs alternate round the outline.
    EXPECT_TRUE(k == "LALALALA" || k == "ALALALAL") << k;
    expectContours(contours, {{true, filletedOutlineSegments()}, circleContour({50, 30}, 5)});
    // The file gives an arc by centre, radius and angles, so its ends have to be computed. Meeting
    // a line there must not be recorded as a gap.
    EXPECT_EQ(imported.value().report.chaining.gaps.size(), 0u);
    EXPECT_TRUE(imported.value().millimetres);
  }
}

// ---------------------------------------------------------------------------
// Ellipses and splines: arcs and lines within the tolerance of the curve.

/// The greatest distance from the curve of the chain's points: the ends and the
/// quarter points of each segment. Each point's nearest curve point is found
/// among samples, then refined between the samples beside it.
double farthestFromCurve(const Contour& chain, const std::function<PlanePoint(double)>& curve,
                         double from, double to) {
  constexpr int kSamples = 4000;
  // The step is negative when `to` is less than `from`; the clamp below orders the two bounds
  // itself, so either direction works.
  const double step = (to - from) / kSamples;
  const auto distance = [&](PlanePoint p) {
    const auto at = [&](double t) {
      const PlanePoint q = curve(std::clamp(t, std::min(from, to), std::max(from, to)));
      return std::hypot(p.x - q.x, p.y - q.y);
    };
    // The sampling finds the right stretch of the curve first. A search over the whole range could
    // settle in a wrong dip, since the distance to a curve such as an ellipse can have several.
    int best = 0;
    for (int i = 1; i <= kSamples; ++i) {
      if (at(from + step * i) < at(from + step * best)) best = i;
    }
    // At the first or last sample this bracket reaches one step past the curve's end; `at` clamps
    // the parameter, so no point outside the curve is ever used.
    double lo = from + step * (best - 1), hi = from + step * (best + 1);
    // Each round drops the third of the bracket beside the farther of its two inner points. After
    // 100 rounds the width has shrunk by (2/3)^100, about 2.5e-18, which is beyond what a double
    // can resolve.
    for (int k = 0; k < 100; ++k) {
      const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
      (at(a) < at(b) ? hi : lo) = at(a) < at(b) ? b : a;
    }
    return at((lo + hi) / 2);
  };
  // The loop below measures from a quarter of each segment up to its end, so the chain's first
  // point has to be measured here.
  double farthest = distance(chain.start);
  PlanePoint at = chain.start;
  for (const Segment& s : chain.segments) {
    for (double f : {0.25, 0.5, 0.75, 1.0}) {
      PlanePoint p;
      if (s.kind == SegmentKind::Line) {
        p = {at.x + f * (s.to.x - at.x), at.y + f * (s.to.y - at.y)};
      } else {
        const double r = std::hypot(at.x - s.centre.x, at.y - s.centre.y);
        const double a0 = std::atan2(at.y - s.centre.y, at.x - s.centre.x);
        // The difference of two atan2 angles can have the wrong sign for the turn, so whole turns
        // are added or taken off until it fits. Counter-clockwise from 170 to -170 degrees gives
        // -340, which becomes 20. A difference of 0 becomes a full turn.
        double sweep = std::atan2(s.to.y - s.centre.y, s.to.x - s.centre.x) - a0;
        if (s.clockwise) {
          while (sweep >= 0) sweep -= 2 * kPi;
        } else {
          while (sweep <= 0) sweep += 2 * kPi;
        }
        p = {s.centre.x + r * std::cos(a0 + f * sweep), s.centre.y + r * std::sin(a0 + f * sweep)};
      }
      farthest = std::max(farthest, distance(p));
    }
    at = s.to;
  }
  return farthest;
}

TEST(DrawingImport, EllipsesAndSplinesBecomeArcsAndLinesWithinTheTolerance) {
  struct Case {
    const char* name;
    std::optional<int> insunits;
    Draw draw;
    // The exact curve in the part's unit, over the parameters `from` to `to`; the fitted chain is
    // measured against it.
    std::function<PlanePoint(double)> curve;
    double from, to;
    bool closed;
    double tolerance;
  };
  // A cubic Bezier spline, as its control points give it.
  const auto bezier = [](double t) {
    // The closed form of the spline that `writeSpline` writes. It holds because the knots, four
    // zeros and four ones, make a cubic with four control points a single Bezier piece over 0 to
    // 1; other knots or points need another curve here.
    const double u = 1 - t;
    const PlanePoint p[4] = {{0, 0}, {10, 20}, {30, 20}, {40, 0}};
    const double w[4] = {u * u * u, 3 * u * u * t, 3 * u * t * t, t * t * t};
    return PlanePoint{w[0] * p[0].x + w[1] * p[1].x + w[2] * p[2].x + w[3] * p[3].x,
                      w[0] * p[0].y + w[1] * p[1].y + w[2] * p[2].y + w[3] * p[3].y};
  };
  const auto writeSpline = [](DL_Dxf& dxf, DL_WriterA& w) {
    // Degree 3 with 4 control points needs 4 + 3 + 1 = 8 knots. The counts given here must match
    // the knots and points written after it.
    dxf.writeSpline(w, DL_SplineData(3, 8, 4, 0, 8), on("0"));
    for (double k : {0, 0, 0, 0, 1, 1, 1, 1}) dxf.writeKnot(w, DL_KnotData(k));
    for (PlanePoint p : {PlanePoint{0, 0}, {10, 20}, {30, 20}, {40, 0}}) {
      dxf.writeControlPoint(w, DL_ControlPointData(p.x, p.y, 0, 1));
    }
  };
  const Case cases[] = {
      {"WholeEllipseTurned", 4,
       [](DL_Dxf& dxf, DL_WriterA& w) {
         // The major axis is given as a vector from the centre: 30,40, which is 50 long. The minor
         // one is 0.4 times that vector turned a quarter, -16,12, which is 20 long and gives the
         // sine terms of the curve below.
         dxf.writeEllipse(w, DL_EllipseData(10, 20, 0, 30, 40, 0, 0.4, 0, 2 * kPi), on("0"));
       },
       [](double t) {
         return PlanePoint{10 + 30 * std::cos(t) - 0.4 * 40 * std::sin(t),
                           20 + 40 * std::cos(t) + 0.4 * 30 * std::sin(t)};
       },
       0, 2 * kPi, true, kMillimetreFitTolerance},
      {"HalfEllipseInInches", 1,
       [](DL_Dxf& dxf, DL_WriterA& w) {
         // Half the ellipse, from 4,0 over 0,2 to -4,0: an open chain, held to the tolerance for
         // inches because the drawing stays in inches.
         dxf.writeEllipse(w, DL_EllipseData(0, 0, 0, 4, 0, 0, 0.5, 0, kPi), on("0"));
       },
       [](double t) {
         return PlanePoint{4 * std::cos(t), 2 * std::sin(t)};
       },
       0, kPi, false, kInchFitTolerance},
      {"CubicSpline", 4, writeSpline, bezier, 0, 1, false, kMillimetreFitTolerance},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<ImportedDrawing> imported =
        importDrawing(written({.insunits = c.insunits, .entities = c.draw}), {});
    ASSERT_TRUE(imported) << imported.error();
    ASSERT_EQ(imported.value().contours.size(), 1u);
    const Contour& chain = imported.value().contours[0];
    EXPECT_EQ(chain.isClosed(), c.closed);
    // None of these curves is a single line or arc, so one segment could not follow it.
    EXPECT_GE(chain.segments.size(), 2u);
    // Ends on the curve's ends (either way round), within the tolerance throughout.
    EXPECT_TRUE(near(chain.start, c.curve(c.from), c.tolerance) ||
                near(chain.start, c.curve(c.to), c.tolerance));
    EXPECT_LE(farthestFromCurve(chain, c.curve, c.from, c.to), c.tolerance);
    const DrawingImportReport& report = imported.value().report;
    // Each drawing holds one curve, of either kind, and nothing else, so all segments of the chain
    // must be counted as fitted.
    EXPECT_EQ(report.fittedEllipses + report.fittedSplines, 1u);
    EXPECT_EQ(report.fittedSegments, chain.segments.size());
    EXPECT_THAT(report.lines(), Contains(HasSubstr(" was fitted with ")));
  }
}

TEST(DrawingImport, ACurveThatCannotBeFittedIsReportedWithItsReason) {
  // A spline given only by the points it passes through.
  Result<ImportedDrawing> imported =
      importDrawing(written({.entities =
                                 [](DL_Dxf& dxf, DL_WriterA& w) {
                                   // The square gives the drawing something to cut, so that the
                                   // import succeeds and the unread spline shows up as a report
                                   // line instead of an error.
                                   drawn(squareWithGaps(0))(dxf, w);
                                   // No knots and no control points, just three fit points.
                                   dxf.writeSpline(w, DL_SplineData(3, 0, 0, 3, 8), on("0"));
                                   for (PlanePoint p : {PlanePoint{0, 0}, {1, 1}, {2, 0}}) {
                                     dxf.writeFitPoint(w, DL_FitPointData(p.x, p.y, 0));
                                   }
                                 }}),
                    {});
  ASSERT_TRUE(imported) << imported.error();
  EXPECT_EQ(imported.value().contours.size(), 1u);
  const std::vector<std::string> lines = imported.value().report.lines();
  // Only the beginning is checked; the wording of the reason after it is free to change.
  EXPECT_THAT(lines, Contains(HasSubstr("A spline was not read: ")));
}

// ---------------------------------------------------------------------------
// Units.

TEST(DrawingImport, TakesTheDrawingsUnitOrTheJobsAndConvertsIntoTheOneAskedFor) {
  struct Case {
    const char* name;
    std::optional<int> insunits;
    bool jobMillimetres;
    std::optional<bool> asked;
    bool millimetres;      ///< the part's unit
    // The length in the part's unit of the line drawn 10 units long; a drawing that is not
    // converted keeps 10.
    double scale;          ///< the 10-unit square's side in it
    const char* unitLine;  ///< empty: none
  };
  // A unit asked for wins over the drawing's, and the drawing's over the job's. Without one asked
  // for, centimetres become millimetres and feet become inches: 10 ft is 120 in. The first two
  // cases set the job to the other unit, to show that it does not count when the drawing names
  // one. The job decides where the unit is missing, zero or unknown, and the report says so.
  const Case cases[] = {
      {"Millimetres", 4, false, std::nullopt, true, 10, ""},
      {"Inches", 1, true, std::nullopt, false, 10, ""},
      {"CentimetresInMillimetres", 5, false, std::nullopt, true, 100,
       "The drawing is in centimetres: its coordinates were converted to millimetres."},
      {"FeetInInches", 2, true, std::nullopt, false, 120,
       "The drawing is in feet: its coordinates were converted to inches."},
      {"NoUnitTakesTheJobs", std::nullopt, true, std::nullopt, true, 10,
       "The drawing names no unit: read as millimetres."},
      {"UnitZeroTakesTheJobs", 0, false, std::nullopt, false, 10,
       "The drawing names no unit: read as inches."},
      {"NoUnitTakesTheOneAskedFor", std::nullopt, false, true, true, 10,
       "The drawing names no unit: read as millimetres."},
      {"InchesAskedInMillimetres", 1, false, true, true, 254,
       "The drawing is in inches: its coordinates were converted to millimetres."},
      {"MillimetresAskedInInches", 4, true, false, false, 10 / 25.4,
       "The drawing is in millimetres: its coordinates were converted to inches."},
      {"AnUnknownUnitTakesTheJobs", 9, true, std::nullopt, true, 10,
       "The drawing's unit ($INSUNITS 9) is none of inches, feet, millimetres, centimetres and "
       "metres: read as millimetres."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawingImportOptions options;
    options.jobMillimetres = c.jobMillimetres;
    options.askedMillimetres = c.asked;
    Result<ImportedDrawing> imported = importDrawing(
        written({.insunits = c.insunits,
                 .entities = drawn({lineEntity(0, 0, 10, 0), arcEntity(10, 5, 5, 270, 90)})}),
        options);
    ASSERT_TRUE(imported) << imported.error();
    EXPECT_EQ(imported.value().millimetres, c.millimetres);
    ASSERT_EQ(imported.value().contours.size(), 1u);
    const Contour& contour = imported.value().contours[0];
    ASSERT_EQ(contour.segments.size(), 2u);
    // Relies on the chain running as drawn, with the line first. The allowed error grows with the
    // size, so 254 and 0.39 are held to the same relative precision.
    EXPECT_NEAR(contour.segments[0].to.x, c.scale, 1e-12 * c.scale);
    EXPECT_NEAR(contour.segments[1].centre.y, c.scale / 2, 1e-12 * c.scale);
    EXPECT_EQ(imported.value().report.unit, c.unitLine);
  }
}

// The gap is taken in the part's unit: 0.0004 in for a drawing in inches, 0.01
// mm once converted into millimetres.
TEST(DrawingImport, TheDefaultGapFollowsThePartsUnit) {
  // The width is chosen between the limits: 0.0003 is within 0.0004 in, while after conversion it
  // is 0.00762, which would stay open if the inch limit were still applied to millimetres.
  const std::string bytes = written({.insunits = 1, .entities = drawn(squareWithGaps(0.0003))});
  Result<ImportedDrawing> inches = importDrawing(bytes, {});
  ASSERT_TRUE(inches) << inches.error();
  EXPECT_EQ(inches.value().report.chaining.closedContours, 1u);
  // Millimetre limits would close this square as well, so the count of contours cannot show which
  // limit was used; the reported gap does.
  EXPECT_EQ(inches.value().report.gap, kInchGapTolerance);
  DrawingImportOptions millimetres;
  millimetres.askedMillimetres = true;
  Result<ImportedDrawing> converted = importDrawing(bytes, millimetres);
  ASSERT_TRUE(converted) << converted.error();
  // 0.0003 in is 0.00762 mm: still within 0.01 mm.
  EXPECT_EQ(converted.value().report.chaining.closedContours, 1u);
  EXPECT_EQ(converted.value().report.gap, kMillimetreGapTolerance);
  EXPECT_THAT(converted.value().report.lines(),
              Contains(HasSubstr("A gap of 0.00762 mm closed at ")));
}

// ---------------------------------------------------------------------------
// Refusals and the layers to choose from.

TEST(DrawingImport, RefusesADrawingWithNothingToCutNamingWhatItHolds) {
  struct Case {
    const char* name;
    DrawingToWrite drawing;
    DrawingImportOptions options;
    // A part of the error message; an empty one accepts any error, so that case checks just that
    // the import fails.
    const char* message;
  };
  // Two cases share the drawing of notes to check two parts of one message. With a gap of 20, each
  // 10 unit line has both its ends within the gap of each other, so no segment is left to chain.
  const Case cases[] = {
      {"OnlyNotes", {.entities = notesOn("0")}, {}, "nothing to cut"},
      {"OnlyNotesNamesThem", {.entities = notesOn("0")}, {}, "it holds 1 text and 1 dimension"},
      {"NothingOnTheLayersAskedFor",
       {.entities = drawn(squareWithGaps(0), "PART")},
       withLayers({"NOTES"}),
       "on the layers asked for (frozen, off or not asked for layers hold some)"},
      {"EverySegmentWithinTheGap",
       {.entities = drawn(squareWithGaps(0))},
       withGap(20),
       "4 segments have their ends within the gap of 20 mm"},
      {"Truncated", {.entities = drawn(squareWithGaps(0))}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes = written(c.drawing);
    // The case's name switches on the cut to half the bytes, which loses the end of the file.
    // Under another name the whole square would be read and the refusal would not come.
    if (std::string(c.name) == "Truncated") bytes.resize(bytes.size() / 2);
    Result<ImportedDrawing> imported = importDrawing(bytes, c.options);
    ASSERT_FALSE(imported);
    EXPECT_THAT(imported.error(), HasSubstr(c.message));
  }
}

TEST(DrawingImport, ListsTheLayersThatHoldGeometryFrozenOnesToo) {
  const std::string bytes =
      written({.layers = {{"PART"}, {"CONSTRUCTION", true}, {"NOTES"}, {"EMPTY"}},
               .entities = [](DL_Dxf& dxf, DL_WriterA& w) {
                 drawn({lineEntity(0, 0, 10, 0)}, "PART")(dxf, w);
                 notesOn("NOTES")(dxf, w);
                 writePolyline(dxf, w, {{0, 0}, {1, 1}}, false, "CONSTRUCTION");
                 // Drawn after the other layers' entities, yet added to PART's existing entry, so
                 // each layer is listed once.
                 drawn({circleEntity(5, 5, 1)}, "PART")(dxf, w);
               }});
  Result<std::vector<LayerContent>> layers = layersWithGeometry(bytes);
  ASSERT_TRUE(layers) << layers.error();
  // NOTES holds just a text and a dimension and EMPTY holds nothing, so neither is listed.
  ASSERT_EQ(layers.value().size(), 2u);
  EXPECT_EQ(layers.value()[0].name, "PART");
  EXPECT_EQ(layers.value()[0].lines, 1u);
  // The circle counts as its two half-turn arcs.
  EXPECT_EQ(layers.value()[0].arcs, 2u);
  EXPECT_EQ(layers.value()[1].name, "CONSTRUCTION");
  EXPECT_TRUE(layers.value()[1].frozen);
}

// An entity of a block on layer 0 lies on the layer of the reference that
// places it; one on a layer of its own stays there.
TEST(DrawingImport, BlockEntitiesOnLayerZeroTakeTheReferencesLayer) {
  const DrawingToWrite file{
      .layers = {{"PART"}, {"HIDDEN", true}, {"OWN"}},
      .blocks =
          [](DL_Dxf& dxf, DL_WriterA& w) {
            // Block B has one line at height 0 on layer 0 and one at height 5 on OWN, so a single
            // reference can spread its lines over two layers.
            dxf.writeBlock(w, DL_BlockData("B", 0, 0, 0, 0));
            lineEntity(0, 0, 10, 0).write(dxf, w, "0");
            lineEntity(0, 5, 10, 5).write(dxf, w, "OWN");
            dxf.writeEndBlock(w, "B");
          },
      .entities =
          [](DL_Dxf& dxf, DL_WriterA& w) {
            dxf.writeInsert(w, DL_InsertData("B", 0, 0, 0, 1, 1, 1, 0, 1, 1, 0, 0), on("PART"));
            // Raised by 100 and placed on a frozen layer: the line at 100 takes HIDDEN and is not
            // read, while the one at 105 stays on OWN and is read, although the reference itself
            // lies on a frozen layer.
            dxf.writeInsert(w, DL_InsertData("B", 0, 100, 0, 1, 1, 1, 0, 1, 1, 0, 0), on("HIDDEN"));
          }};
  Result<ImportedDrawing> imported = importDrawing(written(file), {});
  ASSERT_TRUE(imported) << imported.error();
  // Of the four lines placed, three are read, each an open contour of its own; the one at height
  // 100 is the line the report counts on HIDDEN.
  expectContours(imported.value().contours, {{false, {lineFrom({0, 0}, {10, 0})}},
                                             {false, {lineFrom({0, 5}, {10, 5})}},
                                             {false, {lineFrom({0, 105}, {10, 105})}}});
  EXPECT_THAT(imported.value().report.lines(),
              Contains("Layer \"HIDDEN\" is frozen: its 1 line not read."));
}

}  // namespace
}  // namespace vantrel
