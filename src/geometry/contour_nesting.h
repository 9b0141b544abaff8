// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "geometry/segment_geometry.h"
#include "job/contour.h"

namespace vantrel {

// How the contours of a part lie in one another, which side of each the tool
// cuts, what in the drawing cannot be cut as drawn, and the order the contours
// are cut in. Arcs are taken exactly throughout (never as chords).

// Where the tool goes on a contour is a `ContourCut` (job/contour.h): the job
// keeps the operator's choice of it.

/// How the contours lie in one another, one entry per contour.
struct ContourNesting {
  /// How many closed contours hold each contour: 0 for a part's outline, 1 for a
  /// hole, 2 for an island in a hole, and so on.
  std::vector<int> depth;
  /// The innermost closed contour that holds each contour, if any (an index
  /// into the contours).
  std::vector<std::optional<std::size_t>> holder;
};

/// Finds, for every contour (open or closed), the closed contours that hold it:
/// one point of the contour (the middle of its first segment of some length) is
/// tested against every closed contour of larger area whose bounding box holds
/// it. Where contours cross (see `findContourProblems`) the answer follows that
/// one point.
ContourNesting nestContours(const std::vector<Contour>& contours);

/// The cut each contour gets from its nesting: a closed contour at an even depth
/// is cut outside, at an odd depth inside (a hole); an open one on the line.
/// Where `given` holds a cut for a contour (the operator's choice), that cut is
/// kept instead; `given` may be shorter than the contours or empty.
std::vector<ContourCut> cutsFromNesting(const std::vector<Contour>& contours,
                                        const ContourNesting& nesting,
                                        const std::vector<std::optional<ContourCut>>& given);

/// The side of the travel the tool goes on, Left or Right, for a contour of
/// `signedArea` cut `cut`: outside a counter-clockwise contour is on the right,
/// inside it on the left, and the other way round for a clockwise one. Left and
/// Right are seen along the drawn direction, so a contour cut `reversed` swaps
/// them. On and Off come back as they are. A contour of no area counts as
/// counter-clockwise.
ContourCut travelSide(ContourCut cut, double signedArea, bool reversed);

/// One thing in the drawing that cannot be cut as drawn.
struct ContourFinding {
  /// The contour it is about (an index into the contours), and for a finding
  /// about two contours the other one, whose index is the larger.
  std::size_t contour = 0;
  std::optional<std::size_t> otherContour;
  /// Where it is.
  PlanePoint place;
  /// One line naming the contours by number from 1 in the order given, e.g.
  /// "Contour 3 crosses contour 5 at 12.5, 4".
  std::string text;
};

/// Checks the contours for what a tool path cannot be made from: a line of no
/// length, an arc of zero radius, a full circle given as one arc (an arc that
/// ends where it starts), a contour that crosses itself or another, a contour
/// that runs back over itself and two contours that lie on top of each other
/// (the same contour twice, or parts of two that coincide). Contours that only
/// touch are not reported. The segments' crossings are searched through a grid
/// of their bounding boxes, so only neighbours are compared. Each contour, and
/// each pair of contours, is reported once per kind, at the first place along
/// the lower-numbered contour; segment findings come first, in the order of the
/// contours and their segments, then the others by their contours' numbers.
std::vector<ContourFinding> findContourProblems(const std::vector<Contour>& contours);

/// One contour in the cutting order.
struct ContourStep {
  std::size_t contour = 0;  ///< an index into the contours
  bool reversed = false;    ///< an open contour entered at its end and cut back to its start
};

/// The contours in the order they are cut and the straight travel between cuts.
struct CuttingOrder {
  std::vector<ContourStep> steps;
  /// The sum of the straight distances from X0 Y0 to the first cut's start and
  /// from each cut's end to the next cut's start, drawing units.
  double rapidLength = 0;
};

/// Orders the contours to cut (every contour whose cut is not Off): a contour is
/// cut only after every contour it holds, so holes come before the outline that
/// holds them and an island before its hole; among the contours free to be cut,
/// the nearest to where the last cut ended comes next, starting at X0 Y0. A
/// closed contour is entered and left at its start; an open one is entered at
/// its nearer end (reversed when that is its end; its start on a tie) and left
/// at the other. Equal distances go to the contour given first.
CuttingOrder orderCuts(const std::vector<Contour>& contours, const ContourNesting& nesting,
                       const std::vector<ContourCut>& cuts);

}  // namespace vantrel
