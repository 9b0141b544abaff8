// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "job/job_state.h"
#include "job/result.h"

namespace vantrel {

/// The layer of the entered path, or of every contour of a part, in an exported
/// drawing.
inline constexpr const char* kDxfPathLayer = "PATH";
/// The layer of the tool-centre paths in an exported drawing.
inline constexpr const char* kDxfToolCentreLayer = "TOOL_CENTRE";
/// The layer of the holding tabs in an exported drawing, there only when the
/// job has tabs.
inline constexpr const char* kDxfTabLayer = "TABS";

/// The computed `job` as the bytes of a DXF drawing (AutoCAD 2000 format, written
/// through dxflib): the entered path on layer PATH and the tool-centre path on
/// layer TOOL_CENTRE, one LWPOLYLINE each (a closed path as a closed polyline
/// without its first vertex repeated, the arcs of round corners as bulges); for a
/// part, one LWPOLYLINE on PATH for every contour, then one on TOOL_CENTRE for
/// every cut, in cutting order (`exportDrawing`), arcs as bulges; with holding
/// tabs, a layer TABS and on it one LWPOLYLINE for every tab, along the stretch
/// of the tool-centre path it spans, after the tool-centre paths; every
/// coordinate in the shortest form that reads back as the same double, and
/// $INSUNITS of the job's unit (1 inches, 4 millimetres). Refused as
/// `exportDrawing` refuses.
Result<std::string> dxfDrawing(const JobState& job);

}  // namespace vantrel
