// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "geometry/contour_offset.h"
#include "geometry/segment_geometry.h"
#include "job/job_state.h"

namespace vantrel {

// The path of the tool centre as a sequence of moves, worked out from a computed
// job: what the program cuts in every pass, what the Path view draws and what the
// overcut check measures. With sharp corners it is the tool centres of the point
// table joined by straight moves; with round corners each outside corner becomes
// an arc of the tool radius about the corner.

/// A point of the tool-centre path, drawing units.
struct PathPoint {
  double x = 0, y = 0;

  bool operator==(const PathPoint&) const = default;
};

/// The corner of `slot` (1 to `pointCount`) as entered.
inline PathPoint cornerAt(const JobState& job, int slot) {
  return {job.points.cornerX[slot], job.points.cornerY[slot]};
}

/// The tool centre of `slot` (1 to `pointCount`) as the offset computation left it.
inline PathPoint centreAt(const JobState& job, int slot) {
  return {job.points.cutterX[slot], job.points.cutterY[slot]};
}

/// Whether the last corner stands where the first does (X and Y equal): true for
/// a single corner and for one corner repeated, false without corners. Wider than
/// `isClosedPath`, for the few places that go by the corners' values alone.
bool endsOnFirstCorner(const JobState& job);

/// Whether the path is closed: its last corner repeats the first and some corner
/// between differs from it, so it runs round and back (at least two different
/// corners and the closing repeat). A single corner, or one corner repeated,
/// encloses nothing and is open.
bool isClosedPath(const JobState& job);

/// Whether a move is straight or an arc about a centre.
enum class MoveKind { Line, Arc };

/// One move of the tool centre, from where the move before it ended.
struct ToolMove {
  MoveKind kind = MoveKind::Line;
  PathPoint to;            ///< where the move ends
  PathPoint centre;        ///< the arc's centre (its corner); unused on a line
  bool clockwise = false;  ///< the arc's turn, seen from above; unused on a line
  int corner = 0;          ///< the slot of the corner the move ends at or goes around
};

/// A lead shortened so that the tool stays clear of the job's walls: the length
/// the job asks for and the lengths of the lead-in and lead-out (0 where none
/// fits and the tool goes down on the path), drawing units.
struct ShortenedLead {
  double wanted = 0;
  double leadIn = 0, leadOut = 0;
};

/// The tool-centre path of one pass at the cutting level, and its leads.
struct ToolPath {
  PathPoint start;              ///< where the path begins (the first tool centre)
  int startCorner = 1;          ///< the slot of the corner the start belongs to
  std::vector<ToolMove> moves;  ///< in cutting order; empty for fewer than 2 points
  /// Where each pass plunges, the lead length from `start` on the tool's side,
  /// square to the travel there (to the first move where the first corner's
  /// tool centre is put square to the segment before it); empty without a lead.
  std::optional<PathPoint> leadIn;
  /// Where each pass leaves the path to, the lead length from the last point on
  /// the tool's side, square to the travel there (to the last move at such a
  /// corner); empty without a lead.
  std::optional<PathPoint> leadOut;
  /// With arc leads, the quarter arc from `leadIn` to `start` (its `to` the start)
  /// and from the end to `leadOut` (its `to` the lead-out point); empty for
  /// straight leads. Readers go through `leadInMoves` and `leadOutMoves`.
  std::optional<ToolMove> leadInArc;
  std::optional<ToolMove> leadOutArc;
  /// Whether a closed path was turned to start in the middle of a straight move
  /// (its longest), where its leads fit and at its first corner they did not:
  /// the move's two halves come first and last, and both name its corner.
  bool startsInSegment = false;
  /// Where the whole lead fits nowhere, what it was shortened to; empty where
  /// the leads have the length the job sets.
  std::optional<ShortenedLead> shortenedLead;

