// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/export_drawing.h"

#include <algorithm>
#include <cmath>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"

namespace vantrel {
namespace {

/// Adds a vertex where the polyline does not already stand; a vertex on the
/// last one replaces it, so that no segment has no length.
void addVertex(DrawingPolyline& line, PathPoint at) {
  if (!line.vertices.empty() && line.vertices.back().at == at) return;
  line.vertices.push_back({at, 0, {}});
}

/// Adds the move from where the polyline stands: an arc that sweeps gives its
/// bulge to the vertex it starts from.
void addMove(DrawingPolyline& line, const ToolMove& move) {
  const PathPoint at = line.vertices.back().at;
  const double sweep = move.kind == MoveKind::Arc ? arcSweep(at, move) : 0;
  if (sweep > 0 && !(move.to == at)) {
    // tan(sweep / 4) stays finite for every sweep below a whole turn, so an arc
    // past a half circle keeps its one bulge (above 1).
    DrawingVertex& from = line.vertices.back();
    from.bulge = std::tan(sweep / 4) * (move.clockwise ? -1 : 1);
    from.centre = move.centre;
  }
  addVertex(line, move.to);
}

/// A polyline whose last vertex repeats its first, with at least one other
/// vertex between, becomes a closed one without the repeat (as a job's path
/// with two corners and the closing repeat of the first is closed).
void closeIfItReturns(DrawingPolyline& line) {
  if (line.vertices.size() >= 3 && line.vertices.back().at == line.vertices.front().at) {
    line.vertices.pop_back();
    line.closed = true;
  }
}

DrawingPolyline enteredPath(const JobState& job) {
  DrawingPolyline line;
  const int count = std::min<int>(job.pointCount, kMaxPoints);
  for (int i = 1; i <= count; ++i) addVertex(line, cornerAt(job, i));
  if (isClosedPath(job)) {
    line.vertices.pop_back();
    line.closed = true;
  }
  return line;
}

DrawingPolyline contourPath(const Contour& contour) {
  DrawingPolyline line;
  addVertex(line, {contour.start.x, contour.start.y});
  for (const Segment& s : contour.segments) {
    addMove(line, {s.kind == SegmentKind::Arc ? MoveKind::Arc : MoveKind::Line,
                   {s.to.x, s.to.y},
                   {s.centre.x, s.centre.y},
                   s.clockwise,
                   0});
  }
  closeIfItReturns(line);
  return line;
}

DrawingPolyline toolCentrePath(const ToolPath& path) {
  DrawingPolyline line;
  addVertex(line, path.leadIn.value_or(path.start));
  for (const ToolMove& move : leadInMoves(path)) addMove(line, move);
  for (const ToolMove& move : path.moves) addMove(line, move);
  for (const ToolMove& move : leadOutMoves(path)) addMove(line, move);
  if (!path.leadIn && !path.leadOut) closeIfItReturns(line);
  return line;
}

}  // namespace

Result<ExportDrawing> exportDrawing(const JobState& job) {
  const JobToolPath path = jobToolPath(job);
  ExportDrawing drawing;
  if (path.ofContours) {
    for (const PlannedContour& planned : path.plan.contours) {
      DrawingPolyline line = contourPath(planned.contour);
      if (line.vertices.size() >= 2) drawing.paths.push_back(std::move(line));
    }
    if (drawing.paths.empty()) {
      return Failure{
          "There is no path to export: no contour of the part has two different points."};
    }
  } else {
    drawing.paths.push_back(enteredPath(job));
    if (drawing.paths.front().vertices.size() < 2) {
      return Failure{"There is no path to export: the job needs at least two different corners."};
    }
  }
  for (const CutPath& cut : path.cuts) drawing.toolCentres.push_back(toolCentrePath(cut.path));
  for (const CutPath& cut : path.cuts) {
    for (const TabPlace& tab : tabPlaces(job, path, cut)) {
      drawing.tabs.push_back(toolCentrePath(tabStretch(cut.path, tab)));
    }
  }
  drawing.toolRadius = job.toolRadius;
  drawing.metric = job.isMetric();
  return drawing;
}

}  // namespace vantrel
