// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "geometry/tool_path.h"
#include "job/job_state.h"
#include "job/result.h"

namespace vantrel {

// The job as a drawing program sees it: the entered path (or every contour of a
// part), the tool-centre path of every cut and its holding tabs, as polylines,
// each a list of vertices whose segments are straight or arcs. The DXF and SVG
// exports both draw from it.

/// A vertex of a polyline and the segment that leaves it.
struct DrawingVertex {
  PathPoint at;
  /// The segment from this vertex to the next: 0 for a straight one, else an arc
  /// with bulge tan(sweep / 4), positive when it turns counter-clockwise (seen
  /// from above, Y up).
  double bulge = 0;
  PathPoint centre;  ///< the arc's centre; unused on a straight segment
};

/// A polyline. A closed one returns from its last vertex to its first and does
/// not repeat the first vertex at its end.
struct DrawingPolyline {
  std::vector<DrawingVertex> vertices;
  bool closed = false;
};

/// The polylines of a computed job, in drawing units.
struct ExportDrawing {
  /// What the part is cut from. A typed path: one polyline of its corners as
  /// entered, consecutive equal corners taken as one, closed when the last corner
  /// repeats the first with another corner between. A part: every contour in
  /// cutting order (those not cut after the others), its arcs as arcs, closed
  /// when it ends at its start; a contour with fewer than two different points
  /// (a full circle given as one arc) is left out.
  std::vector<DrawingPolyline> paths;
  /// The tool-centre path of every cut (`jobToolPath`) in cutting order, as the
  /// job cuts it in every pass: the lead-in, the path with its arcs, the
  /// lead-out; closed when it ends where it starts and has no lead.
  std::vector<DrawingPolyline> toolCentres;
  /// The holding tabs of every cut (`tabPlaces`), in cutting order: each the
  /// stretch of its cut's tool-centre path that the tab spans, where the tool
  /// rises to the tab's top; none without tabs.
  std::vector<DrawingPolyline> tabs;
  double toolRadius = 0;  ///< drawing units
  bool metric = false;    ///< millimetres, else inches
};

/// The drawing of the computed `job` (the tool-centre columns as the
/// recalculation left them). Refused when a typed path has fewer than two
/// different corners, or a part no contour of two different points: there is no
/// path to draw.
Result<ExportDrawing> exportDrawing(const JobState& job);

}  // namespace vantrel
