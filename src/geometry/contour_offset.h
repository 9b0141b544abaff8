// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "job/contour.h"

namespace vantrel {

// The exact tool-centre path of a round tool beside a contour of lines and arcs:
// every line moved by the tool radius to the cut side, every arc about its own
// centre with its radius grown or shrunk by the tool radius, an arc of the tool
// radius about each outside corner, the offsets trimmed where they cross at an
// inside corner. Where the offset crosses itself (a neck or slot narrower than
// the tool, an inside arc tighter than the tool, a hole smaller than the tool),
// the parts that come closer than the tool radius to the contour are dropped and
// the rest is joined into loops; the stretches of the contour no tool position
// then reaches are reported.

/// The side of the contour the tool centre keeps to, seen along the contour's
/// travel; `On` keeps it on the contour itself. For a closed contour the side is
/// outside or inside depending on which way it runs (see `isCounterClockwise`):
/// outside a counter-clockwise contour is on its right.
enum class CutSide { Left, Right, On };

/// A stretch of the contour that no position of the tool touches, from `from` to
/// `to` along the contour, and its length along the contour (drawing units).
struct UncutPlace {
  PlanePoint from, to;
  double length = 0;
};

/// The tool-centre paths of one contour and the places the tool cannot cut.
struct ContourOffset {
  /// The tool-centre paths, each running the same way as the contour. A closed
  /// contour gives closed loops (none when the tool fits nowhere, several when
  /// the contour pinches); an open one gives open chains.
  std::vector<Contour> toolPaths;
  /// The stretches of the contour the tool does not reach, in the contour's order.
  /// The corner a round tool leaves at a sharp inside corner is not one of them.
  std::vector<UncutPlace> uncut;
};

/// Offsets `contour` by the tool `radius` (drawing units, above 0) to `side`. No
/// arc of a tool path has a radius below 0.0005 or a sweep too small to show in
/// four decimals (those are written as lines, on the side away from the contour),
/// and none is a full turn (that comes out as two halves).
///
/// Every point of the tool paths stays at least the radius, less a trillionth of
/// the part's size, from the contour, except along the lines written for an arc
/// the program cannot give the machine (a radius below 0.0005, or a bulge off
/// its chord below 0.00005). Those lines keep clear of the segment the arc
/// offsets or the corner it rounds: the chord where the arc is shrunk inside a
/// round, tangents outside the arc otherwise. They stand off the arc by up to
/// its bulge (tangents up to 1.42 times it), and a part of the contour reaching
/// into that sliver comes that much nearer. With a tool of at least 0.0005 the
/// only such arcs are those shrunk to less than 0.0005 inside a round and those
/// bulging less than 0.00005; below it every corner's arc is one, its tangents
/// standing up to 0.41 of the radius off it.
ContourOffset offsetContour(const Contour& contour, double radius, CutSide side);

/// The largest side of the box round the contour, or the tool radius if larger:
/// the scale every tolerance of the offset is a fraction of.
double partSize(const Contour& contour, double radius);

}  // namespace vantrel
