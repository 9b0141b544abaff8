// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "job/result.h"

namespace vantrel {

/// The most corners an imported path may have: the slots of a job.
inline constexpr std::size_t kMostImportedCorners = 200;
/// The farthest a chord that stands for an arc of a polyline may stray from the
/// arc, in the job's unit (never more than in the drawing's own unit).
inline constexpr double kArcChordTolerance = 0.0005;

/// One corner of an imported path, in the job's unit.
struct ImportedCorner {
  double x = 0;
  double y = 0;
  bool operator==(const ImportedCorner&) const = default;
};

/// The path read from a DXF drawing, ready for the entry text.
struct DxfDrawing {
  /// The corners in the drawing's order; a closed path ends on its first corner.
  std::vector<ImportedCorner> corners;
  bool closed = false;
  /// The unit the drawing sets for the job (true: millimetres, false: inches);
  /// nothing when the drawing has no unit, which keeps the job's.
  std::optional<bool> millimetres;
  /// What the operator should know: a unit converted, what was not read.
  std::vector<std::string> notices;
};

/// Reads the first path of the text DXF drawing `bytes` through dxflib: the first
/// LWPOLYLINE or 2D POLYLINE of the drawing (closed ones end on their first
/// corner again, arcs become chords within `kArcChordTolerance` with their new
/// corners on the arc), or else its LINE entities chained end to end from the
/// first one, in its direction, ends meeting within a millionth of the drawing's
/// size. $INSUNITS inches and millimetres set the unit; feet, centimetres and
/// metres are converted to inches or millimetres with a notice. Everything else
/// the drawing holds is counted in a notice. A file that is not a whole text DXF,
/// a drawing without a path and a path of more than `kMostImportedCorners`
/// corners are refused with the reason.
Result<DxfDrawing> importDxf(std::string_view bytes);

/// The entry text of `corners`: one "X,Y" line each, ended by CR LF, every number
/// in its shortest form that reads back as the same double.
std::string entryTextOf(const std::vector<ImportedCorner>& corners);

}  // namespace vantrel
