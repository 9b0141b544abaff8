// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/view_window.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <system_error>

#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "job/number_text.h"
#include "view/path_drawing.h"
#include "view/pixel_mapping.h"

namespace vantrel {
namespace {

constexpr std::int16_t kZoomInwards = 1;
constexpr std::int16_t kZoomOutwards = 2;
constexpr std::int16_t kLargestZoom = 8;

/// A box that grows to hold points.
struct Box {
  double left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
  void add(double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
  void add(PathPoint p) { add(p.x, p.y); }
  bool isEmpty() const { return left > right; }
};

/// Adds the points of an arc that stick out furthest along the axes: its ends
/// and each of the four axis directions about its centre that it sweeps over.
void addArc(Box& box, PathPoint from, const ToolMove& arc) {
  box.add(from);
  box.add(arc.to);
  const double radius = std::hypot(from.x - arc.centre.x, from.y - arc.centre.y);
  const double sweep = arcSweep(from, arc);
  // Angles counter-clockwise from the start; a clockwise arc sweeps backwards.
  const double start = std::atan2(from.y - arc.centre.y, from.x - arc.centre.x);
  for (int quarter = 0; quarter < 4; ++quarter) {
    const double axis = quarter * std::numbers::pi / 2;
    double turn = arc.clockwise ? start - axis : axis - start;
    turn = std::fmod(turn, 2 * std::numbers::pi);
    if (turn < 0) turn += 2 * std::numbers::pi;
    if (turn <= sweep) {
      box.add(arc.centre.x + radius * std::cos(axis), arc.centre.y + radius * std::sin(axis));
    }
  }
}

/// Adds every point of `path` that sticks out furthest: its start, the ends of
/// its moves, the furthest points of its arcs and its lead points.
void addPath(Box& box, const ToolPath& path) {
  box.add(path.start);
  PathPoint at = path.start;
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Arc) {
      addArc(box, at, move);
    } else {
      box.add(move.to);
    }
    at = move.to;
  }
  if (path.leadIn) box.add(*path.leadIn);
  if (path.leadOut) box.add(*path.leadOut);
}

/// The extent of `job` whose tool path is `toolPath` (see jobExtent).
std::optional<JobExtent> extentOf(const JobState& job, const JobToolPath& toolPath) {
  Box box;
  if (toolPath.ofContours) {
    for (const PlannedContour& planned : toolPath.plan.contours) {
      addPath(box, toolPathOfContour(planned.contour, CutSide::On, 0));
    }
  } else {
    for (int i = 1; i <= job.pointCount; ++i) box.add(job.points.cornerX[i], job.points.cornerY[i]);
  }
  if (box.isEmpty()) return std::nullopt;
  Box tool;
  for (const CutPath& cut : toolPath.cuts) addPath(tool, cut.path);
  if (!tool.isEmpty()) {
    // The outline is drawn at every tool centre, so it reaches a radius beyond
    // the tool-centre path on every side.
    const double radius = std::fabs(static_cast<double>(job.toolRadius));
    box.add(tool.left - radius, tool.bottom - radius);
    box.add(tool.right + radius, tool.top + radius);
  }
  for (double edge : {box.left, box.right, box.top, box.bottom}) {
    if (!std::isfinite(edge)) return std::nullopt;
  }
  return JobExtent{box.left, box.top, box.right, box.bottom};
}

}  // namespace

BaseWindow baseWindowFor(bool metric) {
  // The millimetre window is the inch window times 12.
  if (metric) return {-12, 72, 120, -12};
  return {-1, 6, 10, -1};
}

