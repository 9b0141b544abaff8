// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/path_drawing.h"

#include <algorithm>
#include <cmath>

#include "geometry/holding_tabs.h"
#include "geometry/job_tool_path.h"
#include "geometry/tool_path.h"
#include "view/arc_walk.h"
#include "view/circle_culling.h"
#include "view/raster_surface.h"

namespace vantrel {
namespace {

void drawGrid(bool metric, DrawingSurface& surface) {
  // Grid dots every 10 mm or every inch, column by column.
  const int first = metric ? -10 : -1;
  const int lastX = metric ? 120 : 10;
  const int lastY = metric ? 80 : 6;
  const int spacing = metric ? 10 : 1;
  for (int x = first; x <= lastX; x += spacing) {
    for (int y = first; y <= lastY; y += spacing) {
      surface.dot(static_cast<float>(x), static_cast<float>(y), kWhite);
    }
  }
}

// The corners as entered, in the foreground colour set before: a white dot at
// corner 1, then a line to each further corner.
void drawEnteredPath(const PointTable& p, int count, DrawingSurface& surface) {
  for (int i = 1; i <= count; ++i) {
    const float x = surfaceFloat(p.cornerX[i]), y = surfaceFloat(p.cornerY[i]);
    if (i == 1) {
      surface.dot(x, y, kWhite);
    } else {
      surface.lineTo(x, y);
    }
  }
}

// Hands each culled circle to the surface as a circle() call of its own.
class CirclesOneByOne final : public CircleRunSink {
 public:
  CirclesOneByOne(DrawingSurface& surface, float radius) : surface_(surface), radius_(radius) {}
  void take(const CircleRun& run) override {
    for (std::int32_t i = 0; i < run.count(); ++i) {
      const DrawingPoint c = run.centre(i);
      surface_.circle(c.x, c.y, radius_);
    }
  }

 private:
  DrawingSurface& surface_;
  float radius_;
};

// Hands the culled circles to the raster a run at a time, drawn from their pixels.
class CirclesIntoRaster final : public CircleRunSink {
 public:
  CirclesIntoRaster(RasterSurface& raster, float radius) : raster_(raster), radius_(radius) {}
  void take(const CircleRun& run) override { raster_.drawCircleRun(run, radius_); }

