// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "job/job_state.h"
#include "platform/drawing_surface.h"
#include "view/tool_centre_walk.h"

namespace vantrel {

/// Which of the circles along a tool-centre segment are handed to the surface.
enum class CircleCulling {
  /// Only those that change the picture: of the consecutive steps whose centres
  /// land on one device pixel (by PixelMapping::forPlot() of the surface's
  /// window) one circle is handed over, and circles that cannot reach the device
  /// are left out; steps that would only give such circles are never visited,
  /// so the work per segment is bounded by the pixels it crosses on the device,
  /// not by L / s. On a surface that draws a circle from its rounded centre and
  /// pixel radius the picture is the one `Every` gives, byte for byte. Where each
  /// step lands on a pixel of its own (the ordinary tools) every step's circle
  /// that can reach the device is handed over. Onto a RasterSurface the circles
  /// go as whole runs of pixels (RasterSurface::drawCircleRun), onto any other
  /// surface one circle() call each.
  Visible,
  /// Every circle of every step, as a reference for comparisons; the work grows
  /// with L / s without bound.
  Every,
};

/// Draws the Path view's picture from the job onto `surface`, whose window is
/// already set: clear; the dot grid in white (96 dots in inches from (-1, -1)
/// to (10, 6), 140 in millimetres from (-10, -10) to (120, 80), column by
/// column); the entered path in yellow with a white dot at corner 1; then in
/// green the tool-centre path: a circle of the tool radius and a dot at tool
/// centre 1, and for each further tool centre a line to it from the previous
/// one, the circles along the segment (see ToolCentreWalk and CircleCulling)
/// and a circle at the tool centre. The circles at the tool centres themselves
/// are always handed over, on the device or not, because the next line starts
/// where they leave the current position. Where the job cuts a shaped path
/// (round corners or a lead, see hasShapedPath()) the green path is toolPath()'s
/// instead: a circle at the lead-in point and a lead line to the start with its
/// circles, the circle and dot at the start, each move as above (an arc drawn as
/// lines through arcChordPoints() within a quarter pixel of the window, its
/// circles every diameter / 3 of arc length, see ToolArcWalk), then the lead
/// line to the lead-out point with its circles and end circle. Coordinates
/// beyond the float range are handed over as the largest float of their sign.
/// Reads the job only.
void drawPath(const JobState& job, DrawingSurface& surface,
              CircleCulling culling = CircleCulling::Visible);

}  // namespace vantrel
