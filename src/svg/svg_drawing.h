// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "job/job_state.h"
#include "job/result.h"

namespace vantrel {

/// The computed `job` as the bytes of an SVG picture at true scale, drawn through
/// Qt's SVG generator: on white, the band the tool sweeps (the area within the
/// tool radius of the tool-centre path) in translucent green and the tool-centre
/// path in green, as the Path view colours them, each holding tab in orange
/// across the band over its span and along its tool-centre line, and over all
/// the entered path in dark blue, 0.5 mm (0.02 in) wide, so that it shows on
/// screen and on paper; the
/// arcs of round corners drawn as arcs. A part of contours draws every contour
/// where the entered path goes and every cut's tool-centre path, with its band,
/// their arcs as arcs. Its width and height are in inches or
/// millimetres, as the job's unit, and its viewBox in the same drawing units
/// (Y upwards in the job is downwards in the picture, so the view box's top is
/// minus the job's highest Y), so that it prints 1:1. Refused as `exportDrawing`
/// refuses, and for a job too large for the picture's numbers.
Result<std::string> svgDrawing(const JobState& job);

}  // namespace vantrel