 private:
  RasterSurface& raster_;
  float radius_;
};

// Every circle of every step of the walk, however many.
void drawEveryCircle(const ToolCentreWalk& walk, float radius, DrawingSurface& surface) {
  for (std::int64_t k = 0; k <= walk.lastStep(); ++k) {
    const DrawingPoint c = walk.centre(k);
    surface.circle(c.x, c.y, radius);
  }
}

// Every circle of every step along an arc, however many.
void drawEveryCircle(const ToolArcWalk& walk, float radius, DrawingSurface& surface) {
  for (std::int64_t k = 0; k <= walk.lastStep(); ++k) {
    const DrawingPoint c = walk.centre(k);
    surface.circle(c.x, c.y, radius);
  }
}

// How far the chords an arc is drawn with may stand from it: a quarter of the
// window's finer pixel, so the arc looks round at every zoom, but no finer than a
// millionth of the radius, which bounds the chords of a huge arc to about a
// thousand. Not a positive finite length (a window of no size): the radius.
double chordTolerance(const PixelMapping& mapping, double radius) {
  const double pixel = std::min(1 / std::fabs(mapping.scaleX()), 1 / std::fabs(mapping.scaleY()));
  const double tolerance = std::max(pixel / 4, radius * 1e-6);
  return tolerance > 0 && std::isfinite(tolerance) ? tolerance : radius;
}

// The line or chords of one move from `at`, as lines from the current position.
void drawMoveLines(PathPoint at, const ToolMove& move, const PixelMapping& mapping,
                   DrawingSurface& surface) {
  if (move.kind == MoveKind::Line) {
    surface.lineTo(surfaceFloat(move.to.x), surfaceFloat(move.to.y));
    return;
  }
  const double radius = segmentLength(at.x - move.centre.x, at.y - move.centre.y);
  for (const PathPoint& p : arcChordPoints(at, move, chordTolerance(mapping, radius))) {
    surface.lineTo(surfaceFloat(p.x), surfaceFloat(p.y));
  }
}

// A contour as drawn, in the foreground colour set before: a white dot at its
// start, then its lines and the chords of its arcs.
void drawContour(const Contour& contour, const PixelMapping& mapping, DrawingSurface& surface) {
  const ToolPath segments = toolPathOfContour(contour, CutSide::On, 0);
  surface.dot(surfaceFloat(segments.start.x), surfaceFloat(segments.start.y), kWhite);
  PathPoint at = segments.start;
  for (const ToolMove& move : segments.moves) {
    drawMoveLines(at, move, mapping, surface);
    at = move.to;
  }
}

// The contours of a part in cutting order, each in its colour, all but the
// highlighted one, which goes over the tool paths (drawHighlightedContour).
void drawContours(const PartPlan& plan, int highlighted, DrawingSurface& surface) {
  const PixelMapping mapping = PixelMapping::forPlot(surface.window());
  Colour current = kYellow;  // as the grid left it
  for (std::size_t k = 0; k < plan.contours.size(); ++k) {
    const PlannedContour& planned = plan.contours[k];
    if (static_cast<std::size_t>(highlighted) == k + 1) continue;
    const Colour colour = planned.isCut() ? kYellow : kUncutContourColour;
    if (colour != current) {
      surface.setForeColour(colour);
      current = colour;
    }
    drawContour(planned.contour, mapping, surface);
  }
}

void drawHighlightedContour(const PartPlan& plan, int highlighted, DrawingSurface& surface) {
  if (highlighted < 1 || static_cast<std::size_t>(highlighted) > plan.contours.size()) return;
  surface.setForeColour(kHighlightedContourColour);
  drawContour(plan.contours[static_cast<std::size_t>(highlighted) - 1].contour,
              PixelMapping::forPlot(surface.window()), surface);
}

// One cut of the tool path: the lead-in before it, the circle and dot at the
// start, then per move its line or chords, the circles along it and the circle
// at its end, then the lead-out.
void drawCut(const ToolPath& path, const JobState& job, DrawingSurface& surface,
             CircleRunSink* culled) {
  const float radius = job.toolRadius;
  const PixelMapping mapping = PixelMapping::forPlot(surface.window());
  PathPoint at = path.start;
  // A straight stretch from `at` to `to`: the line, its circles and the end circle.
  auto straight = [&](PathPoint to) {
    surface.lineTo(surfaceFloat(to.x), surfaceFloat(to.y));
    const ToolCentreWalk walk(at.x, at.y, to.x, to.y, job.toolDiameter);
    if (culled != nullptr) {
      cullCircles(walk, radius, mapping, *culled);
    } else {
      drawEveryCircle(walk, radius, surface);
    }
    // Always handed over, even off the device: it leaves the current position on
    // this point, where the next move's line starts.
    surface.circle(surfaceFloat(to.x), surfaceFloat(to.y), radius);
    at = to;
  };
  // A move from `at`: a straight stretch, or the arc's chords, its circles and
  // the end circle.
  auto moveTo = [&](const ToolMove& move) {
    if (move.kind == MoveKind::Line) {
      straight(move.to);
      return;
    }
    drawMoveLines(at, move, mapping, surface);
    const ToolArcWalk walk(at, move, job.toolDiameter);
    if (culled != nullptr) {
      cullArcCircles(walk, radius, mapping, *culled);
    } else {
      drawEveryCircle(walk, radius, surface);
    }
    surface.circle(surfaceFloat(move.to.x), surfaceFloat(move.to.y), radius);
    at = move.to;
  };
  if (path.leadIn) {
    // The plunge point's circle leaves the current position there for the lead.
    surface.circle(surfaceFloat(path.leadIn->x), surfaceFloat(path.leadIn->y), radius);
    at = *path.leadIn;
    for (const ToolMove& move : leadInMoves(path)) moveTo(move);
  } else {
    surface.circle(surfaceFloat(at.x), surfaceFloat(at.y), radius);
  }
  surface.dot(surfaceFloat(path.start.x), surfaceFloat(path.start.y), kGreen);
  for (const ToolMove& move : path.moves) moveTo(move);
  for (const ToolMove& move : leadOutMoves(path)) moveTo(move);
}

// The unit direction of travel at the start (`atEnd` false) or the end of a
// move from `from`; along X for a move of no length.
PathPoint travelAt(PathPoint from, const ToolMove& move, bool atEnd) {
  double dx = 0, dy = 0;
  if (move.kind == MoveKind::Line) {
    dx = move.to.x - from.x;
    dy = move.to.y - from.y;
  } else {
    // Along an arc the travel is square to the radius, turned the arc's way.
    const PathPoint at = atEnd ? move.to : from;
    const double rx = at.x - move.centre.x, ry = at.y - move.centre.y;
    dx = move.clockwise ? ry : -ry;
    dy = move.clockwise ? -rx : rx;
  }
  const double length = std::hypot(dx, dy);
  if (!(length > 0) || !std::isfinite(length)) return {1, 0};
  return {dx / length, dy / length};
}

// A bar across the tool path at `at`, square to the travel `direction`, as wide
// as the tool: the line the tool rises or goes down at, over the band it cuts.
void drawTabBar(PathPoint at, PathPoint direction, double radius, DrawingSurface& surface) {
  const double nx = -direction.y * radius, ny = direction.x * radius;
  surface.dot(surfaceFloat(at.x + nx), surfaceFloat(at.y + ny), kTabColour);
  surface.lineTo(surfaceFloat(at.x - nx), surfaceFloat(at.y - ny));
}

// The holding tabs of one cut over its tool path: each tab's stretch of the
// path in the tab colour, with a bar across the path at each end.
void drawTabs(const JobState& job, const JobToolPath& toolPath, const CutPath& cut,
              DrawingSurface& surface) {
  const std::vector<TabPlace> tabs = tabPlaces(job, toolPath, cut);
  if (tabs.empty()) return;
  const PixelMapping mapping = PixelMapping::forPlot(surface.window());
  const double radius = job.toolRadius;
  surface.setForeColour(kTabColour);
  for (const TabPlace& tab : tabs) {
    const ToolPath stretch = tabStretch(cut.path, tab);
    if (stretch.moves.empty()) continue;
    drawTabBar(stretch.start, travelAt(stretch.start, stretch.moves.front(), false), radius,
               surface);
    surface.dot(surfaceFloat(stretch.start.x), surfaceFloat(stretch.start.y), kTabColour);
    PathPoint at = stretch.start;
    PathPoint beforeLast = at;
    for (const ToolMove& move : stretch.moves) {
      drawMoveLines(at, move, mapping, surface);
      beforeLast = at;
      at = move.to;
    }
    drawTabBar(at, travelAt(beforeLast, stretch.moves.back(), true), radius, surface);
  }
  surface.setForeColour(kGreen);
}

void drawCuts(const JobState& job, const JobToolPath& toolPath, DrawingSurface& surface,
              CircleRunSink* culled) {
  for (const CutPath& cut : toolPath.cuts) {
    drawCut(cut.path, job, surface, culled);
    drawTabs(job, toolPath, cut, surface);
  }
}

}  // namespace

void drawPath(const JobState& job, const JobToolPath& toolPath, DrawingSurface& surface,
              CircleCulling culling, int highlightedContour) {
  surface.clear();
  surface.setForeColour(kYellow);
  drawGrid(job.isMetric(), surface);
  if (toolPath.ofContours) {
    drawContours(toolPath.plan, highlightedContour, surface);
  } else {
    drawEnteredPath(job.points, std::min<int>(job.pointCount, kMaxPoints), surface);
  }

  surface.setForeColour(kGreen);
  surface.setFillColour(kGreen);
  if (culling == CircleCulling::Every) {
    drawCuts(job, toolPath, surface, nullptr);
  } else if (auto* raster = dynamic_cast<RasterSurface*>(&surface)) {
    // The raster draws the culled circles from their pixels, a run at a time; any
    // other surface takes them one circle() call each.
    CirclesIntoRaster sink(*raster, job.toolRadius);
    drawCuts(job, toolPath, surface, &sink);
  } else {
    CirclesOneByOne sink(surface, job.toolRadius);
    drawCuts(job, toolPath, surface, &sink);
  }
  if (toolPath.ofContours) drawHighlightedContour(toolPath.plan, highlightedContour, surface);
}

void drawPath(const JobState& job, DrawingSurface& surface, CircleCulling culling,
              int highlightedContour) {
  drawPath(job, jobToolPath(job), surface, culling, highlightedContour);
}

}  // namespace vantrel
