// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

namespace vantrel {

/// Edges of the Path view's window at zoom factor 1, in drawing units.
struct BaseWindow {
  std::int16_t left = 0, top = 0, right = 0, bottom = 0;
};

/// Where "Fit" centred the Path view, in drawing units of the unit system it
/// was chosen in.
struct FitCentre {
  double x = 0, y = 0;
  bool metric = false;
};

/// The Path view's zoom state, kept beside the job for the whole run: how far the
/// view is zoomed and about which place. No file keeps it.
struct ViewState {
  std::int16_t zoomFactor = 0;           ///< 1, 2, 4 or 8; 0 before the window's load step
  std::int16_t zoomDirection = 0;        ///< 1 inward, 2 outward, 0 before the first zoom
  std::int16_t clickPending = 0;         ///< 1 while a plot click waits for its redraw
  float clickX = 0, clickY = 0;          ///< last plot click, drawing units
  std::optional<BaseWindow> baseWindow;  ///< empty until the first redraw at 1X
  std::optional<FitCentre> fitCentre;    ///< set by Fit; a plot click, 1X or a unit switch ends it
  /// The unit system the zoom factor was chosen in (see vantrel::followUnits).
  bool metric = false;
  /// The contour picked in the contour list, drawn highlighted: its number in
  /// cutting order, 0 for none.
  int highlightedContour = 0;
};

}  // namespace vantrel
