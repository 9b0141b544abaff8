// SPDX-License-Identifier: GPL-3.0-or-later
#include "input/contour_lines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "support/sample_contours.h"

namespace vantrel {

// A stored contour shows in a failure as its lines.
void PrintTo(const StoredContour& contour, std::ostream* out) {
  *out << contourLinesText({contour});
}

namespace {

using testing::ContourDrawing;

// The contour lines start after the settings lines; here on line 10.
constexpr std::size_t kFirstLine = 10;

// The angle is in radians, counter-clockwise from the X axis with Y up. The result is rounded, so
// it lies on the circle only to within the precision of a double.
PlanePoint onCircle(PlanePoint centre, double radius, double angle) {
  return {centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle)};
}

// An open chain whose numbers have no short decimal form: a centre of thirds and
// sevenths, a radius of 0.1 + 0.2, ends worked out on the circle, a -0, a
// subnormal and the double just above 1.
Contour awkwardChain() {
  const PlanePoint centre{1.0 / 3, -2.0 / 7};
  // In doubles this sum is 0.30000000000000004 and not 0.3, so a writer that rounds to a few
  // digits would change it.
  const double radius = 0.1 + 0.2;
  const PlanePoint from = onCircle(centre, radius, 0.1);
  const PlanePoint to = onCircle(centre, radius, 2.5);
  ContourDrawing d(from.x, from.y);
  // The arc turns through 2.4 radians, from angle 0.1 to 2.5. Its ends are rounded separately, so
  // their distances from the centre may differ in the last digits, and the reader has to accept
  // that.
  d.arcTo(to.x, to.y, centre.x, centre.y, false);
  // The order of these calls matters to the test for the sign of zero, which expects -0 as the end
  // X of segment 1 and the subnormal as the end Y of segment 2.
  d.lineTo(-0.0, 1e-7 * 3.141592653589793);
  d.lineTo(std::nextafter(1.0, 2.0), std::numeric_limits<double>::denorm_min());
  return d.contour();
}

TEST(ContourLinesTest, ReadsBackBitForBitWhatItWrites) {
  struct Case {
    const char* name;
    std::vector<StoredContour> contours;
  };
  // The rows near 1e300 and 1e-300 guard the checks on lengths and radii. Squaring 1e300 overflows
  // a double and squaring 1e-300 gives zero, so measuring by plain squares would refuse valid
  // parts, as would a fixed smallest length. An empty optional, written std::nullopt or {}, is a
  // contour without a cut of its own.
  const Case cases[] = {
      {"nothing", {}},
      {"a filleted plate left to the nesting",
       {{testing::filletedPlate(0, 0, 100, 60, 5), std::nullopt}}},
      {"awkward doubles on an open chain", {{awkwardChain(), ContourCut::Left}}},
      {"a clockwise circle of two halves far from the origin",
       {{testing::reversed(testing::circle(1e6 + 0.1, -1e6 / 3, 0.7)), ContourCut::Inside}}},
      {"a part near the largest coordinate",
       {{testing::filletedPlate(-1e300, -1e300, 1e300, 1.5e300, 1e299), std::nullopt}}},
      {"a part of tiny numbers", {{testing::stadiumSlot(1e-300, 2e-300, 7e-300, 3e-300), {}}}},
      {"every cut, and contours without",
       {{testing::toothedOutline(1250), ContourCut::Outside},
        {testing::filletedPlate(-10, -10, 20, 20, 2.5), ContourCut::Inside},
        {testing::circle(0, 0, 1.25), ContourCut::On},
        {testing::lShapedPlate(), ContourCut::Right},
        {testing::stadiumSlot(-5, 3, 2, 1), ContourCut::Off},
        {testing::dumbbell(0.3), std::nullopt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = contourLinesText(c.contours);
    const Result<std::vector<StoredContour>> read = readContourLines(text, kFirstLine);
    // Stops here on a refusal, with the reader's message, since there is then no value to compare.
    ASSERT_TRUE(read) << read.error();
    // Doubles take -0 and 0 as equal, so this comparison alone would miss a lost sign.
    EXPECT_EQ(read.value(), c.contours);
    // Distinct doubles have distinct shortest forms (-0 is "-0"), so the same
    // text again means the same bits.
    EXPECT_EQ(contourLinesText(read.value()), text);
  }
}

TEST(ContourLinesTest, KeepsTheSignOfZeroAndTheSmallestDouble) {
  const std::vector<StoredContour> contours{{awkwardChain(), std::nullopt}};
  const Result<std::vector<StoredContour>> read =
      readContourLines(contourLinesText(contours), kFirstLine);
  ASSERT_TRUE(read) << read.error();
  const std::vector<Segment>& segments = read.value().front().contour.segments;
  // The sign bit is asked for directly because -0 == 0 is true and an ordinary comparison would
  // pass either way.
  EXPECT_TRUE(std::signbit(segments[1].to.x));
  // Fails if the smallest subnormal is rounded to zero on its way through the text.
  EXPECT_EQ(segments[2].to.y, std::numeric_limits<double>::denorm_min());
}

// The lines of the file format's own example, as they are written.
constexpr const char* kPlateAndSlot =
    "contour=1 closed\r\n"
    "start=0,0\r\n"
    "line=35,0\r\n"
    "arc=40,5,35,5,ccw\r\n"
    "line=40,20\r\n"
    "line=0,20\r\n"
    "line=0,0\r\n"
    "contour=2 open\r\n"
    "cut=off\r\n"
    "start=10,10\r\n"
    "line=30,10\r\n";

TEST(ContourLinesTest, WritesEachContourAsItsLines) {
  ContourDrawing plate(0, 0);
  // The side added by close() has to appear in the text as a line= back to 0,0; the format does
  // not leave it out.
  plate.lineTo(35, 0).arcTo(40, 5, 35, 5, false).lineTo(40, 20).lineTo(0, 20).close();
  ContourDrawing slot(10, 10);
  slot.lineTo(30, 10);
  // A contour without a cut gets no cut= line, while Off is written out as cut=off, so the two
  // stay distinct in the text.
  const std::vector<StoredContour> contours{{plate.contour(), std::nullopt},
                                            {slot.contour(), ContourCut::Off}};
  EXPECT_EQ(contourLinesText(contours), kPlateAndSlot);
  // Reads the fixed text and not the writer's output, so a mistake made alike in writing and
  // reading cannot cancel out.
  const Result<std::vector<StoredContour>> read = readContourLines(kPlateAndSlot, kFirstLine);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read.value(), contours);
}

TEST(ContourLinesTest, ReadsLinesWrittenByHand) {
  ContourDrawing square(0, 0);
  // The right side is a half circle of radius 5 about (10, 5), from (10, 0) to (10, 10).
  square.lineTo(10, 0).arcTo(10, 10, 10, 5, false).lineTo(0, 10).close();
  const std::vector<StoredContour> expected{{square.contour(), ContourCut::Inside}};
  struct Case {
    const char* name;
    const char* text;
  };
  // Every row must give the same contour. Between them they vary the line ends, the blanks around
  // names and numbers, the place of the cut= line and the forms of a number: 1e1 is 10, .5E1 is 5
  // and -0 compares equal to 0. The last row ends at 0.000000001 on both axes, and its end must be
  // moved onto the start, because a point merely near it would not equal the expected one.
  const Case cases[] = {
      {"line feeds, blanks and blank lines",
       "\n  contour = 1   closed \n\tstart = 0 , 0\n\nline=10,0\narc= 10 ,1e1, 10,5e0 ,ccw \n"
       "line=0,10\nline=0,0\ncut=inside"},
      {"lone carriage returns, other number forms",
       "contour=1 closed\rcut=inside\rstart=+0,0.\rline=1e1,-0\rarc=10,10,10.0,.5E1,ccw\r"
       "line=0,10\rline=0,0\r"},
      {"a closed contour ending a billionth short of its start",
       "contour=1 closed\r\ncut=inside\r\nstart=0,0\r\nline=10,0\r\narc=10,10,10,5,ccw\r\n"
       "line=0,10\r\nline=0.000000001,0.000000001\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::vector<StoredContour>> read = readContourLines(c.text, kFirstLine);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(read.value(), expected);
    EXPECT_TRUE(read.value().front().contour.isClosed());
  }
}

TEST(ContourLinesTest, RefusesWhatDescribesNoValidContourWithItsLine) {
  struct Case {
    const char* name;
    const char* text;
    const char* message;
  };
  const Case cases[] = {
      {"a line without =", "contour=1 open\r\nstart 0,0\r\n",
       "line 11: expected a contour line (name=value), found \"start 0,0\""},
      {"an unknown name", "contour=1 open\r\nstart=0,0\r\ncorner=1,2\r\n",
       "line 12: unknown contour line \"corner\" (known: contour, cut, start, line, arc)"},
      {"a setting among the contours", "contour=1 open\r\ncutDepth=6\r\n",
       "line 11: unknown contour line \"cutDepth\" (known: contour, cut, start, line, arc)"},
      {"a segment before any contour", "\r\nline=1,2\r\n",
       "line 11: line= stands before any contour= line"},
      {"a cut before any contour", "cut=off\r\n", "line 10: cut= stands before any contour= line"},
      {"a contour out of its number",
       "contour=1 open\r\nstart=0,0\r\nline=1,0\r\ncontour=3 open\r\n",
       "line 13: expected contour=2 closed or contour=2 open, found \"contour=3 open\""},
      {"neither closed nor open", "contour=1 shut\r\n",
       "line 10: expected contour=1 closed or contour=1 open, found \"contour=1 shut\""},
      {"a contour line without its word", "contour=1\r\n",
       "line 10: expected contour=1 closed or contour=1 open, found \"contour=1\""},
      {"a start twice", "contour=1 open\r\nstart=0,0\r\nline=1,0\r\nstart=2,0\r\n",
       "line 13: contour 1 has its start twice (first on line 11)"},
      {"a cut twice", "contour=1 open\r\ncut=on\r\nstart=0,0\r\ncut=on\r\n",
       "line 13: contour 1 has its cut twice (first on line 11)"},
      {"an unknown cut", "contour=1 open\r\ncut=outer\r\n",
       "line 11: expected outside, inside, on, left, right, pocket or off for the cut of contour "
       "1, found "
       "\"outer\""},
      {"a segment before its start", "contour=1 open\r\nline=1,0\r\nstart=0,0\r\n",
       "line 11: contour 1 has a segment before its start= line"},
      {"a contour without a start", "contour=1 open\r\ncontour=2 open\r\n",
       "line 10: contour 1 has no start"},
      {"a contour without segments",
       "contour=1 open\r\nstart=0,0\r\nline=1,0\r\ncontour=2 open\r\nstart=5,5\r\n",
       "line 13: contour 2 has no segments"},
      {"a word for a number", "contour=1 open\r\nstart=0,0\r\nline=1,abc\r\n",
       "line 12: expected a number for the line's end Y, found \"abc\""},
      {"an empty number", "contour=1 open\r\nstart=,0\r\n",
       "line 11: expected a number for the start's X, found an empty value"},
      {"not a number", "contour=1 open\r\nstart=0,0\r\nline=nan,0\r\n",
       "line 12: expected a number for the line's end X, found \"nan\""},
      {"an infinity", "contour=1 open\r\nstart=0,0\r\narc=1,0,inf,0,cw\r\n",
       "line 12: expected a number for the arc's centre X, found \"inf\""},
      {"beyond the double range", "contour=1 open\r\nstart=0,0\r\narc=1,0,0.5,1e400,cw\r\n",
       "line 12: the arc's centre Y 1e400 is beyond the largest coordinate (1E+300)"},
      {"beyond the largest coordinate", "contour=1 open\r\nstart=0,-2e300\r\n",
       "line 11: the start's Y -2e300 is beyond the largest coordinate (1E+300)"},
      {"an arc short of its fields", "contour=1 open\r\nstart=0,0\r\narc=1,2,3\r\n",
       "line 12: expected arc=X,Y,CX,CY,cw|ccw, found \"arc=1,2,3\""},
      {"a line of three numbers", "contour=1 open\r\nstart=0,0\r\nline=1,2,3\r\n",
       "line 12: expected line=X,Y, found \"line=1,2,3\""},
      {"an unknown turn", "contour=1 open\r\nstart=0,0\r\narc=2,0,1,0,clockwise\r\n",
       "line 12: expected cw or ccw for the arc's turn, found \"clockwise\""},
      {"a line of no length", "contour=1 open\r\nstart=0,0\r\nline=5,5\r\nline=5,5\r\n",
       "line 13: a line of no length at 5, 5"},
      {"a line shorter than a billionth of the part",
       "contour=1 open\r\nstart=0,0\r\nline=100,0\r\nline=100,0.00000005\r\n",
       "line 13: a line of no length at 100, 0"},
      {"an arc of zero radius", "contour=1 open\r\nstart=1,1\r\narc=0,0,0,0,ccw\r\n",
       "line 12: an arc of zero radius at 1, 1"},
      {"an arc about its start", "contour=1 open\r\nstart=3,4\r\nline=0,0\r\narc=1,0,0,0,ccw\r\n",
       "line 13: an arc of zero radius at 0, 0"},
      {"an arc whose ends lie off one circle",
       "contour=1 open\r\nstart=0,0\r\narc=10,0,4,0,ccw\r\n",
       "line 12: the arc's ends lie 4 and 6 from its centre, not on one circle"},
      {"an arc whose end lies a little off its circle",
       "contour=1 open\r\nstart=0,0\r\narc=10.00001,0,5,0,ccw\r\n",
       "line 12: the arc's ends lie 5 and 5.00001 from its centre, not on one circle"},
      {"a full circle as one arc", "contour=1 closed\r\nstart=0,0\r\narc=0,0,5,0,ccw\r\n",
       "line 12: a full circle as one arc at 0, 0; give it as two half arcs"},
      {"a clockwise full circle", "contour=1 closed\r\nstart=0,0\r\narc=0,0,5,0,cw\r\n",
       "line 12: a full circle as one arc at 0, 0; give it as two half arcs"},
      {"an arc of no length", "contour=1 open\r\nstart=10,0\r\narc=10,1e-12,0,0,ccw\r\n",
       "line 12: an arc of no length at 10, 0"},
      {"marked closed but open", "contour=1 closed\r\nstart=0,0\r\nline=10,0\r\nline=10,10\r\n",
       "line 10: contour 1 is marked closed but ends at 10, 10, not at its start 0, 0"},
      {"marked open but closed",
       "contour=1 open\r\nstart=0,0\r\nline=10,0\r\nline=10,10\r\nline=0,0\r\n",
       "line 10: contour 1 is marked open but ends at its start"},
      {"a bad second contour after a good one",
       "contour=1 open\r\nstart=0,0\r\nline=1,0\r\n\r\ncontour=2 open\r\nstart=5,5\r\n"
       "line=6,5\r\nline=6,5\r\n",
       "line 17: a line of no length at 6, 5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<std::vector<StoredContour>> read = readContourLines(c.text, kFirstLine);
    // A text that is accepted has no error to compare, so the row must end here.
    ASSERT_FALSE(read);
    // The message is compared in full, so a change to the reader's wording, or to how it prints a
    // number, has to be made in these rows as well.
    EXPECT_EQ(read.error(), c.message);
  }
}

}  // namespace
}  // namespace vantrel