void setViewWindow(const JobState& job, ViewState& view, DrawingSurface& surface) {
  // A centre chosen in the other unit system is no place in this one: a unit
  // switch since the Fit ends it.
  if (view.fitCentre && view.fitCentre->metric != job.isMetric()) view.fitCentre.reset();
  if (view.zoomFactor == 1) {
    const BaseWindow base = baseWindowFor(job.isMetric());
    view.baseWindow = base;
    if (!view.fitCentre) {
      surface.setWindow(base.left, base.top, base.right, base.bottom);
      return;
    }
  }
  // Zooming is only reachable after a redraw at 1X has stored the base window;
  // should one come first, the current unit system's window stands in for it.
  const BaseWindow base = view.baseWindow.value_or(baseWindowFor(job.isMetric()));
  const double width = static_cast<double>(base.right) - base.left;
  const double height = static_cast<double>(base.top) - base.bottom;
  const double halfWidth = (width / 2) / view.zoomFactor;
  const double halfHeight = (height / 2) / view.zoomFactor;
  double cx = 0, cy = 0;
  if (view.fitCentre) {
    // After a Fit every zoom keeps the job where Fit put it, in the middle.
    cx = view.fitCentre->x;
    cy = view.fitCentre->y;
  } else if (view.clickPending == 1 && view.zoomDirection == kZoomInwards) {
    cx = view.clickX;
    cy = view.clickY;
  } else if (view.clickPending == 0 && view.zoomDirection == kZoomInwards) {
    // Half the base window's size, not its centre: (5.5, 3.5) in inches.
    cx = width / 2;
    cy = height / 2;
  } else if (view.zoomDirection == kZoomOutwards) {
    const CoordinateWindow shown = surface.window();
    cx = static_cast<float>(static_cast<double>(shown.left) + shown.width / 2.0);
    cy = static_cast<float>(static_cast<double>(shown.top) + shown.height / 2.0);
  } else {
    return;
  }
  surface.setWindow(cx - halfWidth, cy + halfHeight, cx + halfWidth, cy - halfHeight);
}

void replot(const JobState& job, ViewState& view, DrawingSurface& surface) {
  setViewWindow(job, view, surface);
  view.clickPending = 0;
  drawPath(job, surface, CircleCulling::Visible, view.highlightedContour);
}

void zoomIn(const JobState& job, ViewState& view, DrawingSurface& surface) {
  if (view.zoomFactor < kLargestZoom)
    view.zoomFactor = static_cast<std::int16_t>(view.zoomFactor * 2);
  view.zoomDirection = kZoomInwards;
  replot(job, view, surface);
}

void zoomOut(const JobState& job, ViewState& view, DrawingSurface& surface) {
  if (view.zoomFactor > 1) view.zoomFactor = static_cast<std::int16_t>(view.zoomFactor / 2);
  view.zoomDirection = kZoomOutwards;
  replot(job, view, surface);
}

void zoomReset(const JobState& job, ViewState& view, DrawingSurface& surface) {
  view.zoomFactor = 1;
  view.fitCentre.reset();
  replot(job, view, surface);
}

void plotMouseDown(const JobState& job, ViewState& view, DrawingSurface& surface, PlotButton button,
                   float x, float y) {
  if (!zoomsThePlot(button)) return;
  // A click chooses its own centre: the one Fit chose no longer holds.
  view.fitCentre.reset();
  view.clickX = x;
  view.clickY = y;
  view.clickPending = 1;
  if (button == PlotButton::Left) {
    view.zoomDirection = kZoomInwards;
    zoomIn(job, view, surface);
  } else {
    view.zoomDirection = kZoomOutwards;
    zoomOut(job, view, surface);
  }
}

void plotFocusGained(const JobState& job, ViewState& view, DrawingSurface& surface) {
  replot(job, view, surface);
}

void redrawInPlace(const JobState& job, ViewState& view, DrawingSurface& surface) {
  // A zoomed window is kept as it is: a replot would move a click zoom's window
  // to the menu zoom's centre.
  if (view.zoomFactor == 1) setViewWindow(job, view, surface);
  drawPath(job, surface, CircleCulling::Visible, view.highlightedContour);
}

std::optional<JobExtent> jobExtent(const JobState& job) { return extentOf(job, jobToolPath(job)); }

