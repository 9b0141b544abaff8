// SPDX-License-Identifier: GPL-3.0-or-later
#include "view/path_drawing.h"

#include <algorithm>
#include <cmath>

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

// The tool-centre path: the circle and dot at tool centre 1, then per segment the
// line, the circles along it (through `culled`, or every one) and the end circle.
void drawToolPath(const JobState& job, int count, DrawingSurface& surface, CircleRunSink* culled) {
  const PointTable& p = job.points;
  const float radius = job.toolRadius;
  const PixelMapping mapping = PixelMapping::forPlot(surface.window());
  for (int i = 1; i <= count; ++i) {
    const float x = surfaceFloat(p.cutterX[i]), y = surfaceFloat(p.cutterY[i]);
    if (i == 1) {
      surface.circle(x, y, radius);
      surface.dot(x, y, kGreen);
      continue;
    }
    // The line starts at the previous tool centre: the circle drawn there last
    // left the current position on it.
    surface.lineTo(x, y);
    const ToolCentreWalk walk(p.cutterX[i - 1], p.cutterY[i - 1], p.cutterX[i], p.cutterY[i],
                              job.toolDiameter);
    if (culled != nullptr) {
      cullCircles(walk, radius, mapping, *culled);
    } else {
      drawEveryCircle(walk, radius, surface);
    }
    // Always handed over, even off the device: it leaves the current position on
    // this tool centre, where the next segment's line starts.
    surface.circle(x, y, radius);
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

// The shaped tool-centre path (round corners or leads): the circle and dot at
// the start, the lead-in before it, then per move its line or chords, the
// circles along it and the circle at its end, then the lead-out.
void drawShapedToolPath(const JobState& job, DrawingSurface& surface, CircleRunSink* culled) {
  const ToolPath path = toolPath(job);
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
    surface.circle(surfaceFloat(to.x), surfaceFloat(to.y), radius);
    at = to;
  };
  if (path.leadIn) {
    // The plunge point's circle leaves the current position there for the lead.
    surface.circle(surfaceFloat(path.leadIn->x), surfaceFloat(path.leadIn->y), radius);
    at = *path.leadIn;
    straight(path.start);
  } else {
    surface.circle(surfaceFloat(at.x), surfaceFloat(at.y), radius);
  }
  surface.dot(surfaceFloat(path.start.x), surfaceFloat(path.start.y), kGreen);
  for (const ToolMove& move : path.moves) {
    if (move.kind == MoveKind::Line) {
      straight(move.to);
      continue;
    }
    const ToolArcWalk walk(at, move, job.toolDiameter);
    for (const PathPoint& p : arcChordPoints(at, move, chordTolerance(mapping, walk.radius()))) {
      surface.lineTo(surfaceFloat(p.x), surfaceFloat(p.y));
    }
    if (culled != nullptr) {
      cullArcCircles(walk, radius, mapping, *culled);
    } else {
      drawEveryCircle(walk, radius, surface);
    }
    surface.circle(surfaceFloat(move.to.x), surfaceFloat(move.to.y), radius);
    at = move.to;
  }
  if (path.leadOut) straight(*path.leadOut);
}

// The tool-centre path as the job cuts it: the shaped path where it differs
// from the tool centres joined by lines, else those.
void drawCutterPath(const JobState& job, int count, DrawingSurface& surface,
                    CircleRunSink* culled) {
  if (count >= 1 && hasShapedPath(job)) {
    drawShapedToolPath(job, surface, culled);
  } else {
    drawToolPath(job, count, surface, culled);
  }
}

}  // namespace

void drawPath(const JobState& job, DrawingSurface& surface, CircleCulling culling) {
  surface.clear();
  surface.setForeColour(kYellow);
  drawGrid(job.isMetric(), surface);
  const int count = std::min<int>(job.pointCount, kMaxPoints);
  drawEnteredPath(job.points, count, surface);

  surface.setForeColour(kGreen);
  surface.setFillColour(kGreen);
  if (culling == CircleCulling::Every) {
    drawCutterPath(job, count, surface, nullptr);
    return;
  }
  // The raster draws the culled circles from their pixels, a run at a time; any
  // other surface takes them one circle() call each.
  if (auto* raster = dynamic_cast<RasterSurface*>(&surface)) {
    CirclesIntoRaster sink(*raster, job.toolRadius);
    drawCutterPath(job, count, surface, &sink);
  } else {
    CirclesOneByOne sink(surface, job.toolRadius);
    drawCutterPath(job, count, surface, &sink);
  }
}

}  // namespace vantrel
