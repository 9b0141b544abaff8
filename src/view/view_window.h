// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "job/job_state.h"
#include "platform/drawing_surface.h"
#include "view/view_state.h"

namespace vantrel {

// The Path view's coordinate window and its zoom commands. Each command changes
// the zoom state (a ViewState kept beside the job, which it only reads) and
// redraws through `replot`; none of them touches
// the zoom indicator: the caller sets it from `zoomCaption` after the command
// returns. The caption depends on `zoomFactor` alone, which the redraw does not
// change, so setting it afterwards shows what setting it before the redraw would.

/// The window at zoom factor 1: (-1, 6) to (10, -1) in inches, (-12, 72) to
/// (120, -12) in millimetres.
BaseWindow baseWindowFor(bool metric);

/// Sets the plot area's window for the job's zoom state. At zoom factor 1 it
/// stores the base window of the current unit system in `view.baseWindow` and
/// shows it. Otherwise it shows the stored base window's width and height divided
/// by the zoom factor, centred on the click (a click zoom in), on (W / 2, H / 2)
/// (a menu zoom in) or on the centre of the window now set (a zoom out); with no
/// zoom direction yet it leaves the window as it is. A base window not stored yet
/// counts as that of the current unit system. After a Fit (`view.fitCentre`) the
/// window of every factor, 1 included, is centred on the centre Fit chose; a
/// centre chosen in the other unit system is dropped first. Leaves
/// `clickPending` alone.
void setViewWindow(const JobState& job, ViewState& view, DrawingSurface& surface);

// The commands below draw the job as it stands: the caller recalculates it first.
// The window they set depends on the zoom state alone, never on the corners.

/// `replot`: the window (`setViewWindow`), `clickPending` back to 0, and the
/// drawing (`drawPath`, with `view.highlightedContour` highlighted).
void replot(const JobState& job, ViewState& view, DrawingSurface& surface);

/// "Zooomm in": doubles a zoom factor below 8, marks the direction inwards and
/// redraws.
void zoomIn(const JobState& job, ViewState& view, DrawingSurface& surface);
/// "Zooomm out": halves a zoom factor above 1, marks the direction outwards and
/// redraws.
void zoomOut(const JobState& job, ViewState& view, DrawingSurface& surface);
/// The "1X" command: zoom factor 1, the centre of a Fit dropped, and a redraw.
void zoomReset(const JobState& job, ViewState& view, DrawingSurface& surface);

/// Mouse buttons as the plot area reports them.
enum class PlotButton { Left, Right, Other };

/// Whether a press of `button` in the plot area zooms (the left and right
/// buttons); a press of any other changes nothing.
constexpr bool zoomsThePlot(PlotButton button) { return button != PlotButton::Other; }

/// A mouse button pressed in the plot area at (x, y) in drawing units. The left
/// button records the click and zooms in about it; the right button records the
/// click and zooms out about the centre of the window shown; either drops the
/// centre of a Fit. Any other button changes nothing.
void plotMouseDown(const JobState& job, ViewState& view, DrawingSurface& surface, PlotButton button,
                   float x, float y);

/// The plot area took the keyboard focus: a redraw.
void plotFocusGained(const JobState& job, ViewState& view, DrawingSurface& surface);

/// A redraw after the job's settings changed while the Path view shows it: at
/// zoom factor 1 in the unit system's 1X window (as `setViewWindow` sets it),
/// zoomed in the window shown, so that the place looked at stays in view.
/// Leaves the zoom state alone.
void redrawInPlace(const JobState& job, ViewState& view, DrawingSurface& surface);

/// The part of the drawing a job covers: the entered path (a typed path's
/// corners, or every contour of a part, cut or not, its arcs whole) and the
/// tool's outline along every cut of the tool path (`jobToolPath`: every tool
/// centre, arc and lead point, widened by the tool radius), drawing units.
struct JobExtent {
  double left = 0, top = 0, right = 0, bottom = 0;  ///< top >= bottom
};

/// The extent of the computed `job`; nothing for a job without points or
/// contours, or with a coordinate or radius that is not finite.
std::optional<JobExtent> jobExtent(const JobState& job);

/// Where "Fit" puts the Path view: a zoom factor and the centre of its window.
struct FitWindow {
  std::int16_t zoomFactor = 1;
  double centreX = 0, centreY = 0;
  bool holdsJob = true;  ///< false when even the 1X window is too small for the job
};

/// The largest zoom factor of 1, 2, 4 and 8 whose window (the unit system's base
/// window divided by the factor) holds the whole `extent`, centred on it; factor
/// 1 centred on it, not holding it (`holdsJob` false), when not even that holds it. A window a
/// millionth of its size too small still holds it.
FitWindow fitWindow(const JobExtent& extent, bool metric);

/// "Fit": the job in the largest zoom factor whose window holds it, centred on
/// it (`fitWindow`), and a redraw. The centre is kept in `view.fitCentre`: later
/// redraws and the zoom commands keep it until a click or 1X. A job with no
/// extent, or one beyond the float range of the plot's window, gets the plain
/// 1X window. Returns whether the window shown holds the whole job: false for a
/// job too large even for 1X, or beyond the float range.
bool zoomFit(const JobState& job, ViewState& view, DrawingSurface& surface);

/// The cursor's place over the plot area for the status line, from its device
/// position (px, py) in pixels under `window`, through the same mapping as a
/// click's: "X 1.2500  Y 0.5000 in" (four decimals in inches, three in
/// millimetres; never "-0.0000").
std::string cursorPositionText(const CoordinateWindow& window, bool metric, double px, double py);

/// A unit switch (the tool dialog's, a drawing's) since the zoom state was last
/// followed: zoom factor 1 for the unit system `metric`, as the switch leaves the
/// Path view at 1X. The zoom indicator and the plot wait for the next command
/// that shows them.
void followUnits(ViewState& view, bool metric);

/// The zoom indicator: the zoom factor's digits and "X" ("1X", "2X", "4X", "8X").
std::string zoomCaption(const ViewState& view);

}  // namespace vantrel
