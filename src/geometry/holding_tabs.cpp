// SPDX-License-Identifier: GPL-3.0-or-later
#include "geometry/holding_tabs.h"

#include <cmath>

namespace vantrel {

namespace {

/// The length of a move from `from`.
double moveLength(PathPoint from, const ToolMove& move) {
  if (move.kind == MoveKind::Line) return std::hypot(move.to.x - from.x, move.to.y - from.y);
  return std::hypot(from.x - move.centre.x, from.y - move.centre.y) * arcSweep(from, move);
}

/// The point `distance` along the tool path from its start.
PathPoint pointAlong(const ToolPath& path, double distance) {
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    const double length = moveLength(at, move);
    if (distance <= length && length > 0) {
      const double t = distance / length;
      if (move.kind == MoveKind::Line) {
        return {at.x + (move.to.x - at.x) * t, at.y + (move.to.y - at.y) * t};
      }
      const double sweep = arcSweep(at, move) * t * (move.clockwise ? -1 : 1);
      const double rx = at.x - move.centre.x, ry = at.y - move.centre.y;
      return {move.centre.x + rx * std::cos(sweep) - ry * std::sin(sweep),
              move.centre.y + rx * std::sin(sweep) + ry * std::cos(sweep)};
    }
    distance -= length;
    at = move.to;
  }
  return path.end();
}

/// Whether the cut keeps to a side of a closed contour (outside or inside).
bool cutToASide(const JobState& job, const JobToolPath& whole, const CutPath& cut) {
  if (!cut.closed) return false;
  if (!whole.ofContours) return job.offsetSide != 0;
  const std::size_t k = static_cast<std::size_t>(cut.contour - 1);
  if (k >= whole.plan.contours.size()) return false;
  const PlannedContour& planned = whole.plan.contours[k];
  return planned.contour.isClosed() && planned.side != CutSide::On;
}

}  // namespace

double tabWidthOf(const JobState& job) {
  return job.machining.tabWidth > 0 ? job.machining.tabWidth : job.toolDiameter;
}

double tabHeightOf(const JobState& job) {
  return job.machining.tabHeight > 0 ? job.machining.tabHeight : job.machining.cutDepth / 3.0;
}

std::vector<TabPlace> tabPlaces(const JobState& job, const JobToolPath& whole, const CutPath& cut) {
  const double count = std::floor(job.machining.tabs);
  if (!(count >= 1) || !cutToASide(job, whole, cut)) return {};
  double length = 0;
  PathPoint at = cut.path.start;
  for (const ToolMove& move : cut.path.moves) {
    length += moveLength(at, move);
    at = move.to;
  }
  const double span = tabWidthOf(job) + job.toolDiameter;
  if (!(length > 0) || !std::isfinite(length)) return {};
  std::vector<TabPlace> places;
  const int n = static_cast<int>(count);
  for (int k = 0; k < n; ++k) {
    const double middle = (k + 0.5) * length / n;
    places.push_back({middle - span / 2, middle + span / 2, pointAlong(cut.path, middle)});
  }
  return places;
}

}  // namespace vantrel
