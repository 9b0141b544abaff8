// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "geometry/job_tool_path.h"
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

/// The colour of a contour the tool does not cut (turned off, or one it cannot
/// cut as drawn): the entered path's yellow at half strength, so the part still
/// shows whole while the cut contours stand out.
inline constexpr Colour kUncutContourColour = 0x00008080;
/// The colour of the contour picked in the contour list: magenta, unlike every
/// other colour of the picture, drawn over the tool paths so that it shows.
inline constexpr Colour kHighlightedContourColour = 0x00FF00FF;
/// The colour of the holding tabs over the tool paths: orange, which stands
/// out from the green tool and the yellow part.
inline constexpr Colour kTabColour = 0x000080FF;

/// Draws the Path view's picture from the job and its tool path (`toolPath`,
/// `jobToolPath(job)`) onto `surface`, whose window is already set: clear; the
/// dot grid in white (96 dots in inches from (-1, -1) to (10, 6), 140 in
/// millimetres from (-10, -10) to (120, 80), column by column); what is cut.
/// A typed path: the entered path in yellow with a white dot at corner 1. A
/// part of contours: each contour in cutting order with a white dot at its start
/// and its arcs as lines through arcChordPoints() within a quarter pixel of the
/// window, in yellow, or in kUncutContourColour where the tool does not cut it;
/// the contour numbered `highlightedContour` (cutting order, 0 for none) is left
/// out here and drawn last, in kHighlightedContourColour. Then in green each cut
/// of the tool path in cutting order: a circle of the tool radius at its lead-in
/// point and the lead (a line or an arc) to its start with its circles, where it has a lead; the
/// circle and dot at the start; each move as its line or chords (as a contour's
/// arcs), the circles along it (every tool diameter / 3, see ToolCentreWalk and
/// ToolArcWalk, handed over as `culling` says) and a circle at its end; the lead
/// to its lead-out point with its circles and end circle; then, where the
/// cut has holding tabs (`tabPlaces`), in kTabColour each tab's stretch of the
/// tool path (a dot at its start, then its lines or chords) with a bar across
/// the path, as long as the tool's diameter, at each of its ends (each a dot at
/// one end of the bar and a line to the other), and the colour back to green.
/// The circles at
/// the ends of moves are always handed over, on the device or not, because the
/// next line starts where they leave the current position. A typed path with
/// sharp corners and no lead is thus its tool centres joined by lines.
/// Coordinates beyond the float range are handed over as the largest float of
/// their sign. A typed path has no contours to highlight. Reads the job only.
void drawPath(const JobState& job, const JobToolPath& toolPath, DrawingSurface& surface,
              CircleCulling culling = CircleCulling::Visible, int highlightedContour = 0);

/// The Path view's picture of the computed `job`, its tool path worked out here
/// (see the overload above).
void drawPath(const JobState& job, DrawingSurface& surface,
              CircleCulling culling = CircleCulling::Visible, int highlightedContour = 0);

}  // namespace vantrel
