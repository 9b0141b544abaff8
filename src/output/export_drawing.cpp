// SPDX-License-Identifier: GPL-3.0-or-later
#include "output/export_drawing.h"

#include <algorithm>
#include <cmath>

namespace vantrel {
namespace {

/// Adds a vertex where the polyline does not already stand; a vertex on the
/// last one replaces it, so that no segment has no length.
void addVertex(DrawingPolyline& line, PathPoint at) {
  if (!line.vertices.empty() && line.vertices.back().at == at) return;
  line.vertices.push_back({at, 0, {}});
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

DrawingPolyline toolCentrePath(const JobState& job) {
  const ToolPath path = toolPath(job);
  DrawingPolyline line;
  if (path.leadIn) addVertex(line, *path.leadIn);
  addVertex(line, path.start);
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    const double sweep = move.kind == MoveKind::Arc ? arcSweep(at, move) : 0;
    if (sweep > 0 && !(move.to == at)) {
      // The arc's bulge belongs to the vertex it starts from.
      DrawingVertex& from = line.vertices.back();
      from.bulge = std::tan(sweep / 4) * (move.clockwise ? -1 : 1);
      from.centre = move.centre;
    }
    addVertex(line, move.to);
    at = move.to;
  }
  if (path.leadOut) addVertex(line, *path.leadOut);
  if (!path.leadIn && !path.leadOut) closeIfItReturns(line);
  return line;
}

}  // namespace

Result<ExportDrawing> exportDrawing(const JobState& job) {
  ExportDrawing drawing;
  drawing.path = enteredPath(job);
  if (drawing.path.vertices.size() < 2) {
    return Failure{"There is no path to export: the job needs at least two different corners."};
  }
  drawing.toolCentre = toolCentrePath(job);
  drawing.toolRadius = job.toolRadius;
  drawing.metric = job.isMetric();
  return drawing;
}

}  // namespace vantrel