  /// Where the path ends: the last move's end, or `start` when there is none.
  PathPoint end() const { return moves.empty() ? start : moves.back().to; }
  /// Whether any move is an arc.
  bool hasArcs() const;
};

/// The unit direction of travel at the start (`atEnd` false) or the end of a
/// move from `from` (along an arc, square to its radius, turned its way), or
/// nothing for a move of no length.
std::optional<PathPoint> travelDirection(PathPoint from, const ToolMove& move, bool atEnd);

/// The length of `move` from `from`: a line's length, an arc's radius times its sweep.
double moveLength(PathPoint from, const ToolMove& move);

/// A move from `from` (of a cut, a lead, a ramp) as a segment of the contour
/// model, for the rules of lines and arcs that measure it.
SegmentShape moveShape(PathPoint from, const ToolMove& move);

/// The moves from the lead-in point to the start of `path`: none without a lead,
/// else one straight move or, with arc leads, the quarter arc.
std::vector<ToolMove> leadInMoves(const ToolPath& path);

/// The moves from the end of `path` to its lead-out point: none without a lead,
/// else one straight move or, with arc leads, the quarter arc.
std::vector<ToolMove> leadOutMoves(const ToolPath& path);

/// The smallest tool radius that rounds corners, drawing units: below it an arc
/// would be shorter than the program's last digit, so corners stay sharp.
inline constexpr double kSmallestArcRadius = 0.0005;

/// How the path turns at a corner, seen from the tool's side.
enum class CornerTurn {
  End,       ///< an end of an open path, or a corner with no segment on one side
  Repeat,    ///< a repeat of the corner before it (consecutive equal corners)
  Straight,  ///< the path goes straight on
  Inside,    ///< the path turns towards the tool: the offset lines cross
  Outside,   ///< the path turns away from the tool (or reverses): the offset lines part
};

/// The turn at one corner and the corner's angle between its two segments
/// (radians, 0 for a reversal to pi for straight on; 0 at an end or a repeat).
struct CornerShape {
  CornerTurn turn = CornerTurn::End;
  double angle = 0;
};

/// The shape of every corner, indexed by slot (index 0 unused; 1 to `pointCount`),
/// from the corners and `offsetSide`, with consecutive equal corners skipped for
/// the directions. On a closed path the first corner has the last segment before
/// it and the closing corner is `End`.
std::vector<CornerShape> cornerShapes(const JobState& job);

/// Whether `toolPath` rounds the outside corners of `job`: round corners, a tool
/// radius of at least `kSmallestArcRadius` and an offset side.
bool roundsCorners(const JobState& job);

/// Whether `job` cuts something other than its tool centres joined by straight
/// moves and plunged on the path: round corners, or a lead.
bool hasShapedPath(const JobState& job);

/// The tool-centre path of the computed `job` (the tool-centre columns as the
/// recalculation left them), changing nothing. Sharp corners, a tool radius below
/// `kSmallestArcRadius` or no offset side: the tool centres of slots 1 to
/// `pointCount` joined by lines. Round corners: the exact offset of the path's
/// distinct corners (`offsetContour`, closed when `isClosedPath`) by the tool
/// radius to the tool's side: each segment's offset, an arc of radius r about
/// every outside corner (clockwise when the tool is on the left; a reversal a half
/// circle), the offsets of an inside corner trimmed where they cross, open paths
/// square at their ends, the parts nearer than r to the path dropped. An arc too
/// small for the program's digits comes as lines just outside it. The ends of an
/// open path and its straight-on corners keep the offset computation's tool
/// centre (within a millionth of the radius of the exact one). A closed path
/// starts where the offset passes its first corner: where the first segment's
/// offset begins when that corner is round, at the trim point when it is an
/// inside corner. Each move names the corner it ends at or goes around, in the
/// path's order. Where the offset comes apart (a neck narrower than the tool),
/// the path is the piece that reaches farthest back along the path, and
/// `uncutPlacesOfPath` lists what the others would have cut; where the tool fits
/// nowhere there are no moves (the start the first tool centre). Where the radius
/// vanishes beside the path (below 1e-7 of its size, or 2^-40 of its largest
/// coordinate), and where the path and tool are too large for four decimals to
/// hold an arc on its circle (their largest coordinate and size together from
/// 1e7), the corners stay sharp. With `lead` above 0 and some move, the
/// lead points stand square to the first and last moves on the tool's side.
ToolPath toolPath(const JobState& job);

/// The stretches of the entered path that `toolPath(job)` does not reach with
/// round corners: where the path comes nearer to itself than the tool's
/// diameter, where the tool fits nowhere, and beside the pieces of the offset
/// that the tool path leaves out, in the path's order (those of the left-out
/// pieces after the others). None with sharp corners, or where the corners stay
/// sharp.
std::vector<UncutPlace> uncutPlacesOfPath(const JobState& job);

/// The angle an arc sweeps from `from` (where the move before it ended) to its
/// end in its turn, radians, from 0 to below two pi: a typed path's arcs go
/// around outside corners and sweep at most a half circle, a contour's may sweep
/// more.
double arcSweep(PathPoint from, const ToolMove& arc);

/// The most chords an arc is walked in: the Path view's tolerance keeps its arcs
/// to about a thousand, and the Compact5 file holds far fewer moves, so an arc
/// that would need more (a radius of 1e8 within half a thousandth) only has to
/// be known as too long for it.
inline constexpr std::size_t kMostArcChords = 4096;

/// Points along an arc from `from`, every chord between consecutive ones at most
/// `tolerance` from the arc (a positive length, drawing units): the points after
/// `from`, the last being the arc's end exactly. A straight drawing or a
/// controller that knows only straight moves goes through them. An arc that
/// needs more than `kMostArcChords` chords is walked in that many, wider apart.
std::vector<PathPoint> arcChordPoints(PathPoint from, const ToolMove& arc, double tolerance);

/// The same tool path cut the other way: from its end back to its start, the
/// moves in reverse order, every arc about the same centre turning the other
/// way, each move naming the corner it now ends at or goes around, and the leads
/// swapped (the lead-out point where the tool now enters, a lead arc run
/// backwards), which still stand square to, or tangent to, the travel.
ToolPath reversedToolPath(const ToolPath& path);

}  // namespace vantrel
