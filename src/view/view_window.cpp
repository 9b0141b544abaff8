// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_window.h"

#include "job/number_text.h"
#include "view/path_drawing.h"

namespace vantrel {
namespace {

constexpr std::int16_t kZoomInwards = 1;
constexpr std::int16_t kZoomOutwards = 2;
constexpr std::int16_t kLargestZoom = 8;

}  // namespace

BaseWindow baseWindowFor(bool metric) {
  // The millimetre window is the inch window times 12.
  if (metric) return {-12, 72, 120, -12};
  return {-1, 6, 10, -1};
}

void setViewWindow(JobState& job, DrawingSurface& surface) {
  if (job.zoomFactor == 1) {
    const BaseWindow base = baseWindowFor(job.isMetric());
    job.baseWindow = base;
    surface.setWindow(base.left, base.top, base.right, base.bottom);
    return;
  }
  // Zooming is only reachable after a redraw at 1X has stored the base window;
  // should one come first, the current unit system's window stands in for it.
  const BaseWindow base = job.baseWindow.value_or(baseWindowFor(job.isMetric()));
  const double width = static_cast<double>(base.right) - base.left;
  const double height = static_cast<double>(base.top) - base.bottom;
  const double halfWidth = (width / 2) / job.zoomFactor;
  const double halfHeight = (height / 2) / job.zoomFactor;
  double cx = 0, cy = 0;
  if (job.clickPending == 1 && job.zoomDirection == kZoomInwards) {
    cx = job.clickX;
    cy = job.clickY;
  } else if (job.clickPending == 0 && job.zoomDirection == kZoomInwards) {
    // Half the base window's size, not its centre: (5.5, 3.5) in inches.
    cx = width / 2;
    cy = height / 2;
  } else if (job.zoomDirection == kZoomOutwards) {
    const CoordinateWindow shown = surface.window();
    cx = static_cast<float>(static_cast<double>(shown.left) + shown.width / 2.0);
    cy = static_cast<float>(static_cast<double>(shown.top) + shown.height / 2.0);
  } else {
    return;
  }
  surface.setWindow(cx - halfWidth, cy + halfHeight, cx + halfWidth, cy - halfHeight);
}

void replot(JobState& job, DrawingSurface& surface) {
  setViewWindow(job, surface);
  job.clickPending = 0;
  drawPath(job, surface);
}

void zoomIn(JobState& job, DrawingSurface& surface) {
  if (job.zoomFactor < kLargestZoom) job.zoomFactor = static_cast<std::int16_t>(job.zoomFactor * 2);
  job.zoomDirection = kZoomInwards;
  replot(job, surface);
}

void zoomOut(JobState& job, DrawingSurface& surface) {
  if (job.zoomFactor > 1) job.zoomFactor = static_cast<std::int16_t>(job.zoomFactor / 2);
  job.zoomDirection = kZoomOutwards;
  replot(job, surface);
}

void zoomReset(JobState& job, DrawingSurface& surface) {
  job.zoomFactor = 1;
  replot(job, surface);
}

void plotMouseDown(JobState& job, DrawingSurface& surface, PlotButton button, float x, float y) {
  if (!zoomsThePlot(button)) return;
  job.clickX = x;
  job.clickY = y;
  job.clickPending = 1;
  if (button == PlotButton::Left) {
    job.zoomDirection = kZoomInwards;
    zoomIn(job, surface);
  } else {
    job.zoomDirection = kZoomOutwards;
    zoomOut(job, surface);
  }
}

void plotFocusGained(JobState& job, DrawingSurface& surface) { replot(job, surface); }

std::string zoomCaption(const JobState& job) { return generalText(job.zoomFactor) + "X"; }

}  // namespace vantrel