FitWindow fitWindow(const JobExtent& extent, bool metric) {
  const BaseWindow base = baseWindowFor(metric);
  const double width = static_cast<double>(base.right) - base.left;
  const double height = static_cast<double>(base.top) - base.bottom;
  FitWindow fit;
  fit.centreX = extent.left + (extent.right - extent.left) / 2;
  fit.centreY = extent.bottom + (extent.top - extent.bottom) / 2;
  // A window holds the job when it is at most a millionth of its size too
  // small, far less than a pixel: the tool centres, worked out in double
  // precision, land a rounding away from a job that fits exactly.
  constexpr double kSlack = 1 + 1e-6;
  for (auto factor = kLargestZoom; factor >= 1; factor = static_cast<std::int16_t>(factor / 2)) {
    if (extent.right - extent.left <= kSlack * width / factor &&
        extent.top - extent.bottom <= kSlack * height / factor) {
      fit.zoomFactor = factor;
      return fit;
    }
  }
  fit.holdsJob = false;
  return fit;
}

bool zoomFit(const JobState& job, ViewState& view, DrawingSurface& surface) {
  // Worked out once for the extent and the picture: a part of many contours
  // takes longer to plan than to draw.
  const JobToolPath toolPath = jobToolPath(job);
  const std::optional<JobExtent> extent = extentOf(job, toolPath);
  if (!extent) {
    zoomReset(job, view, surface);
    return job.pointCount < 1 && !job.hasContours();
  }
  const FitWindow fit = fitWindow(*extent, job.isMetric());
  const BaseWindow base = baseWindowFor(job.isMetric());
  const double halfWidth = ((static_cast<double>(base.right) - base.left) / 2) / fit.zoomFactor;
  const double halfHeight = ((static_cast<double>(base.top) - base.bottom) / 2) / fit.zoomFactor;
  const double corners[] = {fit.centreX - halfWidth, fit.centreY + halfHeight,
                            fit.centreX + halfWidth, fit.centreY - halfHeight};
  // The plot area keeps its window in floats: a job beyond their range (corners
  // near 1E+300) gets the plain window, as with nothing to fit.
  for (double corner : corners) {
    if (!std::isfinite(static_cast<float>(corner))) {
      zoomReset(job, view, surface);
      return false;
    }
  }
  // Zooming on from here divides the same base window, about the same centre.
  view.baseWindow = base;
  view.zoomFactor = fit.zoomFactor;
  view.fitCentre = FitCentre{fit.centreX, fit.centreY, job.isMetric()};
  // As after a zoom out: a redraw at this factor keeps the centre of the window shown.
  view.zoomDirection = kZoomOutwards;
  view.clickPending = 0;
  surface.setWindow(corners[0], corners[1], corners[2], corners[3]);
  drawPath(job, toolPath, surface, CircleCulling::Visible, view.highlightedContour);
  return fit.holdsJob;
}

std::string cursorPositionText(const CoordinateWindow& window, bool metric, double px, double py) {
  const DrawingPoint point = PixelMapping::forPlot(window).toDrawing(px, py);
  const int decimals = metric ? 3 : 4;
  auto number = [decimals](float value) {
    // std::to_chars, unlike printf, writes a decimal point whatever the locale.
    char text[64];
    const auto written = std::to_chars(text, text + sizeof text, static_cast<double>(value),
                                       std::chars_format::fixed, decimals);
    std::string shown(text, written.ec == std::errc() ? written.ptr : text);
    // A value that rounds to zero from below is shown as zero.
    if (shown.starts_with('-') && shown.find_first_not_of("-0.") == std::string::npos) {
      shown.erase(0, 1);
    }
    return shown;
  };
  return "X " + number(point.x) + "  Y " + number(point.y) + (metric ? " mm" : " in");
}

void followUnits(ViewState& view, bool metric) {
  if (view.metric == metric) return;
  view.metric = metric;
  view.zoomFactor = 1;
}

std::string zoomCaption(const ViewState& view) { return generalText(view.zoomFactor) + "X"; }

}  // namespace vantrel
