// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "job/contour.h"

namespace vantrel {

// The chaining of a drawing's loose lines and arcs into contours: segments whose
// ends meet within a gap are joined end to end, whatever their order and
// direction in the drawing, and the ends that meet are snapped together exactly,
// so that a contour whose ends meet is closed. What the chaining changed or could
// not join is reported, so that nothing of the drawing vanishes without a word.

/// The gap within which ends meet in a drawing in millimetres: a hundredth of a
/// millimetre, far below what a cutter holds and far above the rounding of the
/// coordinates CAD programs write.
inline constexpr double kMillimetreGapTolerance = 0.01;
/// The same gap in a drawing in inches (0.01 mm is 0.00039 in).
inline constexpr double kInchGapTolerance = 0.0004;

/// A segment as a drawing holds it, on its own: where it starts, and the line or
/// arc from there.
struct DrawnSegment {
  PlanePoint start;
  Segment segment;
};

/// Where ends that lay apart were snapped together, and the farthest one of them
/// was moved to get there, drawing units.
struct ClosedGap {
  PlanePoint place;
  double width = 0;
};

/// Where three or more segment ends meet. No chain runs through such a point:
/// each chain that reaches it ends there (and one that leaves it and comes back to
/// it is closed).
struct ChainBranch {
  PlanePoint place;
  std::size_t ends = 0;  ///< how many segment ends meet there
};

/// What the chaining did to the drawn segments, and what it could not join.
struct ChainingReport {
  std::size_t closedContours = 0;
  std::size_t openContours = 0;
  /// Every place where ends within the gap were snapped together, in the order
  /// the drawing first reaches them.
  std::vector<ClosedGap> gaps;
  double widestGap = 0;  ///< the largest width among `gaps`; 0 when there are none
  /// The ends of open contours that meet no other segment (a chain that ends at a
  /// branch ends there, not at an open end), in the order the drawing first
  /// reaches them.
  std::vector<PlanePoint> openEnds;
  /// Segments that lay on one kept before them, from end to end (either way round).
  std::size_t duplicatesDropped = 0;
  /// Segments whose ends meet within the gap (a line, or an arc of at most a half
  /// turn): nothing to cut.
  std::size_t zeroLengthDropped = 0;
  std::vector<ChainBranch> branches;

  /// One line for the operator, the counts that are not 0 in the words of a
  /// drawing: "1 closed contour and 2 open contours; 3 gaps closed (the widest
  /// 0.004), 4 ends left open and 1 duplicate dropped."
  std::string summary() const;
};

/// The contours the chaining made, and its report.
struct ChainedContours {
  std::vector<Contour> contours;
  ChainingReport report;
};

/// Joins `segments` into contours. Ends within `gapTolerance` (drawing units; 0
/// joins only ends that are exactly equal) meet at the point of the end the
/// drawing gives first, and every end that meets there is snapped onto it. A
/// segment travelled against its drawn direction is reversed (an arc then turns
/// the other way). Chains run through points where exactly two ends meet; at a
/// point where one end or three or more meet, a chain ends. Segments of no length
/// and duplicates are dropped. The contours come in the order of their first
/// segment in the drawing; a closed contour without a branch starts where that
/// segment starts and runs its way, an open one runs that segment's way. The
/// points and centres must be finite. Near-linear in the number of segments:
/// ends are found through a grid of the gap's size.
ChainedContours chainSegments(std::span<const DrawnSegment> segments, double gapTolerance);

}  // namespace vantrel
