// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Contours of lines and arcs as machinists draw them, built in code for the
// offset tests and benchmarks: plates with fillets, slots, an L, holes, a part
// that pinches, a many-toothed outline.

#include <vector>

#include "job/contour.h"

namespace vantrel::testing {

/// Draws a contour segment by segment from its start.
class ContourDrawing {
 public:
  ContourDrawing(double x, double y) { contour_.start = {x, y}; }
  ContourDrawing& lineTo(double x, double y);
  /// An arc about (cx, cy) to (x, y), turning clockwise or not.
  ContourDrawing& arcTo(double x, double y, double cx, double cy, bool clockwise);
  /// A line back to the start, unless the contour already ends there.
  ContourDrawing& close();
  const Contour& contour() const { return contour_; }

 private:
  Contour contour_;
};

/// A rectangle with its lower left corner at (x, y), counter-clockwise, each
/// corner rounded by a fillet of `fillet` (0 for sharp corners).
Contour filletedPlate(double x, double y, double width, double height, double fillet);

/// A slot of `length` between the centres of its round ends and `width` across,
/// along X from (x, y), counter-clockwise.
Contour stadiumSlot(double x, double y, double length, double width);

/// An L-shaped plate, 60 x 50 with a 35 x 30 notch out of its upper right,
/// counter-clockwise with sharp corners.
Contour lShapedPlate();

/// A circle about (x, y), counter-clockwise, as two half arcs.
Contour circle(double x, double y, double radius);

/// Two 30 x 30 squares joined by a neck 20 long and `neck` wide, counter-clockwise.
Contour dumbbell(double neck);

/// A round part of `teeth` teeth, four segments each: a flank, an arc across the
/// tooth's tip, the other flank and a fillet arc of 1.5 across the gap. Its root
/// circle has a radius of 1000; the gaps are some 1.76 wide and 4 deep.
Contour toothedOutline(int teeth);

/// A 100 x 60 plate from X0 Y0 with fillets of 5, four holes of radius 4 at 10
/// from its sides and a slot 30 long (between the centres of its ends) and 10
/// wide across its middle: the plate listed first, then the holes and the slot.
std::vector<Contour> plateWithHolesAndSlot();

/// A 140 x 100 plate from X0 Y0 with fillets of 10 round a 100 x 60 pocket from
/// X20 Y20 with fillets of 8, a round island of radius 10 in the pocket's middle
/// (70, 50) and a hole of radius 4 through the island: listed in that order, the
/// pocket second.
std::vector<Contour> pocketPlate();

/// The same contour run the other way round.
Contour reversed(const Contour& contour);

/// A contour as points along it.
using Polyline = std::vector<PlanePoint>;

/// The points of a contour, its arcs in chords at most `sagitta` off them and its
/// lines in steps of at most `step` (and a quarter of the line), worked out from the segments' own
/// numbers (not through the geometry the offset uses).
Polyline walked(const Contour& contour, double sagitta, double step);

/// The points of a contour, its arcs in chords at most `sagitta` off them and
/// each line whole: the contour as a polygon library takes it.
Polyline chorded(const Contour& contour, double sagitta);

/// The largest side of the box round the points.
double sizeOf(const Polyline& points);

/// The distance from `p` to the nearest point of the contour, exactly on its arcs
/// (worked out here, not through the geometry the offset uses).
double distanceToContour(PlanePoint p, const Contour& contour);

/// A contour and the tool that cuts it: its radius, and whether the tool keeps
/// to the contour's left (seen along its travel) or its right.
struct ContourCut {
  const char* name;
  Contour contour;
  double radius;
  bool toolOnLeft;
};

/// Parts cut outside and inside with tools that fit and tools that do not: the
/// filleted plate, the stadium slot, the L, a hole smaller than the tool, a neck
/// narrower than the tool, a hole with an island in it, open contours.
std::vector<ContourCut> sampleContourCuts();

}  // namespace vantrel::testing
