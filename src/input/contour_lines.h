// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/contour.h"
#include "job/result.h"

namespace vantrel {

// The contour lines of the points file: the contours of a part, each as a block
// of "name=value" lines, for example a 40 x 20 plate with a 5 mm fillet at one
// corner, left to the nesting, and a slot the operator chose not to cut:
//
//   contour=1 closed
//   start=0,0
//   line=35,0
//   arc=40,5,35,5,ccw
//   line=40,20
//   line=0,20
//   line=0,0
//   contour=2 open
//   cut=off
//   start=10,10
//   line=30,10
//
// contour=N closed|open  starts contour N, numbered from 1 in the order given;
//                        "closed" when its last segment ends at its start
// cut=outside|inside|on|left|right|off
//                        the operator's cut, at most once among the contour's
//                        lines; without one the nesting chooses the cut
// start=X,Y              where the contour starts, once, before its segments
// line=X,Y               a straight line to X,Y
// arc=X,Y,CX,CY,cw|ccw   an arc to X,Y about the centre CX,CY, turning
//                        clockwise (cw) or counter-clockwise (ccw), seen from above
//
// Every number is written in its shortest round-trip form (`roundTripText`), so
// that a saved job opens bit for bit the same. Lines end with CR LF when written;
// CR LF, a lone CR and a lone LF are each taken when read. Blank lines, and
// blanks around names, words and numbers, are ignored.

/// A contour as the points file keeps it: the contour and the operator's cut,
/// if one was chosen (otherwise the nesting gives the cut).
struct StoredContour {
  Contour contour;
  std::optional<ContourCut> cut;

  bool operator==(const StoredContour&) const = default;
};

/// Two places closer than this share of the largest coordinate magnitude of the
/// contours' starts and ends count as one, as the nesting counts them: a line
/// shorter than that has no length, an arc whose centre is that near an end has
/// no radius, and a closed contour whose last end is that near its start is
/// taken to end exactly there.
inline constexpr double kContourSamePlaceFraction = 1e-9;

/// The two ends of an arc may lie at distances from its centre that differ by at
/// most this share of the larger of its radius and the largest coordinate
/// magnitude (as for `kContourSamePlaceFraction`): far below anything a tool
/// cuts, far above the rounding of ends worked out on a circle.
inline constexpr double kArcRadiusAgreementFraction = 1e-9;

/// The contour lines for `contours`, CR LF ended, in the order given: per contour
/// its contour line, its cut line where it has a cut, its start and its segments.
/// "" when there are none.
std::string contourLinesText(const std::vector<StoredContour>& contours);

/// The same lines for a job's contours and the operator's cuts beside them (by
/// place; `cuts` may be shorter than `contours`), without copying the contours.
std::string contourLinesText(const std::vector<Contour>& contours,
                             const std::vector<std::optional<ContourCut>>& cuts);

/// Reads the contour lines: `text` is the part of the points file they fill and
/// `firstLine` the number of its first line. Refuses the whole text, with one
/// line such as `line 12: expected a number for the arc's centre X, found "a"`,
/// when any line does not describe a valid contour: a line without "=" or of an
/// unknown name, a start, cut or segment before any contour line, a contour out
/// of its number, a start or cut given twice, a segment before its contour's
/// start, a contour without a start or segments, a number that does not read or
/// lies beyond the largest coordinate, a line of no length, an arc of no length,
/// of zero radius, a full circle given as one arc, an arc whose ends are not the
/// same distance from its centre, or a contour marked closed that does not end at
/// its start or marked open that does.
Result<std::vector<StoredContour>> readContourLines(std::string_view text, std::size_t firstLine);

}  // namespace vantrel
